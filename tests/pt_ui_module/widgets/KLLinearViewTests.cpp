// The equal-slot linear view, the wrapping buttons container and the
// command record.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLButtonsContainarView.h"
#include "main_window/widgets/KLInvocation.h"
#include "main_window/widgets/KLLinearView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"

#include <vector>

namespace {

// Counts layout passes through the placement hook.
class CountingLinearView : public KLLinearView {
public:
    int passes = 0;
    std::vector<size_t> placed;

protected:
    void didArrangeSubview(ns::View* view, size_t index) override
    {
        // Index 0 comes up once in a pass, so it stands for the pass as a whole. A layout that
        // places no view is not counted.
        if (index == 0)
            ++passes;
        placed.push_back(index);
        // The hook must run after the view has been given its frame, and that frame must agree
        // with the slot computed for the same index.
        EXPECT_EQ(view->frame(), separatedFrameAtIndex(index));
    }
};

class KLLinearViewTest : public widgets_test::WidgetsTest {
protected:
    // The caller keeps these references, so the frames can still be read after the views were
    // handed to a linear view. They start with an empty frame, which is how an unplaced view is
    // told apart.
    static std::vector<ns::Ref<ns::View>> views(size_t n)
    {
        std::vector<ns::Ref<ns::View>> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(ns::make<ns::View>());
        return out;
    }
    static std::vector<ns::Rect> framesOf(const std::vector<ns::Ref<ns::View>>& list)
    {
        std::vector<ns::Rect> out;
        for (const auto& v : list)
            out.push_back(v->frame());
        return out;
    }
};

TEST_F(KLLinearViewTest, SlotsSplitTheWidthOrTheHeightEvenly)
{
    // Slots are the available length divided by the count, but they start on whole points: 301
    // over 3 gives slots 100.33 wide that start at 0, 100 and 200.
    struct Case {
        ns::Size size;
        // 0 puts the slots side by side. 1 stacks them, and so does 7, so a value other than these
        // two is not refused.
        uint64_t direction;
        size_t count;
        // An empty rectangle means the view was left unplaced. The width is held against the count
        // in both directions: three views in a width of 2 get no slot even when stacked in 50
        // points of height.
        std::vector<ns::Rect> slots;
    } cases[] = {
        {{300, 50}, 0, 3, {{0, 0, 300.0 / 3, 50}, {100, 0, 300.0 / 3, 50}, {200, 0, 300.0 / 3, 50}}},
        {{301, 50}, 0, 3, {{0, 0, 301.0 / 3, 50}, {100, 0, 301.0 / 3, 50}, {200, 0, 301.0 / 3, 50}}},
        {{80, 90}, 1, 3, {{0, 0, 80, 30}, {0, 30, 80, 30}, {0, 60, 80, 30}}},
        {{80, 90}, 7, 2, {{0, 0, 80, 45}, {0, 45, 80, 45}}},
        {{80, 90}, 0, 1, {{0, 0, 80, 90}}},
        // More views than points of width, or less than a point high: no room.
        {{2, 50}, 0, 3, {{}, {}, {}}},
        {{2, 50}, 1, 3, {{}, {}, {}}},
        {{300, 0.5}, 0, 2, {{}, {}}},
    };
    for (const auto& c : cases) {
        auto linear = show(ns::make<KLLinearView>(), ns::Rect(0, 0, c.size.width, c.size.height));
        // The direction is set before the list, because setting the list lays out at once and
        // would otherwise use the default direction.
        linear->setDirection(c.direction);
        auto list = views(c.count);
        linear->setArrangedSubviews(list);  // lays out at once
        EXPECT_EQ(framesOf(list), c.slots) << c.size.width << "x" << c.size.height << " dir " << c.direction;
        EXPECT_EQ(linear->subviews().size(), c.count);
    }
}

// With three views in 300 points the last starts at 200. Were the hidden one skipped, two slots of
// 150 would put it at 150.
TEST_F(KLLinearViewTest, HiddenViewsKeepTheirSlot)
{
    auto linear = show(ns::make<KLLinearView>(), ns::Rect(0, 0, 300, 40));
    auto list = views(3);
    list[1]->setHidden(true);
    linear->setArrangedSubviews(list);
    EXPECT_EQ(list[2]->frame(), ns::Rect(200, 0, 100, 40));
}

// The first request is made at 0 and the others at 0.05. No pass has run at 0.099 and one has at
// 0.101, so later requests join the pending layout and do not push it back to 0.15.
TEST_F(KLLinearViewTest, RequestsMergeIntoOneLayoutATenthOfASecondAfterTheFirst)
{
    auto linear = show(ns::make<CountingLinearView>(), ns::Rect(0, 0, 300, 40));
    auto list = views(3);
    linear->addArrangedSubview(list[0]);
    EXPECT_TRUE(linear->needsLayout());
    runFor(0.05);
    linear->addArrangedSubview(list[1]);
    linear->addArrangedSubview(list[2]);
    linear->addArrangedSubview(list[2]);  // already arranged: ignored
    // The repeated view adds neither a second entry to the list nor a second subview, so the slot
    // width stays at a third.
    EXPECT_EQ(linear->arrangedSubviews().size(), 3u);
    EXPECT_EQ(linear->subviews().size(), 3u);
    runFor(0.049);
    EXPECT_EQ(linear->passes, 0);
    runFor(0.002);
    EXPECT_EQ(linear->passes, 1);
    EXPECT_FALSE(linear->needsLayout());
    EXPECT_EQ(framesOf(list), (std::vector<ns::Rect>{{0, 0, 100, 40}, {100, 0, 100, 40}, {200, 0, 100, 40}}));
    // A further second shows that the merged requests left no extra pass waiting.
    runFor(1);
    EXPECT_EQ(linear->passes, 1);
}

TEST_F(KLLinearViewTest, TurningAPendingLayoutOffLetsALaterRequestLayOut)
{
    auto linear = show(ns::make<CountingLinearView>(), ns::Rect(0, 0, 200, 40));
    auto list = views(2);
    linear->addArrangedSubview(list[0]);
    linear->addArrangedSubview(list[1]);
    // Clearing the flag must also stop the layout already scheduled, which half a second, five
    // times the delay, would otherwise have let run.
    linear->setNeedsLayout(false);
    EXPECT_FALSE(linear->needsLayout());
    runFor(0.5);
    EXPECT_EQ(linear->passes, 0);

    // A change of direction is a request too. It can schedule a layout again only if turning the
    // last one off left no mark of a pending one.
    linear->setDirection(1);
    EXPECT_TRUE(linear->needsLayout());
    runFor(0.1);
    EXPECT_EQ(linear->passes, 1);
    // Direction 1 shares out the height: 40 over two views gives slots 20 high at the full width
    // of 200.
    EXPECT_EQ(framesOf(list), (std::vector<ns::Rect>{{0, 0, 200, 20}, {0, 20, 200, 20}}));
}

TEST_F(KLLinearViewTest, FrameChangesLayOutAtOnceAndEqualFramesDoNothing)
{
    auto linear = show(ns::make<CountingLinearView>(), ns::Rect(0, 0, 200, 40));
    auto list = views(2);
    linear->setArrangedSubviews(list);
    // Setting the list runs its pass before returning, with no time advanced, unlike
    // addArrangedSubview.
    EXPECT_EQ(linear->passes, 1);
    linear->setFrame(ns::Rect(0, 0, 200, 40));
    EXPECT_EQ(linear->passes, 1);
    // The width doubles from 200 to 400, so the second of two slots starts at 200 and is 200 wide,
    // again without waiting.
    linear->setFrame(ns::Rect(0, 0, 400, 40));
    EXPECT_EQ(linear->passes, 2);
    EXPECT_EQ(list[1]->frame(), ns::Rect(200, 0, 200, 40));

    // Following its superview through autoresizing counts as a frame change.
    linear->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    window->setContentSize({700, 400});
    EXPECT_EQ(linear->passes, 3);
    // Slots of 250 show that the view grew from 400 to 500 points along with the window's content.
    EXPECT_EQ(list[1]->frame(), ns::Rect(250, 0, 250, 40));
}

TEST_F(KLLinearViewTest, ReplacingTheListMovesOnlyTheViewsThatChange)
{
    auto linear = show(ns::make<KLLinearView>(), ns::Rect(0, 0, 300, 40));
    auto a = ns::make<ns::View>();
    auto b = ns::make<ns::View>();
    auto c = ns::make<ns::View>();
    auto stranger = ns::make<ns::View>();
    linear->addSubview(stranger);  // not arranged: left alone
    linear->setArrangedSubviews({a, b});
    // The two lists share b. It stays a subview and moves from the second slot to the first, while
    // a is taken out and c is put in.
    linear->setArrangedSubviews({b, c});
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), linear.get());
    EXPECT_EQ(c->superview(), linear.get());
    EXPECT_EQ(stranger->superview(), linear.get());
    EXPECT_EQ(b->frame(), ns::Rect(0, 0, 150, 40));
    EXPECT_EQ(c->frame(), ns::Rect(150, 0, 150, 40));

    // The list handed out is a copy.
    auto copy = linear->arrangedSubviews();
    // Emptying the copy must leave the view with both of its entries.
    copy.clear();
    EXPECT_EQ(linear->arrangedSubviews().size(), 2u);
}

