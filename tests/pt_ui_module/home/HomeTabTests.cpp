// The Home tab as the signed-in user meets it in the main window, against
// the simulated core: the buttons' faces by call status, the labels and
// arrows, the grid and the horizontal layout, the edition's adjustment,
// where each action leads, the new-version banner, the Touch Bar, and that
// compressing and expanding leaves nothing registered behind.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIApi.h"
#include "home/KLH323CallViewController.h"
#include "frame/KXLoader.h"
#include "home/KLBackgroundImageView.h"
#include "home/KLHomeButton.h"
#include "home/KLHomeMgr.h"
#include "home/KLHomeView.h"
#include "home/KLMettingPreferenceMenu.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenPreferenceMenu.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/widgets/KLAccessibilityButtonCell.h"
#include "main_window/widgets/KLCustomBorderView.h"
#include "schedule/KLScheduleMgr.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClock.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "rnx/AppContext.h"
#include "simcore/SimCVPTAppAPI.h"
#include "tb/CustomTouchBarItem.h"
#include "tb/TouchBar.h"
#include "tb/TouchBarItem.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace ptuitest {
namespace {

// Drives the Home tab through a simulated core and checks the buttons, layout, banner, Touch Bar
// and clean-up that result. A test usually sets the core's answers, fires an event or clicks a
// button, lets the run loop go idle, and then reads either the tab's views or the calls the core
// recorded. Answers and events are separate: a changed answer is noticed when something makes the
// tab ask again, so most tests send a call status after setting one. The recorder keeps adding up
// calls, so it is cleared before a step whose calls are counted.
constexpr const char* kHomeApp = simcore::SimCVPTAppAPI::kInterface;

// Shared helpers for signing in, steering the core and reading the result. Core methods are
// addressed by interface, base and slot, both when an answer is set and when recorded calls are
// looked up, so these numbers have to match between the two.
class HomeTabTest : public MainWindowTest {
protected:
    // Signs in and shows the Home tab; prepare runs before the tab loads.
    KLHomeMgr* openHome(const std::function<void()>& prepare = {})
    {
        // A null result means that sign-in failed. Answers that shape the tab while it loads have
        // to be set in prepare, as by the time this function returns the tab is already built and
        // laid out.
        if (!signIn(prepare))
            return nullptr;
        KLHomeMgr* home = tabs()->homeMgr();
        tabs()->selectItemWithAssociatedMgr(home);
        runUntilIdle();
        return home;
    }
    static KLMainTabsMgr* tabs() { return mainMgr()->mainTabsMgr(); }
    static KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    std::vector<simcore::RecordedCall> callsTo(const std::string& interface, int base, int slot)
    {
        return core().recorder().callsTo(interface, base, slot);
    }
    // The core reports a new call status (the answer its getter gives, then
    // the change event).
    void callStatus(int64_t status)
    {
        // The answer is set before the event, because a handler that asks the core for the status
        // during the event would otherwise read the old one. A failed event stops this helper but
        // not the calling test.
        core().setAnswer(kHomeApp, 3, 0, ns::Value(status));
        std::string error;
        ASSERT_TRUE(core().fireEvent("app-event", {"22", std::to_string(status)}, error)) << error;
        runUntilIdle();
    }
    // Changes the answer without firing an event, so the buttons do not show the new share state
    // until a callStatus follows.
    void directShare(int64_t state) { core().setAnswer(kHomeApp, 3, 40, ns::Value(state)); }
    size_t callsNamed(const std::string& name)
    {
        // Counts by recorded name over the whole recording, whichever interface the call went to,
        // unlike callsTo, which looks up one slot.
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.name == name ? 1 : 0;
        return count;
    }
    static std::string imageName(const ns::Button* button)
    {
        // A missing button or image gives an empty name, so a comparison fails with readable text
        // instead of a crash.
        ns::Ref<ns::Image> image = button ? button->image() : nullptr;
        return image ? image->name() : std::string();
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
};

TEST_F(HomeTabTest, TheButtonsFollowTheCallStatus)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isViewLoaded());
    EXPECT_TRUE(home->view()->window() != nullptr) << "the Home tab is shown";
    // Unset fields: the state as the previous row left it.
    struct Case {
        // The rows run in order within one session, and the order is part of the test. Status 7
        // comes after "starting" and keeps its disabled buttons, while status 5 comes after a
        // return to status 0 and keeps the enabled ones. Moving a row changes what its successor
        // should expect.
        const char* name;
        int64_t status;
        int64_t shareState;  // the core's direct-share state
        const char* startImage;
        const char* startLabel;
        const char* startSpoken;
        bool startEnabled, startArrowHidden;
        const char* shareImage;
        const char* shareLabel;
        bool shareEnabled, shareArrowHidden;
        bool joinEnabled;
    };
    const Case cases[] = {
        {"idle", 0, 0, "NewUI_Video on", "LN_Home_NewMeeting_NewIM", "Start New Meeting", true, false, "NewUI_Share",
         "Share Screen", true, false, true},
        {"starting", 1, 0, "NewUI_Video on", "LN_Home_NewMeeting_NewIM", "Start New Meeting", false, false,
         "NewUI_Share", "Share Screen", false, true, false},
        // Another state keeps the enabled states of the one before.
        {"other after starting", 7, 0, "NewUI_Video on", "LN_Home_NewMeeting_NewIM", "Start New Meeting", false,
         false, "NewUI_Share", "Share Screen", false, false, false},
        {"in a meeting", 2, 0, "NewUI_Back2Meeting", "Back to Meeting", "Back to Meeting", true, true, "NewUI_Share",
         "Share Screen", false, true, false},
        {"in a meeting, presenting to a room", 2, 10, "NewUI_Back2Meeting", "Back to Meeting", "Back to Meeting",
         true, true, "NewUI_Stop Share", "Stop Share", true, false, false},
        {"in a meeting, presenting in it", 2, 20, "NewUI_Back2Meeting", "Back to Meeting", "Back to Meeting", true,
         true, "NewUI_Stop Share", "Stop Share", true, true, false},
        {"other after idle", 0, 0, "NewUI_Video on", "LN_Home_NewMeeting_NewIM", "Start New Meeting", true, false,
         "NewUI_Share", "Share Screen", true, false, true},
        {"other", 5, 0, "NewUI_Video on", "LN_Home_NewMeeting_NewIM", "Start New Meeting", true, false,
         "NewUI_Share", "Share Screen", true, false, false},
    };
    for (const Case& c : cases) {
        // The share state goes in first, so that the status event that follows makes the tab read
        // both values together. Status 2 shows why both are needed: with share state 0 the share
        // button is disabled, with 10 or 20 it becomes an enabled Stop Share.
        directShare(c.shareState);
        callStatus(c.status);
        EXPECT_EQ(imageName(home->startMeetingButton()), c.startImage) << c.name;
        EXPECT_EQ(home->startMeetingTextField()->stringValue(), text(c.startLabel)) << c.name;
        EXPECT_EQ(home->startMeetingButton()->accessibilityLabel(), text(c.startSpoken)) << c.name;
        EXPECT_EQ(home->startMeetingButton()->isEnabled(), c.startEnabled) << c.name;
        EXPECT_EQ(home->meetingSettingTextButton()->isHidden(), c.startArrowHidden) << c.name;
        EXPECT_EQ(imageName(home->shareScreenButton()), c.shareImage) << c.name;
        EXPECT_EQ(home->shareScreenTextField()->stringValue(), text(c.shareLabel)) << c.name;
        EXPECT_EQ(home->shareScreenButton()->accessibilityLabel(), text(c.shareLabel)) << c.name;
        EXPECT_EQ(home->shareScreenButton()->isEnabled(), c.shareEnabled) << c.name;
        EXPECT_EQ(home->shareScreenSettingButton()->isHidden(), c.shareArrowHidden) << c.name;
        EXPECT_EQ(home->joinMeetingButton()->isEnabled(), c.joinEnabled) << c.name;
        // Calling a room device follows the same rule as joining, so one column of the table
        // serves both buttons: they are enabled at status 0 and disabled in every other row.
        EXPECT_EQ(home->callSipButton()->isEnabled(), c.joinEnabled) << c.name;
        // Disabled buttons are skipped by assistive technology.
        auto* cell = dynamic_cast<KLAccessibilityButtonCell*>(home->joinMeetingButton()->cell());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(home->cellAccessibilityIsIgnored(cell), !c.joinEnabled) << c.name;
        // The labels fit their text, centred on their buttons, arrows at their right edge.
        for (auto [label, button, arrow] :
             {std::tuple<ns::TextField*, ns::View*, ns::View*>{home->startMeetingTextField(),
                                                              home->startMeetingButton(),
                                                              home->meetingSettingTextButton()},
              {home->shareScreenTextField(), home->shareScreenButton(), home->shareScreenSettingButton()}}) {
            // The text changes with the status, and so does its width. These three checks hold the
            // layout rule for each text: no wider than the limit, same middle as the button, and
            // the arrow starting where the label ends, even when the arrow is hidden.
            EXPECT_LE(label->frame().size.width, KLHomeMgr::kLabelMaxWidth) << c.name;
            EXPECT_DOUBLE_EQ(ns::midX(label->frame()), ns::midX(button->frame())) << c.name;
            EXPECT_DOUBLE_EQ(arrow->frame().origin.x, ns::maxX(label->frame())) << c.name;
        }
    }
}

