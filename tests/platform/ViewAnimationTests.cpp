// Timed animations on the virtual clock: progress, curves, the delegate,
// stopping and restarting, blocking, and view animations that move and
// fade windows and views.

#include "support/VirtualTime.h"

#include "ns/Animation.h"
#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"
#include "ns/ViewAnimation.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// Logs each frame's progress and what the delegate hears.
class FrameRecorder : public ns::Animation {
public:
    using Animation::Animation;
    void setCurrentProgress(double progress) override
    {
        Animation::setCurrentProgress(progress);
        frames.push_back(currentProgress());
    }
    std::vector<double> frames;
};

class AnimationListener : public ns::Object, public ns::AnimationDelegate {
public:
    bool animationShouldStart(ns::Animation*) override
    {
        log.push_back("should start");
        return allowStart;
    }
    void animationDidStop(ns::Animation* a) override { log.push_back("stopped at " + percent(a)); }
    void animationDidEnd(ns::Animation* a) override
    {
        log.push_back("ended at " + percent(a));
        if (onEnd)
            onEnd();
    }
    void animationDidReachProgressMark(ns::Animation* a, double mark) override
    {
        log.push_back("mark " + std::to_string(std::lround(mark * 100)) + " at " + percent(a));
        if (onMark)
            onMark(mark);
    }
    static std::string percent(ns::Animation* a) { return std::to_string(std::lround(a->currentProgress() * 100)); }
    bool allowStart = true;
    std::function<void()> onEnd;
    std::function<void(double)> onMark;
    Events log;
};

class TimedAnimationTest : public testsupport::VirtualTimeTest {
protected:
    void TearDown() override
    {
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }
};

TEST_F(TimedAnimationTest, ProgressFollowsTheClockAtTheFrameRateAndEndsOnTime)
{
    auto animation = ns::make<FrameRecorder>(0.5, ns::AnimationCurve::Linear);
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setFrameRate(10);
    auto listener = ns::make<AnimationListener>();
    animation->setDelegate(listener.get());

    animation->startAnimation();
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(animation->frames, (std::vector<double>{0}));
    runFor(0.2);
    EXPECT_NEAR(animation->currentProgress(), 0.4, 1e-5);
    EXPECT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(listener->log, (Events{"should start"}));

    runFor(0.3);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(animation->currentProgress(), 1.0);
    EXPECT_EQ(animation->frames.size(), 6u);  // start, then 0.1 … 0.5
    EXPECT_EQ(listener->log, (Events{"should start", "ended at 100"}));
    runFor(1);
    EXPECT_EQ(animation->frames.size(), 6u);

    // The last frame lands on the end even off the frame grid.
    animation->setDuration(0.25);
    animation->startAnimation();
    runFor(0.25);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_NEAR(animation->frames.back(), 1.0, 0);
}

TEST_F(TimedAnimationTest, TheCurveOrTheDelegateGivesTheValue)
{
    struct Case {
        ns::AnimationCurve curve;
        double atQuarter;
        double atHalf;
    };
    // The platform's pacing curves at a quarter and half of the time.
    const Case cases[] = {
        {ns::AnimationCurve::Linear, 0.25, 0.5},
        {ns::AnimationCurve::EaseInOut, 0.129, 0.5},
        {ns::AnimationCurve::EaseIn, 0.093, 0.315},
        {ns::AnimationCurve::EaseOut, 0.378, 0.685},
    };
    for (const auto& k : cases) {
        auto animation = ns::make<ns::Animation>(1.0, k.curve);
        animation->setCurrentProgress(0.25);
        EXPECT_NEAR(animation->currentValue(), k.atQuarter, 0.01) << int(k.curve);
        animation->setCurrentProgress(0.5);
        EXPECT_NEAR(animation->currentValue(), k.atHalf, 0.01) << int(k.curve);
    }

    class Stepped : public ns::Object, public ns::AnimationDelegate {
    public:
        std::optional<double> valueForProgress(ns::Animation*, double progress) override
        {
            return progress < 0.5 ? 0.0 : 1.0;
        }
    };
    auto stepped = ns::make<Stepped>();
    auto animation = ns::make<ns::Animation>(1.0, ns::AnimationCurve::Linear);
    animation->setDelegate(stepped.get());
    animation->setCurrentProgress(0.4);
    EXPECT_EQ(animation->currentValue(), 0.0);
    animation->setCurrentProgress(7);  // clamped
    EXPECT_EQ(animation->currentProgress(), 1.0);
    EXPECT_EQ(animation->currentValue(), 1.0);
}

