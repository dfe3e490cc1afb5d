/*
 * Checks that animated changes set their final value at once, while the time they take shows up in
 * recorded changes and in the moment a group's completion runs. Calls through animator() inside
 * runAnimationGroup record the property, its old and new value, and the group's duration and
 * timing. The tests look these up with lastChange or recordedChangesOf, then advance time with
 * runFor or runUntilIdle. A completion waits for the longest change, nested group or layer
 * animation in its group, and never runs inside the call that opened it.
 */
#include "ca/BasicAnimation.h"
#include "ca/Layer.h"
#include "ns/AnimationContext.h"
#include "ns/LayoutConstraint.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "LayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using AnimationContextTest = layertest::LayerFixture;
using GroupSteps = std::vector<std::string>;

// A window with its own resize pace, as windows that animate their own
// form changes have.
class PacedWindow : public ns::Window {
public:
    using Window::Window;
    // The time follows from the change in height alone, at 2600 points per second, and a change in
    // width adds nothing. The absolute value keeps it from going negative when the window shrinks.
    double animationResizeTime(ns::Rect frame) const override
    {
        return std::abs(frame.size.height - this->frame().size.height) / 2600.0;
    }
};

TEST_F(AnimationContextTest, TheGroupCompletesExactlyAfterItsDurationNotBefore)
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    bool done = false;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0.5);
            context.setTimingFunction(ca::MediaTimingFunction::easeOut());
            // The duration and timing are set before this call because a change takes the
            // context's settings as they are when it is made.
            view->animator().setFrame(ns::Rect(5, 5, 20, 30));
        },
        [&] { done = true; });
    // The final value is there at once.
    EXPECT_EQ(view->frame(), ns::Rect(5, 5, 20, 30));
    const auto* change = ns::AnimationContext::lastChange(view.get(), "frame");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->from, ns::Value(ns::Rect(0, 0, 10, 10)));
    EXPECT_EQ(change->to, ns::Value(ns::Rect(5, 5, 20, 30)));
    EXPECT_EQ(change->duration, 0.5);
    EXPECT_EQ(change->timing.name(), ca::MediaTimingFunctionEaseOut);
    // The record refers to its view weakly, so it has to be locked before the comparison.
    EXPECT_EQ(change->target.lock().get(), view.get());

    // 0.4375 and 0.0625 are exact in binary and add up to exactly 0.5. The completion can
    // therefore be tested on both sides of its due time without a tolerance.
    runFor(0.4375);
    EXPECT_FALSE(done);
    runFor(0.0625);
    EXPECT_TRUE(done);
}

TEST_F(AnimationContextTest, AConstraintsConstantAnimatesWithTheGroupsDurationAndTiming)
{
    using ns::View;
    // A panel whose width a constraint holds, widened as a drawer opens.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 400, 100), ns::WindowStyleMask::Borderless);
    window->orderFront();
    View* parent = window->contentView();
    auto panel = ns::make<ns::View>();
    parent->addSubview(panel);
    // Without this, the view's autoresizing mask would be turned into constraints of its own,
    // which would compete with the pinned width and height.
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Pins one attribute of the panel, either to the same attribute of another view or, when other
    // is null, to a plain number. The constraint is returned so that the width can be animated
    // later.
    auto pin = [&](ns::LayoutAttribute attribute, View* other, double constant) {
        auto c = ns::LayoutConstraint::constraintWithItem(panel.get(), attribute, ns::LayoutRelation::Equal, other,
                                                          other ? attribute : ns::LayoutAttribute::NotAnAttribute,
                                                          1, constant);
        c->setActive(true);
        return c;
    };
    pin(ns::LayoutAttribute::Left, parent, 0);
    pin(ns::LayoutAttribute::Top, parent, 0);
    pin(ns::LayoutAttribute::Height, nullptr, 100);
    auto width = pin(ns::LayoutAttribute::Width, nullptr, 120);
    parent->layoutSubtreeIfNeeded();
    ASSERT_EQ(panel->frame().size.width, 120);

    bool done = false;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0.3);
            context.setTimingFunction(ca::MediaTimingFunction::easeOut());
            width->animator().setConstant(260);
            // A non-finite constant is refused and animates nothing.
            width->animator().setConstant(NAN);
        },
        [&] { done = true; });
    EXPECT_EQ(width->constant(), 260);
    const auto changes = ns::AnimationContext::recordedChangesOf(width.get());
    // Two calls were made but one change is recorded, because the NAN constant was refused. The
    // constant likewise stays at 260.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].property, "constant");
    EXPECT_EQ(changes[0].from, ns::Value(120.0));
    EXPECT_EQ(changes[0].to, ns::Value(260.0));
    EXPECT_EQ(changes[0].duration, 0.3);
    EXPECT_EQ(changes[0].timing.name(), ca::MediaTimingFunctionEaseOut);
    // Changing the constant does not move the panel by itself; a layout pass turns the new value
    // into a frame, here from 120 to 260 wide.
    parent->layoutSubtreeIfNeeded();
    EXPECT_EQ(panel->frame().size.width, 260);
    runFor(0.25);
    EXPECT_FALSE(done);
    runFor(0.05);
    EXPECT_TRUE(done);
    window->close();
}

