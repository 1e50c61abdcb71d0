// AutoPlayer: a built-in player for demos, soaks and tests. It reads the running Game scene's run
// as a player reads the screen (when the character will land, and which platform will be under
// it then) and presses the color of that platform, through the menu like a touch, with a chosen
// skill: each landing it draws once from a generator of its own, and presses the right color
// with probability `skill`, else a wrong one. It presses start and retry, reports each
// finished run, and ends the Director after the asked number of runs.
// It acts only at exact game times (timed calls on a node of its own that lives across scenes),
// so its runs do not depend on the frame rate; it never draws from the game's generator.
// Frame thread only. Depends on the engine scene graph, the Game scene's read-only views and its
// run, and the offline kit's overlay (to close an ad card, as a player would).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "gameplay/Game.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

class AutoPlayer {
public:
    struct RunResult {
        int run = 0;
        int score = 0;
        int level = 0;
        int platforms = 0; // spawned in the run
        int stars = 0;     // taken in the run
        RunEnd end = RunEnd::None;
        // False when the game-over save could not be written (it is retried at the next save).
        bool saved = true;
        bool operator==(const RunResult&) const = default;
    };
    using ResultSink = std::function<void(const RunResult&)>;

    // It looks at the game only when it has something to do, so that it adds few events to the
    // game's time line: off the run every kIdleLook; during a run right after each landing (to
    // see the new hop) and kDecisionLead before the landing, when it settles the color.
    static constexpr double kIdleLook = 0.1;
    static constexpr double kAfterLanding = 0.001;
    static constexpr double kDecisionLead = 0.1;
    static constexpr double kMinDecisionLead = 0.02;
    static constexpr double kMaxDecisionLead = 0.3;
    // Pauses before pressing start on a fresh start screen and retry on the game-over screen.
    static constexpr double kStartDelay = 1.0;
    static constexpr double kRetryDelay = 1.0;

    // skill 0..1; runs 0 plays on for ever. Results go to the sink (default: one JSON line each on
    // standard output). Nothing happens until start().
    AutoPlayer(double skill, int runs, std::uint32_t seed, ResultSink sink = {});
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Human-like timing: each hop's color is settled kDecisionLead plus a normal draw of this
    // spread (seconds, from a generator of its own) before the landing; 0, the default, settles
    // every one exactly kDecisionLead before.
    void setDecisionSpread(double seconds) { decisionSpread_ = seconds; }

    // Begins looking at the game from the Director's current game time.
    void start();
    int finishedRuns() const { return finishedRuns_; }

    // {"run":1,"score":37,"level":7,"platforms":52,"stars":6,"end":"wrong-color"}, with
    // ,"saved":false before the brace when the run's save could not be written.
    static std::string toJson(const RunResult& result);

private:
    void look();
    void scheduleLook(double delay);
    double nextLookDelay(const Game* game) const;
    void meetGame(Game* game);
    void playRun(Game& game);
    void settleColor(Game& game, double landingTime);
    void finishRun(Game& game);
    bool closeAdCard();
    void press(engine::Node* button);
    // A touch down and up at once at a design point, through the running scene's input.
    void tap(engine::Vec2 location);
    static Game* runningGame();
    static double now();

    double skill_;
    int runs_;
    std::mt19937 random_;
    ResultSink sink_;
    engine::RefPtr<engine::Node> clock_;

    Game* game_ = nullptr; // the Game scene being played, compared only, never kept alive
    double metAt_ = 0.0;
    double overAt_ = 0.0;
    double settledLanding_ = -1.0;
    double decisionSpread_ = 0.0;
    double decisionLead_ = kDecisionLead;
    std::mt19937 leadRandom_;
    // Game times of the last presses of start and retry on this Game scene.
    static constexpr double kNotPressed = -1.0e9;
    double startPressedAt_ = kNotPressed;
    bool reported_ = false;
    double retryPressedAt_ = kNotPressed;
    int finishedRuns_ = 0;
    bool stopped_ = false;
};
