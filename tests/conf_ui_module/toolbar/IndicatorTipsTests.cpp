// Indicator tips (tags 1 to 9): their anchors per tag and per side, showing
// and removing them with their delays and clicks; queued notices without
// duplicates, at most five, stacked as tables; manual-close notices once per
// text.

#include "conf_ui_module/toolbar/ToolbarTipsFixture.h"

#include "frame/layout/KXConfLayoutMgr.h"

#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLUtil.h"

#include "ns/GraphicsContext.h"
#include "ns/Screen.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Tag = KXConfToolbarView::Tag;
using Tips = KXConfToolbarTipsMgr;

// Checks where indicator tips point and how long they live, and how queued and manual-close
// notices are listed. Tips are mostly bare windows from indicator(), told apart by tag, and the
// cannot-join tip also depends on the core answer set by audioInPhoneCall. Expected anchors are
// worked out from the live toolbar's button frames, so the tests need a ready meeting first.
class IndicatorTipsTest : public ToolbarTipsTest {
protected:
    // A bare indicator tip with the tag, pointing from the side.
    static ns::Ref<KLTipWindow> indicator(int tag, int side)
    {
        auto tip = ns::make<KLTipWindow>();
        // The zero point is only a start value; the manager sets the real anchor from the tag and
        // the side when the tip is shown or updated.
        tip->initWithView(ns::make<ns::View>(ns::Rect(0, 0, 80, 20)), ns::Point(), nullptr, side, 5);
        tip->setTag(tag);
        return tip;
    }
    // Computer audio diverted to a phone call: the cannot-join tips apply.
    void audioInPhoneCall(bool on) { core().setAnswer("IRnxConfContext", 0, 115, on ? 1 : 0); }
};

