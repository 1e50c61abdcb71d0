// process_cpu: what the game costs the whole process every second, every thread counted (the
// rasteriser's threads under llvmpipe included), beside a bare SDL loop that draws the same
// picture at the same frame rate. The bare loop's picture is the game's own: the game is played
// once in this process with its renderer's calls recorded (every SDL call each presented frame
// sent: the same quads, clips, blending, and the kept background copied as it was), and the bare
// loop makes the same calls by hand each frame, with nothing else to do. Text is drawn as
// translucent blocks of the text's size (the same pixels filled, blended).
// Modes:
//   process_cpu record start|run FILE     play the scene in a window, recording its frames
//   process_cpu bare FILE SECONDS          the bare loop, replaying FILE (vsync, 450 x 800)
//   process_cpu measure GAME [--runs N]    records both scenes, then alternates the game (the
//                                          real program, in a window) and the bare loop N times
//                                          each, reading /proc/PID/stat and each thread's stat
// A scene: "start" is the start screen left alone (seconds 4 to 14 after launch), "run" the
// built-in player at skill 0.97 (seconds 5 to 35). Needs DISPLAY (an Xvfb). Depends on the game,
// the engine, SDL2 and SDL2_image.
#include "ObservedView.h"
#include "Spread.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "engine/platform/AppRunner.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"

#include <SDL.h>
#include <SDL_image.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Records the renderer calls of a game scene, makes the same calls again through plain SDL, and
// compares the CPU time of the two as separate processes. In measure mode, measureAll starts this
// same program in record mode for each scene, loads the file it leaves, then alternates the game
// with this program in bare mode. A Recording links the modes: RecordingApp fills it, save and
// load carry it through a file, and BareLoop draws from it. Texture serials in the calls are keys
// into its texture map, so the two must stay together.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Call = engine::SdlRenderer::SentCall;
using SteadyClock = std::chrono::steady_clock;

// BareLoop draws the recorded clips and vertices unscaled, so the recorded window and the bare one
// must have the same size.
constexpr int kWidth = 450;
constexpr int kHeight = 800;

// The same bounds pick the frames to record and the time over which CPU use is sampled, so the
// picture and the cost belong to the same part of the game.
struct Scene {
    const char* name;
    double from; // seconds after launch
    double to;
    std::vector<std::string> options;
};

// RecordingApp keeps a reference to its entry, so the entries must outlive it. The run scene hands
// the same skill and seed to the recording and to the measured games.
const Scene kScenes[] = {
    {"start", 4.0, 14.0, {}},
    {"run", 5.0, 35.0, {"--autoplay=0.97", "--seed", "1700000000"}},
};