TEST_F(TimedAnimationTest, StoppingRefusingRestartingAndReleasingWhileRunning)
{
    auto listener = ns::make<AnimationListener>();
    auto animation = ns::make<ns::Animation>(1.0, ns::AnimationCurve::Linear);
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setDelegate(listener.get());

    listener->allowStart = false;
    animation->startAnimation();
    EXPECT_FALSE(animation->isAnimating());
    listener->allowStart = true;

    animation->startAnimation();
    runFor(0.3);
    animation->stopAnimation();
    animation->stopAnimation();  // not running: nothing
    EXPECT_EQ(listener->log, (Events{"should start", "should start", "stopped at 30"}));
    runFor(1);
    EXPECT_NEAR(animation->currentProgress(), 0.3, 1e-5);

    // Started again it goes on from where it stopped.
    listener->log.clear();
    animation->startAnimation();
    runFor(0.7);
    EXPECT_EQ(listener->log, (Events{"should start", "ended at 100"}));
    // Once at its end it starts over.
    animation->startAnimation();
    EXPECT_EQ(animation->currentProgress(), 0.0);

    // The owner lets go while it runs, and drops it in the end call as the
    // meeting's managers do: it plays to its end, then goes.
    ns::Weak<ns::Animation> alive = animation;
    listener->onEnd = [&] { animation.reset(); };
    runFor(0.5);
    EXPECT_FALSE(alive.expired());
    runFor(0.5);
    EXPECT_TRUE(alive.expired());
}

TEST_F(TimedAnimationTest, ABlockingAnimationReturnsAtItsEndWhileDefaultModeWorkWaits)
{
    auto listener = ns::make<AnimationListener>();
    auto animation = ns::make<ns::Animation>(0.5, ns::AnimationCurve::EaseInOut);
    EXPECT_EQ(animation->animationBlockingMode(), ns::AnimationBlockingMode::Blocking);
    animation->setDelegate(listener.get());
    bool defaultWork = false;
    loop().after(0.1, [&] { defaultWork = true; }, ns::RunLoopMode::Default);

    const double before = now();
    animation->startAnimation();
    EXPECT_NEAR(now() - before, 0.5, 1e-5);
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(listener->log, (Events{"should start", "ended at 100"}));
    EXPECT_FALSE(defaultWork);
    runFor(0);
    EXPECT_TRUE(defaultWork);
}

TEST_F(TimedAnimationTest, ProgressMarksAreToldOnceEachInOrderAsFramesPassThem)
{
    auto listener = ns::make<AnimationListener>();
    auto animation = ns::make<ns::Animation>(1.0, ns::AnimationCurve::EaseIn);
    animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
    animation->setFrameRate(10);
    animation->setDelegate(listener.get());
    // Unordered, repeated and out of range: kept ascending, once, clamped.
    animation->setProgressMarks({0.5, 0.22, 1.4, 0.5, 0.0, 0.25});
    animation->addProgressMark(0.75);
    animation->addProgressMark(0.75);
    animation->removeProgressMark(0.25);
    animation->removeProgressMark(0.3);  // not a mark: nothing
    EXPECT_EQ(animation->progressMarks(), (std::vector<double>{0.0, 0.22, 0.5, 0.75, 1.0}));

    std::vector<double> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::AnimationProgressMarkNotification, animation.get(),
        [&](const ns::Notification& n) { posted.push_back(n.userInfo().at(ns::AnimationProgressMarkKey).toDouble()); });

    animation->startAnimation();
    EXPECT_EQ(listener->log, (Events{"should start", "mark 0 at 0"}));
    runFor(0.3);
    // Marks go by the progress, not the curve's value: 0.22 is passed at
    // the frame at 0.3.
    EXPECT_EQ(listener->log, (Events{"should start", "mark 0 at 0", "mark 22 at 30"}));

    // Jumping ahead passes two marks in one frame, each told.
    listener->log.clear();
    animation->setCurrentProgress(0.8);
    runFor(0.1);
    EXPECT_EQ(listener->log, (Events{"mark 50 at 90", "mark 75 at 90"}));
    // Set back, the marks after the new place come again; the end mark
    // comes before the end.
    listener->log.clear();
    animation->setCurrentProgress(0.6);
    runFor(1);
    EXPECT_EQ(listener->log, (Events{"mark 75 at 80", "mark 100 at 100", "ended at 100"}));
    EXPECT_EQ(posted, (std::vector<double>{0.0, 0.22, 0.5, 0.75, 0.75, 1.0}));

    // Set while stopped, nothing is told; a delegate that stops the
    // animation at a mark hears of no later mark.
    listener->log.clear();
    animation->setCurrentProgress(0.4);
    EXPECT_TRUE(listener->log.empty());
    listener->onMark = [&](double mark) {
        if (mark == 0.5)
            animation->stopAnimation();
    };
    animation->setCurrentProgress(0.45);
    animation->startAnimation();
    animation->setCurrentProgress(0.8);
    runFor(0.1);
    EXPECT_EQ(listener->log, (Events{"should start", "mark 50 at 90", "stopped at 90"}));
}