TEST_F(IndicatorTipsTest, EachTagPointsAtItsPlace)
{
    readyMeeting();
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // An empty rectangle stands for a tag that has nothing to point at, including 0 and 10, which
    // lie just outside the tags in use.
    struct Case {
        int tag;
        ns::Rect rect;
    };
    const Case cases[] = {
        {0, ns::Rect()},
        {1, ns::Rect()},  // the container has no live-stream item yet
        {2, buttonFrame(Tag::kTagParticipants)},
        {3, ns::Rect()},  // the join-audio window is not open
        {4, buttonFrame(Tag::kTagAudioMenu)},
        {5, toolbar()->audioOptionButtonFrame()},
        {6, ns::Rect()},  // no share toolbar
        {7, ns::Rect(visible.origin.x, visible.origin.y, visible.size.width, 0)},
        {8, buttonFrame(Tag::kTagAudio)},
        {9, buttonFrame(Tag::kTagInterpretation)},
        {10, ns::Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(tips()->getTipArrowBaseRectWithTag(c.tag), c.rect);
    }
    // Tags 4 and 5 therefore share one anchor, although their expected frames above are read in
    // different ways.
    EXPECT_EQ(buttonFrame(Tag::kTagAudioMenu), toolbar()->audioOptionButtonFrame());
    // With the toolbar hidden the audio-error tip points one toolbar lower.
    view()->setHidden(true);
    ns::Rect audio = buttonFrame(Tag::kTagAudio);
    // The y axis runs upwards, so taking off the toolbar's height moves the anchor down.
    audio.origin.y -= layout()->getToolBarViewHeight();
    EXPECT_EQ(tips()->getTipArrowBaseRectWithTag(8), audio);
    view()->setHidden(false);
}

TEST_F(IndicatorTipsTest, TheAnchorLiesOnTheEdgeTheSideNames)
{
    readyMeeting();
    const ns::Rect r = buttonFrame(Tag::kTagParticipants);
    // For a button at (100, 0) of 60 by 50 the middles are 130 and 25, so side 3 anchors at (130,
    // 50) and side 1 at (130, 0).
    const double midX = r.origin.x + r.size.width / 2, midY = r.origin.y + r.size.height / 2;
    struct Case {
        int side;
        ns::Point anchor;
    };
    // Sides 0, 4 and 5 use the left edge, 1, 10 and 11 the lower, 2, 6 and 7 the right, and 3, 8
    // and 9 the upper. Side 12 is outside the range and leaves the zero point.
    const Case cases[] = {
        {0, {r.origin.x, midY}}, {4, {r.origin.x, midY}}, {5, {r.origin.x, midY}},
        {1, {midX, r.origin.y}}, {10, {midX, r.origin.y}}, {11, {midX, r.origin.y}},
        {2, {r.origin.x + r.size.width, midY}}, {6, {r.origin.x + r.size.width, midY}},
        {7, {r.origin.x + r.size.width, midY}}, {3, {midX, r.origin.y + r.size.height}},
        {8, {midX, r.origin.y + r.size.height}}, {9, {midX, r.origin.y + r.size.height}},
        {12, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        auto tip = indicator(Tips::kIndicatorTipWaitingRoom, c.side);
        tips()->showIndicatorTip(tip, window(), 0);
        // The update is asked with tag 0 and not the tip's own tag, and the anchor must be right
        // after it.
        tips()->updateIndicatorTipWithTag(0);
        EXPECT_EQ(tip->point(), c.anchor);
        EXPECT_EQ(tip->parentWindow(), window());
        // Each pass uses the same tag, so the tip is removed before the next side is tried. The
        // test's own reference keeps the window alive for the two checks that follow.
        tips()->removeIndicatorTipWithTag(Tips::kIndicatorTipWaitingRoom);
        EXPECT_FALSE(onScreen(tip.get()));
        // A removed tip must be detached from the meeting window as well as hidden.
        EXPECT_EQ(tip->parentWindow(), nullptr);
    }
    EXPECT_EQ(tips()->indicatorTipCount(), 0u);
}

TEST_F(IndicatorTipsTest, ShowingTheSameTipAgainRestartsItsDelayButTheCannotJoinTipDoesNot)
{
    readyMeeting();
    auto tip = indicator(Tips::kIndicatorTipWaitingRoom, 3);
    tips()->showIndicatorTip(tip, window(), 30);
    runFor(20);
    // This happens at 20 s, so the tip is now due at 50 s and no longer at 30 s.
    tips()->showIndicatorTip(tip, window(), 30);
    EXPECT_EQ(tips()->indicatorTipCount(), 1u);
    runFor(20);
    // The time is 40 s: past the first deadline, before the second.
    EXPECT_EQ(tips()->getIndicatorTipWithTag(2), tip.get()) << "the first 30 s were cancelled";
    // At 50.1 s the restarted delay has run out.
    runFor(10.1);
    EXPECT_EQ(tips()->getIndicatorTipWithTag(2), nullptr);
    EXPECT_FALSE(onScreen(tip.get()));

    // The cannot-join tip: only while the call holds the audio.
    tips()->showCannotJoinAudioTipInToolBar();
    // Nothing holds the audio yet, so the request shows no tip.
    EXPECT_EQ(tips()->getIndicatorTipWithTag(5), nullptr);
    audioInPhoneCall(true);
    tips()->showCannotJoinAudioTipInToolBar();
    // The pointer is kept so that a later request can be seen to return the very same window.
    KLTipWindow* cannot = tips()->getIndicatorTipWithTag(5);
    ASSERT_NE(cannot, nullptr);
    EXPECT_TRUE(onScreen(cannot));
    // Side 9 is one of the upper-edge sides, so the tip stands above the audio option button.
    EXPECT_EQ(cannot->side(), 9);
    EXPECT_EQ(cannot->arrowMargin(), 20);
    EXPECT_EQ(cannot->viewMargin(), 20);
    // The tip points into the toolbar, so the toolbar has to be visible with it.
    EXPECT_FALSE(toolbar()->isToolbarHidden());
    auto* content = dynamic_cast<KLDialogTipView*>(cannot->tipContentView());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->attributedContent()->string(), Tips::kCannotJoinAudioTip);
    EXPECT_TRUE(tips()->isTipWindowExist()) << "the toolbar stays while it points at it";
    runFor(20);
    tips()->showCannotJoinAudioTipInToolBar();
    EXPECT_EQ(tips()->getIndicatorTipWithTag(5), cannot) << "re-anchored, not rebuilt";
    runFor(10.1);
    // Asking again at 20 s did not move the end: the check is at 30.1 s, where a restarted delay
    // would have kept the tip until 50 s.
    EXPECT_EQ(tips()->getIndicatorTipWithTag(5), nullptr) << "still gone 30 s after it first showed";
    // The call ends: a new request takes any tip away.
    tips()->showCannotJoinAudioTipInToolBar();
    audioInPhoneCall(false);
    tips()->showCannotJoinAudioTipInToolBar();
    EXPECT_EQ(tips()->getIndicatorTipWithTag(5), nullptr);
}

TEST_F(IndicatorTipsTest, ClicksHideTheirTipsAndHideAllTakesTheToolbarOnes)
{
    readyMeeting();
    for (int tag : {1, 2, 4, 8})
        tips()->showIndicatorTip(indicator(tag, 3), window(), 0);
    audioInPhoneCall(true);
    tips()->showCannotJoinAudioTipInToolBar();
    tips()->showAvailableInterpretLanguageTip("English and French are available");
    KLTipWindow* languages = tips()->getIndicatorTipWithTag(9);
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->side(), 3);
    EXPECT_EQ(languages->arrowMargin(), 50);
    // Side 3 means the middle of the button's upper edge.
    EXPECT_EQ(languages->point(), topMiddle(Tag::kTagInterpretation));
    tips()->showTempUnmuteTip();
    // Four tips from the loop, with tags 1, 2, 4 and 8, plus 5 for the audio, 9 for the languages
    // and 7 for the temporary unmute.
    EXPECT_EQ(tips()->indicatorTipCount(), 7u);

    // Clicks: 2, 7 and 8 stay; 4 goes (the device choice counts as made).
    for (int tag : {2, 7, 8})
        tips()->tipWindowShouldCloseWithWindow(tips()->getIndicatorTipWithTag(tag));
    EXPECT_EQ(tips()->indicatorTipCount(), 7u);
    tips()->tipWindowShouldCloseWithWindow(tips()->getIndicatorTipWithTag(4));
    EXPECT_EQ(tips()->getIndicatorTipWithTag(4), nullptr);
    // hideAllTips takes 1, 2, 5 and 9; the others stay.
    tips()->hideAllTips();
    std::vector<int> left;
    // Scanning every tag shows which tips are left and not just how many: after tag 4 went there
    // were six, and hideAllTips takes four of them.
    for (int tag = 1; tag <= 9; ++tag) {
        if (tips()->getIndicatorTipWithTag(tag))
            left.push_back(tag);
    }
    EXPECT_EQ(left, (std::vector<int>{7, 8}));
    // Unlike hideAllTips, this also takes the tips that don't belong to the toolbar, here 7 and 8.
    tips()->removeAllIndicatorTip();
    EXPECT_EQ(tips()->indicatorTipCount(), 0u);
}