TEST_F(HomeTabTest, AssistiveTechnologyFindsEachButtonInItsSquare)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    ns::View* container = home->viewButtonsContainer();
    // The button with tag N answers the N-th 60-point square along the
    // top of the buttons container, whatever its own frame.
    for (KLHomeButton* button : {home->startMeetingButton(), home->joinMeetingButton(), home->scheduleButton(),
                                 home->shareScreenButton(), home->callSipButton()}) {
        // Tags count from 1, so tag 3 answers the square from x = 120 to 180. The y origin is the
        // height less 60 because y grows upwards. Converting to a null view gives window
        // coordinates, which are then turned into screen coordinates, the form accessibility
        // frames use.
        const double n = static_cast<double>(button->tag());
        const ns::Rect square((n - 1) * 60, container->frame().size.height - 60, 60, 60);
        const ns::Rect expected = mainWindow()->convertRectToScreen(container->convertRectToView(square, nullptr));
        EXPECT_EQ(button->accessibilityFrame(), expected) << button->identifier();
    }
}

TEST_F(HomeTabTest, ScheduleNeedsTheWebServiceAndTheStartTypeFollowsTheDefault)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->scheduleButton()->isEnabled());
    core().setAnswer(kHomeApp, 1, 63, ns::Value(false));
    // The status is sent again although it has not changed, since it is the event that makes the
    // tab look at the new answer.
    callStatus(0);
    EXPECT_FALSE(home->scheduleButton()->isEnabled());
    core().setAnswer(kHomeApp, 1, 63, ns::Value(true));
    // The web service is back at this point, yet the button stays disabled: status 2 does not
    // re-evaluate it. It takes the return to status 0 below to pick up the answer.
    callStatus(2);
    EXPECT_FALSE(home->scheduleButton()->isEnabled()) << "in a meeting it stays as it was";
    callStatus(0);
    EXPECT_TRUE(home->scheduleButton()->isEnabled());

    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    // No call status is sent here; changing the default is enough to switch the picture.
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Video off");
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(true);
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Video on");
    // After this call the spoken label names the start type instead of the general "Start New
    // Meeting" that the status table expects.
    home->showStartMeetingType();
    EXPECT_EQ(home->startMeetingButton()->accessibilityLabel(), text("starting new meeing with video"));
    callStatus(2);
    // During a meeting the button leads back to it, so a changed default must not replace that
    // picture with a camera one.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    EXPECT_EQ(imageName(home->startMeetingButton()), "NewUI_Back2Meeting") << "while in a meeting";
    // The default is changed through a static helper and not through the fixture, so the test puts
    // it back.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(true);
}

