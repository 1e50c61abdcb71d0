// Screen animations: the buttons slide between the start screen, the run and the game-over
// screen (no node is made or destroyed for it), the tutorial line crosses the screen at every run
// start, and a soft clap keeps the beat until the run ends.
#include "audio/SoundManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/MoveActions.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Label.h"
#include "gameplay/Game.h"

namespace {

const engine::Color3B kTutorialColor{150, 175, 31};

struct Slide {
    engine::Node* node;
    engine::Vec2 by;
    double duration;
};

// The offsets are relative to where each node stands, so running the same slides twice moves the
// nodes twice as far. All slides start together, and the differing durations stagger their
// arrival. Each node must exist, since none is checked for null.
void runSlides(std::initializer_list<Slide> slides) {
    for (const Slide& slide : slides) {
        slide.node->runAction(
            engine::EaseSineOut::create(engine::MoveBy::create(slide.duration, slide.by)));
    }
}

} // namespace

// The color buttons and the four shared menu buttons move here by the exact opposite of their
// offsets in animateGameOverUI(), which brings them back to where they started. Change an offset
// in both places.
void Game::animateStartUI() {
    runSlides({
        {colorButtons[0], {800, 0}, 0.25},
        {colorButtons[1], {-800, 0}, 0.35},
        {colorButtons[2], {800, 0}, 0.45},
        {colorButtons[3], {-800, 0}, 0.55},
        {startButton, {0, -800}, 0.35},
        {likeButton, {0, -500}, 0.35},
        {unlockablesButton, {0, -500}, 0.35},
        {rankingButton, {0, -500}, 0.35},
        {settingsButton, {0, -500}, 0.35},
        {moreGamesButton, {0, -500}, 0.35},
    });
}

void Game::animateGameOverUI() {
    runSlides({
        {colorButtons[0], {-800, 0}, 0.35},
        {colorButtons[1], {800, 0}, 0.35},
        {colorButtons[2], {-800, 0}, 0.35},
        {colorButtons[3], {800, 0}, 0.35},
        {retryButton, {0, 800}, 0.55},
        {shareButton, {0, 500}, 0.25},
        {unlockablesButton, {0, 500}, 0.35},
        {rankingButton, {0, 500}, 0.45},
        {settingsButton, {0, 500}, 0.55},
        {moreGamesButton, {0, 500}, 0.65},
    });
    offerVideo();
}

void Game::spawnTutorialText() {
    using namespace engine;
    auto* tutorial = Label::createWithTTF("Tap on the color of the\nplatform BEFORE you land!",
                                          "fonts/arial.ttf", 24, Size(), TextAlignment::Center);
    addChild(tutorial, 99);
    const float width = visibleSize().width;
    tutorial->setPosition(visibleCenter() + Vec2(width, 0));
    tutorial->setColor(kTutorialColor);
    // Read once, so the whole crossing keeps this pace. At a travel time of 2 seconds the text
    // slides in for 0.6, rests for 0.8 and slides out for 0.6.
    const double travel = run.travelTime();
    tutorial->runAction(Sequence::create(
        EaseSineOut::create(MoveBy::create(travel * 0.3, {-width, 0})),
        DelayTime::create(travel * 0.4),
        EaseSineIn::create(MoveBy::create(travel * 0.3, {-width, 0})), RemoveSelf::create()));
}

// Each clap schedules the next and reads the beat interval afresh, so a new tempo takes hold from
// the following clap. The chain ends at the first call after game over. A second call during a run
// would start a second chain beside the first.
void Game::playClapSFX() {
    using namespace engine;
    if (run.isGameOver()) {
        return;
    }
    runAction(Sequence::create(CallFunc::create([this] { soundManager->playSFXFor(SFX_BEAT, 0); }),
                               DelayTime::create(run.beatInterval()),
                               CallFunc::create([this] { playClapSFX(); })));
}
