/*
 * Drives layer animations by stepping the fixture's loop with runFor and runUntilIdle, then
 * compares delegate events, presentation values and completion flags at chosen moments. A typical
 * case builds an animation, gives it an event log as delegate, adds it to a layer and runs the
 * loop; start, stop and cancel reach the log during those passes, not inside the call that adds or
 * removes. The model layer keeps its own values, while presentationLayer shows the animated ones.
 * Transaction cases set the completion block before adding the animations it should wait for. The
 * timing curve checks need no loop, and the last cases release objects from inside callbacks.
 */
#include "ca/AnimationGroup.h"
#include "ca/BasicAnimation.h"
#include "ca/KeyframeAnimation.h"
#include "ca/Layer.h"
#include "ca/MediaTimingFunction.h"
#include "ca/Transaction.h"
#include "ca/Transition.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/View.h"

#include "LayerFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using AnimationTest = layertest::LayerFixture;
using AnimationEvents = std::vector<std::string>;

// The timing function is left at its default, which paces linearly: half a second into a two
// second fade from 0 to 1 shows 0.25. A duration of 0 counts as none given, so the transaction or
// an enclosing group supplies one.
ns::Ref<ca::BasicAnimation> opacityAnimation(double from, double to, double duration)
{
    auto animation = ca::BasicAnimation::withKeyPath("opacity");
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    return animation;
}

// Checks both sides of the end of a 0.5 second run: still attached with no stop event at 0.4375,
// stopped and gone at 0.5.
TEST_F(AnimationTest, AnAnimationCompletesExactlyAfterItsDuration)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    auto fade = opacityAnimation(0, 1, 0.5);
    fade->setDelegate(log.get());
    layer->addAnimation(fade, "fade");
    // The layer runs a copy: changing the original changes nothing.
    fade->setDuration(10);
    ASSERT_TRUE(layer->animationForKey("fade"));
    EXPECT_EQ(layer->animationForKey("fade")->duration(), 0.5);
    EXPECT_EQ(layer->animationKeys(), AnimationEvents{"fade"});
    // Adding does not call the delegate; the start event needs a pass of the loop.
    EXPECT_TRUE(log->events.empty());

    // 0.4375 and 0.0625 are exact in binary and add up to exactly 0.5, so the recorded stop time
    // can be compared without a tolerance.
    runFor(0.4375);
    EXPECT_EQ(log->events, AnimationEvents{"start fade"});
    runFor(0.0625);
    EXPECT_EQ(log->events, (AnimationEvents{"start fade", "stop fade"}));
    ASSERT_FALSE(log->at.empty());
    EXPECT_EQ(log->at.back(), 0.5);
    // Removal on completion is the default, so the key is free again as soon as the animation has
    // stopped.
    EXPECT_FALSE(layer->animationForKey("fade"));
    EXPECT_TRUE(layer->animationKeys().empty());
    // The model value never changed.
    EXPECT_EQ(layer->opacity(), 1);
}

// Covers removal by key and removal of everything at once. Either way the delegate hears a cancel
// instead of a stop, and an animation that was already cancelled is not reported again.
TEST_F(AnimationTest, RemovingStopsTheAnimationUnfinished)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    for (const char* key : {"a", "b", "c"}) {
        auto animation = opacityAnimation(0, 1, 1);
        animation->setDelegate(log.get());
        layer->addAnimation(animation, key);
    }
    runFor(0.25);
    layer->removeAnimationForKey("b");
    EXPECT_EQ(layer->animationKeys(), (AnimationEvents{"a", "c"}));
    runFor(0);  // the delegate hears of it on the next pass
    EXPECT_EQ(log->events, (AnimationEvents{"start a", "start b", "start c", "cancel b"}));

    layer->removeAllAnimations();
    EXPECT_EQ(layer->animationCount(), 0u);
    runUntilIdle();
    // "b" went earlier, so removeAllAnimations cancels the remaining two in the order they were
    // added.
    EXPECT_EQ(log->events, (AnimationEvents{"start a", "start b", "start c", "cancel b", "cancel a", "cancel c"}));
    // None of them finishes later.
    runFor(2);
    // Two seconds is past the one second each would have lasted, so a leftover end timer would
    // show up here as a seventh event after three starts and three cancels.
    EXPECT_EQ(log->events.size(), 6u);
}

