/*
 * Moves a run forward one timer at a time: fire or advanceTo takes a timer off the timeline,
 * fireTimer picks its step, and the step changes the state, appends events and arms what follows.
 * startGame sets two chains going, the beats that make platforms and the landings that judge them.
 * The steps share random_, so the order and number of draws are part of the rules: moving one
 * changes what is drawn after it.
 */
#include "gameplay/run/RunModel.h"

#include "engine/base/AffineTransform.h"
#include "gameplay/run/DailyTrack.h"

namespace {

constexpr int kBurstDraws = track::kBurstSparks * track::kDrawsPerBurstSpark;
constexpr int kHighBeamDraws = track::kHighBeams * track::kDrawsPerHighBeam;
constexpr int kGameOverDraws = track::kGameOverSparks * track::kDrawsPerGameOverSpark;

engine::Vec2 landingSpot(float lift) {
    return {track::kCenterX + track::kPlayerX, track::kCenterY + track::kLowRowY + lift};
}

} // namespace

// The generator is held by reference and must outlive the model. hopTarget_ can start from
// playerSpot_ because playerSpot_ is declared first.
RunModel::RunModel(engine::Random& random)
    : random_(random), playerSpot_(track::kCenterX, track::kCenterY + track::kPlayerStartY),
      hopTarget_(playerSpot_) {
    const track::Tempo start = track::tempoForLevel(0);
    travelTime_ = start.travelTime;
    beatInterval_ = start.beatInterval;
}

engine::Random RunModel::setAside(int draws) {
    const engine::Random from = random_;
    random_.skip(static_cast<std::uint64_t>(draws));
    return from;
}

void RunModel::startGame(double time, std::int32_t bestScore, std::optional<std::int32_t> day,
                         RunEvents& events) {
    // The start button may be pressed again while it slides away; one run per model.
    if (started_) {
        return;
    }
    bestScore_ = bestScore;
    if (day) {
        ownFireworks_ = true;
        // Daily fireworks get a sequence apart from the track's, so passing a personal best leaves
        // the day's later platforms unchanged.
        fireworksRandom_.setState(daily::generatorState(*day) ^ track::kDailyFireworksMix);
    }
    // Recorded before the first draw, since a replay has to begin from the state the first
    // platform draws from.
    recorder_.begin(random_.state(), bestScore, time, day);
    star_.startBob(time);
    newBestShown_ = false;
    started_ = true;
    // The opening hop and the first platform's removal are both due one travelTime_ from now.
    // Arming the hop first lets the landing find the platform before the removal takes it away.
    playerFirstHop(time, events);
    loopCall(time, events);
    playerColor_ = 1;
}

void RunModel::swapColor(int color, double time, RunEvents& events) {
    if (!started_ || gameIsOver_) {
        return;
    }
    recorder_.press(color, time, hopStartTime_, hopLandingTime_);
    playerColor_ = color;
    events.push_back(ColorSwapped{color});
}

void RunModel::loopCall(double time, RunEvents& events) {
    // Counted before the spawn, which picks the kind by the place in the loop. After kLoopLength
    // platforms no beat is armed; landingCheck starts the next loop.
    loopPlatformCount_ += 1;
    spawnPlatform(time, events);
    if (loopPlatformCount_ < track::kLoopLength) {
        const double delay = beatInterval_;
        events.push_back(BeatArmed{delay, timeline_.arm(time + delay, RunTimeline::Kind::Beat)});
    }
}

void RunModel::spawnPlatform(double time, RunEvents& events) {
    // Beats still waiting when the run ends come here and must draw nothing.
    if (gameIsOver_) {
        return;
    }
    runPlatformCount_ += 1;
    PlatformMade made;
    // Counts platforms made, not points: with a best of 10 the line comes with platform 12.
    made.bestLine = runPlatformCount_ == bestScore_ + 2;
    const float row = platformRowToggle_ == 0 ? track::kLowRowY : track::kHighRowY;
    platformRowToggle_ = 1 - platformRowToggle_;
    made.position = {track::kCenterX + track::kSpawnX, track::kCenterY + row};

    // The platform with the star does not count down: were kPlatformsBetweenStars 3, platforms 4,
    // 8 and 12 would carry one.
    made.star = starCountdown_ == 0;
    if (made.star) {
        starCountdown_ = track::kPlatformsBetweenStars;
        star_.place(made.position.x, made.position.y + track::kStarAbovePlatform, time,
                    travelTime_);
    } else {
        starCountdown_ -= 1;
    }

    int color = 0;
    // A repeat of the last color is drawn again, so neighbours differ and a platform may take
    // several draws before the one for its kind. The starting -1 matches no color.
    do {
        color = static_cast<int>(random_.next() % track::kColors) + 1;
    } while (color == lastPlatformColor_);
    lastPlatformColor_ = color;
    const track::PlatformKind kind =
        track::chooseKind(random_.next() % track::kKindDrawRange, level_, loopPlatformCount_);

    made.id = nextPlatformId_++;
    made.color = color;
    made.kind = kind;
    made.level = level_;
    made.travelTime = travelTime_;
    made.removal = timeline_.arm(time + static_cast<double>(travelTime_),
                                 RunTimeline::Kind::PlatformEnd, made.id);
    platforms_.push_back(
        {made.id, made.position.x, made.position.y, time, travelTime_, color, kind});
    events.push_back(made);
}