TEST_F(IndicatorTipsTest, TheTemporarilyUnmutedTipSitsAboveTheBottomOfTheScreen)
{
    readyMeeting();
    // The answer is set before the tip is shown, since the tip draws a picture that depends on it.
    core().setAnswer("IRnxAudioAPI", 0, 10, 6);
    tips()->showTempUnmuteTip();
    KLTipWindow* tip = tips()->getIndicatorTipWithTag(7);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(onScreen(tip));
    // This tip stands on the screen by itself, so it has no parent window and needs its own level.
    EXPECT_EQ(tip->parentWindow(), nullptr);
    EXPECT_EQ(tip->level(), KLUtil::getPopUpWindowLevel());
    const ns::Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // The 150 point square is centred sideways, 20 points above the lower edge: a visible frame
    // 1440 wide from x = 0 gives x = 720 - 75 = 645.
    EXPECT_EQ(tip->frame(), ns::Rect(visible.origin.x + visible.size.width / 2 - 75, visible.origin.y + 20, 150, 150));
    // The tip is not tied to the toolbar, so it does not count as a reason to keep the toolbar
    // showing.
    EXPECT_FALSE(tips()->isTipWindowExist());
    // It draws the level's picture and the text.
    auto context = ns::GraphicsContext::create(tip->tipContentView()->bounds().size, false);
    {
        ns::GraphicsContext::Scope scope(context);
        tip->tipContentView()->display();
    }
    EXPECT_FALSE(context->opsOfKind(ns::DrawOp::Kind::Image).empty());
    EXPECT_FALSE(context->opsOfKind(ns::DrawOp::Kind::Text).empty());
    // Shown again it stays one window.
    tips()->showTempUnmuteTip();
    EXPECT_EQ(tips()->getIndicatorTipWithTag(7), tip);
    EXPECT_EQ(tips()->indicatorTipCount(), 1u);
    tips()->hideTempUnmuteTip();
    EXPECT_EQ(tips()->indicatorTipCount(), 0u);
}