TEST_F(AnimationTest, AnAnimationUnderAnExistingKeyReplacesTheRunningOne)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    auto spin = ca::BasicAnimation::withKeyPath("transform.rotation.z");
    spin->setFromValue(0.0);
    spin->setToValue(-6.2831855);
    spin->setDuration(2.0);
    // At speed 2 one cycle of 2.0 seconds takes 1 second of loop time, so the 100 seconds below
    // span about 100 cycles without an end.
    spin->setSpeed(2.0);
    spin->setRepeatCount(FLT_MAX);
    spin->setDelegate(log.get());
    layer->addAnimation(spin, "rotate");
    runFor(100);
    EXPECT_EQ(log->events, AnimationEvents{"start rotate"});  // endless
    // An endless animation must not count as pending work, or a loop waiting to become idle would
    // never get there.
    EXPECT_TRUE(loop().runUntilIdle());              // and nothing keeps the loop busy

    // The same object can be added again because the layer runs a copy, not the object itself.
    layer->addAnimation(spin, "rotate");
    EXPECT_EQ(layer->animationCount(), 1u);
    runFor(0);
    // The replaced animation is cancelled before its successor starts, so a delegate shared by
    // both sees the events in a usable order.
    EXPECT_EQ(log->events, (AnimationEvents{"start rotate", "cancel rotate", "start rotate"}));

    // A transition always runs under its own key.
    auto fade = ca::Transition::transition();
    fade->setDuration(0.25);
    // The key passed in is ignored for a transition, which is why "rotate" stays and the second
    // key is TransitionKey rather than "anything".
    layer->addAnimation(fade, "anything");
    EXPECT_EQ(layer->animationKeys(), (AnimationEvents{"rotate", ca::TransitionKey}));
}

TEST_F(AnimationTest, RepeatsAutoreverseSpeedAndDefaultDurationSetTheEnd)
{
    struct Case {
        double duration;
        // 0 plays once, and fractions are allowed: 1.5 repeats of 0.5 seconds end at 0.75.
        double repeatCount;
        bool autoreverses;
        double speed;
        // Seconds from adding the animation to its stop event.
        double end;
    };
    const Case cases[] = {
        {0.5, 0, false, 1, 0.5},
        {0.5, 3, false, 1, 1.5},
        {0.5, 3, true, 1, 3.0},
        {0.5, 1.5, false, 1, 0.75},
        {2.0, 0, false, 2, 1.0},
        {0, 0, false, 1, 0.25},  // the transaction's default duration
    };
    for (const auto& c : cases) {
        auto log = ns::make<layertest::AnimationEventLog>();
        auto layer = ca::Layer::layer();
        auto animation = opacityAnimation(0, 1, c.duration);
        animation->setRepeatCount(c.repeatCount);
        animation->setAutoreverses(c.autoreverses);
        animation->setSpeed(c.speed);
        animation->setDelegate(log.get());
        // The clock runs on from one case to the next, so the end is measured against the moment
        // of adding.
        double started = elapsed();
        layer->addAnimation(animation, "k");
        runUntilIdle();
        ASSERT_EQ(log->events, (AnimationEvents{"start k", "stop k"}));
        ASSERT_FALSE(log->at.empty());
        EXPECT_DOUBLE_EQ(log->at.back() - started, c.end);
    }

    // Inside a transaction, an animation without a duration takes its duration.
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    ca::Transaction::begin();
    ca::Transaction::setAnimationDuration(1.0);
    auto animation = opacityAnimation(0, 1, 0);
    animation->setDelegate(log.get());
    layer->addAnimation(animation, "k");
    ca::Transaction::commit();
    // The duration taken from the transaction is written into the layer's copy, where it can be
    // read back in place of the 0 it was added with.
    EXPECT_EQ(layer->animationForKey("k")->duration(), 1.0);
}