TEST_F(HomeTabTest, ALongLabelIsCutAt140WithItsArrowAtTheEdge)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    // At 40 points both texts are wider than the limit. The fonts are changed before the status is
    // sent, because the labels are measured again when it arrives.
    home->startMeetingTextField()->setFont(ns::Font::systemFont(40));
    home->shareScreenTextField()->setFont(ns::Font::systemFont(40));
    callStatus(2);
    directShare(10);
    // The second status event makes the tab pick up share state 10, which gives the long "Stop
    // Share" text and keeps the share arrow visible.
    callStatus(2);
    // The limit is written as a plain 140 here, so changing kLabelMaxWidth makes this test fail,
    // while the table test above would follow the constant.
    EXPECT_DOUBLE_EQ(home->startMeetingTextField()->frame().size.width, 140);
    EXPECT_DOUBLE_EQ(home->shareScreenTextField()->frame().size.width, 140);
    EXPECT_DOUBLE_EQ(home->shareScreenSettingButton()->frame().origin.x,
                     ns::maxX(home->shareScreenTextField()->frame()));
    EXPECT_DOUBLE_EQ(ns::midX(home->shareScreenTextField()->frame()), ns::midX(home->shareScreenButton()->frame()));
}

// Expected lower-left corners, in the buttons container, for one form of the grid. The share label
// and its arrow have just a y value, since their x depends on the width of the text.
struct HomeGridCase {
    bool roomDevice;
    ns::Point wrap, join, joinLabel, schedule, scheduleLabel, share;
    double shareLabelY, shareArrowY;
};

