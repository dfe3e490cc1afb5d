/*
 * Checks how a split view shares its length among panes, moves and collapses them, shows its
 * dividers to assistive technology and saves their positions. Most tests start from the pair of
 * panes that makeSplit builds, 170 + 1 + 80 high, and change it by resizing, by setPosition or by
 * mouse. The delegates steer the outcome through plain flags and write what they are told into the
 * fixture's log. That log is emptied by take(), so the order of the steps and the takes between
 * them matters.
 */
#include "ControlFixture.h"

#include "ns/AccessibilityElement.h"
#include "ns/Notification.h"
#include "ns/SplitView.h"
#include "ns/UserDefaults.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;

// A delegate like a chat window's: the divider keeps the lower pane between
// 80 and 150 high, the pane may collapse when allowed, and the divider may
// be made fixed.
class PaneLimits : public ns::Object, public ns::SplitViewDelegate {
public:
    explicit PaneLimits(Log* log) : log(log) {}
    bool splitViewCanCollapseSubview(ns::SplitView* split, ns::View* pane) override
    {
        // Only the last pane may collapse, so the divider can jump to the far edge but not to the
        // near one.
        return collapsible && pane == split->arrangedSubviews().back().get();
    }
    double splitViewConstrainMaxCoordinate(ns::SplitView* split, double, long) override
    {
        // Limits are positions of the divider, measured from the top, so the lower pane's greatest
        // height gives the smallest coordinate: 251 - 150 = 101, against 251 - 80 = 171 here.
        return split->frame().size.height - 80;
    }
    double splitViewConstrainMinCoordinate(ns::SplitView* split, double, long) override
    {
        return split->frame().size.height - 150;
    }
    bool splitViewShouldCollapseSubviewForDoubleClickOnDividerAtIndex(ns::SplitView*, ns::View*, long index) override
    {
        log->push_back("double click " + std::to_string(index));
        return doubleClickCollapses;
    }
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return hideDivider; }
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposed, ns::Rect,
                                                               long) override
    {
        // An empty rect leaves the divider no area that takes the mouse, so a press on it starts
        // no drag.
        return fixed ? ns::Rect() : proposed;
    }
    void splitViewWillResizeSubviews(const ns::Notification& n) override { log->push_back("will " + index(n)); }
    void splitViewDidResizeSubviews(const ns::Notification& n) override { log->push_back("did " + index(n)); }
    // Gives the index of the divider that moved, or "-" when the notification carries none, as
    // after adjustSubviews.
    static std::string index(const ns::Notification& n)
    {
        auto it = n.userInfo().find(ns::SplitViewDividerIndexKey);
        return it == n.userInfo().end() ? "-" : it->second.toString();
    }

    // Not owned: points at the fixture's log, which must outlive this delegate.
    Log* log;
    bool collapsible = false;
    bool fixed = false;
    bool doubleClickCollapses = true;
    bool hideDivider = false;
};

// A thin-divider split view 200 x 251 at (10, 10): messages above (170),
// a composer below (80).
class SplitViewTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        split = makeSplit();
        limits = ns::make<PaneLimits>(&log);
    }
    void TearDown() override
    {
        // Both references go before the base class tears down what it set up.
        split = nullptr;
        limits = nullptr;
        ControlTest::TearDown();
    }
    ns::Ref<ns::SplitView> makeSplit()
    {
        auto view = add(ns::make<ns::SplitView>(), Rect(10, 10, 200, 251));
        view->setDividerStyle(ns::SplitViewDividerStyle::Thin);
        view->addSubview(ns::make<ns::View>(Rect(0, 0, 200, 170)));
        // Starts at 171 to leave one point for the thin divider, so the frames fill the 251
        // exactly and adjustSubviews has nothing to change.
        view->addSubview(ns::make<ns::View>(Rect(0, 171, 200, 80)));
        view->adjustSubviews();
        return view;
    }
    ns::View& pane(size_t i) { return *split->arrangedSubviews()[i]; }
    double heightOf(size_t i) { return pane(i).frame().size.height; }

    ns::Ref<ns::SplitView> split;
    ns::Ref<PaneLimits> limits;
};