// The begin time is an absolute media time here, so the delay is added to the current one. Start
// moves to 1.0 and the end to 1.0 + 0.5 = 1.5.
TEST_F(AnimationTest, ABeginTimeInTheFutureDelaysStartAndEnd)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    auto animation = opacityAnimation(0, 1, 0.5);
    animation->setBeginTime(ca::currentMediaTime() + 1);
    animation->setDelegate(log.get());
    layer->addAnimation(animation, "later");
    // Runs through the waiting second too: a start that is still to come keeps the loop from being
    // idle, unlike an endless animation that is already running.
    runUntilIdle();
    EXPECT_EQ(log->events, (AnimationEvents{"start later", "stop later"}));
    EXPECT_EQ(log->at, (std::vector<double>{1.0, 1.5}));
}

TEST_F(AnimationTest, ThePresentationLayerShowsTheInterpolatedValue)
{
    struct Case {
        const char* timing;
        bool autoreverses;
        // Seconds after adding. With autoreverse, 1.25 lies 0.25 into the second leg, which runs
        // from 1 back to 0, so the value is 1 - 0.25 = 0.75.
        double at;
        double opacity;
    };
    // The ease-in case takes its expected value from the curve itself, so it checks that the layer
    // applies the timing function; the shape of the curve is checked in MediaTimingFunctionTest.
    ca::MediaTimingFunction easeIn = ca::MediaTimingFunction::easeIn();
    const Case cases[] = {
        {ca::MediaTimingFunctionLinear, false, 0, 0},
        {ca::MediaTimingFunctionLinear, false, 0.25, 0.25},
        {ca::MediaTimingFunctionLinear, false, 0.75, 0.75},
        {ca::MediaTimingFunctionEaseIn, false, 0.5, easeIn.evaluate(0.5)},
        {ca::MediaTimingFunctionLinear, true, 0.25, 0.25},
        {ca::MediaTimingFunctionLinear, true, 1.25, 0.75},  // on the way back
    };
    for (const auto& c : cases) {
        auto layer = ca::Layer::layer();
        // 0.9 matches none of the expected values, so a presentation layer that merely repeated
        // the model would fail.
        layer->setOpacity(0.9);
        auto animation = opacityAnimation(0, 1, 1);
        animation->setTimingFunction(ca::MediaTimingFunction::named(c.timing));
        animation->setAutoreverses(c.autoreverses);
        layer->addAnimation(animation, "fade");
        runFor(c.at);
        EXPECT_NEAR(layer->presentationLayer()->opacity(), c.opacity, 1e-9) << c.timing << " at " << c.at;
        EXPECT_EQ(layer->opacity(), 0.9);
        loop().resetForTesting();
    }
}

TEST_F(AnimationTest, FromToAndByCombineWithTheCurrentValue)
{
    struct Case {
        // An empty value means that end was not set; the animation fills it in from the other two
        // or from the layer's current value.
        ns::Value from, to, by;
        // The midpoint after resolving both ends. From 20 by 40 runs 20 to 60, giving 40; to 100
        // by 40 runs 60 to 100, giving 80; from 30 alone runs to the layer's 10, giving 20; by 40
        // alone runs 10 to 50, giving 30.
        double atHalf;
    };
    // The layer's own x is 10.
    const Case cases[] = {
        {0.0, 100.0, {}, 50},
        {20.0, {}, 40.0, 40},
        {{}, 100.0, 40.0, 80},
        {30.0, {}, {}, 20},
        {{}, 30.0, {}, 20},
        {{}, {}, 40.0, 30},
    };
    for (const auto& c : cases) {
        auto layer = ca::Layer::layer();
        layer->setPosition({10, 5});
        auto move = ca::BasicAnimation::withKeyPath("position.x");
        move->setFromValue(c.from);
        move->setToValue(c.to);
        move->setByValue(c.by);
        move->setDuration(1);
        layer->addAnimation(move, "move");
        runFor(0.5);
        EXPECT_DOUBLE_EQ(layer->presentationLayer()->position().x, c.atHalf);
        // The key path names x alone, so y must come through from the model untouched.
        EXPECT_EQ(layer->presentationLayer()->position().y, 5);
        loop().resetForTesting();
    }

    // Points, rects and colours interpolate componentwise.
    auto layer = ca::Layer::layer();
    auto colour = ca::BasicAnimation::withKeyPath("backgroundColor");
    colour->setFromValue(ns::Color::rgb(0, 0, 0));
    colour->setToValue(ns::Color::rgb(1, 0.5, 0));
    colour->setDuration(1);
    auto bounds = ca::BasicAnimation::withKeyPath("bounds");
    bounds->setFromValue(ns::Rect(0, 0, 10, 10));
    bounds->setToValue(ns::Rect(0, 0, 30, 50));
    bounds->setDuration(1);
    layer->addAnimation(colour, "colour");
    layer->addAnimation(bounds, "bounds");
    // Halfway, green is 0.25 between 0 and 0.5, width is 20 between 10 and 30, and height is 30
    // between 10 and 50.
    runFor(0.5);
    auto shown = layer->presentationLayer();
    ASSERT_TRUE(shown->backgroundColor());
    EXPECT_DOUBLE_EQ(shown->backgroundColor()->redComponent(), 0.5);
    EXPECT_DOUBLE_EQ(shown->backgroundColor()->greenComponent(), 0.25);
    EXPECT_EQ(shown->bounds(), ns::Rect(0, 0, 20, 30));
    // The model never had a background colour, so the one shown above came from the animation
    // alone.
    EXPECT_FALSE(layer->backgroundColor());
}