TEST_F(TimedAnimationTest, LinkedAnimationsStartAndStopAtAnotherOnesMark)
{
    auto leader = ns::make<ns::Animation>(1.0, ns::AnimationCurve::Linear);
    auto follower = ns::make<ns::Animation>(1.0, ns::AnimationCurve::Linear);
    for (const auto& a : {leader, follower}) {
        a->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
        a->setFrameRate(10);
    }
    // Marks between frames: the frame after each acts.
    follower->startWhenAnimationReachesProgress(leader.get(), 0.45);
    follower->stopWhenAnimationReachesProgress(leader.get(), 0.85);
    // A link does not show among the leader's own marks.
    EXPECT_TRUE(leader->progressMarks().empty());

    leader->startAnimation();
    runFor(0.4);
    EXPECT_FALSE(follower->isAnimating());
    runFor(0.1);
    EXPECT_TRUE(follower->isAnimating());
    runFor(0.4);
    EXPECT_FALSE(follower->isAnimating());
    EXPECT_NEAR(follower->currentProgress(), 0.35, 0.06);  // its own frame at 0.9 may come first

    // A new link replaces the old one; a cleared one acts no more.
    leader->setCurrentProgress(0);
    follower->setCurrentProgress(0);
    follower->startWhenAnimationReachesProgress(leader.get(), 0.15);
    follower->clearStopAnimation();
    leader->startAnimation();
    runFor(0.25);
    EXPECT_TRUE(follower->isAnimating());
    runFor(0.7);
    EXPECT_TRUE(follower->isAnimating());
    follower->stopAnimation();
    follower->clearStartAnimation();
    leader->setCurrentProgress(0);
    follower->setCurrentProgress(0);
    leader->startAnimation();
    runFor(1);
    EXPECT_FALSE(follower->isAnimating());

    // The leader going away leaves the follower unlinked, safely.
    follower->startWhenAnimationReachesProgress(leader.get(), 0.5);
    leader.reset();
    follower->clearStartAnimation();
    follower->startAnimation();
    EXPECT_TRUE(follower->isAnimating());
}

class ViewAnimationTest : public TimedAnimationTest {
protected:
    static ns::Dict animationOf(ns::Ref<ns::Object> target, const char* effect, std::optional<ns::Rect> start,
                                std::optional<ns::Rect> end)
    {
        ns::Dict description{{ns::ViewAnimationTargetKey, ns::Value(std::move(target))}};
        if (effect)
            description[ns::ViewAnimationEffectKey] = effect;
        if (start)
            description[ns::ViewAnimationStartFrameKey] = *start;
        if (end)
            description[ns::ViewAnimationEndFrameKey] = *end;
        return description;
    }
    static ns::Ref<ns::ViewAnimation> nonblocking(std::vector<ns::Dict> descriptions)
    {
        auto animation = ns::make<ns::ViewAnimation>(std::move(descriptions));
        animation->setAnimationBlockingMode(ns::AnimationBlockingMode::Nonblocking);
        return animation;
    }
};