TEST_F(KLLinearViewTest, InsertAndRemoveRequestALayout)
{
    auto linear = show(ns::make<KLLinearView>(), ns::Rect(0, 0, 300, 40));
    auto a = ns::make<ns::View>();
    auto b = ns::make<ns::View>();
    auto c = ns::make<ns::View>();
    linear->setArrangedSubviews({a, b});
    // The list changes at once, but the frames wait for the deferred layout, hence the tenth of a
    // second before they are read.
    linear->insertArrangedSubview(c, 0);
    // Inserting a view that is already arranged does not move it either: a stays at index 1
    // instead of going to the front.
    linear->insertArrangedSubview(a, 0);  // already arranged
    EXPECT_EQ(linear->arrangedSubviews(), (std::vector<ns::Ref<ns::View>>{c, a, b}));
    runFor(0.1);
    EXPECT_EQ(c->frame(), ns::Rect(0, 0, 100, 40));
    EXPECT_EQ(b->frame(), ns::Rect(200, 0, 100, 40));

    // The view leaves the list and its superview immediately. Only the new slots for those that
    // remain wait for the layout.
    linear->removeArrangedSubview(a.get());
    EXPECT_EQ(a->superview(), nullptr);
    auto outsider = ns::make<ns::View>();
    linear->removeArrangedSubview(outsider.get());  // not arranged: ignored
    runFor(0.1);
    EXPECT_EQ(linear->arrangedSubviews(), (std::vector<ns::Ref<ns::View>>{c, b}));
    // Two views now share 300 points, so b, still the second, goes from 200 to 150 and widens from
    // 100 to 150.
    EXPECT_EQ(b->frame(), ns::Rect(150, 0, 150, 40));
}