// Opens Home with or without the room device button and compares the grid with one set of corners.
// Sizes are not compared, so a resized control with the same corner would pass.
class HomeGridTest : public HomeTabTest {
protected:
    void check(const HomeGridCase& c)
    {
        // The answer is given before the tab loads, so the check sees the layout the tab opens
        // with rather than a later change.
        KLHomeMgr* home = openHome([&] { core().setAnswer(kHomeApp, 5, 2, ns::Value(c.roomDevice)); });
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->callSipButton()->isHidden(), !c.roomDevice);
        EXPECT_EQ(home->callSipTextField()->isHidden(), !c.roomDevice);
        EXPECT_EQ(home->startMeetingWrapView()->frame().origin, c.wrap);
        EXPECT_EQ(home->joinMeetingButton()->frame().origin, c.join);
        EXPECT_EQ(home->joinMeetingTextField()->frame().origin, c.joinLabel);
        EXPECT_EQ(home->scheduleButton()->frame().origin, c.schedule);
        EXPECT_EQ(home->scheduleTextField()->frame().origin, c.scheduleLabel);
        EXPECT_EQ(home->shareScreenButton()->frame().origin, c.share);
        // The share label and arrow keep their rows; across, they follow the text.
        EXPECT_DOUBLE_EQ(home->shareScreenTextField()->frame().origin.y, c.shareLabelY);
        EXPECT_DOUBLE_EQ(home->shareScreenSettingButton()->frame().origin.y, c.shareArrowY);
        EXPECT_EQ(home->callSipTextField()->stringValue(), text("LN_Call_Room_Device_71388"));
    }
};

TEST_F(HomeGridTest, WithCallARoomDevice)
{
    // With the extra button in the grid, the upper row's buttons stand 168 points above the second
    // row: 368 against 200.
    check({true, {6, 311}, {181, 368}, {155, 335}, {31, 200}, {5, 167}, {181, 200}, 167, 162});
}

TEST_F(HomeGridTest, WithoutCallARoomDevice)
{
    // Without the extra button both rows move down but not by the same amount: the upper one by 82
    // (join from 368 to 286) and the second by 85 (schedule from 200 to 115). The columns keep
    // their x values.
    check({false, {6, 229}, {181, 286}, {155, 253}, {31, 115}, {5, 82}, {181, 115}, 82, 77});
}