TEST_F(AnimationContextTest, TheCompletionWaitsForTheLongestChange)
{
    auto a = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    auto b = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    double doneAt = -1;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            // The duration is changed between the two animator calls, so a is recorded with 0.75
            // and b with 0.25. The completion must come at 0.75, the longest, and not after the
            // setting that was made last.
            context.setDuration(0.75);
            a->animator().setAlphaValue(0);
            context.setDuration(0.25);
            b->animator().setFrameOrigin({3, 4});
        },
        [&] { doneAt = elapsed(); });
    runUntilIdle();
    EXPECT_EQ(doneAt, 0.75);
    EXPECT_EQ(ns::AnimationContext::lastChange(a.get(), "alphaValue")->duration, 0.75);
    EXPECT_EQ(ns::AnimationContext::lastChange(b.get(), "frameOrigin")->duration, 0.25);
}

TEST_F(AnimationContextTest, NestedGroupsCompleteInNestingOrder)
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    GroupSteps order;
    std::vector<double> times;
    auto note = [&](const char* name) {
        order.push_back(name);
        times.push_back(elapsed());
    };
    // The inner group lasts longer than the outer one on purpose. If the outer group counted just
    // its own change, it would complete at 0.25, ahead of the inner one.
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& outer) {
            outer.setDuration(0.25);
            view->animator().setAlphaValue(0.5);
            ns::AnimationContext::runAnimationGroup(
                [&](ns::AnimationContext& inner) {
                    inner.setDuration(0.5);
                    view->animator().setFrameSize({40, 40});
                },
                [&] { note("inner"); });
            // Back in the outer group, with its settings.
            EXPECT_EQ(ns::AnimationContext::currentContext().duration(), 0.25);
        },
        [&] { note("outer"); });
    runUntilIdle();
    // The outer group waits for the nested one.
    EXPECT_EQ(order, (GroupSteps{"inner", "outer"}));
    // Both complete at 0.5 on the clock, so the order vector is what proves that the inner
    // completion runs first.
    EXPECT_EQ(times, (std::vector<double>{0.5, 0.5}));
}

TEST_F(AnimationContextTest, NothingAnimatedOrZeroDurationCompletesOnTheNextPass)
{
    int done = 0;
    // An empty group still owes its caller a completion, so code that waits for one does not hang
    // when there was nothing to animate.
    ns::AnimationContext::runAnimationGroup([](ns::AnimationContext&) {}, [&] { ++done; });
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0);
            view->animator().setHidden(true);
        },
        [&] { ++done; });
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(done, 0);  // never inside the call
    // A run of zero length gives the loop one pass without moving the clock, so both completions
    // arrive while elapsed() is still 0.
    runFor(0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(AnimationContextTest, ContextSettingsBelongToTheGroup)
{
    auto& outside = ns::AnimationContext::currentContext();
    EXPECT_EQ(outside.duration(), 0.25);
    EXPECT_FALSE(outside.allowsImplicitAnimation());
    ns::AnimationContext::runAnimationGroup([](ns::AnimationContext& context) {
        // The new group starts from the default 0.25, and what it sets afterwards is gone once it
        // ends.
        EXPECT_EQ(context.duration(), 0.25);
        EXPECT_EQ(context.timingFunction().name(), ca::MediaTimingFunctionDefault);
        context.setAllowsImplicitAnimation(true);
        context.setDuration(2);
        EXPECT_TRUE(ns::AnimationContext::currentContext().allowsImplicitAnimation());
        // The group's duration is also the one the layer transaction reports, so layer animations
        // that set none of their own can follow the group.
        EXPECT_EQ(ca::Transaction::animationDuration(), 2);
    });
    // The context is fetched again here, since the current one changes as groups open and close.
    EXPECT_FALSE(ns::AnimationContext::currentContext().allowsImplicitAnimation());
    EXPECT_EQ(ns::AnimationContext::currentContext().duration(), 0.25);

    // The grouping calls callers make by hand behave the same.
    bool done = false;
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    // beginGrouping and endGrouping must be paired. The duration and the completion handler are
    // set between them, on the context that is current there, so they belong to this group and not
    // to the one outside.
    ns::AnimationContext::beginGrouping();
    ns::AnimationContext::currentContext().setDuration(1);
    ns::AnimationContext::currentContext().setCompletionHandler([&] { done = true; });
    view->animator().setBounds(ns::Rect(0, 0, 5, 5));
    ns::AnimationContext::endGrouping();
    runFor(0.5);
    EXPECT_FALSE(done);
    runFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(view->bounds(), ns::Rect(0, 0, 5, 5));
}

TEST_F(AnimationContextTest, LayerAnimationsInsideAGroupCountTowardsItsCompletion)
{
    auto layer = ca::Layer::layer();
    double doneAt = -1;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0.25);
            auto spin = ca::BasicAnimation::withKeyPath("transform.rotation.z");
            spin->setToValue(3.0);
            // The animation's own duration of 1 outlasts the group's 0.25, and the completion is
            // expected at 1.0. Adding the animation inside the block is what ties it to the group.
            spin->setDuration(1);
            layer->addAnimation(spin, "spin");
        },
        [&] { doneAt = elapsed(); });
    runUntilIdle();
    EXPECT_EQ(doneAt, 1.0);
}