// Null means a name that is not in the table; main then prints the usage.
const Scene* findScene(const std::string& name) {
    for (const Scene& s : kScenes) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

// One call as recorded: the call, and its vertices.
struct RecordedCall {
    Call::Kind kind;
    // 0 means drawn without a texture; otherwise a key into Recording::textures.
    std::uint64_t texture;
    bool blend;
    // Geometry draws within this rectangle; CopyBackdrop uses it as both source and destination.
    engine::PixelRect clip;
    engine::Color4B color;
    // Four per quad, in the corner order that the indices in BareLoop::makeCalls expect; empty
    // when the call sent none.
    std::vector<SDL_Vertex> vertices;
};

struct RecordedFrame {
    // Seconds since the scene's from, not since launch.
    double time = 0.0;
    std::vector<RecordedCall> calls;
};

// The size is asked of SDL for file textures too, so a block can stand in when the file does not
// load.
struct TextureInfo {
    std::string file; // empty: a block of w x h
    int w = 0;
    int h = 0;
};

// The recording: the textures the calls name, the calls that made the kept background before the
// first recorded frame, and the frames.
struct Recording {
    std::map<std::uint64_t, TextureInfo> textures;
    // A frame may only copy a background that was kept before the scene began, so BareLoop has to
    // make these calls before it draws the first frame.
    std::vector<RecordedCall> prelude;
    // In rising order of time; BareLoop::run relies on this when it steps forward.
    std::vector<RecordedFrame> frames;
    double screensFilled = 0.0; // the frames' mean
};

// Writes the value's raw bytes, so T must be trivially copyable. Strings and vectors need their
// length written first and their contents after it. Sizes and layouts are those of this build, so
// the build that reads a file must agree on them.
template <typename T> void put(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}
// Once the stream has failed, further reads leave the value as it was; load looks at the stream's
// state at the end.
template <typename T> void get(std::istream& in, T& value) {
    in.read(reinterpret_cast<char*>(&value), sizeof value);
}

// Field order is the file format: a change here needs the same change in getCalls.
void putCalls(std::ostream& out, const std::vector<RecordedCall>& calls) {
    put(out, calls.size());
    for (const RecordedCall& c : calls) {
        put(out, c.kind);
        put(out, c.texture);
        put(out, c.blend);
        put(out, c.clip);
        put(out, c.color);
        put(out, c.vertices.size());
        // All vertices go out as one block with no separators. One quad is 4 vertices of 20 bytes
        // (position, color, texture coordinates), so 80 bytes.
        out.write(reinterpret_cast<const char*>(c.vertices.data()),
                  static_cast<std::streamsize>(c.vertices.size() * sizeof(SDL_Vertex)));
    }
}

std::vector<RecordedCall> getCalls(std::istream& in) {
    std::size_t count = 0;
    get(in, count);
    std::vector<RecordedCall> calls(count);
    for (RecordedCall& c : calls) {
        get(in, c.kind);
        get(in, c.texture);
        get(in, c.blend);
        get(in, c.clip);
        get(in, c.color);
        std::size_t vertices = 0;
        get(in, vertices);
        // The room must exist before the read below writes straight into it.
        c.vertices.resize(vertices);
        in.read(reinterpret_cast<char*>(c.vertices.data()),
                static_cast<std::streamsize>(vertices * sizeof(SDL_Vertex)));
    }
    return calls;
}

// The order is textures, prelude, frames, then the mean of screens filled; load must read in
// exactly this order.
bool save(const Recording& r, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    put(out, r.textures.size());
    for (const auto& [serial, t] : r.textures) {
        put(out, serial);
        put(out, t.file.size());
        out.write(t.file.data(), static_cast<std::streamsize>(t.file.size()));
        put(out, t.w);
        put(out, t.h);
    }
    putCalls(out, r.prelude);
    put(out, r.frames.size());
    for (const RecordedFrame& f : r.frames) {
        put(out, f.time);
        putCalls(out, f.calls);
    }
    put(out, r.screensFilled);
    return static_cast<bool>(out);
}

bool load(Recording& r, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t count = 0;
    get(in, count);
    // Checking the stream as well ends the loop early on a short file, whatever count said.
    for (std::size_t i = 0; i < count && in; ++i) {
        std::uint64_t serial = 0;
        TextureInfo t;
        std::size_t length = 0;
        get(in, serial);
        get(in, length);
        t.file.resize(length);
        in.read(t.file.data(), static_cast<std::streamsize>(length));
        get(in, t.w);
        get(in, t.h);
        r.textures[serial] = t;
    }
    r.prelude = getCalls(in);
    get(in, count);
    r.frames.resize(count);
    for (RecordedFrame& f : r.frames) {
        get(in, f.time);
        f.calls = getCalls(in);
    }
    get(in, r.screensFilled);
    // A recording without frames is refused as well, since BareLoop::run takes the last frame's
    // time.
    return static_cast<bool>(in) && !r.frames.empty();
}

// The game, with its window's renderer watched: every call of a presented frame in the scene's
// seconds is kept, with the textures it names.
class RecordingApp final : public GameApp {
public:
    // Both references are kept, so the scene and the recording must outlive the app.
    RecordingApp(const CommandLine& commandLine, const Scene& scene, Recording& out)
        : GameApp(commandLine), scene_(scene), out_(out) {}

    // Makes the window here so that the observer and the presented hook are in place before the
    // base class launches the game. No window means a failed launch.
    bool applicationDidFinishLaunching() override {
        auto window = engine::WindowView::make(getIdentity().name, {kWidth, kHeight}, false,
                                               getGLContextAttrs(), getIdentity());
        if (!window) {
            return false;
        }
        // Fetched while window still owns the view; the view is moved into ObservedView below, and
        // renderer_ is used for as long as calls arrive.
        renderer_ = &window->getSdlRenderer();
        renderer_->setSendObserver([this](const Call& call) { sent(call); });
        ObservedView::Hooks hooks;
        hooks.presented = [this] { presented(); };
        engine::Director::getInstance()->setView(
            adoptView(std::make_unique<ObservedView>(std::move(window), std::move(hooks))));
        // The scene's seconds count from here, just before the game's own launch.
        start_ = SteadyClock::now();
        return GameApp::applicationDidFinishLaunching();
    }

private:
    double elapsed() const {
        return std::chrono::duration<double>(SteadyClock::now() - start_).count();
    }

    // Runs for calls outside the scene's seconds too: a texture or a kept background from earlier
    // may still be used by the recorded frames.
    void sent(const Call& call) {
        RecordedCall c{call.kind, call.texture, call.blend, call.clip, call.color, {}};
        if (call.vertices != nullptr) {
            c.vertices.assign(call.vertices, call.vertices + call.quads * 4);
        }
        // Each serial is looked up once, at its first call, while the texture is at hand.
        if (call.texture != 0 && !out_.textures.contains(call.texture)) {
            TextureInfo t;
            t.file = renderer_->textureFile(call.texture);
            SDL_QueryTexture(call.sdl, nullptr, nullptr, &t.w, &t.h);
            out_.textures[call.texture] = t;
        }
        // The flag goes up before the call is stored and comes down after it, so backdrop_ holds
        // the KeepBackdrop and EndBackdrop calls themselves. Replaying needs both to switch the
        // render target there and back. Clearing leaves only the latest background.
        if (call.kind == Call::Kind::KeepBackdrop) {
            keeping_ = true;
            backdrop_.clear();
        }
        if (keeping_) {
            backdrop_.push_back(c);
        }
        if (call.kind == Call::Kind::EndBackdrop) {
            keeping_ = false;
        }
        // Moved only here, at the end, because backdrop_ may have needed its own copy above.
        frame_.calls.push_back(std::move(c));
    }

    // Closes the current frame: what sent has gathered since the last present is either stored or
    // dropped.
    void presented() {
        const double t = elapsed();
        if (t >= scene_.from && t < scene_.to) {
            if (out_.frames.empty()) {
                // Taken once, at the first recorded frame: the background as last kept by then.
                out_.prelude = backdrop_;
            }
            frame_.time = t - scene_.from;
            screens_ += renderer_->getFrameCost().screensFilled();
            out_.frames.push_back(std::move(frame_));
            // The mean is brought up to date with each frame: frames filling 2.0 and 3.0 screens
            // give 5.0 / 2 = 2.5.
            out_.screensFilled = screens_ / static_cast<double>(out_.frames.size());
        }
        // Empties the frame in both cases, after the move above and for frames outside the scene,
        // so the next one starts without old calls.
        frame_ = {};
    }

    const Scene& scene_;
    Recording& out_;
    engine::SdlRenderer* renderer_ = nullptr;
    SteadyClock::time_point start_;
    RecordedFrame frame_;
    std::vector<RecordedCall> backdrop_;
    bool keeping_ = false;
    double screens_ = 0.0;
};

// The game is told to run one second past the scene so that it is still alive at the second CPU
// sample: for the run scene, 35 + 1 = 36 seconds.
std::vector<std::string> gameOptions(const Scene& scene, const std::string& dataDir) {
    std::vector<std::string> args = {
        "--window",   std::to_string(kWidth) + "x" + std::to_string(kHeight),
        "--data-dir", dataDir,
        "--seconds",  std::to_string(scene.to + 1.0)};
    args.insert(args.end(), scene.options.begin(), scene.options.end());
    return args;
}

// Puts the program's path first, since spawn starts args[0] and passes the whole list as argv.
std::vector<std::string> gameOptionsFor(const std::string& game, const Scene& scene,
                                        const std::string& data) {
    std::vector<std::string> args = {game};
    const std::vector<std::string> options = gameOptions(scene, data);
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

int record(const Scene& scene, const std::string& file) {
    // The process id in the name keeps recordings made at the same time from sharing a data
    // directory.
    const fs::path data = fs::temp_directory_path() / ("process_cpu_" + std::to_string(getpid()));
    const std::vector<std::string> args = gameOptions(scene, data.string());
    // The views point into args, which must stay alive and unchanged while they are used.
    std::vector<std::string_view> views(args.begin(), args.end());
    std::string error;
    std::optional<CommandLine> commandLine = CommandLine::parse(views, error);
    if (!commandLine) {
        std::fprintf(stderr, "process_cpu: %s\n", error.c_str());
        return 2;
    }
    commandLine->run.assetDir = ZUNDRA_ASSET_DIR;
    Recording recording;
    RecordingApp app(*commandLine, scene, recording);
    const int status = engine::AppRunner::run(app);
    // Comes before the check below so that the directory goes away after a failed run as well.
    fs::remove_all(data);
    if (status != 0 || recording.frames.empty() || !save(recording, file)) {
        std::fprintf(stderr, "process_cpu: recording %s failed\n", scene.name);
        return 1;
    }
    return 0;
}

// The bare loop: a vsync'd window, the recorded textures, and each frame's calls made by hand.
class BareLoop {
public:
    // Keeps a reference, so the recording must outlive the loop.
    explicit BareLoop(const Recording& r) : recording_(r) {}

    int run(double seconds) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return 1;
        }
        window_ = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                   kHeight, SDL_WINDOW_ALLOW_HIGHDPI);
        // A failed window leaves the renderer null, so the one check below covers both failures.
        renderer_ = window_ != nullptr
                        ? SDL_CreateRenderer(window_, -1,
                                             SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                        : nullptr;
        if (renderer_ == nullptr) {
            std::fprintf(stderr, "process_cpu: no renderer: %s\n", SDL_GetError());
            return 1;
        }
        loadTextures();
        int w = 0;
        int h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // Sized by the renderer's output rather than the window, as a high-DPI window can have
        // more pixels than 450 x 800. Recorded rectangles are copied one to one.
        backdrop_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        // The copy must replace the pixels under it, as a background does, not blend with them.
        SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(backdrop_, SDL_ScaleModeNearest);
        // Adds a sixtieth of a second so that the last frame has its time on screen before the
        // recording starts over: a last frame at 9.980 gives a cycle of about 9.997 seconds.
        const double length = recording_.frames.back().time + 1.0 / 60.0;
        const auto start = SteadyClock::now();
        std::size_t next = 0;
        double cycleStart = 0.0;
        makeCalls(recording_.prelude);
        while (true) {
            SDL_Event event;
            // Events are taken off the queue and ignored; only the time limit ends the loop.
            while (SDL_PollEvent(&event) != 0) {
            }
            const double t = std::chrono::duration<double>(SteadyClock::now() - start).count();
            if (t >= seconds) {
                break;
            }
            // Moves on by the cycle's length, not to the current time, so lateness does not add up
            // over the cycles. The prelude is made again because frames of the last cycle may have
            // replaced the background that the first frame copies.
            if (t - cycleStart >= length) {
                cycleStart += length;
                next = 0;
                makeCalls(recording_.prelude);
            }
            // The latest recorded frame due by now, drawn at every refresh as a plain loop does.
            while (next + 1 < recording_.frames.size() &&
                   recording_.frames[next + 1].time <= t - cycleStart) {
                // With frames at 0.000, 0.017, 0.033 and 0.050, a time of 0.040 into the cycle
                // stops at index 2, as 0.050 is not yet due.
                ++next;
            }
            makeCalls(recording_.frames[next].calls);
            // Waiting for vsync in this call is what paces the loop; there is no other sleep.
            SDL_RenderPresent(renderer_);
        }
        SDL_Quit();
        return 0;
    }

private:
    // Needs renderer_, and must run before makeCalls, which finds the textures by serial.
    void loadTextures() {
        for (const auto& [serial, info] : recording_.textures) {
            SDL_Surface* surface = nullptr;
            if (!info.file.empty()) {
                surface = IMG_Load((std::string(ZUNDRA_ASSET_DIR) + "/" + info.file).c_str());
            }
            // Reached for textures with no file name and also for files that did not load.
            if (surface == nullptr) {
                // Text: a translucent white block of its size.
                const int w = std::max(1, info.w);
                // A recorded size can be 0 if SDL could not tell it, and SDL makes no texture
                // without width or height.
                const int h = std::max(1, info.h);
                surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                // The top byte is alpha: 0x80 is 128 of 255, about half, so that the block has to
                // be blended like text.
                SDL_FillRect(surface, nullptr, 0x80FFFFFFu);
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
            // The texture has its own copy of the pixels, so the surface is no longer needed.
            SDL_FreeSurface(surface);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            textures_[serial] = texture;
        }
    }

    void makeCalls(const std::vector<RecordedCall>& calls) {
        for (const RecordedCall& c : calls) {
            const SDL_Rect clip{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
            switch (c.kind) {
            case Call::Kind::Clear:
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
                break;
            case Call::Kind::KeepBackdrop:
                // Drawing goes into the kept background from here until EndBackdrop sets the
                // window as target again.
                SDL_SetRenderTarget(renderer_, backdrop_);
                break;
            case Call::Kind::EndBackdrop:
                SDL_SetRenderTarget(renderer_, nullptr);
                break;
            case Call::Kind::CopyBackdrop:
                // Lifts the clip left by an earlier Geometry call, which could otherwise cut the
                // copy.
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_RenderCopy(renderer_, backdrop_, &clip, &clip);
                break;
            case Call::Kind::Geometry: {
                const int quads = static_cast<int>(c.vertices.size() / 4);
                // The index list grows to the largest call so far and is kept, so later calls
                // reuse it. Each quad takes 4 vertices and 6 indices, as two triangles: for the
                // second quad the list holds 6, base is 6 / 6 * 4 = 4, and 4, 5, 6, 4, 6, 7 are
                // added.
                while (indices_.size() < static_cast<std::size_t>(quads) * 6) {
                    const int base = static_cast<int>(indices_.size() / 6) * 4;
                    for (const int corner : {0, 1, 2, 0, 2, 3}) {
                        indices_.push_back(base + corner);
                    }
                }
                SDL_Texture* texture = c.texture != 0 ? textures_[c.texture] : nullptr;
                const SDL_BlendMode blend = c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
                // SDL takes the blend mode from the texture when there is one and from the
                // renderer's draw state when there is none, so it has to be set in the matching
                // place.
                if (texture != nullptr) {
                    SDL_SetTextureBlendMode(texture, blend);
                } else {
                    SDL_SetRenderDrawBlendMode(renderer_, blend);
                }
                SDL_RenderSetClipRect(renderer_, &clip);
                SDL_RenderGeometry(renderer_, texture, c.vertices.data(), quads * 4,
                                   indices_.data(), quads * 6);
                break;
            }
            }
        }
    }

    const Recording& recording_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* backdrop_ = nullptr;
    std::map<std::uint64_t, SDL_Texture*> textures_;
    std::vector<int> indices_;
};

// CPU seconds of a process (all its threads) and of its rasteriser threads, from /proc.
struct CpuSample {
    // Counted since the process started, so a rate needs the difference of two samples. The
    // rasteriser's time is part of the total, not an addition to it.
    double total = 0.0;
    double rasteriser = 0.0;
};

// At 100 ticks a second, 250 ticks are 2.5 seconds.
double ticksToSeconds(long long ticks) {
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// utime + stime of one stat line (fields 14 and 15, after the parenthesised name).
long long statTicks(const std::string& line, std::string* name) {
    const auto open = line.find('(');
    // Searched from the end because a thread's name may itself contain parentheses.
    const auto close = line.rfind(')');
    // An empty line, as read when the process or thread is gone, counts as 0 ticks.
    if (open == std::string::npos || close == std::string::npos) {
        return 0;
    }
    if (name != nullptr) {
        *name = line.substr(open + 1, close - open - 1);
    }
    // Skips the closing parenthesis and the space, so the first word read is field 3, the state;
    // this is why the count below starts at 3.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            utime = std::atoll(field.c_str());
        } else if (i == 15) {
            stime = std::atoll(field.c_str());
        }
    }
    return utime + stime;
}

CpuSample sample(pid_t pid) {
    CpuSample s;
    std::string line;
    // The process's own line also includes threads that have already ended, which a sum over the
    // task directory would miss.
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), line);
    s.total = ticksToSeconds(statTicks(line, nullptr));
    // With an error code, a process that is gone gives an empty list here instead of an exception.
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string taskLine;
        std::getline(std::ifstream(task.path() / "stat"), taskLine);
        std::string name;
        const long long ticks = statTicks(taskLine, &name);
        // Matches names that begin with llvmpipe, whatever follows.
        if (name.rfind("llvmpipe", 0) == 0) {
            s.rasteriser += ticksToSeconds(ticks);
        }
    }
    return s;
}

