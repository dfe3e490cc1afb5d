// The meeting toolbar's button table, wanted buttons, queries and width
// fitting, through the real meeting window and the simulated core.

#include "conf_ui_module/toolbar/ToolbarFixture.h"

#include "chat/KXConfChatMgr.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "video/KXConfVideoMainViewController.h"
#include "toolbar/KLToolbarRecordButton.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Geometry.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>
#include <set>

namespace confuitest {
namespace toolbarviewtest {

std::string L(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The tags whose bits are set.
std::set<int> wantedTags(uint64_t state)
{
    std::set<int> out;
    for (int bit = 0; bit < 64; ++bit) {
        if (state & (uint64_t(1) << bit))
            out.insert(bit + 499);
    }
    return out;
}


TEST_F(ToolbarTest, TheReadyMeetingHasTheTableButtonsAlongTheBottomWithLeaveRightmost)
{
    readyMeeting();
    ASSERT_NE(view(), nullptr);
    // The toolbar is the controller's view, at the bottom of the main view.
    EXPECT_EQ(view()->superview(), main()->mainViewController()->view());
    EXPECT_FALSE(view()->isHidden());
    EXPECT_TRUE(ns::equalRects(view()->frame(), layout()->getToolbarViewResizingRect(window())) ||
                view()->frame().size.width > layout()->getToolbarViewResizingRect(window()).size.width);
    for (int tag : {500, 501, 503, 506, 507, 509, 525, 510, 511, 516, 521, 527, 518, 519, 531, 544, 526, 528, 529, 530,
                    520}) {
        SCOPED_TRACE(tag);
        ASSERT_NE(button(tag), nullptr);
    }
    EXPECT_NE(dynamic_cast<KLToolbarRecordButton*>(button(521)), nullptr);
    EXPECT_NE(dynamic_cast<KLToolbarButton*>(button(501)), nullptr);
    EXPECT_EQ(dynamic_cast<KLToolbarButton*>(button(503)), nullptr);
    // A participant's wanted buttons: audio and video with their arrows
    // (a camera is connected), invite, participants, share, chat, record and
    // Leave.
    EXPECT_EQ(wantedTags(view()->buttonState()), (std::set<int>{501, 503, 506, 507, 509, 525, 510, 516, 521, 520}));
    const auto titles = visibleLeftToRight();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), L("Mute"));
    EXPECT_EQ(titles.back(), L("Leave Meeting"));
    KLButton* leave = button(520);
    EXPECT_DOUBLE_EQ(leave->frame().origin.x + leave->frame().size.width, view()->bounds().size.width);
    // Every visible button lies inside the toolbar, none overlapping the next.
    double lastRight = -1;
    for (const auto& sub : view()->subviews()) {
        if (sub->isHidden())
            continue;
        EXPECT_GE(sub->frame().origin.x, 0);
        EXPECT_LE(sub->frame().origin.x + sub->frame().size.width, view()->bounds().size.width + 0.001);
        lastRight = std::max(lastRight, sub->frame().origin.x);
    }
    EXPECT_DOUBLE_EQ(lastRight, leave->frame().origin.x);
}

// Off at creation: the button never comes, even when the meeting allows it
// later.
class ToolbarAbsentButtonTest : public ToolbarTest {
protected:
    void checkAbsentForGood(int contextSlot, int tag)
    {
        core().setAnswer("IRnxConfContext", 0, contextSlot, 1);
        readyMeeting();
        EXPECT_EQ(button(tag), nullptr);
        core().setAnswer("IRnxConfContext", 0, contextSlot, 0);
        view()->updateAllButtons();
        EXPECT_EQ(button(tag), nullptr);
        EXPECT_FALSE(view()->isWanted(tag));
    }
};

TEST_F(ToolbarAbsentButtonTest, ChatOffAtCreationLeavesTheChatButtonOutForGood)
{
    checkAbsentForGood(80, 516);
    view()->showChatBadgeWithNumber(3);  // nothing to badge, nothing breaks
    view()->updateMoreButtonBackground();
}

TEST_F(ToolbarAbsentButtonTest, RecordingDisabledAtCreationLeavesTheRecordButtonOutForGood)
{
    checkAbsentForGood(94, 521);
}

TEST_F(ToolbarTest, WantedButtonsFollowTheRoleThroughTheFullRefresh)
{
    struct Case {
        const char* name;
        bool host;
        bool viewOnly;
        bool webinar;
        std::set<int> wanted;
    };
    const Case cases[] = {
        {"participant", false, false, false, {501, 503, 506, 507, 509, 525, 510, 516, 521, 520}},
        {"host: the share arrow", true, false, false, {501, 503, 506, 507, 509, 525, 510, 511, 516, 521, 520}},
        {"webinar panelist: Q&A, and More for its own items", false, false, true,
         {501, 503, 506, 507, 509, 525, 510, 516, 518, 521, 526, 520}},
        {"webinar attendee", false, true, true, {501, 503, 516, 518, 520}},
    };
    readyMeeting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, c.viewOnly ? 1 : 0);
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        view()->updateAllButtons();
        EXPECT_EQ(wantedTags(view()->buttonState()), c.wanted);
        // Nothing unwanted is on the strip.
        for (const auto& sub : view()->subviews()) {
            if (!sub->isHidden()) {
                EXPECT_TRUE(c.wanted.count(int(sub->tag()))) << "shown unwanted: " << sub->tag();
            }
        }
    }
}