TEST_F(AnimationTest, AFinishedAnimationThatStaysHoldsItsEndValue)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    auto animation = opacityAnimation(1, 0.25, 0.5);
    // Both settings are needed to hold the value: this one keeps the animation attached after its
    // end, and the fill mode makes it go on showing its last value.
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(ca::FillMode::Forwards);
    animation->setDelegate(log.get());
    layer->addAnimation(animation, "hold");
    runFor(2);
    EXPECT_EQ(log->events, (AnimationEvents{"start hold", "stop hold"}));
    EXPECT_EQ(layer->animationKeys(), AnimationEvents{"hold"});
    EXPECT_EQ(layer->presentationLayer()->opacity(), 0.25);
    // Removing it later does not call the delegate again.
    layer->removeAnimationForKey("hold");
    runUntilIdle();
    EXPECT_EQ(log->events.size(), 2u);
    // With the animation gone the layer falls back to its model opacity, which is still 1.
    EXPECT_EQ(layer->presentationLayer()->opacity(), 1);
}

TEST_F(AnimationTest, KeyframesGroupsAndPathsShowTheirValues)
{
    auto layer = ca::Layer::layer();
    auto keyframes = ca::KeyframeAnimation::withKeyPath("opacity");
    keyframes->setValues({0.0, 1.0, 0.5});
    // Key times are fractions of the duration, one for each value. At 0.125 the first span, 0 to
    // 0.25, is half over, so the opacity is halfway between 0 and 1.
    keyframes->setKeyTimes({0, 0.25, 1});
    keyframes->setDuration(1);
    layer->addAnimation(keyframes, "blink");
    runFor(0.125);
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 0.5);
    runFor(0.5);  // 0.625: half way from 1 to 0.5
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 0.75);
    // Clears the running keyframes so that they cannot mix with the group that animates opacity
    // further down.
    layer->removeAllAnimations();

    auto steps = ca::KeyframeAnimation::withKeyPath("cornerRadius");
    steps->setValues({2.0, 4.0, 8.0, 16.0});
    steps->setCalculationMode(ca::AnimationDiscrete);
    // Without key times four discrete values share the duration equally, a quarter each and with
    // no blending. 0.3 falls in the second quarter, which holds 4, and 0.99 in the last, which
    // holds 16.
    EXPECT_EQ(steps->valueAt(0.3), ns::Value(4.0));
    EXPECT_EQ(steps->valueAt(0.99), ns::Value(16.0));

    auto along = ca::KeyframeAnimation::withKeyPath("position");
    auto path = ns::BezierPath::create();
    path->moveTo({0, 0});
    path->lineTo({30, 0});
    path->lineTo({30, 10});
    along->setPath(path.get());
    // Progress follows length along the path, not the number of segments. The path is 30 + 10 = 40
    // long, so 0.5 lies 20 along the first line; equal time for each segment would give its corner
    // at 30 instead.
    EXPECT_EQ(along->valueAt(0.5).pointValue(), (ns::Point{20, 0}));
    EXPECT_EQ(along->valueAt(1).pointValue(), (ns::Point{30, 10}));

    // Children run in the group's time: one without a duration takes the
    // group's, one with a begin time starts late.
    auto fade = opacityAnimation(0, 1, 0);
    auto grow = ca::BasicAnimation::withKeyPath("bounds.size.width");
    grow->setFromValue(0.0);
    grow->setToValue(100.0);
    grow->setDuration(1);
    // Inside a group the begin time counts from the group's start, while an animation added
    // directly to a layer takes an absolute media time.
    grow->setBeginTime(1);
    auto group = ca::AnimationGroup::group();
    group->setAnimations({fade, grow});
    group->setDuration(2);
    layer->setBounds(ns::Rect(0, 0, 7, 7));
    layer->addAnimation(group, "both");
    runFor(0.5);
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 0.25);
    // The late child shows nothing before its start: the width is the model's 7, not the child's
    // from value of 0.
    EXPECT_EQ(layer->presentationLayer()->bounds().size.width, 7);
    // Now 1.5 into the group: the fade is at 1.5 / 2 = 0.75, and the width is 0.5 into its one
    // second, at 50.
    runFor(1);
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->opacity(), 0.75);
    EXPECT_DOUBLE_EQ(layer->presentationLayer()->bounds().size.width, 50);
}

