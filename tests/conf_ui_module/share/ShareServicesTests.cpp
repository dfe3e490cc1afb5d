// What the toolbar and menus use of screen sharing, through the simulated
// core: the meeting's sharing rights, the share setting type, whether my
// own windows are shared, the selection and settings windows, the user's
// stop and the floating share controls.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KXConfHelper.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "share/KLShareSettingWnd.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXShareSelectWindowController.h"
#include "toolbar/KLShortcuts.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Scripts the simulated core's answers by interface name and slot number, calls the share manager
// or a controller behind it, and checks the value returned, the windows on screen or the calls the
// core recorded. SetUp starts a meeting and fails fatally when there is no share manager, so the
// bodies use share() without checking it. Answers and recorded calls last for a whole test, which
// is why the tables script what they depend on in each row and empty the recorder before looking
// at calls. withoutShareApi and withoutContext take a whole interface away, so they come last or
// are undone by clearAnswers. TearDown resets the spoken strings, which are static and would
// otherwise reach the next test.
class ShareServicesTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(share(), nullptr);
    }
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        MeetingUITest::TearDown();
    }

    KLShareMgr* share() const { return registry()->shareMgr(); }
    void setSending(bool sending) { core().setAnswer("IRnxShareAPI", 0, 5, sending ? 2 : 0); }
    // The meeting core hands out no share interface / no conference context.
    void withoutShareApi() { core().setAnswer("IRnxConfMgrAPI", 0, 79, false); }
    void withoutContext() { core().setAnswer("IRnxConfMgrAPI", 0, 101, false); }
    // Returns the first argument of each recorded call to slot 3, in call order. An empty result
    // means that no setting type was set since the recorder was last cleared.
    std::vector<int64_t> settingTypesSet() const
    {
        std::vector<int64_t> types;
        // The cast lets this const helper reach core(); the recorder is only read.
        for (const auto& call : const_cast<ShareServicesTest*>(this)->core().recorder().callsTo("IRnxShareAPI", 0, 3))
            types.push_back(call.arguments.at(0).toInt64());
        return types;
    }
};