TEST_F(ToolbarTest, AButtonThatDidNotFitPointsAtMoreAndWithMoreHiddenAtNothing)
{
    readyMeeting();
    KLButton* chat = button(516);
    ASSERT_TRUE(shown(516));
    const ns::Rect chatOnScreen = window()->convertRectToScreen(view()->convertRectToView(chat->frame(), nullptr));
    EXPECT_TRUE(ns::equalRects(view()->buttonFrameWithTag(516), chatOnScreen));
    // Chat hidden (wanted, did not fit) with More on the strip.
    chat->setHidden(true);
    button(526)->setHidden(false);
    const ns::Rect moreOnScreen =
        window()->convertRectToScreen(view()->convertRectToView(button(526)->frame(), nullptr));
    EXPECT_TRUE(ns::equalRects(view()->buttonFrameWithTag(516), moreOnScreen));
    button(526)->setHidden(true);
    EXPECT_TRUE(ns::equalRects(view()->buttonFrameWithTag(516), ns::Rect()));
    EXPECT_TRUE(ns::equalRects(view()->buttonFrameWithTag(999), ns::Rect()));
}

TEST_F(ToolbarTest, TheLeaveButtonsFarEdgesAndCornerBelongToTheToolbar)
{
    readyMeeting();
    KLButton* leave = button(520);
    const ns::Rect f = leave->frame();
    struct Case {
        const char* name;
        double dx;  // from the button's left edge
        double dy;  // from its top edge (the toolbar is flipped)
        bool reachesButton;
    };
    const Case cases[] = {
        {"centre", f.size.width / 2, f.size.height / 2, true},
        {"2 points inside the right edge", f.size.width - 2, f.size.height / 2, false},
        {"5 points inside the right edge", f.size.width - 5, f.size.height / 2, true},
        {"2 points above the bottom edge", f.size.width / 2, f.size.height - 2, false},
        {"in the 12-point corner", f.size.width - 10, f.size.height - 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ns::Point inToolbar(f.origin.x + c.dx, f.origin.y + c.dy);
        const ns::Point inSuperview = view()->convertPointToView(inToolbar, view()->superview());
        ns::View* hit = view()->hitTest(inSuperview);
        EXPECT_EQ(hit == leave, c.reachesButton);
        if (!c.reachesButton) {
            EXPECT_EQ(hit, view());
        }
    }
}

// Fitting with known widths: each button 60 points wide (cost 61, slot 61),
// the toolbar's width set directly.
class ToolbarFittingTest : public ToolbarTest {
protected:
    void setUpButtons(std::initializer_list<int> wanted)
    {
        uint64_t state = 0;
        for (const auto& sub : view()->subviews()) {
            sub->setFrameSize(ns::Size(60, sub->frame().size.height));
            sub->setHidden(true);
        }
        for (int tag : wanted) {
            state |= KXConfToolbarView::bitOfTag(tag);
            button(tag)->setHidden(false);
        }
        view()->setButtonState(state);
    }
    std::set<int> fitAt(double width)
    {
        view()->setFrameSize(ns::Size(width, view()->frame().size.height));
        view()->updateButtonState();
        view()->relayoutUIForNormal();
        std::set<int> out;
        for (const auto& sub : view()->subviews()) {
            if (!sub->isHidden())
                out.insert(int(sub->tag()));
        }
        return out;
    }
};

TEST_F(ToolbarFittingTest, WantedButtonsFitInPriorityOrderAndTheRestGoUnderMore)
{
    readyMeeting();
    // Left 501, 506; Leave; centre 510, 509, 525, 516 (priority order).
    // Fixed: 61 + 61 + 12 + 61 = 195; each centre button 61; More 60.
    // Total: 61 + 5 + 61 + 12 + 61 + 4 * 61 = 444.
    struct Case {
        const char* name;
        double width;
        std::set<int> visible;
    };
    const Case cases[] = {
        {"room for everything: More hidden", 444, {501, 506, 520, 510, 509, 525, 516}},
        {"one point short: the last in priority goes, More comes", 443, {501, 506, 520, 510, 509, 525, 526}},
        {"with More: the next narrower hides the next in priority", 378, {501, 506, 520, 510, 509, 526}},
        {"only the fixed group", 256, {501, 506, 520, 526}},
        {"not even the video button", 181, {501, 520, 526}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpButtons({501, 506, 520, 510, 509, 525, 516});
        EXPECT_EQ(fitAt(c.width), c.visible);
        // A wanted button that is hidden always has More to go to.
        for (int tag : {501, 506, 510, 509, 525, 516}) {
            if (!c.visible.count(tag)) {
                EXPECT_TRUE(c.visible.count(526)) << tag;
            }
        }
    }
}

TEST_F(ToolbarFittingTest, TheInterpretationButtonAndCaptionArrowCountInTheTotal)
{
    readyMeeting();
    // Without them the total would be 444 and More would stay hidden at 443
    // with one of them hidden: every visible element counts instead.
    struct Case {
        const char* name;
        std::initializer_list<int> wanted;
        int extra;
    };
    const Case cases[] = {{"interpretation", {501, 506, 520, 510, 509, 525, 516, 544}, 544},
                          {"caption arrow", {501, 506, 520, 510, 509, 525, 516, 529, 530}, 530}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpButtons(c.wanted);
        const float total = view()->getTotalWidthNeededForToolbar();
        const std::set<int> all = fitAt(total);
        EXPECT_TRUE(all.count(c.extra));
        EXPECT_FALSE(all.count(526));
        setUpButtons(c.wanted);
        const std::set<int> shortOne = fitAt(total - 1);
        EXPECT_TRUE(shortOne.count(526)) << "a wanted button went hidden with More hidden";
    }
}

TEST_F(ToolbarFittingTest, WebinarInviteAndRecordStayUnderMoreAndRaiseHandDoesNotStopNarrowerButtons)
{
    readyMeeting();
    // A webinar host: Invite and Record are never on the strip.
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    setUpButtons({501, 506, 520, 509, 521, 526});
    const std::set<int> webinar = fitAt(2000);
    EXPECT_FALSE(webinar.count(509));
    EXPECT_FALSE(webinar.count(521));
    EXPECT_TRUE(webinar.count(526));
    EXPECT_TRUE(view()->isWanted(509));
    // A view-only attendee with a wide Raise Hand: Q&A after it still fits.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    setUpButtons({501, 520, 528, 518});
    button(528)->setFrameSize(ns::Size(300, button(528)->frame().size.height));
    const std::set<int> attendee = fitAt(61 + 12 + 61 + 60 + 61 + 20);
    EXPECT_FALSE(attendee.count(528));
    EXPECT_TRUE(attendee.count(518));
}

TEST_F(ToolbarFittingTest, TheCentreGroupIsCentredBetweenTheLeftGroupAndLeave)
{
    readyMeeting();
    setUpButtons({501, 520, 510, 509});
    fitAt(600);
    // Left ends at 61; Leave starts at 540; centre width 122.
    EXPECT_DOUBLE_EQ(button(520)->frame().origin.x, 540);
    const double start = std::ceil((540 + 61 - 122) / 2.0);
    EXPECT_DOUBLE_EQ(button(509)->frame().origin.x, start);  // Invite comes first visually
    EXPECT_DOUBLE_EQ(button(510)->frame().origin.x, start + 61);
    EXPECT_DOUBLE_EQ(button(501)->frame().origin.x, 0);
}

TEST_F(ToolbarTest, ANarrowWindowLeavesTheToolbarAsWideAsItsMinimum)
{
    readyMeeting();
    const double minimum = view()->getMinWidthNeededForToolbar();
    ASSERT_GT(minimum, 100);
    // A toolbar rectangle narrower than the minimum: the view keeps it.
    window()->setFrame(ns::Rect(window()->frame().origin, ns::Size(650, 510)), false);
    toolbar()->relayoutUI();
    EXPECT_GE(view()->frame().size.width, view()->getMinWidthNeededForToolbar());
    EXPECT_GE(view()->frame().size.width, layout()->getToolbarViewResizingRect(window()).size.width);
}

TEST_F(ToolbarTest, MoreTurnsOrangeWhileUnreadChatWaitsUnderIt)
{
    readyMeeting();
    registry()->chatMgr()->setUnread(3);
    view()->updateMoreButtonBackground();
    EXPECT_EQ(button(526)->normalBackgroundColor(), nullptr);  // Chat is on the strip
    button(516)->setHidden(true);
    view()->updateMoreButtonBackground();
    ASSERT_NE(button(526)->normalBackgroundColor(), nullptr);
    EXPECT_EQ(button(526)->normalBackgroundColor()->hexString(), "#FF6E00");
    registry()->chatMgr()->setUnread(0);
    view()->updateMoreButtonBackground();
    EXPECT_EQ(button(526)->normalBackgroundColor(), nullptr);
}

} // namespace toolbarviewtest
} // namespace confuitest