// args[0] must be a path, as posix_spawn does not search PATH. Returns -1 on failure; otherwise
// the caller has to wait for the child.
pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers lead into args, which outlives the call; the cast is only there because
        // posix_spawn asks for char*.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output is dropped so that it does not mix with the printed results.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

struct Measured {
    double cpu = 0.0;        // share of a core
    double rasteriser = 0.0; // of which the rasteriser's threads
};

// Starts the program, samples it over [from, to) seconds after its start, waits for it to end.
Measured measure(const std::vector<std::string>& args, double from, double to) {
    // Stays all zero if the program does not start.
    Measured m;
    const auto start = SteadyClock::now();
    const pid_t pid = spawn(args);
    if (pid <= 0) {
        return m;
    }
    // Both sleeps aim at times counted from the start, so the time taken by the first sample does
    // not push back the second.
    std::this_thread::sleep_until(start + std::chrono::duration<double>(from));
    const CpuSample a = sample(pid);
    const auto sampledA = SteadyClock::now();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(to));
    const CpuSample b = sample(pid);
    // Divides by the time that really passed between the samples, since a sleep can overrun. CPU
    // time going from 1.5 to 3.5 seconds over 10 seconds gives 0.2 of a core; several busy threads
    // can give more than 1.
    const double span = std::chrono::duration<double>(SteadyClock::now() - sampledA).count();
    int status = 0;
    // Lets the program end by its own time limit before returning, so the next one measured does
    // not run beside it.
    waitpid(pid, &status, 0);
    m.cpu = (b.total - a.total) / span;
    m.rasteriser = (b.rasteriser - a.rasteriser) / span;
    return m;
}