TEST_F(SplitViewTest, PanesFillTheViewAndResizesGoToTheLowestHoldingPriorityFirst)
{
    EXPECT_EQ(pane(0).frame(), Rect(0, 0, 200, 170));
    EXPECT_EQ(pane(1).frame(), Rect(0, 171, 200, 80));
    EXPECT_EQ(split->rectOfDividerAtIndex(0), Rect(0, 170, 200, 1));

    // Equal priorities: the panes keep their proportions.
    split->setFrameSize(ns::Size(200, 501));
    // 500 points are left beside the divider, shared as 170 to 80: 500 * 170 / 250 = 340.
    EXPECT_DOUBLE_EQ(heightOf(0), 340);
    EXPECT_DOUBLE_EQ(heightOf(1), 160);

    // The composer holds on: the messages take the change, down to nothing,
    // and only then does the composer give way.
    split->setHoldingPriority(251, 1);
    // 100 points more, and all of them go to the messages: 340 + 100 = 440.
    split->setFrameSize(ns::Size(300, 601));
    EXPECT_DOUBLE_EQ(heightOf(0), 440);
    EXPECT_DOUBLE_EQ(heightOf(1), 160);
    EXPECT_EQ(pane(1).frame().size.width, 300);
    // Only 100 points remain for the panes, less than the composer's 160, so the messages reach 0
    // and the composer loses the other 60.
    split->setFrameSize(ns::Size(300, 101));
    EXPECT_DOUBLE_EQ(heightOf(0), 0);
    EXPECT_DOUBLE_EQ(heightOf(1), 100);

    // Vertical: side by side, positions counted from the left.
    split->setVertical(true);
    EXPECT_EQ(pane(0).frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(pane(1).frame().origin.x + pane(1).frame().size.width, 300);
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), pane(0).frame().size.width);
}

TEST_F(SplitViewTest, DividerPositionsKeepTheDelegatesLimitsAndCollapseOnlyWhereAllowed)
{
    split->setDelegate(limits.get());
    struct Case {
        double asked;
        bool collapsible;
        double messages;  // the upper pane's height afterwards
        bool collapsed;   // the composer
    };
    // Limits: 101 to 171; the edge is 250.
    const Case cases[] = {
        {130, false, 130, false}, {300, false, 171, false}, {10, false, 101, false},
        {200, true, 171, false},  // nearer the limit than the edge
        {240, true, 250, true},   {171, true, 171, false},  // restored
        {251, true, 250, true},
    };
    // The cases share one split view and run in order: the 171 case brings back the composer that
    // the 240 case collapsed. With collapsing allowed, a position past the limit goes to whichever
    // is nearer, 171 or 250, so the turning point is 210.5: 200 stays at the limit and 240
    // collapses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        limits->collapsible = c.collapsible;
        split->setPosition(c.asked, 0);
        EXPECT_DOUBLE_EQ(heightOf(0), c.messages);
        EXPECT_EQ(split->isSubviewCollapsed(&pane(1)), c.collapsed);
        // A collapsed pane is also hidden, so its height is checked only while it shows.
        EXPECT_EQ(pane(1).isHidden(), c.collapsed);
        if (!c.collapsed) {
            EXPECT_DOUBLE_EQ(heightOf(1), 250 - c.messages);
        }
    }
    // Each change is told with the divider that moved.
    EXPECT_EQ(take().size(), 2 * std::size(cases));
    // Emptied by the take above, the log now holds this one change: a will and a did, both naming
    // divider 0.
    split->setPosition(171, 0);
    EXPECT_EQ(take(), (Log{"will 0", "did 0"}));
    split->adjustSubviews();
    EXPECT_EQ(take(), (Log{"will -", "did -"}));
    // No such divider: nothing happens.
    split->setPosition(100, 1);
    // Two panes have one divider, index 0, so index 1 must not post even a notification.
    EXPECT_EQ(take(), Log{});
}