TEST_F(HomeTabTest, TheTwoBlocksShareTheFreeWidth)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    ns::View* view = home->view();
    // The widths of the blocks are read from the loaded tab, so the cases speak of free width
    // alone and hold if either block is resized.
    const double C = home->viewButtonsContainer()->frame().size.width;
    const double E = home->expandView()->frame().size.width;
    const double H = 600;
    struct Case {
        double free;
        double outside;
    };
    // Up to 360 the three gaps are equal; beyond, 120 between the blocks.
    const Case cases[] = {{360, 120}, {390, 135}, {90, 30}, {0, 0}, {1000, 440}};
    for (const Case& c : cases) {
        view->setFrame(ns::Rect(0, 0, C + E + c.free, H));
        const ns::Rect buttons = home->viewButtonsContainer()->frame();
        const ns::Rect pane = home->expandView()->frame();
        EXPECT_DOUBLE_EQ(buttons.origin.x, c.outside) << c.free;
        EXPECT_DOUBLE_EQ(C + E + c.free - ns::maxX(pane), c.outside) << c.free;
        EXPECT_DOUBLE_EQ(ns::midY(buttons), H / 2) << c.free;
        EXPECT_DOUBLE_EQ(ns::midY(pane), H / 2) << c.free;
        // Below this width the middle gap needs no check of its own: with 90 free and 30 on each
        // outer side, 30 is what remains between the blocks.
        if (c.free >= 3 * KLHomeMgr::kMaxGap) {
            EXPECT_DOUBLE_EQ(pane.origin.x - ns::maxX(buttons), KLHomeMgr::kMaxGap) << c.free;
        }
    }
    // Narrower than the two blocks: nothing moves.
    const ns::Rect buttons = home->viewButtonsContainer()->frame();
    const ns::Rect pane = home->expandView()->frame();
    // The view is one point too narrow and also less high than before. Both frames must stay as
    // the last loop case left them, so neither direction is laid out again.
    view->setFrame(ns::Rect(0, 0, C + E - 1, 500));
    EXPECT_EQ(home->viewButtonsContainer()->frame(), buttons);
    EXPECT_EQ(home->expandView()->frame(), pane);

    // Compressed: the buttons centred, the pane hidden.
    mainWindow()->toggleCompress(nullptr);
    // Gives the window a second to finish compressing, as the frames and the hidden state are read
    // at its end.
    runFor(1);
    ASSERT_TRUE(mainWindow()->isCompressed());
    EXPECT_TRUE(home->expandView()->isHidden());
    EXPECT_FALSE(view->isHidden());
    // The middle is taken from the view's current bounds, because compressing changes the width of
    // the view itself.
    EXPECT_DOUBLE_EQ(ns::midX(home->viewButtonsContainer()->frame()), ns::midX(view->bounds()));
    mainWindow()->toggleCompress(nullptr);
    runFor(1);
    EXPECT_FALSE(home->expandView()->isHidden());
}

TEST_F(HomeTabTest, OnPremisesWithoutSchedulingHidesScheduleAndCentresShare)
{
    KLHomeMgr* home = openHome([&] {
        // Both conditions are set up before the tab loads: the on-premises mark in the app context
        // and the core's answer about scheduling.
        Rnx::CAppContextImp::GetImp()->SetGlobalString("com.meeting.client.isonpremversion", "TRUE");
        core().setAnswer(kHomeApp, 7, 1, ns::Value(int64_t{0}));
    });
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->scheduleButton()->isHidden());
    EXPECT_TRUE(home->scheduleTextField()->isHidden());
    const double width = home->viewButtonsContainer()->frame().size.width;
    // The share button is 60 wide, so (width - 60) / 2 puts its middle in the middle of the
    // container; with Schedule gone it no longer needs a column.
    EXPECT_DOUBLE_EQ(home->shareScreenButton()->frame().origin.x, (width - 60) / 2);
    EXPECT_DOUBLE_EQ(ns::midX(home->shareScreenTextField()->frame()), width / 2);
    // The app context is shared and not part of the fixture, so the value set in prepare is taken
    // back by hand.
    Rnx::CAppContextImp::GetImp()->SetGlobalString("com.meeting.client.isonpremversion", "");
}

