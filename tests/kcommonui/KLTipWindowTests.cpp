// The tip bubble: where it stands for each side of its anchor, how it follows
// a moved anchor and a grown content, what a click on it posts, and the text
// tip view's size and buttons, and the multi-line field the tips' pages use.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"

#include <cmath>

namespace {

using KLTipWindowTest = kcommonui_fixture::WindowTest;

// A 100 x 40 content, margin 10, arrow 20 wide and 10 high, 30 from the
// near end on the off-centre sides: the bubble is 120 x 60 with its arrow.
ns::Ref<KLTipWindow> makeTip(ns::Point point, int side)
{
    auto tip = ns::make<KLTipWindow>();
    tip->setViewMargin(10);
    tip->setArrowBaseWidth(20);
    tip->setArrowHeight(10);
    tip->setArrowMargin(30);
    tip->initWithView(ns::make<ns::View>(ns::Rect(0, 0, 100, 40)), point, nullptr, side, 5);
    return tip;
}

TEST_F(KLTipWindowTest, TheArrowPointsAtTheAnchorFromEverySide)
{
    const ns::Point p(500, 400);
    struct Case {
        int side;
        ns::Rect frame;
    };
    const Case cases[] = {
        {3, ns::Rect(440, 405, 120, 70)},   // above, centred: the arrow's tip 5 above the point
        {8, ns::Rect(460, 405, 120, 70)},   // above, arrow 40 from the left
        {9, ns::Rect(420, 405, 120, 70)},   // above, arrow 40 from the right
        {1, ns::Rect(440, 325, 120, 70)},   // below, centred
        {10, ns::Rect(460, 325, 120, 70)},  // below, arrow near the left
        {11, ns::Rect(420, 325, 120, 70)},  // below, arrow near the right
        {0, ns::Rect(365, 370, 130, 60)},   // left of the point
        {2, ns::Rect(505, 370, 130, 60)},   // right of the point
        {42, ns::Rect(440, 405, 120, 60)},  // unknown: above, without arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        auto tip = makeTip(p, c.side);
        EXPECT_EQ(tip->frame(), c.frame);
        EXPECT_EQ(tip->side(), c.side);
    }
}

TEST_F(KLTipWindowTest, FollowsAMovedAnchorAndAGrownContent)
{
    auto tip = makeTip(ns::Point(500, 400), 3);
    tip->setPoint(ns::Point(300, 100), 1);
    EXPECT_EQ(tip->frame(), ns::Rect(240, 25, 120, 70));
    EXPECT_EQ(tip->arrowTipInScreen(), ns::Point(300, 95));
    // The content sits inside the margin, above the arrow on a top arrow.
    EXPECT_EQ(tip->tipContentView()->frame().origin, ns::Point(10, 10));
    tip->setPoint(ns::Point(300, 100), 3);
    EXPECT_EQ(tip->tipContentView()->frame().origin, ns::Point(10, 20));
    tip->tipContentView()->setFrameSize(ns::Size(200, 40));
    tip->reDisplay();
    EXPECT_EQ(tip->frame(), ns::Rect(190, 105, 220, 70));
    // Without the content the bubble keeps only its margins.
    tip->cleanUp();
    EXPECT_EQ(tip->tipContentView(), nullptr);
}

TEST_F(KLTipWindowTest, AClickAnywhereOnTheBubblePostsTheCloseRequestWithIt)
{
    auto tip = makeTip(ns::Point(300, 300), 3);
    tip->setTag(7);
    tip->orderFront();
    std::vector<ns::Object*> senders;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKeloShouldCloseTipWindowNotification, nullptr, [&](const ns::Notification& n) { senders.push_back(n.object()); });
    const ns::Rect f = tip->frame();
    // Over the content view and over the margin.
    for (ns::Point p : {ns::Point(f.origin.x + 60, f.origin.y + 40), ns::Point(f.origin.x + 3, f.origin.y + 57)}) {
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    }
    runFor(0.01);
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0], tip.get());
    EXPECT_EQ(senders[1], tip.get());
    tip->orderOut();
}