TEST_F(KLLinearViewTest, ADroppedViewLivesUntilItsDeferredLayoutThenLeavesNothingBehind)
{
    // The pending layout keeps the view alive, as a delayed perform keeps
    // its target; once it has run the view goes.
    ns::Weak<KLLinearView> weak;
    {
        auto linear = ns::make<KLLinearView>(ns::Rect(0, 0, 100, 20));
        linear->addArrangedSubview(ns::make<ns::View>());
        // One pending perform with this view as its target is what the rest of the block depends
        // on, so the test stops here if it is absent.
        ASSERT_EQ(ns::pendingPerformCount(linear.get()), 1u);
        weak = linear;
    }
    // The local reference went with the block, so the pending perform is the one thing still
    // holding the view.
    EXPECT_FALSE(weak.expired());
    runFor(0.2);
    EXPECT_TRUE(weak.expired());

    // Taken out of its superview, it drops the pending layout at once.
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 100, 20));
    {
        auto linear = ns::make<KLLinearView>(ns::Rect(0, 0, 100, 20));
        // The parent now holds the view as well, so it outlives the block for two reasons: its
        // superview and its pending layout.
        parent->addSubview(linear);
        linear->addArrangedSubview(ns::make<ns::View>());
        ASSERT_EQ(ns::pendingPerformCount(linear.get()), 1u);
        weak = linear;
    }
    // The view is the parent's sole subview. Removing it must release both holds, and no time is
    // advanced before the check that it is gone.
    parent->subviews().front()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
    // Running past the due time shows that no layout fires for the view that has gone.
    runFor(0.2);
}

class KLButtonsContainarViewTest : public widgets_test::WidgetsTest {
protected:
    void TearDown() override
    {
        // The version set by a test applies to the whole process, so it is put back here, which
        // also happens when a test stops early.
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        WidgetsTest::TearDown();
    }
    // The button becomes a subview of the container, and the order of these calls is the order in
    // which the buttons are laid out.
    ns::Ref<ns::Button> button(KLButtonsContainarView& container, double width, double height)
    {
        auto b = ns::make<ns::Button>(ns::Rect(0, 0, width, height));
        container.addSubview(b);
        return b;
    }
};