TEST_F(SplitViewTest, DraggingADividerFollowsThePointerWithinTheLimitsUnlessItIsFixed)
{
    split->setDelegate(limits.get());
    // The divider, 1 point thin, takes the mouse a little either side.
    press(onScreen(*split, {100, 168.5}));
    // The drag keeps the pointer's distance from the divider: 40 up from 168.5 moves it from 170
    // to 130, not to 128.5.
    drag(onScreen(*split, {100, 128.5}));
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 130);
    drag(onScreen(*split, {100, 20}));
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 101);
    release(onScreen(*split, {100, 20}));
    drag(onScreen(*split, {100, 160}));  // released: no longer follows
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 101);

    limits->fixed = true;
    // On the divider, which now lies from 101 to 102, so only the empty effective rect can stop
    // this drag.
    press(onScreen(*split, {100, 101.5}));
    drag(onScreen(*split, {100, 150}));
    release(onScreen(*split, {100, 150}));
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 101);
}

TEST_F(SplitViewTest, ADoubleClickOnTheDividerCollapsesAPaneThatMayCollapseAndBringsItBack)
{
    split->setDelegate(limits.get());
    auto doubleClick = [&] {
        // Worked out anew on each call, because a collapse moves the divider to the edge at 250.
        const ns::Point divider = onScreen(*split, ns::center(split->rectOfDividerAtIndex(0)));
        for (int i = 0; i < 2; ++i) {  // within the double-click interval
            press(divider);
            release(divider);
        }
        // Lets the double-click interval run out, so the next call starts a pair of its own.
        runFor(1);
    };
    // Not allowed to collapse: the delegate is not even asked.
    doubleClick();
    EXPECT_EQ(heightOf(1), 80);
    // splitViewCanCollapseSubview logs nothing, so an empty log shows that the double-click
    // question was never put.
    EXPECT_EQ(take(), Log{});

    limits->collapsible = true;
    limits->doubleClickCollapses = false;
    doubleClick();
    EXPECT_EQ(take(), Log{"double click 0"});
    EXPECT_FALSE(split->isSubviewCollapsed(&pane(1)));

    limits->doubleClickCollapses = true;
    doubleClick();
    // The question comes first; the resize is announced only once the delegate has agreed.
    EXPECT_EQ(take(), (Log{"double click 0", "will 0", "did 0"}));
    EXPECT_TRUE(split->isSubviewCollapsed(&pane(1)));
    EXPECT_DOUBLE_EQ(heightOf(0), 250);
    // Again, on the divider at the edge: the composer comes back at its height.
    doubleClick();
    // The split view has to remember the height from before the collapse, since the pane's share
    // was given to the messages: 170 + 80 again.
    EXPECT_FALSE(split->isSubviewCollapsed(&pane(1)));
    EXPECT_DOUBLE_EQ(heightOf(1), 80);
    EXPECT_DOUBLE_EQ(heightOf(0), 170);
}

// A split view that keeps its dividers from assistive technology.
class QuietSplitView : public ns::SplitView {
public:
    // An empty reference means no splitter, and accessibilityChildren then leaves that divider
    // out.
    ns::Ref<ns::AccessibilityElement> accessibilitySplitterAtIndex(long) const override { return {}; }
};

TEST_F(SplitViewTest, AssistiveTechnologyMeetsASplitterItCanMove)
{
    EXPECT_TRUE(split->isAccessibilityElement());
    auto children = split->accessibilityChildren();
    // The two plain panes are not listed themselves, so the one divider gives one child.
    ASSERT_EQ(children.size(), 1u);
    // A plain pointer into children, which has to stay in scope while the splitter is used.
    auto* splitter = dynamic_cast<ns::AccessibilityElement*>(children[0].get());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->accessibilityRole(), ns::AccessibilityRole::Splitter);
    EXPECT_EQ(splitter->accessibilityParent(), split.get());
    EXPECT_EQ(splitter->accessibilityValue().toDouble(), 170);
    EXPECT_EQ(splitter->accessibilityFrame(), split->convertRectToScreen(split->rectOfDividerAtIndex(0)));

    // One step is 10 points, and the same element reports the new position afterwards.
    EXPECT_TRUE(splitter->accessibilityPerformIncrement());
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 180);
    EXPECT_DOUBLE_EQ(splitter->accessibilityValue().toDouble(), 180);
    // Within the delegate's limits, as a drag is.
    split->setDelegate(limits.get());
    // 180 + 10 would be 190, so the limit brings the divider back to 171; the call still reports
    // success. The decrement then has its full 10 points: 161.
    EXPECT_TRUE(splitter->accessibilityPerformIncrement());
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 171);
    EXPECT_TRUE(splitter->accessibilityPerformDecrement());
    EXPECT_DOUBLE_EQ(split->positionOfDividerAtIndex(0), 161);

    // A hidden divider has no splitter; nor has a split view that hides them.
    limits->hideDivider = true;
    EXPECT_TRUE(split->accessibilityChildren().empty());
    auto quiet = add(ns::make<QuietSplitView>(), Rect(0, 0, 100, 100));
    quiet->addSubview(ns::make<ns::View>());
    quiet->addSubview(ns::make<ns::View>());
    quiet->adjustSubviews();
    EXPECT_TRUE(quiet->accessibilityChildren().empty());
}

