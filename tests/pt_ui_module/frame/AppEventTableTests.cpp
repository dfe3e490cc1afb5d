// Table of the core's numbered app events: each becomes its notification,
// posted now or queued, or its call on a manager or window.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KLBOWaitingDlg.h"
#include "frame/KLWaitingPromoteWindowController.h"

#include "ns/Window.h"

#include <algorithm>

namespace ptuitest {
namespace {

using AppEventTableTest = AppSinkTest;

TEST_F(AppEventTableTest, EventsThatPost)
{
    struct Case {
        int32_t event;
        int32_t value;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {0, 5, {"now Noti_Login_CV {wparam = 5}"}},
        {0, 0, {"now Noti_Login_CV {wparam = 0}", "now Noti_IPC_Web_Start_LaunchCall"}},
        {1, 3, {"now Noti_LogOut {wparam = 3}"}},
        {6, 9, {"now Noti_Login_FB_AuthPage_Ready {wparam = 0}"}},
        // The starred-messages manager made at sign-in announces its count;
        // the main window that sign-in shows checks the free space once idle;
        // its Meetings list asks the core for both lists and Home's upcoming
        // panel for the meetings: the core's answers come back queued.
        {7, 4,
         {"now kIM_ChatsStarMessageCountChanged", "now Noti_Login_FB_Login_Finished {wparam = 4}",
          "queued Noti_PT_List_Meeting {param = 0}",
          "queued Noti_PT_List_Meeting {param = 0}", "queued Noti_PT_List_History",
          "queued Noti_PT_List_Meeting {param = 0}", "queued kIM_CheckDiskStorage"}},
        {8, 2, {"now Noti_Login_IM {param = 2}"}},
        {10, 1, {"now Noti_FB_RosterReady {wparam = 1}"}},
        {11, -1, {"now Noti_CV_Register {wparam = -1}"}},
        {14, 6, {"now Noti_FB_IM_LogOut {wparam = 6}"}},
        {15, 9, {"now Noti_Login_FBPage_Ready {wparam = 0}"}},
        {16, 9, {"now Noti_Login_FB_Cancel {wparam = 0}"}},
        {17, 9, {"queued Noti_Setting_Changed"}},
        // The reconnection asks the saved sign-in again, which the simulated
        // core finishes.
        {21, 9, {"now Noti_FB_IM_Reconnecting {wparam = 0}", "queued Noti_Login_FB_Login_Finished {wparam = 0}"}},
        {22, 1, {"queued Noti_IPC_CallStatusChange {param = 1}"}},
        {23, 9, {"queued Noti_IPC_CallPListChange"}},
        {25, 1, {"queued Noti_PT_NewVersionReady {param = YES}"}},
        // Only the lowest byte counts.
        {25, 256, {"queued Noti_PT_NewVersionReady {param = NO}"}},
        {26, 3, {"queued Noti_PT_AutoUpdate_CheckFailed {param = YES}"}},
        {27, 0, {"queued Noti_PT_Download_Progress_Updated {param = NO}"}},
        {28, 0x101, {"queued Noti_PT_No_NewVersion {param = YES}"}},
        {29, 12, {"queued Noti_PT_OnSendFeedback {param = 12}"}},
        {37, 5, {"queued Noti_PT_OnGoogleWebAccessFail {param = 5}"}},
        {38, 5, {"queued Noti_PT_BringMainFrameFront"}},
        {39, 5, {"now Noti_PT_Logout_With_Browser {param = 5}"}},
        {49, 5, {"now Noti_PT_Name_update"}},
        {67, 5, {"now Noti_CalendarConfigReady {wparam = 5}"}},
        {87, 5, {"now kNoti_PT_GenerateProfileUrl {param = 5}"}},
        {88, 5, {"now kNoti_PT_AddContact {param = 5}"}},
        // Numbers not in the table are dropped.
        {2, 5, {}},
        {13, 5, {}},
        {89, 5, {}},
        {-1, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(fire([&] { sink()->OnPTAppEvent(c.event, c.value); }), c.posted);
    }
}

TEST_F(AppEventTableTest, EventsThatCallAManager)
{
    installSpies();
    struct Case {
        int32_t event;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {9, {"userModule.didMyBuddyUpdate()"}},
        {12, {"userModule.didMyBuddyUpdate()"}},
        {50, {"userModule.didMyBuddyUpdate()"}},
        {34, {"login.switchToLoadingTab()"}},
        {70, {"sipContacts.requstContactList()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        spyLog().clear();
        EXPECT_TRUE(fire([&] { sink()->OnPTAppEvent(c.event, 1); }).empty());
        EXPECT_EQ(spyLog(), c.calls);
    }
}

TEST_F(AppEventTableTest, RoleChangeAndBreakoutWindowsFollowTheirEvents)
{
    auto visible = [](const char* windowClass) {
        std::string shown;
        for (const auto& window : ns::Application::shared().windowsOfClass(windowClass))
            shown += window->isVisible() ? "shown" : "hidden";
        return shown;
    };
    KXLoader* loader = KXLoader::sharedInstance();
    sink()->OnPTAppEvent(24, 1);
    EXPECT_EQ(visible("KLWaitingPromoteWindow"), "shown");
    EXPECT_TRUE(loader->waitingPromoteWindowController()->isPromote());
    sink()->OnPTAppEvent(24, 2);
    EXPECT_FALSE(loader->waitingPromoteWindowController()->isPromote());
    sink()->OnPTAppEvent(24, 3);
    EXPECT_EQ(visible("KLWaitingPromoteWindow"), "shown");
    sink()->OnPTAppEvent(24, 0);
    EXPECT_EQ(visible("KLWaitingPromoteWindow"), "hidden");

    sink()->OnPTAppEvent(52, 7);
    EXPECT_EQ(visible("KLBOJoiningDlg"), "shown");
    sink()->OnPTAppEvent(52, 0);
    EXPECT_EQ(visible("KLBOLeavingDlg"), "shown");

    // A call status of 1 closes nothing; 0 and 2 close both kinds.
    sink()->OnPTAppEvent(24, 1);
    sink()->OnPTAppEvent(22, 1);
    EXPECT_EQ(visible("KLWaitingPromoteWindow"), "shown");
    EXPECT_EQ(visible("KLBOJoiningDlg"), "shown");
    for (int32_t status : {0, 2}) {
        SCOPED_TRACE(status);
        sink()->OnPTAppEvent(24, 1);
        sink()->OnPTAppEvent(52, 1);
        sink()->OnPTAppEvent(22, status);
        EXPECT_EQ(visible("KLWaitingPromoteWindow"), "hidden");
        EXPECT_EQ(visible("KLBOJoiningDlg"), "");
        EXPECT_EQ(visible("KLBOLeavingDlg"), "");
    }
}

TEST_F(AppEventTableTest, NothingHappensWithoutTheAppFamily)
{
    installSpies();
    sinkWrapper().m_pAppEventWrapper.reset();
    for (int32_t event : {0, 9, 17, 24, 34, 52, 70}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(fire([&] { sink()->OnPTAppEvent(event, 1); }).empty());
    }
    EXPECT_TRUE(spyLog().empty());
    // The meeting error window is loaded from the start, never shown here.
    {
        const auto windows = ns::Application::shared().windows();
        EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const auto& w) { return w->isVisible(); }));
    }
}

} // namespace
} // namespace ptuitest
