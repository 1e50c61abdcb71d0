// The run's timers fire as the engine fires its timed actions: earliest first; all within a
// microsecond of the earliest in one instant, in the order they were armed, at the earliest's
// time; one armed while an instant fires waits for the next pass.
#include "gameplay/run/RunTimeline.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Kind = RunTimeline::Kind;

TEST(RunTimelineTest, AnInstantTakesEveryTimerWithinAMicrosecondInArmingOrder) {
    RunTimeline timeline;
    const RunTimerId late = timeline.arm(5.0000009, Kind::Landing);
    const RunTimerId outside = timeline.arm(5.0000011, Kind::FieldStar);
    const RunTimerId early = timeline.arm(5.0, Kind::Beat);
    const RunTimerId before = timeline.arm(4.0, Kind::PlatformEnd, 7);
    std::vector<RunTimeline::Timer> due;

    EXPECT_EQ(timeline.earliest(), 4.0);
    timeline.takeInstant(timeline.earliest(), due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, before);
    EXPECT_EQ(due[0].subject, 7);

    timeline.takeInstant(timeline.earliest(), due);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].id, late) << "armed first, fires first, though a little later";
    EXPECT_EQ(due[1].id, early);

    const RunTimerId meanwhile = timeline.arm(5.0, Kind::Beat);
    EXPECT_EQ(timeline.earliest(), 5.0) << "armed at the instant: the next pass";
    timeline.takeInstant(timeline.earliest(), due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, meanwhile);
    timeline.takeInstant(timeline.earliest(), due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].id, outside) << "more than a microsecond after: an instant of its own";
    EXPECT_EQ(timeline.earliest(), RunTimeline::kNever);
}

TEST(RunTimelineTest, ATimerTakenOnceIsGone) {
    RunTimeline timeline;
    const RunTimerId id = timeline.arm(1.0, Kind::Landing);
    EXPECT_TRUE(timeline.take(id));
    EXPECT_FALSE(timeline.take(id));
    EXPECT_FALSE(timeline.take(id + 1));
}

} // namespace