void RunModel::removePlatform(int id) {
    std::erase_if(platforms_, [id](const TrackPlatform& platform) { return platform.id == id; });
}

// Each call arms a landing and cancels none, so a hop must begin only when the one before has
// landed. The start and landing times are kept for swapColor, which hands them to the recorder.
void RunModel::startHop(Hop hop, double duration, float lift, int flourish, double time,
                        RunEvents& events) {
    hopStartTime_ = time;
    hopLandingTime_ = time + duration;
    hopTarget_ = landingSpot(lift);
    events.push_back(HopStarted{hop, duration, beatInterval_, hopTarget_, flourish,
                                timeline_.arm(hopLandingTime_, RunTimeline::Kind::Landing)});
}

void RunModel::playerFirstHop(double time, RunEvents& events) {
    hopRotation_ = static_cast<float>(static_cast<double>(playerRotation_) +
                                      static_cast<double>(track::kOpeningSpinDegrees));
    startHop(Hop::Opening, travelTime_, track::kLandingLift, -1, time, events);
}

// The flourish of a normal or high hop, and the turn it leaves the character in when it lands:
// kind 1 half a turn more, kinds 2 and 3 upright again, kind 0 as it was.
int RunModel::flourish() {
    const auto kind = static_cast<int>(random_.next() % track::kFlourishKinds);
    hopRotation_ = playerRotation_;
    if (kind == 1) {
        hopRotation_ = static_cast<float>(static_cast<double>(playerRotation_) +
                                          static_cast<double>(track::kFlourishTurnDegrees));
    } else if (kind >= 2) {
        hopRotation_ = 0.0f;
    }
    return kind;
}

bool RunModel::playerHop(double time, RunEvents& events) {
    if (gameIsOver_ || !started_) {
        return false;
    }
    // Lifts alternate in step with the rows: after an opening landing on the low side the toggle
    // is 0, so the next hop goes high and the one after low.
    float lift = track::kHighLandingLift;
    if (hopSideToggle_ == 0) {
        hopSideToggle_ = 1;
    } else {
        lift = track::kLandingLift;
        hopSideToggle_ = 0;
    }
    const int kind = flourish();
    startHop(Hop::Normal, beatInterval_, lift, kind, time, events);
    return true;
}

bool RunModel::playerHighHop(double time, RunEvents& events) {
    if (gameIsOver_ || !started_) {
        return false;
    }
    // Two beats pass, so the hop lands on the side it left and the toggle stays: at 0 the
    // character stands low and comes down low.
    const float lift = hopSideToggle_ == 0 ? track::kLandingLift : track::kHighLandingLift;
    const int kind = flourish();
    startHop(Hop::High, static_cast<double>(beatInterval_) * 2, lift, kind, time, events);
    return true;
}

// Taken where the character last landed, so the star test is right even after landingCheck has
// started the next hop.
engine::Rect RunModel::playerBox() const {
    const float size = track::kPlayerSize;
    return engine::AffineTransform::place(playerSpot_, {size * 0.5f, size * 0.5f}, 1.0f, 1.0f,
                                          playerRotation_)
        .applyToRect({0.0f, 0.0f, size, size});
}