TEST_F(AnimationContextTest, ViewAnimatorRecordsEachProperty)
{
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    parent->addSubview(view);
    ns::AnimationContext::runAnimationGroup([&](ns::AnimationContext&) {
        view->animator().setFrameOrigin({1, 2});
        view->animator().setFrameSize({30, 40});
        view->animator().setBounds(ns::Rect(2, 2, 30, 40));
        view->animator().setAlphaValue(0.25);
        view->animator().setHidden(true);
        // The removal happens at once and leaves no record: six calls are made, but the table
        // below expects five changes.
        view->animator().removeFromSuperview();
    });
    struct Expected {
        const char* property;
        ns::Value from, to;
    };
    // The rows follow the order of the calls. The old bounds are already 30 by 40 because
    // setFrameSize ran before setBounds and resized them along with the frame.
    const Expected expected[] = {
        {"frameOrigin", ns::Point{0, 0}, ns::Point{1, 2}},
        {"frameSize", ns::Size{10, 10}, ns::Size{30, 40}},
        {"bounds", ns::Rect(0, 0, 30, 40), ns::Rect(2, 2, 30, 40)},
        {"alphaValue", 1.0, 0.25},
        {"hidden", false, true},
    };
    auto changes = ns::AnimationContext::recordedChangesOf(view.get());
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].property, expected[i].property);
        EXPECT_EQ(changes[i].from, expected[i].from) << expected[i].property;
        EXPECT_EQ(changes[i].to, expected[i].to) << expected[i].property;
        // The block sets no duration, so the default of 0.25 is recorded.
        EXPECT_EQ(changes[i].duration, 0.25);
    }
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(view->alphaValue(), 0.25);
}

TEST_F(AnimationContextTest, WindowsAnimateTheirFrameAndAlpha)
{
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 300), ns::WindowStyleMask::Borderless);
    bool done = false;
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(0.5);
            window->animator().setFrame(ns::Rect(50, 50, 360, 300), true);
            window->animator().setAlphaValue(0.5);
        },
        [&] { done = true; });
    // As with views, the new frame and alpha can be read before any time has passed; the 0.5 s
    // matter just for the completion.
    EXPECT_EQ(window->frame(), ns::Rect(50, 50, 360, 300));
    EXPECT_EQ(window->alphaValue(), 0.5);
    EXPECT_EQ(ns::AnimationContext::lastChange(window.get(), "frame")->from, ns::Value(ns::Rect(100, 100, 400, 300)));
    runFor(0.25);
    EXPECT_FALSE(done);
    runFor(0.25);
    EXPECT_TRUE(done);

    // The platform's animated resize: the frame ends at the target, timed by
    // animationResizeTime (0.2 s per 150 points by default).
    window->setFrame(ns::Rect(50, 50, 360, 600), true, true);
    EXPECT_EQ(window->frame(), ns::Rect(50, 50, 360, 600));
    const auto* resize = ns::AnimationContext::lastChange(window.get(), "frame");
    ASSERT_NE(resize, nullptr);
    // The height grows from 300 to 600 and the width stays the same, so the time is 300 / 150 *
    // 0.2 = 0.4 s.
    EXPECT_DOUBLE_EQ(resize->duration, 0.4);
    EXPECT_EQ(resize->to, ns::Value(ns::Rect(50, 50, 360, 600)));

    // Without animate nothing is recorded.
    size_t count = ns::AnimationContext::recordedChanges().size();
    // The origin does change here, so the unchanged count is due to the last argument being false
    // and not to an unchanged frame.
    window->setFrame(ns::Rect(0, 0, 360, 600), true, false);
    EXPECT_EQ(ns::AnimationContext::recordedChanges().size(), count);

    auto paced = ns::make<PacedWindow>(ns::Rect(0, 0, 1000, 700), ns::WindowStyleMask::Borderless);
    paced->setFrame(ns::Rect(0, 0, 360, 1220), true, true);
    // The height goes from 700 to 1220, and 520 / 2600 gives 0.2 s. The default pace would need
    // about 0.69 s for that height, so the result shows that the override is used.
    EXPECT_DOUBLE_EQ(ns::AnimationContext::lastChange(paced.get(), "frame")->duration, 520.0 / 2600.0);
}

} // namespace