TEST_F(HomeTabTest, EveryButtonReachesItsTarget)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    std::string error;
    // Screen recording is allowed beforehand so that the share further down is not held up by a
    // permission request.
    ASSERT_TRUE(core().fireEvent("permission", {"screen-recording", "allow"}, error)) << error;
    callStatus(0);
    // Signing in and loading the tab have already made calls; clearing them lets the exact counts
    // below refer to the clicks.
    core().recorder().clear();
    home->startMeetingButton()->performClick();
    EXPECT_EQ(callsTo(kHomeApp, 3, 16).size(), 1u) << "an instant meeting starts";
    home->joinMeetingButton()->performClick();
    EXPECT_EQ(callsNamed("JoinMeetingByNumber"), 1u) << "the join dialog through the core";

    // The options arrow: the shared menu pops under it, with Home as its delegate until it closes.
    home->meetingSettingTextButton()->performClick();
    // existingMenu looks up a menu that is already there, so a click that failed to open one is
    // seen as null and is not covered up by creating it here.
    KLMettingPreferenceMenu* options = KLMettingPreferenceMenu::existingMenu();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->shown());
    EXPECT_EQ(options->delegate(), home);
    const ns::Rect arrowOnScreen = mainWindow()->convertRectToScreen(
        home->meetingSettingTextButton()->convertRectToView(home->meetingSettingTextButton()->bounds(), nullptr));
    // With y growing upwards, the top of the menu window meeting the arrow's lower edge means the
    // menu hangs directly beneath it.
    EXPECT_DOUBLE_EQ(ns::maxY(options->window()->frame()), arrowOnScreen.origin.y) << "anchored at its bottom";
    EXPECT_DOUBLE_EQ(options->window()->frame().origin.x, arrowOnScreen.origin.x);
    options->close();
    // The delegate is dropped on closing, so the shared menu does not keep pointing at a Home tab
    // that may go away before it.
    EXPECT_EQ(options->delegate(), nullptr);
    home->shareScreenSettingButton()->performClick();
    ASSERT_NE(KLShareScreenPreferenceMenu::existingMenu(), nullptr);

    // Schedule and Call a Room Device: their views over the tabs.
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(mainWindow());
    ASSERT_NE(window, nullptr);
    home->scheduleButton()->performClick();
    ASSERT_NE(window->alertView(), nullptr);
    EXPECT_EQ(window->alertView(), uiMgr()->ptMainWindowMgr()->scheduleMgr()->view());
    // The schedule view is taken off first; otherwise the next check for an alert view could be
    // satisfied by this one.
    window->setAlertView(nullptr);
    home->callSipButton()->performClick();
    ASSERT_NE(window->alertView(), nullptr);
    ASSERT_NE(uiMgr()->h323CallViewController(), nullptr);
    EXPECT_EQ(window->alertView(), uiMgr()->h323CallViewController()->view());
    uiMgr()->closeAlertView();

    // Settings: the default page; the Touch Bar's: the general page.
    home->settingButton()->performClick();
    EXPECT_EQ(uiMgr()->settingMgr()->selectedIdentifier(), "");
    EXPECT_EQ(home->settingButton()->accessibilityLabel(), text("Settings"));
    // This is the action the Touch Bar item leads to, and it names a page, whereas the button
    // above opens the settings without one.
    home->showSettings(nullptr);
    EXPECT_EQ(uiMgr()->settingMgr()->selectedIdentifier(), KLPTUIApi::kKLSettingItemIdentifierGeneral);

    // Share Screen: the direct-share manager starts a share; while
    // presenting in a meeting the button stops it, leaving that meeting.
    core().recorder().clear();
    home->shareScreenButton()->performClick();
    // The request to the core does not have to come within the click itself, so the loop runs for
    // half a second before the recording is read.
    runFor(0.5);
    auto requests = callsTo(kHomeApp, 3, 39);
    ASSERT_FALSE(requests.empty()) << "a direct share was asked for";
    // The same core slot both starts and cancels a share, and its first argument tells them apart:
    // 10 is the cancel value checked further down, so a start must carry something else.
    EXPECT_NE(requests.back().arguments[0].toInt64(), 10);
    directShare(20);
    callStatus(2);
    ASSERT_TRUE(home->shareScreenButton()->isEnabled());
    // Recording starts after the status change and just before the click, so that the list holds
    // what the click posts and nothing from the steps leading up to it.
    recordNotifications({KXPTUtilKeys::kNotiPTForceToLeaveCurConf});
    core().recorder().clear();
    home->shareScreenButton()->performClick();
    runUntilIdle();
    requests = callsTo(kHomeApp, 3, 39);
    // Exactly one request is expected: the cancel. A second one would mean that the click had also
    // started a new share.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].arguments[0].toInt64(), 10) << "the share is cancelled";
    EXPECT_EQ(posted, std::vector<std::string>{KXPTUtilKeys::kNotiPTForceToLeaveCurConf});
}