TEST_F(KLTipWindowTest, TheDialogTipIsAtLeastItsMinimumWideAndWrapsLongTexts)
{
    auto font = ns::Font::systemFont(13);
    auto view = ns::make<KLDialogTipView>();
    view->setAttributedContent(ns::AttributedString::create("Hi", ns::Dict{{ns::FontAttributeName, ns::Value(font)}}));
    view->setTipMinWidth(120);
    view->updateUI();
    EXPECT_EQ(view->frame().size.width, 120);
    EXPECT_EQ(view->frame().size.height, std::ceil(font->lineHeight()));
    const std::string longText(120, 'w');
    view->setAttributedContent(
        ns::AttributedString::create(longText, ns::Dict{{ns::FontAttributeName, ns::Value(font)}}));
    view->updateUI();
    EXPECT_EQ(view->frame().size.width, KLDialogTipView::kMaxWidth);
    EXPECT_GT(view->frame().size.height, font->lineHeight() * 2);
    EXPECT_EQ(view->label()->frame(), view->bounds());
}

TEST_F(KLTipWindowTest, TheDialogTipsButtonsSitUnderTheTextAtTheRightInTheirOrder)
{
    auto font = ns::Font::systemFont(13);
    auto view = ns::make<KLDialogTipView>();
    view->setAttributedContent(ns::AttributedString::create("Hi", ns::Dict{{ns::FontAttributeName, ns::Value(font)}}));
    view->setTipMinWidth(100);
    auto first = ns::make<ns::Button>(ns::Rect(0, 0, 120, 24));
    first->setTag(2);
    auto second = ns::make<ns::Button>(ns::Rect(0, 0, 120, 24));
    second->setTag(1);
    view->addButton(first);
    view->addButton(second);
    view->updateUI();
    // The row is wider than the minimum: it sets the width.
    const double row = 120 + KLDialogTipView::kButtonSpacing + 120;
    EXPECT_EQ(view->frame().size.width, row);
    EXPECT_EQ(second->frame().origin, ns::Point(row - 120, 0));
    EXPECT_EQ(first->frame().origin, ns::Point(0, 0));
    EXPECT_EQ(view->label()->frame().origin.y, 24 + KLDialogTipView::kButtonRowGap);
    EXPECT_EQ(view->frame().size.height, 24 + KLDialogTipView::kButtonRowGap + std::ceil(font->lineHeight()));
    EXPECT_EQ(view->buttonWithTag(1), second.get());
    EXPECT_EQ(view->buttonWithTag(3), nullptr);
    // A hidden button leaves the row; the last one stays at the right.
    second->setHidden(true);
    view->updateUI();
    EXPECT_EQ(view->frame().size.width, 120);
    EXPECT_EQ(first->frame().origin, ns::Point(0, 0));
}

TEST_F(KLTipWindowTest, AMultiLineFieldWrapsAndKeepsTheSidePaddingItIsGiven)
{
    auto field = KLMultiLineTextField::create(ns::Rect(0, 0, 120, 40));
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isBordered());
    EXPECT_TRUE(field->textFieldCell()->wraps());
    EXPECT_TRUE(field->textFieldCell()->truncatesLastVisibleLine());
    const ns::Rect bounds = field->bounds();
    EXPECT_EQ(field->horizontalPadding(), 2);
    EXPECT_EQ(field->textFieldCell()->titleRectForBounds(bounds).size.width, 116);
    field->setHorizontalPadding(0);
    EXPECT_EQ(field->textFieldCell()->titleRectForBounds(bounds), bounds);
    field->setHorizontalPadding(-5);
    EXPECT_EQ(field->horizontalPadding(), 0);
}

TEST_F(KLTipWindowTest, WidthForHeightIsTheLongestLineAndPopUpWindowsFloatAboveFloatingOnes)
{
    auto font = ns::Font::systemFont(13);
    auto text = ns::AttributedString::create("Closed Caption is available",
                                            ns::Dict{{ns::FontAttributeName, ns::Value(font)}});
    EXPECT_EQ(KLUtil::widthForHeight(1e30, text.get()), std::ceil(font->widthOfString("Closed Caption is available")));
    EXPECT_EQ(KLUtil::widthForHeight(1e30, nullptr), 0);
    EXPECT_GT(KLUtil::getPopUpWindowLevel(), KLUtil::getFloatingWindowLevel());
}

} // namespace