TEST_F(IndicatorTipsTest, LosingTheHostRoleTakesTheWaitingRoomTip)
{
    readyMeeting();
    tips()->showIndicatorTip(indicator(2, 3), window(), 0);
    conf().user(kMe)->set(37, 1);
    // The call alone must not remove the tip: the user's present role is looked at, and here it is
    // still host.
    tips()->loseHostOrCoHost();
    EXPECT_NE(tips()->getIndicatorTipWithTag(2), nullptr) << "still host";
    conf().user(kMe)->set(37, 0);
    tips()->loseHostOrCoHost();
    EXPECT_EQ(tips()->getIndicatorTipWithTag(2), nullptr);
}

// --- Queued notices ---------------------------------------------------------------------------------------

TEST_F(IndicatorTipsTest, AWaitingNoticeIsNotQueuedTwiceAndAtMostFiveRun)
{
    readyMeeting();
    // A to E take the five places, F waits, the second F is dropped because an equal text is
    // waiting, and G waits behind it.
    for (const char* text : {"A", "B", "C", "D", "E", "F", "F", "G"})
        tips()->showWithTip(text, nullptr, nullptr);
    EXPECT_EQ(notices(), (std::vector<std::string>{"A", "B", "C", "D", "E", "waiting: F", "waiting: G"}));
    // A text already running may queue again: only the waiting ones are
    // compared.
    tips()->showWithTip("A", nullptr, nullptr);
    EXPECT_EQ(tips()->queuedTips(), (std::vector<std::string>{"F", "G", "A"}));
    // Closing by text takes the running one and starts the next; a waiting
    // one just leaves the queue.
    tips()->closeTipWithString("C");
    tips()->closeTipWithString("G");
    EXPECT_EQ(notices(), (std::vector<std::string>{"A", "B", "D", "E", "F", "waiting: A"}));
    tips()->closeAllAutoCloseTip();
    // The queue is emptied too; otherwise A would have moved into one of the freed places.
    EXPECT_TRUE(notices().empty());
}