TEST_F(HomeTabTest, TheNewVersionBannerShowsOnlyOnHomeOnceAVersionIsFound)
{
    KLHomeMgr* home = openHome([] {
        // A chat manager is supplied before the tabs load, because the test later needs a second
        // tab to switch to.
        uiMgr()->setChatMgr(ns::make<KLChatsMgr>());
    });
    ASSERT_NE(home, nullptr);
    KLBannerItem* banner = home->bannerItem();
    ASSERT_NE(banner, nullptr);
    // Counts the entries that are this very object, so a banner registered twice is caught as well
    // as one that is missing.
    EXPECT_EQ(std::count_if(tabs()->bannerItems().begin(), tabs()->bannerItems().end(),
                            [&](const auto& item) { return item.get() == banner; }),
              1);
    EXPECT_FALSE(banner->isActive()) << "no new version yet";
    // Setting the flag is all the test does; the banner has to become active by itself once the
    // loop has run.
    uiMgr()->checkUpdateManager()->setNewVersionAvailable(true);
    runUntilIdle();
    EXPECT_TRUE(banner->isActive());
    EXPECT_EQ(banner->contentView()->superview(), tabs()->bannerView());
    // The first argument is a bit for the tab and the second tells whether the window is
    // compressed. Bit 1 is accepted here and the four other bits are refused, which ties the
    // banner to Home.
    EXPECT_TRUE(banner->available()(1, true)) << "compressed or not";
    for (unsigned other : {2u, 4u, 8u, 16u})
        EXPECT_FALSE(banner->available()(other, false)) << other;
    tabs()->selectItemWithAssociatedMgr(uiMgr()->chatMgr());
    runUntilIdle();
    EXPECT_FALSE(banner->isActive()) << "not on the Chat tab";
    tabs()->selectItemWithAssociatedMgr(home);
    runUntilIdle();
    EXPECT_TRUE(banner->isActive());
    // Its button checks for the update, which shows the update window.
    ns::Button* update = nullptr;
    // The button is found by its identifier among the direct subviews. It stays null if nothing
    // matches or the match is not a button, which the assertion after the loop reports.
    for (const auto& sub : banner->contentView()->subviews()) {
        if (sub->identifier() == "newVersionBannerUpdateButton")
            update = dynamic_cast<ns::Button*>(sub.get());
    }
    ASSERT_NE(update, nullptr);
    // The count is compared with its value before the click, so earlier showings of the window do
    // not matter.
    const int shows = uiMgr()->checkUpdateManager()->newVersionWindowShows();
    update->performClick();
    EXPECT_EQ(uiMgr()->checkUpdateManager()->newVersionWindowShows(), shows + 1);
    uiMgr()->checkUpdateManager()->setNewVersionAvailable(false);
    runUntilIdle();
    EXPECT_FALSE(banner->isActive());
}

TEST_F(HomeTabTest, TheTouchBarItemsFollowTheButtons)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    tb::TouchBar* bar = home->view()->touchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->customizationIdentifier(), "KLHomeMgr");
    // The whole list is compared, including its order: the flexible space has to come before the
    // settings item to push it away from the others.
    EXPECT_EQ(bar->defaultItemIdentifiers(),
              (std::vector<std::string>{"startMeetingButton", "joinMeetingButton", "scheduleButton",
                                        "shareScreenButton", tb::TouchBarItemIdentifierFlexibleSpace,
                                        kKLHomeTouchBarSettingTouchBarItemIdentifier}));
    // Gives the button inside a Touch Bar item, or null if there is no such item, it is not a
    // custom one, or its view is not a button. The combined assertion below relies on that.
    auto item = [&](const std::string& identifier) {
        auto* custom = dynamic_cast<tb::CustomTouchBarItem*>(bar->itemForIdentifier(identifier));
        return custom ? dynamic_cast<ns::Button*>(custom->view()) : nullptr;
    };
    ns::Button* start = item("startMeetingButton");
    ns::Button* join = item("joinMeetingButton");
    ns::Button* settings = item(kKLHomeTouchBarSettingTouchBarItemIdentifier);
    ASSERT_TRUE(start && join && settings);
    EXPECT_LE(settings->frame().size.width, KLHomeMgr::kSettingItemMaxWidth);
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    // The Touch Bar buttons are separate objects from those in the tab, so following the default
    // and the call status has to be checked for them too.
    EXPECT_EQ(imageName(start), "NewUI_Video off");
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(true);
    EXPECT_EQ(imageName(start), "NewUI_Video on");
    callStatus(2);
    EXPECT_EQ(imageName(start), "NewUI_Back2Meeting");
    EXPECT_FALSE(join->isEnabled());
    callStatus(0);
    EXPECT_TRUE(join->isEnabled());
    // Touching an item is clicking its button.
    core().recorder().clear();
    join->performClick();
    // The same core call as from the tab's own Join button, counted from the clear just above.
    EXPECT_EQ(callsNamed("JoinMeetingByNumber"), 1u);
    settings->performClick();
    EXPECT_EQ(uiMgr()->settingMgr()->selectedIdentifier(), KLPTUIApi::kKLSettingItemIdentifierGeneral);
}