TEST_F(ViewAnimationTest, AWindowGrowsOutOfAButtonFadingInAndShrinksBackFadingOut)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 10, 10), ns::WindowStyleMask::Titled);
    const ns::Rect button(100, 100, 40, 20);
    const ns::Rect dialog(300, 200, 400, 300);
    window->setFrame(button, true);

    auto show = nonblocking({animationOf(window, ns::ViewAnimationFadeInEffect, button, dialog)});
    EXPECT_EQ(show->duration(), 0.5);
    EXPECT_EQ(show->animationCurve(), ns::AnimationCurve::EaseInOut);
    show->startAnimation();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->alphaValue(), 0.0);
    EXPECT_EQ(window->frame(), button);
    runFor(0.25);  // halfway; the curve is symmetric
    EXPECT_NEAR(window->alphaValue(), 0.5, 1e-3);
    EXPECT_NEAR(window->frame().origin.x, 200, 1e-3);
    EXPECT_NEAR(window->frame().size.width, 220, 1e-3);
    runFor(0.25);
    EXPECT_FALSE(show->isAnimating());
    EXPECT_EQ(window->frame(), dialog);
    EXPECT_EQ(window->alphaValue(), 1.0);

    // From where it is (no start frame) back to the button.
    auto close = nonblocking({animationOf(window, ns::ViewAnimationFadeOutEffect, std::nullopt, button)});
    close->startAnimation();
    runFor(0.4);
    EXPECT_TRUE(window->isVisible());
    EXPECT_LT(window->alphaValue(), 0.2);
    runFor(0.1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->frame(), button);
    EXPECT_EQ(window->alphaValue(), 1.0);  // ready to show again
}

TEST_F(ViewAnimationTest, ViewsMoveAndFadeTogetherAndStopWhereTheyAre)
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Titled);
    auto moving = ns::make<ns::View>(ns::Rect(0, 0, 100, 50));
    auto fading = ns::make<ns::View>(ns::Rect(0, 100, 100, 50));
    auto appearing = ns::make<ns::View>(ns::Rect(0, 200, 100, 50));
    fading->setAlphaValue(0.8);
    appearing->setHidden(true);
    for (const auto& view : {moving, fading, appearing})
        window->contentView()->addSubview(view);

    auto animation = nonblocking({
        animationOf(moving, nullptr, std::nullopt, ns::Rect(200, 0, 100, 50)),
        animationOf(fading, ns::ViewAnimationFadeOutEffect, std::nullopt, std::nullopt),
        animationOf(appearing, ns::ViewAnimationFadeInEffect, std::nullopt, std::nullopt),
        animationOf(ns::make<ns::Object>(), nullptr, std::nullopt, std::nullopt),  // not a view: left out
    });
    animation->setAnimationCurve(ns::AnimationCurve::Linear);
    animation->setDuration(1);
    animation->startAnimation();
    EXPECT_FALSE(appearing->isHidden());
    EXPECT_EQ(appearing->alphaValue(), 0.0);
    runFor(0.5);
    EXPECT_NEAR(moving->frame().origin.x, 100, 1e-3);
    EXPECT_NEAR(fading->alphaValue(), 0.4, 1e-3);
    EXPECT_NEAR(appearing->alphaValue(), 0.5, 1e-3);

    animation->stopAnimation();
    runFor(1);
    EXPECT_NEAR(moving->frame().origin.x, 100, 1e-3);
    EXPECT_FALSE(fading->isHidden());
    EXPECT_NEAR(fading->alphaValue(), 0.4, 1e-3);

    // Run again to the end, with the moving view gone meanwhile.
    animation->setViewAnimations({animationOf(fading, ns::ViewAnimationFadeOutEffect, std::nullopt, std::nullopt),
                                  animationOf(moving, nullptr, std::nullopt, ns::Rect(300, 0, 100, 50))});
    animation->startAnimation();  // from progress 0.5
    // The descriptions hold their targets; once they are replaced, the run
    // under way holds the moving view no more.
    animation->setViewAnimations({});
    moving->removeFromSuperview();
    ns::Weak<ns::View> movingAlive = moving;
    moving.reset();
    runFor(0.5);
    EXPECT_TRUE(movingAlive.expired());
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_TRUE(fading->isHidden());
    EXPECT_NEAR(fading->alphaValue(), 0.4, 1e-3);  // its alpha when this run began
}

} // namespace