int measureAll(const std::string& self, const std::string& game, int runs) {
    const fs::path work = fs::temp_directory_path() / ("process_cpu_m" + std::to_string(getpid()));
    fs::create_directories(work);
    std::printf("# whole-process CPU, all threads, from /proc; %d alternating runs of each\n",
                runs);
    for (const Scene& scene : kScenes) {
        const std::string file = (work / (std::string(scene.name) + ".rec")).string();
        if (spawn({self, "record", scene.name, file}) <= 0) {
            return 1;
        }
        int status = 0;
        // The file is complete only once the recording process has ended. It is the only child at
        // this point, and a failed recording shows when load is tried.
        wait(&status);
        Recording recording;
        if (!load(recording, file)) {
            std::fprintf(stderr, "process_cpu: no recording of %s\n", scene.name);
            return 1;
        }
        Spread gameCpu;
        Spread gameRaster;
        Spread bareCpu;
        Spread bareRaster;
        // A saved game, as a second launch finds it.
        const std::string data = (work / "data").string();
        // Run only for what it leaves in the data directory, which the runs below share; the
        // result is dropped. It still lasts the whole scene, as measure waits for the exit: about
        // 14 + 1 = 15 seconds for start.
        measure(gameOptionsFor(game, scene, data), 0.0, 2.0);
        for (int i = 0; i < runs; ++i) {
            const Measured g = measure(gameOptionsFor(game, scene, data), scene.from, scene.to);
            // The bare loop gets the same extra second as the game, so it too is alive at the
            // second sample.
            const Measured b =
                measure({self, "bare", file, std::to_string(scene.to + 1.0)}, scene.from, scene.to);
            gameCpu.add(g.cpu * 100.0);
            gameRaster.add(g.rasteriser * 100.0);
            bareCpu.add(b.cpu * 100.0);
            bareRaster.add(b.rasteriser * 100.0);
            std::printf("  %s run %d: game %.1f%% (rasteriser %.1f%%), bare %.1f%% (rasteriser "
                        "%.1f%%)\n",
                        scene.name, i + 1, g.cpu * 100.0, g.rasteriser * 100.0, b.cpu * 100.0,
                        b.rasteriser * 100.0);
        }
        // The ratio is printed as 0 when the bare loop's median is 0, which avoids dividing by it.
        std::printf("%s: game %s of a core (rasteriser %.1f%%); bare loop %s (rasteriser %.1f%%); "
                    "ratio of medians %.2f; the picture fills %.2f screens a frame (%zu frames "
                    "recorded)\n",
                    scene.name, gameCpu.describe("%").c_str(), gameRaster.median(),
                    bareCpu.describe("%").c_str(), bareRaster.median(),
                    bareCpu.median() > 0.0 ? gameCpu.median() / bareCpu.median() : 0.0,
                    recording.screensFilled, recording.frames.size());
        // Shows each scene's result as soon as it is ready, even when the output goes to a file or
        // pipe.
        std::fflush(stdout);
    }
    fs::remove_all(work);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 4 && findScene(argv[2]) != nullptr) {
        return record(*findScene(argv[2]), argv[3]);
    }
    if (mode == "bare" && argc == 4) {
        Recording recording;
        if (!load(recording, argv[2])) {
            std::fprintf(stderr, "process_cpu: cannot read %s\n", argv[2]);
            return 1;
        }
        // Text that is not a number reads as 0 seconds, which ends the loop before its first
        // frame.
        return BareLoop(recording).run(std::atof(argv[3]));
    }
    if (mode == "measure" && argc >= 3) {
        int runs = 5;
        // The option counts only as the last two of exactly four arguments; otherwise the default
        // of 5 holds.
        if (argc == 5 && std::strcmp(argv[3], "--runs") == 0) {
            runs = std::atoi(argv[4]);
        }
        // The link is resolved to this program's real path so that spawn can start it again;
        // argv[0] might be a bare name.
        return measureAll(fs::canonical("/proc/self/exe").string(), argv[2], runs);
    }
    std::fprintf(stderr, "usage: process_cpu record start|run FILE | bare FILE SECONDS | "
                         "measure GAME [--runs N]\n");
    return 2;
}
