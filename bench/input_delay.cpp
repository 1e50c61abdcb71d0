// input_delay: from a key pressed through the X server (XTest, from another thread at random
// moments of the frame) to the return of present for the first frame that shows it, in the
// game's real window loop (KeyPressProbe), or with --bare in a bare SDL loop that polls just
// before it draws (BareKeyLoop) as the baseline. A press the game handled while an effect hid the
// character's color counts at the frame that drew it handled. Prints the distribution in
// milliseconds, its two parts (from the key to the loop reading it; reading it to presenting the
// frame that shows it), and the frame interval and the game's frame work (input read to frame
// complete, GPU included) from the same run; the last line is `result:` with the figures
// bench/measure collects. Goal: p99 at most one frame interval plus the frame's work (p99). When
// the frame reached the display is not told here: Xvfb has no display to report it.
// Needs an X server with XTest (run under Xvfb).
// Usage: input_delay [--bare] [PRESSES] (default 500).
#include "BareKeyLoop.h"
#include "KeyPressProbe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "input_delay: needs a display (run it under Xvfb)\n");
        return 1;
    }
    KeyPresser::Options presser;
    const bool bare = KeyPresser::parseArguments(argc, argv, presser);
    std::vector<KeyPresser::Press> presses;
    int unseen = 0;
    double interval = 0.0;
    double work = 0.0;
    int missed = 0;
    std::size_t frames = 0;
    int status = 0;
    if (bare) {
        BareKeyLoop loop(presser);
        status = loop.run();
        presses = loop.presses();
        unseen = loop.unseen();
        interval = loop.frameIntervalMs().median();
    } else {
        std::random_device seed;
        KeyPressProbe::Options options;
        options.presser = presser;
        options.dataDir = std::filesystem::temp_directory_path() /
                          ("zundra-input-delay-" + std::to_string(seed()));
        KeyPressProbe probe(options);
        status = probe.run();
        std::error_code ignored;
        std::filesystem::remove_all(options.dataDir, ignored);
        presses = probe.presses();
        unseen = probe.unseen();
        interval = probe.frameIntervalMs().median();
        work = probe.frameWorkMs().percentile(0.99);
        missed = probe.missedFrames();
        frames = probe.frameIntervalMs().size();
        std::printf("frame work (input read to frame complete): p50 %.2f ms, p99 %.2f ms\n",
                    probe.frameWorkMs().median(), work);
    }
    Spread total;
    Spread queued;
    Spread frame;
    int sameFrame = 0;
    int covered = 0;
    int handledAtOnce = 0;
    for (const KeyPresser::Press& p : presses) {
        handledAtOnce += p.handledIn == 1 ? 1 : 0;
        // Handled and drawn, but under a passing effect for a frame or more: the frame that drew
        // it handled is the one that showed it.
        const bool hidden = p.hidden || (p.handledIn > 0 && p.handledIn < p.frames);
        const double shown = hidden ? p.handledAt : p.shown;
        covered += hidden ? 1 : 0;
        total.add(1000.0 * (shown - p.pushed));
        queued.add(1000.0 * (p.read - p.pushed));
        frame.add(1000.0 * (shown - p.read));
        sameFrame += (hidden ? p.handledIn : p.frames) == 1 ? 1 : 0;
    }
    if (total.empty()) {
        std::printf("input_delay: no press was shown (exit status %d)\n", status);
        return 1;
    }
    const char* who = bare ? "bare SDL loop" : "game";
    std::printf("%s: %zu presses shown (%d of them hidden by an effect and counted at the frame "
                "that drew them handled); left out: %d not shown (answered by the built-in "
                "player); handled by the frame that read them: %d of %zu\n",
                who, total.size(), covered, unseen, handledAtOnce, presses.size());
    std::printf("key event to presented frame: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                total.median(), total.percentile(0.99), total.max());
    std::printf(
        "  key to the loop reading it: p50 %.1f ms, p99 %.1f ms; read to presented: p50 %.1f "
        "ms, p99 %.1f ms; shown by the frame that read it: %d of %zu\n",
        queued.median(), queued.percentile(0.99), frame.median(), frame.percentile(0.99), sameFrame,
        total.size());
    std::printf("frame interval: p50 %.2f ms\n", interval);
    if (!bare) {
        std::printf("frames that missed the display (over 1.5 intervals): %d of %zu\n", missed,
                    frames);
    }
    std::printf("result: p50=%.2f p99=%.2f max=%.2f interval=%.2f work99=%.2f missed=%d\n",
                total.median(), total.percentile(0.99), total.max(), interval, work, missed);
    return status;
}
