// The spinner (dots, sizes, starting and stopping) and the progress ring
// (what it draws, how long a change animates, when it reports the end).
#include "WidgetsFixture.h"

#include "main_window/widgets/KLActivityIndicator.h"
#include "main_window/widgets/KLProgressCircularRingShapeLayer.h"
#include "main_window/widgets/KLProgressView.h"

#include "ca/Animation.h"
#include "ca/Layer.h"
#include "ca/PathMeasure.h"
#include "ca/ReplicatorLayer.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"

#include <cmath>
#include <numbers>

namespace {

using ProgressTest = widgets_test::WidgetsTest;

// The spinner starts out hidden, so the visibility check proves that starting shows it. Starting
// twice in a row must leave one dot layer with one animation, because a second set would draw over
// the first.
TEST_F(ProgressTest, SpinnerBuildsItsDotsOnceAndStoppingRemovesThem)
{
    auto spinner = show(ns::make<KLActivityIndicator>(), ns::Rect(20, 20, 106, 106));
    EXPECT_EQ(spinner->intrinsicContentSize(), ns::Size(106, 106));
    spinner->setHidden(true);

    spinner->startAnimation();
    spinner->startAnimation();
    EXPECT_FALSE(spinner->isHidden());
    ns::Ref<ca::Layer> dot = ns::refOf(spinner->animateShapeLayer());
    ASSERT_TRUE(dot);
    // Held here: stopping releases the spinner's own references.
    ns::Ref<ca::ReplicatorLayer> replicator = ns::refOf(spinner->replicatorLayer());
    ASSERT_EQ(replicator->sublayers().size(), 1u) << "one dot layer only";
    EXPECT_EQ(replicator->instanceCount(), 15u);
    // Fifteen copies, each 1/15 of a second behind the one before, spread evenly over exactly one
    // second.
    EXPECT_NEAR(replicator->instanceDelay(), 1.0 / 15, 1e-6);
    EXPECT_EQ(dot->bounds(), ns::Rect(0, 0, 12, 12));
    // 53 is the middle of the 106 point square and 48 the dot's distance from it, so the dot's
    // centre lies at y 5. The replicator makes the other dots from this one layer.
    EXPECT_EQ(dot->position(), ns::Point(53, 53 - 48));
    // A radius of half the 12 point side turns the square layer into a circle.
    EXPECT_EQ(dot->cornerRadius(), 6);
    EXPECT_EQ(dot->backgroundColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(dot->animationCount(), 1u);
    runFor(30);
    EXPECT_EQ(dot->animationCount(), 1u) << "it repeats without end";

    // Resizing and recolouring follow a running spinner.
    spinner->setEffectiveSize(2);
    // The dot is the reference taken before the change, so this shows that the running layer is
    // altered in place and not replaced by a new one.
    EXPECT_EQ(dot->bounds(), ns::Rect(0, 0, 4, 4));
    EXPECT_EQ(replicator->instanceCount(), 10u);
    EXPECT_EQ(spinner->intrinsicContentSize(), ns::Size(30, 30));
    spinner->setForegroundColor(ns::Color::fromHex(0x0E71EB));
    EXPECT_EQ(dot->backgroundColor()->hexString(), "#0E71EB");

    spinner->stopAnimation();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_EQ(spinner->animateShapeLayer(), nullptr);
    // The reference held by the test keeps the replicator alive, so a missing superlayer means it
    // was really taken out of the layer tree.
    EXPECT_EQ(replicator->superlayer(), nullptr);

    // Stopping a stopped spinner only hides it.
    spinner->setHidden(false);
    // The spinner is shown again by hand first; otherwise the check below would pass on the
    // earlier stop alone.
    spinner->stopAnimation();
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(ProgressTest, SpinnerSizePickerAcceptsOnlyKnownTags)
{
    auto spinner = show(ns::make<KLActivityIndicator>(), ns::Rect(20, 20, 70, 70));
    auto picker = show(ns::make<ns::PopUpButton>(), ns::Rect(200, 20, 100, 24));
    picker->addItemsWithTitles({"Large", "Medium", "Small", "Huge"});
    for (int64_t i = 0; i < 4; ++i)
        picker->itemAtIndex(i)->setTag(i);
    struct Case {
        int64_t tag;
        unsigned long size;
    };
    // The order matters: tag 3 has no size of its own and comes right after 1, so a fall back to 0
    // would show up as a failure.
    for (const auto& c : {Case{1, 1}, Case{3, 1}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.tag);
        picker->selectItemWithTag(c.tag);
        // The handler is called directly with the picker as its sender and takes the size from the
        // selected item's tag, so no menu has to open.
        spinner->onSizeChanged(picker.get());
        EXPECT_EQ(spinner->effectiveSize(), c.size);
    }
}

class ProgressRingTest : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        view = show(ns::make<KLProgressView>(), ns::Rect(20, 20, 40, 40));
        ring = dynamic_cast<KLProgressCircularRingShapeLayer*>(view->progressLayer());
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the ring without checking it.
        ASSERT_TRUE(ring);
    }
    // The arc's sweep in degrees, from its length.
    double arcDegrees() const
    {
        auto path = ring->progressLayer()->path();
        if (!path || path->elementCount() < 2)
            return 0;
        // Half the 40 point view less 2 gives a radius of 18. A quarter arc is then about 28.3 of
        // 113.1 points long, which comes out as 90 degrees.
        const double radius = std::ceil(20 - 2);
        return ca::PathMeasure(*path).length() / (2 * std::numbers::pi * radius) * 360;
    }

    ns::Ref<KLProgressView> view;
    KLProgressCircularRingShapeLayer* ring = nullptr;
};

TEST_F(ProgressRingTest, RingDrawsTrackAndClampedArcInTheTint)
{
    EXPECT_EQ(ring->progressLayer()->strokeColor()->hexString(), "#0E71EB");
    EXPECT_EQ(ring->progressLayer()->frame(), ns::Rect(0, 0, 40, 40));
    struct Case {
        float progress;
        double degrees;
    };
    for (const auto& c : {Case{0.25f, 90}, Case{1.0f, 360}, Case{1.5f, 360}, Case{-0.5f, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.progress);
        view->setProgress(c.progress);
        EXPECT_NEAR(arcDegrees(), c.degrees, 1);
    }
    ASSERT_TRUE(ring->path()) << "the track";
    EXPECT_EQ(ring->path()->bounds(), ns::Rect(2, 2, 36, 36));
    EXPECT_EQ(ring->strokeColor()->hexString(), "#FFFFFF");

    // The arc starts at the top.
    view->setProgress(0.25f);
    auto arc = ring->progressLayer()->path();
    ASSERT_TRUE(arc);
    // A quarter that runs clockwise from the top covers x 20 to 38 and y 2 to 20, so its box
    // begins at (20, 2). Run the other way, it would begin at x 2.
    EXPECT_NEAR(arc->bounds().origin.x, 20, 0.5);
    EXPECT_NEAR(arc->bounds().origin.y, 2, 0.5);
}

TEST_F(ProgressRingTest, PercentChangesAnimateForTheirRiseAndAFullRunReportsItsEnd)
{
    int finished = 0;
    // A completed run adds 1 and an interrupted one 100, so the single number also shows whether a
    // report was of the wrong kind.
    ring->setProgressFinish([&](bool done) { finished += done ? 1 : 100; });
    auto runningDuration = [&]() -> double {
        auto animation = ring->animationForKey(KLProgressShapeLayer::kAnimateProgressKey);
        return animation ? animation->duration() : -1;
    };

    view->setDoubleValue(50);
    // The time follows the size of the rise: half the ring takes half of the 0.4 seconds that a
    // full run takes below.
    EXPECT_DOUBLE_EQ(runningDuration(), 0.2);
    EXPECT_FLOAT_EQ(view->progress(), 0.5f);
    runFor(0.3);
    // The animation has ended by now, but at half the ring, and only reaching the full ring is
    // reported.
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(arcDegrees(), 180, 1) << "the last frame shows the end";

    view->setDoubleValue(0);
    EXPECT_DOUBLE_EQ(runningDuration(), -1) << "a jump to empty";
    EXPECT_NEAR(arcDegrees(), 0, 1);

    view->setDoubleValue(100);
    EXPECT_DOUBLE_EQ(runningDuration(), 0.4);
    runFor(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(arcDegrees(), 360, 1);

    // Without animation: full at once, no report.
    view->setDoubleValue(0);
    view->setProgress(1.0f);
    EXPECT_NEAR(arcDegrees(), 360, 1);
    // The wait gives a late report the time to arrive before the count is compared again.
    runFor(1);
    EXPECT_EQ(finished, 1);

    // Turning animation off stops a running one.
    view->setProgress(0);
    view->setProgress(1.0f, true);
    // This makes sure that an animation is running, so that its absence below can only come from
    // the switch.
    ASSERT_GT(runningDuration(), 0);
    ring->setIsNeedAnimate(false);
    EXPECT_DOUBLE_EQ(runningDuration(), -1);
}

} // namespace