// The inner scope holds the last reference to the layer. Its end must cancel the running animation
// and must also release the transaction waiting on it, or the completion would be lost with the
// layer.
TEST_F(AnimationTest, AnimationsOfALayerThatGoesAwayStopUnfinished)
{
    auto log = ns::make<layertest::AnimationEventLog>();
    bool completed = false;
    {
        auto layer = ca::Layer::layer();
        ca::Transaction::begin();
        ca::Transaction::setCompletionBlock([&] { completed = true; });
        auto animation = opacityAnimation(0, 1, 5);
        animation->setDelegate(log.get());
        layer->addAnimation(animation, "gone");
        ca::Transaction::commit();
        // This pass delivers the start while the layer still exists; the cancel follows on the
        // pass after the scope ends.
        runFor(0);
    }
    runFor(0);
    EXPECT_EQ(log->events, (AnimationEvents{"start gone", "cancel gone"}));
    EXPECT_TRUE(completed);
}

// ---- Transactions --------------------------------------------------------------------------------

TEST_F(AnimationTest, ATransactionCompletesWhenAllItsAnimationsHave)
{
    std::vector<std::string> order;
    auto log = ns::make<layertest::AnimationEventLog>();
    auto layer = ca::Layer::layer();
    ca::Transaction::begin();
    // Set before the animations are added, because a completion block counts just those added
    // after it.
    ca::Transaction::setCompletionBlock([&] { order.push_back("done at " + std::to_string(elapsed())); });
    auto shortOne = opacityAnimation(0, 1, 0.25);
    auto longOne = opacityAnimation(0, 1, 0.5);
    longOne->setDelegate(log.get());
    layer->addAnimation(shortOne, "short");
    layer->addAnimation(longOne, "long");
    ca::Transaction::commit();

    runFor(0.25);
    // The short animation is done by now, but the long one still holds the transaction open.
    EXPECT_TRUE(order.empty());
    runFor(0.25);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "done at " + std::to_string(0.5));
    // The animation's own delegate hears first.
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back(), "stop long");

    // A removed animation counts as done.
    bool removedDone = false;
    ca::Transaction::begin();
    ca::Transaction::setCompletionBlock([&] { removedDone = true; });
    layer->addAnimation(opacityAnimation(0, 1, 10), "slow");
    ca::Transaction::commit();
    runFor(1);
    // One of the ten seconds has passed, so the completion that follows can come from the removal
    // alone.
    EXPECT_FALSE(removedDone);
    layer->removeAnimationForKey("slow");
    runFor(0);
    EXPECT_TRUE(removedDone);
}