TEST_F(SplitViewTest, AutosavedFramesComeBackInASplitViewOfTheSameName)
{
    // The name is set before the move, so the new position is saved under it. The second split
    // view starts at 170 and can get 120 only from the saved frames.
    split->setAutosaveName("Chat");
    split->setPosition(120, 0);
    auto again = makeSplit();
    again->setAutosaveName("Chat");
    EXPECT_DOUBLE_EQ(again->positionOfDividerAtIndex(0), 120);

    // Damaged or mismatched saved frames leave the panes as they are.
    const std::string key = "NSSplitView Subview Frames Damaged";
    // The first value has one unreadable entry beside a readable one, the second has one entry for
    // two panes. Neither may be applied in part.
    for (const auto& saved : {ns::Array{"garbage", "0, 0, 1, 1, NO, NO"}, ns::Array{"0, 0, 200, 50, NO, NO"}}) {
        // Stored before the name is set, because setting the name is what reads the saved frames.
        ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(saved), key);
        auto fresh = makeSplit();
        fresh->setAutosaveName("Damaged");
        EXPECT_DOUBLE_EQ(fresh->positionOfDividerAtIndex(0), 170);
    }
}

} // namespace

namespace {

// Keeps the lower pane as it is, or lays the panes out itself.
class KeepingDelegate : public ns::Object, public ns::SplitViewDelegate {
public:
    explicit KeepingDelegate(Log* log) : log(log) {}
    bool splitViewShouldAdjustSizeOfSubview(ns::SplitView* split, ns::View* pane) override
    {
        // With keepLower off, each pane may be adjusted; with it on, the last one keeps its size.
        return !keepLower || pane != split->arrangedSubviews().back().get();
    }
    // Tells the split view whether to hand the layout to the method below in place of doing its
    // own.
    bool respondsToSplitViewResizeSubviewsWithOldSize() const override { return laysOut; }
    void splitViewResizeSubviewsWithOldSize(ns::SplitView* split, ns::Size) override
    {
        log->push_back("lay out");
        // Touches only the first pane, so a height of 10 there shows that the split view did not
        // lay the panes out again afterwards.
        split->arrangedSubviews().front()->setFrame(Rect(0, 0, split->frame().size.width, 10));
    }
    void splitViewWillResizeSubviews(const ns::Notification&) override { log->push_back("will"); }
    void splitViewDidResizeSubviews(const ns::Notification&) override { log->push_back("did"); }

    Log* log;
    bool keepLower = false;
    bool laysOut = false;
};

TEST_F(SplitViewTest, AdjustingLeavesThePanesTheDelegateKeepsAndItsOwnLayoutIsBracketed)
{
    auto keeping = ns::make<KeepingDelegate>(&log);
    split->setDelegate(keeping.get());
    keeping->keepLower = true;
    split->setFrame(Rect(10, 10, 200, 301));
    split->adjustSubviews();
    // The lower pane keeps its 80 and the upper takes the rest: 301 - 1 - 80 = 220.
    EXPECT_DOUBLE_EQ(heightOf(1), 80);
    EXPECT_DOUBLE_EQ(heightOf(0), 220);

    log.clear();
    keeping->laysOut = true;
    // The resize alone starts the layout, once, between the two notifications.
    split->setFrameSize(ns::Size(200, 401));
    EXPECT_EQ(log, (Log{"will", "lay out", "did"}));
    EXPECT_DOUBLE_EQ(heightOf(0), 10);
    // The delegate is a local that ends with this test, while the split view lives on until
    // TearDown, so it is let go first.
    split->setDelegate(nullptr);
}

} // namespace
