/*
 * Checks a progress indicator through its values, the drawing it records and the frames it counts.
 * A determinate bar turns its value into the width of a fill, while a spinner moves on by ticks
 * that reach it as runFor turns the run loop. Starting and stopping are seen through an observer
 * that writes to the fixture's log, which take() hands over.
 */
#include "ControlFixture.h"

#include "ns/ProgressIndicator.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::ProgressIndicatorStyle;
using ns::Rect;

class ProgressIndicatorTest : public ControlTest {};

TEST_F(ProgressIndicatorTest, ADeterminateBarShowsItsValueBetweenMinimumAndMaximum)
{
    auto bar = add(ns::make<ns::ProgressIndicator>(), Rect(0, 0, 200, 20));
    EXPECT_TRUE(bar->isIndeterminate());
    bar->setIndeterminate(false);
    bar->setMinValue(10);
    bar->setMaxValue(50);
    // Each pair is the value set and the value kept, held within 10 to 50: -5 becomes 10 and 80
    // becomes 50.
    const std::pair<double, double> cases[] = {{20, 20}, {-5, 10}, {80, 50}, {30, 30}};
    for (const auto& [set, kept] : cases) {
        bar->setDoubleValue(set);
        EXPECT_EQ(bar->doubleValue(), kept);
    }
    // The last pair left 30, so this gives 35, and the fraction is (35 - 10) / (50 - 10) = 0.625.
    bar->incrementBy(5);
    EXPECT_EQ(bar->doubleValue(), 35);
    EXPECT_DOUBLE_EQ(bar->fractionCompleted(), 0.625);
    EXPECT_EQ(bar->dumpSummary(), "bar value=35 min=10 max=50");

    // The track, then the completed part: 62.5% of 200.
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*bar);
    ASSERT_EQ(fills.size(), 2u);
    // The 6-point track is centred in the 20-point height: (20 - 6) / 2 = 7.
    EXPECT_EQ(fills[0].path->shapeDescription(), "roundedRect {{0, 7}, {200, 6}} 3 3");
    EXPECT_EQ(fills[1].path->shapeDescription(), "roundedRect {{0, 7}, {125, 6}} 3 3");
    EXPECT_EQ(fills[1].color->hexString(), ns::Color::controlAccentColor()->hexString());
}

TEST_F(ProgressIndicatorTest, AnimationTicksOnTheRunLoopWhileAnimating)
{
    auto spinner = add(ns::make<ns::ProgressIndicator>(), Rect(0, 0, 32, 32));
    spinner->setStyle(ProgressIndicatorStyle::Spinning);
    EXPECT_FALSE(spinner->isDisplayedWhenStopped());
    EXPECT_EQ(spinner->accessibility("AXRole"), ns::Value("AXBusyIndicator"));
    spinner->animatingProperty().addObserver(spinner.get(), [this](const bool&, const bool& now) {
        log.push_back(now ? "started" : "stopped");
    });

    EXPECT_EQ(drawingOf(*spinner), "");  // stopped and not displayed
    spinner->startAnimation();
    spinner->startAnimation();
    EXPECT_TRUE(spinner->isAnimating());
    // The second start changes nothing, so the observer has logged a single line.
    EXPECT_EQ(take(), Log{"started"});
    runFor(1);
    EXPECT_EQ(spinner->animationFrame(), 12u);
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*spinner).size(), 12u);
    EXPECT_EQ(spinner->dumpSummary(), "spinning indeterminate animating");

    // Each frame moves the brightest spoke on.
    auto brightest = [&] {
        auto spokes = payloadsOf<ns::DrawOp::StrokePath>(*spinner);
        size_t best = 0;
        for (size_t i = 1; i < spokes.size(); ++i)
            if (spokes[i].color->alphaComponent() > spokes[best].color->alphaComponent())
                best = i;
        return best;
    };
    const size_t before = brightest();
    runFor(ns::ProgressIndicator::kAnimationInterval);
    // The remainder wraps the step from spoke 11 back to spoke 0.
    EXPECT_EQ(brightest(), (before + 1) % 12);

    spinner->stopAnimation();
    EXPECT_EQ(take(), Log{"stopped"});
    const uint64_t frames = spinner->animationFrame();
    runFor(1);
    EXPECT_EQ(spinner->animationFrame(), frames);

    // On a thread of its own, nothing ticks on the main loop.
    spinner->setUsesThreadedAnimation(true);
    spinner->startAnimation();
    runFor(1);
    // The count is back at 0 after the earlier run and stays there, although the indicator still
    // reports that it is animating.
    EXPECT_EQ(spinner->animationFrame(), 0u);
    EXPECT_TRUE(spinner->isAnimating());
}

TEST_F(ProgressIndicatorTest, AnIndicatorThatGoesAwayStopsTicking)
{
    // This spinner is never added to the window, so no parent view keeps it once the reference is
    // reset. A tick left behind would show up in the scheduled count.
    auto spinner = ns::make<ns::ProgressIndicator>(Rect(0, 0, 16, 16));
    spinner->startAnimation();
    spinner.reset();
    runFor(1);
    EXPECT_EQ(loop().scheduledCount(), 0u);
}

TEST_F(ProgressIndicatorTest, SizesFollowStyleAndControlSize)
{
    ns::ProgressIndicator indicator;
    EXPECT_EQ(indicator.intrinsicContentSize(), (ns::Size{ns::ViewNoIntrinsicMetric, 20}));
    indicator.setControlSize(ns::ControlSize::Small);
    EXPECT_EQ(indicator.intrinsicContentSize().height, 12);
    // The small control size is still in force, so 16 by 16 is the size of a small spinner.
    indicator.setStyle(ProgressIndicatorStyle::Spinning);
    EXPECT_EQ(indicator.intrinsicContentSize(), (ns::Size{16, 16}));
    // The role follows whether progress is known, not the style: a spinner with a definite value
    // is no longer a busy indicator.
    indicator.setIndeterminate(false);
    EXPECT_EQ(indicator.accessibility("AXRole"), ns::Value("AXProgressIndicator"));
}

} // namespace