// Each row is asked three times: with its slot at 0, at 1, and with the conference context gone. A
// query wired to another row's slot would miss the 1 and fail.
TEST_F(ShareServicesTest, SharingRightsAreTheConferenceContextsAndNoWithoutIt)
{
    struct Case {
        int slot;
        std::function<bool(KLShareMgr&)> query;
    };
    const Case cases[] = {
        {184, [](KLShareMgr& s) { return s.isScreenShareDisabled(); }},
        {185, [](KLShareMgr& s) { return s.isMultiShareDisabled(); }},
        {186, [](KLShareMgr& s) { return s.isSharSettingTypeLocked(); }},
        {258, [](KLShareMgr& s) { return s.canShareCamera(); }},
        {259, [](KLShareMgr& s) { return s.canShareFrame(); }},
        {260, [](KLShareMgr& s) { return s.canShareComputerAudioOnly(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Undoes withoutContext from the row before; without this the query could not turn true
        // again.
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, c.slot, 0);
        EXPECT_FALSE(c.query(*share()));
        core().setAnswer("IRnxConfContext", 0, c.slot, 1);
        EXPECT_TRUE(c.query(*share()));
        // The slot still answers 1 here, so the false that follows can only come from the missing
        // context.
        withoutContext();
        EXPECT_FALSE(c.query(*share()));
    }
}

// The question appears when the type moves away from 3 while two shares run. In the first row one
// other share plus mine makes two, so asking for 0 sets nothing yet; drop either share and 0 is
// set at once.
TEST_F(ShareServicesTest, TheSettingTypeIsTheCoresAndLeavingMultiShareWithTwoSharesWaitsForConfirmation)
{
    core().setAnswer("IRnxShareAPI", 0, 4, 3);
    EXPECT_EQ(share()->getShareSettingType(), 3);
    struct Case {
        const char* name;
        int current;
        bool othersShare;
        bool sending;
        int wanted;
        bool setAtOnce;
    };
    const Case cases[] = {
        {"multi-share, one other share and mine: two would stop", 3, true, true, 0, false},
        {"multi-share, one other share only", 3, true, false, 0, true},
        {"multi-share, only mine", 3, false, true, 0, true},
        {"staying in multi-share", 3, true, true, 3, true},
        {"not in multi-share", 2, true, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied in each row, so that settingTypesSet reports this row's calls alone.
        core().recorder().clear();
        core().setAnswer("IRnxShareAPI", 0, 4, c.current);
        core().setAnswer("IRnxShareAPI", 0, 20, c.othersShare ? 1 : 0);
        setSending(c.sending);
        // The first row leaves its question open. It has to go before the next call, or the check
        // for a null alert would see the old one.
        registry()->alertManager()->closeMulti2SingleShareAlert();
        share()->checkAndSetShareSettingType(c.wanted);
        EXPECT_EQ(settingTypesSet(), c.setAtOnce ? std::vector<int64_t>{c.wanted} : std::vector<int64_t>{});
        // The alert and the setting exclude each other: a row either sets the type or leaves a
        // question, never both.
        EXPECT_EQ(registry()->alertManager()->multi2SingleShareAlert() != nullptr, !c.setAtOnce);
    }
    // Slot 4 still answers 2 from the last row, so the 0 read next is the fallback for a missing
    // share interface. Setting a type is then dropped without any call.
    withoutShareApi();
    EXPECT_EQ(share()->getShareSettingType(), 0);
    core().recorder().clear();
    share()->checkAndSetShareSettingType(2);
    EXPECT_TRUE(settingTypesSet().empty());
}

// Covers what follows the question: No leaves the type alone, Yes sets the type that was asked
// for, and a newer request takes the place of the pending one.
TEST_F(ShareServicesTest, LeavingMultiShareIsConfirmedByYesAndKeptByNo)
{
    KXAlertManager* alerts = registry()->alertManager();
    auto ask = [&] {
        core().setAnswer("IRnxShareAPI", 0, 4, 3);
        // Two shares by others are enough to bring up the question; my own send state is not
        // scripted in this test.
        core().setAnswer("IRnxShareAPI", 0, 20, 2);
        share()->checkAndSetShareSettingType(0);
        return alerts->multi2SingleShareAlert();
    };
    KXAlert* confirm = ask();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isVisible());
    EXPECT_EQ(confirm->title(), KXBundleHelper::localizedString(KXAlertManager::kMulti2SingleShareTitle));
    EXPECT_EQ(confirm->alertContent(), KXBundleHelper::localizedString(KXAlertManager::kMulti2SingleShareText));
    // Cleared after the question is up, so that the next check sees what the No button does and
    // nothing earlier.
    core().recorder().clear();
    confirm->buttonWithTag(KXAlert::kSecondButtonTag)->performClick();
    EXPECT_TRUE(settingTypesSet().empty());
    EXPECT_FALSE(confirm->isVisible());

    confirm = ask();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->buttonWithTag(KXAlert::kFirstButtonTag)->title(), KXBundleHelper::localizedString("Yes"));
    confirm->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    // The recorder was last emptied before the No click, so the single 0 also shows that neither
    // No nor asking again set a type.
    EXPECT_EQ(settingTypesSet(), std::vector<int64_t>{0});
    // A second change replaces the question: the latest type is set.
    ask();
    share()->checkAndSetShareSettingType(1);
    core().recorder().clear();
    // The alert is fetched again from the manager, because the pointer kept in confirm belongs to
    // an earlier question. The 1 from the newer request is set, and the pending 0 is dropped.
    alerts->multi2SingleShareAlert()->buttonWithTag(KXAlert::kFirstButtonTag)->performClick();
    EXPECT_EQ(settingTypesSet(), std::vector<int64_t>{1});
}

// The first row meets all five conditions: not a direct-share client, sending, sharing type 2,
// allowed by the meeting and chosen by the user. Each later row breaks exactly one of them, so a
// failing row names the condition that was lost.
TEST_F(ShareServicesTest, MyOwnWindowsAreSharedOnlyInADesktopShareTheMeetingAllows)
{
    struct Case {
        const char* name;
        bool direct;
        bool sending;
        int type;
        bool allowed;
        bool choice;
        bool answer;
    };
    const Case cases[] = {
        {"desktop share, allowed, chosen", false, true, 2, true, true, true},
        {"not chosen", false, true, 2, true, false, false},
        {"not allowed by the meeting", false, true, 2, false, true, false},
        {"one window shared", false, true, 1, true, true, false},
        {"not sending", false, false, 2, true, true, false},
        {"direct-share client", true, true, 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shareOwnWindows(c.choice);
        core().setAnswer("IRnxConfContext", 0, 210, c.allowed ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 160, c.direct ? 1 : 0);
        registry()->sharingSendingController()->setSharingType(c.type);
        setSending(c.sending);
        EXPECT_EQ(share()->isEnableShareKeloWindows(), c.answer);
    }
    // The last row leaves the choice on, so it is switched off before the test ends.
    shareOwnWindows(false);
}

// Refusal has two sources: slot 184 disables sharing for everybody, and setting type 1 keeps it to
// the host. The last row sets both against a non-host and the window still opens, because slot 160
// marks a direct-share client.
TEST_F(ShareServicesTest, TheSelectionWindowOpensUnlessSharingIsRefused)
{
    // Asking creates nothing.
    EXPECT_FALSE(share()->isSelectShareWindowShowing());
    struct Case {
        const char* name;
        bool direct;
        bool disabled;
        bool hostOnly;
        bool host;
        bool opens;
    };
    const Case cases[] = {
        {"allowed", false, false, false, false, true},
        {"screen sharing disabled", false, true, false, false, false},
        {"only the host may share, I am not", false, false, true, false, false},
        {"only the host may share, I am", false, false, true, true, true},
        {"a direct-share client skips the checks", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().clearAnswers();
        core().setAnswer("IRnxConfContext", 0, 160, c.direct ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 184, c.disabled ? 1 : 0);
        core().setAnswer("IRnxShareAPI", 0, 4, c.hostOnly ? 1 : 0);
        std::string roleError;
        // The role is fired in each row, as host or none, so no row depends on the role the row
        // before left behind.
        ASSERT_TRUE(core().fireEvent("role", {"1", c.host ? "host" : "none"}, roleError)) << roleError;
        share()->showSelectShareWindow();
        EXPECT_EQ(share()->isSelectShareWindowShowing(), c.opens);
        // Also called in the rows where nothing opened: closing must work without a window, and
        // the next row must start with none showing.
        share()->closeSelectShareWindow();
        EXPECT_FALSE(share()->isSelectShareWindowShowing());
    }
}

TEST_F(ShareServicesTest, TheSettingsWindowIsMadeOnFirstShowAndOnlyHiddenByClose)
{
    EXPECT_EQ(share()->shareSettingWindow(), nullptr);
    // Closing before the first show has no window to act on and must not get in the way of the
    // show that follows.
    share()->closeShareSettingWindow();
    share()->showShareSettingWindow();
    KLShareSettingWnd* window = share()->shareSettingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(share()->isShareSettingWindowShowing());
    share()->closeShareSettingWindow();
    EXPECT_FALSE(share()->isShareSettingWindowShowing());
    share()->showShareSettingWindow();
    // The same pointer comes back, so close keeps the window object and callers may go on holding
    // it between shows.
    EXPECT_EQ(share()->shareSettingWindow(), window);
    EXPECT_TRUE(window->isVisible());
}

// Two records of sending are set against each other: the controller's own state and the core's
// answer. Stopping goes by the core, so the first stopShare changes nothing although the
// controller believes it is sending.
TEST_F(ShareServicesTest, StopShareStopsOnlyASendingShareAndSaysSo)
{
    auto sending = ns::protect(registry()->sharingSendingController());
    sending->setUIState(KXConfSendingSharingController::kStartRequested);
    share()->stopShare();
    EXPECT_TRUE(sending->isSendingSharing()) << "the core says I send nothing";
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    setSending(true);
    KLClosedCaptionMgr* captions = registry()->closedCaptionMgr();
    ASSERT_NE(captions, nullptr);
    // An open caption options window is put up first to show that a real stop closes it as well.
    captions->showCCOptionWindow(ns::Rect(500, 10, 40, 40));
    ASSERT_TRUE(captions->getCCOptionWindowVisible());
    share()->stopShare();
    EXPECT_FALSE(captions->getCCOptionWindowVisible());
    EXPECT_EQ(sending->sharingSendStatus(), KXConfSendingSharingController::kStopRequested);
    // Exactly one string after two calls: the refused stop was silent and the real one spoke once.
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"You have stopped screen share"});
}

// Esc is registered in one situation only, when the controls are hidden while my share still runs.
// Showing them again takes the shortcut back, and so does the end of the share.
TEST_F(ShareServicesTest, TheFloatingToolbarShowsAndHidesWithEscOnlyWhileHidden)
{
    KLFitMgr* fit = share()->getFitMgr();
    ASSERT_NE(fit, nullptr);
    KLShortcuts* shortcuts = registry()->shortCutsMgr();
    ASSERT_NE(shortcuts, nullptr);
    EXPECT_FALSE(fit->isToolbarShowing());
    // My share runs and the meeting window stepped aside for it.
    setSending(true);
    if (auto meetingWindow = ns::protect(KXConfUIMgr::sharedMainWindow()))
        meetingWindow->orderOut();
    struct Step {
        const char* name;
        std::function<void()> act;
        bool toolbarShown;
        bool escRegistered;
    };
    const Step steps[] = {
        {"shown by the share manager", [this] { share()->showFitBar(); }, true, false},
        {"hidden with the status window", [fit] { fit->hideFitWindow(); }, false, true},
        {"shown with the status window", [fit] { fit->showFitWindow(); }, true, false},
        {"kept while my share runs", [this] { share()->hideFitBar(); }, true, false},
        {"closed once my share ended",
         [this] {
             setSending(false);
             share()->hideFitBar();
         },
         false, false},
        {"not shown without a share", [this] { share()->showFitBar(); }, false, false},
    };
    // The steps build on each other and must keep their order; the fourth, for instance, expects
    // the toolbar that the third one showed.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(fit->isToolbarShowing(), step.toolbarShown);
        EXPECT_EQ(shortcuts->isEscHKForFitWindowsRegistered(), step.escRegistered);
    }
    EXPECT_EQ(fit->toolbarWindow()->level(), ns::WindowLevel::Floating);
    fit->hideFitWindow();
    // After cleanUp neither the shortcut nor the toolbar may remain, whatever the hide just before
    // it left.
    fit->cleanUp();
    EXPECT_FALSE(shortcuts->isEscHKForFitWindowsRegistered());
    EXPECT_FALSE(fit->isToolbarShowing());
}