// Each notice counts with its height plus 20, the last one included. For 40, 40 and 60 that is
// 200, so the newest starts at (900 - 200) / 2 = 350, the next at 350 + 60 + 20 = 430 and the
// oldest at 430 + 40 + 20 = 490. A single one of 80 starts at (900 - 100) / 2 = 400, which is 10
// below the true middle.
TEST_F(IndicatorTipsTest, RunningNoticesStackCentredTwentyApartNewestLowest)
{
    readyMeeting();
    struct Case {
        std::vector<double> heights;  // oldest first
        std::vector<double> ys;       // oldest first
    };
    // The screen's frame starts at y = 0 and is 900 high.
    const Case cases[] = {
        {{40, 40, 60}, {490, 430, 350}},
        {{80}, {400}},
        {{80, 80, 80, 80, 80}, {600, 500, 400, 300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heights.size());
        // Notices of the former case would take places and change the stack.
        tips()->closeAllAutoCloseTip();
        for (size_t i = 0; i < c.heights.size(); ++i)
            tips()->showWithTip("Notice " + std::to_string(i), nullptr, nullptr);
        const auto& running = tips()->runningTips();
        ASSERT_EQ(running.size(), c.heights.size());
        for (size_t i = 0; i < running.size(); ++i) {
            // Short texts all give the same height, so the heights are forced here. Only the
            // height changes, which leaves x for the check below.
            const ns::Rect f = running[i]->window()->frame();
            running[i]->window()->setFrame(ns::Rect(f.origin.x, f.origin.y, f.size.width, c.heights[i]), false);
        }
        // The frames were changed behind the manager's back, so the layout has to be asked for.
        tips()->layoutRunningTipWindowInScreen(ns::Screen::mainScreen().get());
        for (size_t i = 0; i < running.size(); ++i) {
            EXPECT_EQ(running[i]->window()->frame().origin.y, c.ys[i]) << i;
            EXPECT_EQ(running[i]->window()->frame().origin.x, 320) << "sideways they stay";
        }
    }
}

// --- Manual-close notices ------------------------------------------------------------------------------------

TEST_F(IndicatorTipsTest, AManualCloseTextShowsOnceAndTheSeventhReusesTheFirst)
{
    readyMeeting();
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    EXPECT_EQ(tips()->manualCloseTips().size(), 1u);
    EXPECT_TRUE(notices().empty()) << "the visible one stands for both";
    for (int i = 2; i <= 6; ++i)
        tips()->showManualCloseTip("Warning " + std::to_string(i), nullptr, nullptr);
    // "Low memory" and Warning 2 to Warning 6 make six, the most the list holds.
    ASSERT_EQ(tips()->manualCloseTips().size(), 6u);
    tips()->showManualCloseTip("Warning 7", nullptr, nullptr);
    ASSERT_EQ(tips()->manualCloseTips().size(), 6u);
    // All six are still visible, so no closed banner is free and the oldest, at the front of the
    // list, is given the new text.
    EXPECT_EQ(textOf(*tips()->manualCloseTips()[0]), "Warning 7");
    tips()->closeAllManualCloseTip();
    for (const auto& banner : tips()->manualCloseTips())
        EXPECT_FALSE(onScreen(banner->window()));
    // Closing hides the banners but leaves them in the list, so a later text can take one over.
    EXPECT_EQ(tips()->manualCloseTips().size(), 6u) << "kept for reuse";
}

TEST_F(IndicatorTipsTest, ManualCloseTextsAreMatchedWholeAndForgottenWithTheMeeting)
{
    readyMeeting();
    // The longer text goes first because it contains the second one; matching by part would take
    // "Low memory" for already shown.
    tips()->showManualCloseTip("Low memory may affect your audio", nullptr, nullptr);
    // A shorter text inside an earlier one is a text of its own.
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    ASSERT_EQ(tips()->manualCloseTips().size(), 2u);
    EXPECT_EQ(textOf(*tips()->manualCloseTips()[1]), "Low memory");
    EXPECT_TRUE(onScreen(tips()->manualCloseTips()[1]->window()));
    EXPECT_TRUE(notices().empty());
    // Closed by the user, the same text comes back self-closing.
    tips()->closeAllManualCloseTip();
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    // The text is still remembered after its banner closed, so it goes to the notices and not to a
    // manual-close banner.
    EXPECT_EQ(notices(), (std::vector<std::string>{"Low memory"}));
    // The meeting's end forgets them.
    tips()->cleanup();
    tips()->showManualCloseTip("Low memory", nullptr, nullptr);
    ASSERT_EQ(tips()->manualCloseTips().size(), 1u);
    EXPECT_TRUE(onScreen(tips()->manualCloseTips()[0]->window()));
    tips()->cleanup();
}

} // namespace
} // namespace confuitest
