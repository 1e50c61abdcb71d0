// input_delay: from a key press entering SDL's event queue (SDL_PushEvent from another thread at
// random moments of the frame) to the first presented frame that shows it, in the game's real
// window loop (KeyPressProbe), or with --bare in the trivial SDL loop (BareKeyLoop) as the
// baseline. Prints the distribution in milliseconds, its two parts (waiting in SDL's queue for the
// loop to read it; reading it to presenting the frame that shows it), and the frame interval and
// the game's frame work (input read to frame complete, GPU included) from the same run; the last
// line is `result:` with the figures bench/measure collects. Goal: p99 at most one frame interval
// plus the frame's work (p99). Needs a display (run under Xvfb).
// Usage: input_delay [--bare] [PRESSES] (default 100).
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
        if (p.handledIn < p.frames) {
            // Handled, drawn, but hidden under a passing effect: the pixels cannot tell when.
            covered += 1;
            continue;
        }
        total.add(1000.0 * (p.shown - p.pushed));
        queued.add(1000.0 * (p.read - p.pushed));
        frame.add(1000.0 * (p.shown - p.read));
        sameFrame += p.frames == 1 ? 1 : 0;
    }
    if (total.empty()) {
        std::printf("input_delay: no press was shown (exit status %d)\n", status);
        return 1;
    }
    const char* who = bare ? "bare SDL loop" : "game";
    std::printf("%s: %zu presses shown; left out: %d covered by an effect when handled, %d not "
                "shown (answered by the built-in player); handled by the frame that read them: "
                "%d of %zu\n",
                who, total.size(), covered, unseen, handledAtOnce, presses.size());
    std::printf("key event to presented frame: p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
                total.median(), total.percentile(0.99), total.max());
    std::printf("  waiting in SDL's queue: p50 %.1f ms, p99 %.1f ms; read to presented: p50 %.1f "
                "ms, p99 %.1f ms; shown by the frame that read it: %d of %zu\n",
                queued.median(), queued.percentile(0.99), frame.median(), frame.percentile(0.99),
                sameFrame, total.size());
    std::printf("frame interval: p50 %.2f ms\n", interval);
    if (!bare) {
        std::printf("frames that missed the display (over 1.5 intervals): %d of %zu\n", missed,
                    frames);
    }
    std::printf("result: p50=%.2f p99=%.2f max=%.2f interval=%.2f work99=%.2f missed=%d\n",
                total.median(), total.percentile(0.99), total.max(), interval, work, missed);
    return status;
}