// The answer is a pair, the paused flag and the reason. Only the low byte of the reason is kept:
// 0x103 is 259, and 259 - 256 leaves 3.
TEST_F(ShareServicesTest, MyShareIsPausedAsTheCoreSays)
{
    KLFitMgr* fit = share()->getFitMgr();
    // The core's answer decides; the reason's low byte comes along.
    struct Case {
        const char* name;
        ns::Value answer;
        bool paused;
        uint8_t reason;
    };
    const Case cases[] = {
        {"no answer", ns::Value(), false, 0},
        {"paused by me", ns::Value(ns::Array{1, 1}), true, 1},
        {"paused without a reason", ns::Value(ns::Array{1, 0}), true, 0},
        {"a reason wider than a byte", ns::Value(ns::Array{1, 0x103}), true, 3},
        {"not paused", ns::Value(ns::Array{0, 1}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxShareAPI", 0, 56, c.answer);
        // Starts at a value no row expects, so a 0 afterwards proves that the reason was written.
        // In the last row the core gives reason 1, but it is reported as 0 because the share is
        // not paused.
        uint8_t reason = 0xEE;
        EXPECT_EQ(fit->isSendingSharePaused(&reason), c.paused);
        EXPECT_EQ(reason, c.reason);
    }
    core().setAnswer("IRnxShareAPI", 0, 56, ns::Value(ns::Array{1, 1}));
    withoutShareApi();
    uint8_t untouched = 0xEE;
    EXPECT_FALSE(fit->isSendingSharePaused(&untouched));
    // Without the share interface the reason is not written at all, unlike the row with no answer,
    // which writes 0. A caller has to initialise it.
    EXPECT_EQ(untouched, 0xEE);
}

TEST_F(ShareServicesTest, TheRemoteControlManagerIsTheMeetingWindowsReceivedShareAreas)
{
    ASSERT_NE(main()->sharingViewController(), nullptr);
    EXPECT_NE(share()->getRemoteControlMgr(), nullptr);
    EXPECT_EQ(share()->getRemoteControlMgr(), main()->sharingViewController()->remoteControlMgr());
    // Holds a reference while the window lets go of the controller, so that the same one can be
    // put back at the end.
    auto sharing = ns::protect(main()->sharingViewController());
    main()->setSharingViewController(nullptr);
    EXPECT_EQ(share()->getRemoteControlMgr(), nullptr);
    main()->setSharingViewController(sharing);
}

// Slot 54 is the pause call and slot 55 the resume call; each must reach the core once.
TEST_F(ShareServicesTest, PausingAndResumingMyShareGoToTheCore)
{
    auto sending = ns::protect(registry()->sharingSendingController());
    sending->pauseShare();
    EXPECT_TRUE(sending->isSharingPaused());
    sending->resumeShare();
    EXPECT_FALSE(sending->isSharingPaused());
    EXPECT_EQ(core().recorder().count("IRnxShareAPI", 0, 54), 1u);
    EXPECT_EQ(core().recorder().count("IRnxShareAPI", 0, 55), 1u);
    withoutShareApi();
    sending->pauseShare();
    // With the interface gone the controller must not claim to be paused, since the core was never
    // told. The recorder is not cleared, so the count staying at 1 shows that no second call went
    // out.
    EXPECT_FALSE(sending->isSharingPaused());
    EXPECT_EQ(core().recorder().count("IRnxShareAPI", 0, 54), 1u);
}

TEST_F(ShareServicesTest, TheFloatingWindowsAnswerTheSharedTouchBarAndTheirStatusMenuIsClosed)
{
    for (bool available : {false, true}) {
        SCOPED_TRACE(available);
        SetTouchBarAvailableForTesting(available);
        // The touch bar is shared and keeps its count across both passes, so the difference is
        // checked: two windows give 2 with a bar available and 0 without.
        const uint64_t updates = KXConfMainTouchBar::sharedMainTouchBar()->updateCount();
        auto toolbar = ns::make<KLFitToolbarWindow>();
        auto status = ns::make<KLFitStatusWindow>(ns::Rect(0, 0, 200, 40));
        tb::TouchBar* expected = available ? KXConfMainTouchBar::sharedMainTouchBar() : nullptr;
        // Each window that takes the bar has it refreshed.
        EXPECT_EQ(KXConfMainTouchBar::sharedMainTouchBar()->updateCount() - updates, available ? 2u : 0u);
        EXPECT_EQ(toolbar->touchBar(), expected);
        EXPECT_EQ(status->touchBar(), expected);
        ASSERT_NE(status->statusView(), nullptr);
        EXPECT_EQ(status->statusView()->frame().size, ns::Size(200, 40));
        EXPECT_FALSE(status->statusView()->isMenuShowing());
    }
    // The switch is set through a free function and outlives the windows, so it is put back to
    // off.
    SetTouchBarAvailableForTesting(false);

    // The bars registered for the meeting window are the share bars.
    KLFitBarMgr* bars = registry()->fitbarMgr();
    ASSERT_NE(bars, nullptr);
    auto viewingBarsOfWindow = [&] {
        // Kept in a local so that begin and end belong to the same vector.
        const std::vector<KLFitBar*> all = bars->fitBarArray();
        return std::count_if(all.begin(), all.end(),
                             [&](KLFitBar* bar) { return bar->parentWindow() == window() && bar->type() == 2; });
    };
    // Counts are compared with those before the call, because the meeting may already have
    // registered bars of its own.
    const size_t before = bars->fitBarArray().size();
    const auto viewingBefore = viewingBarsOfWindow();
    bars->addViewingFitBar(window(), 2);
    ASSERT_EQ(bars->fitBarArray().size(), before + 1);
    EXPECT_EQ(viewingBarsOfWindow(), viewingBefore + 1);
}

} // namespace
} // namespace confuitest