TEST_F(HomeTabTest, CompressingAThousandTimesLeavesNothingBehind)
{
    KLHomeMgr* home = openHome();
    ASSERT_NE(home, nullptr);
    auto& center = ns::NotificationCenter::defaultCenter();
    KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance();
    ASSERT_NE(meetings, nullptr);
    // The clock has to be watched before the counts are taken; otherwise a watch added later would
    // look like a leak, or a lost one would go unnoticed.
    ASSERT_TRUE(home->imageView()->isWatchingClock());
    // Baselines from the live state, since other parts of the window register here too and the
    // absolute numbers say little.
    const size_t observers = center.observerCount();
    const size_t listeners = meetings->stateListenerCount();
    const size_t watchers = KLClock::sharedClock()->watcherCount();
    const size_t imageObservers = home->imageView()->usesCustomImageProperty().observerCount();
    // Two real switches through the window, then the tab's own hooks as
    // the tabs manager sends them.
    for (int i = 0; i < 2; ++i) {
        // The first pass compresses and the second expands, so the window ends as it began and the
        // counts can be compared.
        mainWindow()->toggleCompress(nullptr);
        runFor(1);
    }
    // Each round sends the hooks in their will and did order and ends expanded. One registration
    // left behind per round would add 1000 to a count, so a slow leak cannot hide.
    for (int i = 0; i < 1000; ++i) {
        tabs()->windowWillCompress(nullptr);
        tabs()->windowDidCompress(nullptr);
        tabs()->windowWillDecompress(nullptr);
        tabs()->windowDidDecompress(nullptr);
    }
    runUntilIdle();
    EXPECT_EQ(center.observerCount(), observers);
    EXPECT_EQ(meetings->stateListenerCount(), listeners);
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), watchers);
    EXPECT_EQ(home->imageView()->usesCustomImageProperty().observerCount(), imageObservers);
    EXPECT_FALSE(home->expandView()->isHidden());

    // Cleaning up takes everything back.
    auto homeRef = ns::refOf(home);
    // The manager and the picture view are held by references through the clean-up, because the
    // counts afterwards are read from the picture and the owners may let go of both.
    ns::Ref<KLBackgroundImageView> picture = ns::refOf(home->imageView());
    homeRef->cleanUp();
    // One listener fewer: the tab's own. The remaining ones belong to others and must be left
    // alone.
    EXPECT_EQ(meetings->stateListenerCount(), listeners - 1);
    // The tab's two, and the three of the upcoming list's scrolling table.
    EXPECT_EQ(center.observerCount(), observers - 5);
    // The tab observes this property so that the pane's border can follow the picture; that one
    // observer goes with the clean-up.
    EXPECT_EQ(picture->usesCustomImageProperty().observerCount(), imageObservers - 1);
    EXPECT_FALSE(picture->isWatchingClock()) << "out of the window";
    // Just a drop is asked for, as more than one watcher may leave the clock together with the
    // view.
    EXPECT_LT(KLClock::sharedClock()->watcherCount(), watchers) << "the tab's view left the window";
    // The search goes by the content view's identifier and not by the old pointer, which may no
    // longer be valid once the tab has been cleaned up.
    EXPECT_EQ(std::count_if(tabs()->bannerItems().begin(), tabs()->bannerItems().end(),
                            [](const auto& item) { return item->contentView()->identifier() == "newVersionBanner"; }),
              0);
}

} // namespace
} // namespace ptuitest