// The index of the first platform under the character at `time` among the first `lookedAt`, or
// -1 when none is.
int RunModel::firstUnder(double time, std::size_t lookedAt) const {
    for (std::size_t i = 0; i < platforms_.size() && i < lookedAt; ++i) {
        const engine::Rect box = platforms_[i].boxAt(time);
        const float left = box.getMinX();
        // Only x is judged, so where platforms overlap the older one wins, whatever its row.
        if (track::landsOn(left, left + box.size.width, hopTarget_.x)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int RunModel::colorUnderAt(double time) const {
    const int under = firstUnder(time, platforms_.size());
    return under < 0 ? 0 : platforms_[static_cast<std::size_t>(under)].color;
}

void RunModel::landingCheck(double time, RunEvents& events) {
    // The character has come down where the hop in flight was going.
    playerSpot_ = hopTarget_;
    playerRotation_ = hopRotation_;
    // Must come before a new hop starts, which would move the hopTarget_ that firstUnder judges
    // by.
    const int under = firstUnder(time, track::kPlatformsLookedAt);
    if (under < 0) {
        // Six platforms looked at and none under the character, or fewer than six: a miss, or no
        // hop would follow and the run would hang.
        gameOver(RunEnd::Miss, time, events);
    } else {
        // A copy: a loop-end landing spawns onto the list.
        const TrackPlatform platform = platforms_[static_cast<std::size_t>(under)];
        PlatformLanded landed{platform.id, {platform.xAt(time), platform.y}, platform.color, {}};
        // Set aside before the color is judged, so a losing landing takes these draws too.
        if (level_ >= track::kBurstFromLevel) {
            landed.burst = setAside(kBurstDraws);
        }
        events.push_back(landed);
        if (playerColor_ != platform.color) {
            gameOver(RunEnd::WrongColor, time, events);
        } else {
            events.push_back(Matched{score_});
            // Reads the score before this landing's points: points that reach a new level change
            // the tempo only at the next right landing. It comes before the hop so that the hop
            // and its beat use the new tempo.
            levelUpCheck(time, events);
            if (platform.kind == track::PlatformKind::HighHop) {
                playerHighHop(time, events);
                events.push_back(HighBeam{platform.id, setAside(kHighBeamDraws)});
            } else if (platform.kind == track::PlatformKind::LoopEnd) {
                // Both toggles return to 0 together, or the landing sides would no longer match
                // the rows.
                platformRowToggle_ = 0;
                hopSideToggle_ = 0;
                playerFirstHop(time, events);
                loopPlatformCount_ = 0;
                loopCall(time, events);
            } else {
                playerHop(time, events);
            }
            score_ += track::pointsFor(platform.kind);
            events.push_back(Scored{score_});
        }
    }
    if (score_ > bestScore_ && !newBestShown_) {
        newBestShown_ = true;
        engine::Random draws = fireworksRandom_;
        if (ownFireworks_) {
            fireworksRandom_.skip(track::kFireworkDraws);
        } else {
            // Here the fireworks move the run's own generator, so the landing that passes
            // bestScore_ shifts later draws. That is why a replay must start from the same best
            // score.
            draws = setAside(track::kFireworkDraws);
        }
        events.push_back(NewBest{draws, travelTime_});
    }
    // Runs after a losing landing too, so a star can still be counted once the run is over.
    starPickupTest(time, events);
}

void RunModel::levelUpCheck(double time, RunEvents& events) {
    level_ = track::levelForScore(score_);
    const track::Tempo tempo = track::tempoForLevel(level_);
    travelTime_ = tempo.travelTime;
    beatInterval_ = tempo.beatInterval;
    // Each field star arms the next, so a field must be started once, on entering its level;
    // starting it at every landing would add a chain each time.
    if (previousLevel_ != level_) {
        if (level_ == track::kBackgroundStarsLevel) {
            spawnFieldStar(StarField::Background, time, events);
        } else if (level_ == track::kForegroundStarsLevel) {
            spawnFieldStar(StarField::Foreground, time, events);
        }
    }
    previousLevel_ = level_;
}

void RunModel::spawnFieldStar(StarField field, double time, RunEvents& events) {
    const engine::Random draws = setAside(track::kDrawsBeforeFieldDelay);
    const double step =
        field == StarField::Background ? track::kBackgroundStarStep : track::kForegroundStarStep;
    // Drawn after the star's own draws: a remainder of 3 waits three steps, and 0 makes the next
    // star due at once.
    const double delay = static_cast<double>(random_.next() % track::kFieldDelayDraws) * step;
    events.push_back(FieldStarMade{
        field, draws, travelTime_, delay,
        timeline_.arm(time + delay, RunTimeline::Kind::FieldStar, static_cast<int>(field))});
}

void RunModel::gameOver(RunEnd end, double time, RunEvents& events) {
    runEnd_ = end;
    recorder_.finish(time);
    const long videoRotationDraw = random_.next();
    // Timers already armed still fire after this: platforms leave the track, while beats make no
    // more.
    gameIsOver_ = true;
    events.push_back(RunEnded{end, videoRotationDraw});
    events.push_back(GameOverBurst{setAside(kGameOverDraws)});
}

void RunModel::starPickupTest(double time, RunEvents& events) {
    if (!star_.isPlaced() || !star_.boxAt(time).intersectsRect(playerBox())) {
        return;
    }
    runStarsTaken_ += 1;
    star_.take(time);
    events.push_back(StarTaken{setAside(kHighBeamDraws)});
}

void RunModel::fireTimer(const RunTimeline::Timer& timer, double time, RunEvents& events) {
    switch (timer.kind) {
    case RunTimeline::Kind::Beat:
        loopCall(time, events);
        break;
    case RunTimeline::Kind::Landing:
        landingCheck(time, events);
        break;
    case RunTimeline::Kind::PlatformEnd:
        removePlatform(timer.subject);
        break;
    case RunTimeline::Kind::FieldStar:
        spawnFieldStar(static_cast<StarField>(timer.subject), time, events);
        break;
    }
}

void RunModel::fire(RunTimerId timer, double time, RunEvents& events) {
    if (const std::optional<RunTimeline::Timer> due = timeline_.take(timer)) {
        fireTimer(*due, time, events);
    }
}

void RunModel::advanceTo(double time, RunEvents& events) {
    while (true) {
        const double next = timeline_.earliest();
        // With no timers left, earliest gives infinity and the loop ends. The margin lets a timer
        // at 5.0000005 fire for a time of 5.0.
        if (!(next <= time + RunTimeline::kInstant)) {
            break;
        }
        timeline_.takeInstant(next, due_);
        for (const RunTimeline::Timer& timer : due_) {
            // Steps of one instant share its time: timers at 2.0 and 2.0000005 both run at 2.0.
            fireTimer(timer, next, events);
        }
    }
}