TEST_F(AnimationTest, ATransactionWithoutAnimationsCompletesOnTheNextPass)
{
    bool done = false;
    ca::Transaction::begin();
    ca::Transaction::setCompletionBlock([&] { done = true; });
    ca::Transaction::commit();
    // Commit does not call the block itself, so callers can rely on it running later, from the
    // loop, even when there is nothing to wait for.
    EXPECT_FALSE(done);
    runFor(0);
    EXPECT_TRUE(done);
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(AnimationTest, NestedTransactionsCompleteInsideOut)
{
    std::vector<std::string> order;
    auto layer = ca::Layer::layer();
    ca::Transaction::begin();
    ca::Transaction::setCompletionBlock([&] { order.push_back("outer"); });
    ca::Transaction::setAnimationDuration(0.5);
    ca::Transaction::begin();
    EXPECT_EQ(ca::Transaction::animationDuration(), 0.5);  // inherited
    EXPECT_EQ(ca::Transaction::depth(), 2u);
    ca::Transaction::setCompletionBlock([&] { order.push_back("inner"); });
    // Its own duration of 1 wins over the inherited 0.5.
    layer->addAnimation(opacityAnimation(0, 1, 1), "inner");
    ca::Transaction::commit();
    // The inner transaction is already committed, so this animation belongs to the outer one.
    layer->addAnimation(opacityAnimation(0, 1, 0.25), "outer");
    ca::Transaction::commit();
    EXPECT_EQ(ca::Transaction::depth(), 0u);

    // At 0.5 the outer transaction's own 0.25 animation is long over, and the nested one has
    // another half second to go.
    runFor(0.5);
    EXPECT_TRUE(order.empty());  // the outer one waits for the nested animation
    runFor(0.5);
    // Both become ready in the same pass at 1.0, and the inner block still runs first.
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(AnimationTest, ACompletionBlockWaitsOnlyForAnimationsAddedAfterIt)
{
    bool done = false;
    auto layer = ca::Layer::layer();
    ca::Transaction::begin();
    layer->addAnimation(opacityAnimation(0, 1, 1), "before");
    ca::Transaction::setCompletionBlock([&] { done = true; });
    ca::Transaction::commit();
    // "before" has a full second left, so the block fires at once only because that animation was
    // added ahead of it.
    runFor(0);
    EXPECT_TRUE(done);

    // The implicit transaction commits at the end of the pass.
    bool implicitDone = false;
    // No begin was called here, so the block and the animation after it join the implicit
    // transaction.
    ca::Transaction::setCompletionBlock([&] { implicitDone = true; });
    layer->addAnimation(opacityAnimation(0, 1, 0.5), "implicit");
    runFor(0.25);
    EXPECT_FALSE(implicitDone);
    runFor(0.25);
    EXPECT_TRUE(implicitDone);
}

TEST(MediaTimingFunctionTest, NamedCurvesHaveThePlatformsControlPoints)
{
    struct Case {
        const char* name;
        // The two inner control points; the curve itself is fixed to run from 0 at 0 to 1 at 1.
        double c1x, c1y, c2x, c2y;
    };
    const Case cases[] = {
        {ca::MediaTimingFunctionLinear, 0, 0, 1, 1},
        {ca::MediaTimingFunctionEaseIn, 0.42, 0, 1, 1},
        {ca::MediaTimingFunctionEaseOut, 0, 0, 0.58, 1},
        {ca::MediaTimingFunctionEaseInEaseOut, 0.42, 0, 0.58, 1},
        {ca::MediaTimingFunctionDefault, 0.25, 0.1, 0.25, 1},
    };
    for (const auto& c : cases) {
        auto f = ca::MediaTimingFunction::named(c.name);
        EXPECT_EQ(f.name(), c.name);
        EXPECT_EQ(f.controlPoint(1), (ns::Point{c.c1x, c.c1y}));
        EXPECT_EQ(f.controlPoint(2), (ns::Point{c.c2x, c.c2y}));
        EXPECT_EQ(f.evaluate(0), 0);
        EXPECT_EQ(f.evaluate(1), 1);
        // Pacing never runs backwards.
        double last = 0;
        for (int i = 1; i <= 20; ++i) {
            double v = f.evaluate(i / 20.0);
            // The small slack allows for rounding in evaluate, so that nearly equal neighbours do
            // not fail.
            EXPECT_GE(v, last - 1e-12) << c.name;
            last = v;
        }
    }
    EXPECT_NEAR(ca::MediaTimingFunction::linear().evaluate(0.3), 0.3, 1e-9);
    EXPECT_NEAR(ca::MediaTimingFunction::easeInEaseOut().evaluate(0.5), 0.5, 1e-9);
    // Ease-in starts slowly and is behind linear at the middle, ease-out is ahead; the wide bounds
    // check the direction, not exact values.
    EXPECT_LT(ca::MediaTimingFunction::easeIn().evaluate(0.5), 0.4);
    EXPECT_GT(ca::MediaTimingFunction::easeOut().evaluate(0.5), 0.6);
    // Symmetry of ease-in-out: f(x) + f(1 - x) = 1.
    auto inOut = ca::MediaTimingFunction::easeInEaseOut();
    EXPECT_NEAR(inOut.evaluate(0.2) + inOut.evaluate(0.8), 1, 1e-9);
    auto custom = ca::MediaTimingFunction::withControlPoints(0.1, 0.2, 0.3, 0.4);
    EXPECT_EQ(ca::toString(custom), "(0.1, 0.2, 0.3, 0.4)");
    EXPECT_NE(custom, ca::MediaTimingFunction::linear());
}

// Owned only by `owner` and owning its layer: when told its animation
// ended it lets go of both, then goes on using its own members.
class SelfReleasingFade : public ns::Object, public ca::AnimationDelegate {
public:
    // Stores a reference to the owner's variable, not a counted one, so it can be passed while
    // that variable is still empty. The variable must outlive this object.
    explicit SelfReleasingFade(ns::Ref<SelfReleasingFade>& owner) : owner_(owner) {}
    // After owner_.reset() no owner is left, yet heard is still written to. That works only if the
    // caller keeps the delegate, and the animation it passes, alive until this returns.
    void animationDidStop(ca::Animation* animation, bool finished) override
    {
        layer.reset();
        owner_.reset();
        heard.push_back(animation->key() + (finished ? " done" : " stopped"));
    }
    ns::Ref<ca::Layer> layer;
    std::vector<std::string> heard;

private:
    ns::Ref<SelfReleasingFade>& owner_;
};

TEST_F(AnimationTest, ADelegateThatDropsItsLastOwnerWhenTheAnimationEndsFinishesItsCall)
{
    // Covers both ways an animation can end, since natural completion and removal must each keep
    // the delegate alive during the call.
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "finished");
        ns::Ref<SelfReleasingFade> fade;
        fade = ns::make<SelfReleasingFade>(fade);
        fade->layer = ca::Layer::layer();
        ns::Weak<SelfReleasingFade> weakFade = fade;
        ns::Weak<ca::Layer> weakLayer = fade->layer;
        auto animation = opacityAnimation(0, 1, 0.5);
        animation->setDelegate(fade.get());
        fade->layer->addAnimation(animation, "fade");
        if (removed)
            fade->layer->removeAnimationForKey("fade");
        runFor(1);
        // Nothing else in this loop empties fade, so expiry shows that the callback ran and that
        // no reference to the delegate remained afterwards.
        EXPECT_TRUE(weakFade.expired());
        EXPECT_TRUE(weakLayer.expired());
    }
}

// The view's only owner is Toast, and the completion releases Toast while the animation machinery
// is still reporting the end of that view's fade.
TEST_F(AnimationTest, ACompletionThatDropsTheLastOwnerOfTheAnimatedViewRunsSafely)
{
    struct Toast : ns::Object {
        ns::Ref<ns::View> view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    };
    auto toast = ns::make<Toast>();
    ns::Weak<ns::View> weakView = toast->view;
    int completions = 0;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0.25);
            toast->view->animator().setAlphaValue(0);
        },
        [&] {
            toast.reset();
            ++completions;
        });
    runFor(1);
    // Exactly one call: dropping the view from inside the completion must not bring it about a
    // second time.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(weakView.expired());
}

} // namespace