TEST_F(KLButtonsContainarViewTest, ButtonsWrapIntoLinesOfEqualHeight)
{
    // The version picks the way of laying out: 10.12 and 10.15 wrap the buttons, while 10.11 puts
    // them in one row.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    auto container = show(ns::make<KLButtonsContainarView>(), ns::Rect(0, 0, 200, 100));
    container->setSpacing(8);
    auto first = button(*container, 80, 24);
    // At 500 points this button would force a new line if it were counted, so the places of the
    // others prove that it is skipped. The escaped one below works the same way.
    auto hidden = button(*container, 500, 24);
    hidden->setHidden(true);
    auto second = button(*container, 80, 20);
    auto escaped = button(*container, 500, 24);
    kl_view::setStackViewEscape(escaped.get(), true);
    auto third = button(*container, 50, 24);

    // The first two buttons fill 0 to 80 and 88 to 168. The third would run from 176 to 226, past
    // the width of 200, so it starts a line at 24 + 8 = 32.
    container->layout();
    EXPECT_EQ(first->frame(), ns::Rect(0, 0, 80, 24));
    EXPECT_EQ(second->frame(), ns::Rect(88, 2, 80, 20));  // centred in the line
    EXPECT_EQ(third->frame(), ns::Rect(0, 32, 50, 24));
    // Neither skipped button is moved or resized.
    EXPECT_EQ(hidden->frame(), ns::Rect(0, 0, 500, 24));
    EXPECT_EQ(escaped->frame(), ns::Rect(0, 0, 500, 24));
    // The value counts from zero: two lines of buttons give 1.
    EXPECT_EQ(container->lineNumber(), 1u);
    EXPECT_EQ(container->intrinsicContentSize(), ns::MakeSize(200, 56));  // 8 + 24 x 2
    // A new line count asks the superview to lay out again.
    EXPECT_TRUE(window->contentView()->needsLayout());

    // Wider room: one line again.
    container->setFrame(ns::Rect(0, 0, 400, 100));
    container->layout();
    // With 400 points there is room after the second button, at 80 + 8 + 80 + 8 = 176, and the
    // height falls back to one line of 24.
    EXPECT_EQ(third->frame(), ns::Rect(176, 0, 50, 24));
    EXPECT_EQ(container->intrinsicContentSize(), ns::MakeSize(400, 24));
}

TEST_F(KLButtonsContainarViewTest, AViewWiderThanTheContainerStartsOnTheSecondLine)
{
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 12, 0});
    auto container = show(ns::make<KLButtonsContainarView>(), ns::Rect(0, 0, 60, 100));
    container->setSpacing(4);
    auto wide = button(*container, 90, 30);
    container->layout();
    // The width is tested for the first view too: 90 does not fit in 60, so an empty line of the
    // view's own height comes first and puts it at 30 + 4 = 34. The content is then 34 + 30 = 64
    // high.
    EXPECT_EQ(wide->frame(), ns::Rect(0, 34, 90, 30));
    EXPECT_EQ(container->intrinsicContentSize(), ns::MakeSize(60, 64));
}

TEST_F(KLButtonsContainarViewTest, OlderSystemsSizeButtonsToFitInOneRow)
{
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 11, 6});
    auto container = show(ns::make<KLButtonsContainarView>(), ns::Rect(0, 0, 60, 100));
    container->setSpacing(5);
    auto one = ns::Button::buttonWithTitle("One");
    auto two = ns::Button::buttonWithTitle("Two");
    // The fitted size is noted before the button is blown up to 300 by 90, so the layout has to
    // bring it back to this size.
    const ns::Size fitted = one->frame().size;
    one->setFrameSize({300, 90});
    container->addSubview(one);
    container->addSubview(two);
    container->layout();
    EXPECT_EQ(one->frame(), ns::Rect(0, 0, fitted.width, fitted.height));
    // The second button follows after the fitted width and the spacing of 5, still at height 0,
    // since this path does not wrap.
    EXPECT_EQ(two->frame().origin, ns::MakePoint(fitted.width + 5, 0));
    EXPECT_EQ(container->lineNumber(), 0u);
    EXPECT_EQ(container->intrinsicContentSize(), ns::MakeSize(60, 32));
}

TEST(KLInvocationTest, KeepsItsValuesAndDoesNotRetainItsTarget)
{
    auto image = ns::make<ns::Image>(ns::MakeSize(16, 16));
    auto target = ns::make<ns::View>();
    auto invocation = KLInvocation::invocationWithName("Copy link", image, target.get(), "copyLink:");
    EXPECT_EQ(invocation->name(), "Copy link");
    EXPECT_EQ(invocation->image(), image);
    EXPECT_EQ(invocation->target(), target.get());
    EXPECT_EQ(invocation->selector(), "copyLink:");
    // This drops the test's own reference to the target. The invocation must then answer null
    // instead of keeping the view alive or handing out a stale pointer.
    target.reset();
    EXPECT_EQ(invocation->target(), nullptr);
}

} // namespace
