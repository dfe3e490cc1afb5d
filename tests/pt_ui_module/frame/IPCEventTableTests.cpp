// Table of the events the core relays from the meeting process.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/KXPTSinkEventHandler.h"
#include "home/KXMeetingItemAdapter.h"
#include "updates/FeedBackWindowController.h"

#include "core/AppSinkRecords.h"
#include "rnx/AppContext.h"
#include "ns/Window.h"
#include "simcore/SimMeetingItem.h"

namespace ptuitest {
namespace {

using IPCEventTableTest = AppSinkTest;

// Fires numbered events into the core's sink through OnIPCEvent and checks what comes out:
// notifications logged as "queued" or "now", a delayed feedback window, or calls recorded on the
// core. What the value and record arguments mean depends on the event, so each table row pairs an
// event with the arguments that suit it. The last test takes the IPC wrapper out of the sink and
// expects the same calls to have no effect.
TEST_F(IPCEventTableTest, EventsThatPost)
{
    InviteBuddyFromConf_s invite;
    invite.strMeetingID = "abc";
    invite.nMeetingNumber = 9876543210;
    InviteBuddyFromConf_s inviteWithoutID;
    inviteWithoutID.nMeetingNumber = 5;
    simcore::SimMeetingItem meeting;
    meeting.meetingNumber = 42;
    struct Case {
        int32_t event;
        int32_t value;
        // The sink gets this pointer without its type, so the meeting rows cast to ICVMeetingItem*
        // before the conversion to void*. Passing the SimMeetingItem address directly could be
        // wrong if that base does not sit at offset zero.
        void* record;
        std::vector<std::string> posted;
    };
    // The value shows up only where an event uses it: 3 becomes the window ID for event 0 and 96
    // the param for event 18, but the 7 given to events 2 and 4 is dropped and wparam stays 0. A
    // null record silences event 0, yet event 7 still posts an adapter.
    const Case cases[] = {
        {0, 3, &invite,
         {"queued Noti_InviteBuddyFromConference {Param_InviteBuddyMeetingID = \"abc\"; "
          "Param_InviteBuddyMeetingNumber = 9876543210; Param_InviteBuddyWindowID = 3}"}},
        {0, 3, &inviteWithoutID,
         {"queued Noti_InviteBuddyFromConference {Param_InviteBuddyMeetingNumber = 5; Param_InviteBuddyWindowID = 3}"}},
        {0, 3, nullptr, {}},
        // The call ended.
        {2, 7, nullptr, {"queued Noti_IPC_CallEnded {wparam = 0}"}},
        {4, 7, nullptr, {"queued Noti_IPC_CallEnded {wparam = 0}"}},
        {7, 0, static_cast<ICVMeetingItem*>(&meeting), {"now Noti_IPC_Web_Join {param = <KXMeetingItemAdapter>}"}},
        {7, 0, nullptr, {"now Noti_IPC_Web_Join {param = <KXMeetingItemAdapter>}"}},
        {8, 0, static_cast<ICVMeetingItem*>(&meeting),
         {"now kNoti_IPC_Web_Join_In_SIP_Call {param = <KXMeetingItemAdapter>}"}},
        // The account can reach the web service, so the event centre answers
        // both of these with a sign-out to switch account, posted from within.
        {12, 0, nullptr, {"now Noti_SignOut {param = YES}", "now Noti_IPC_Web_Start_No_Login"}},
        {14, 0, nullptr, {"now Noti_IPC_Event_WebstartNeedForceUpdate"}},
        {17, 0, nullptr, {"now Noti_IPC_Event_WebstartNeedForceUpdate"}},
        {18, 96, nullptr, {"now Noti_SignOut {param = YES}", "now Noti_IPC_ClaimHost {param = 96}"}},
        {20, 0, nullptr, {"now kNoti_PT_Set_SIP_Status"}},
        {22, 3, nullptr, {"now Noti_CalloutStatusChanged {param = 3}"}},
        {27, 0, nullptr, {"now Noti_PT_URLAction_PBXCall_NoCapabiltite"}},
        {1, 0, nullptr, {}},
        {28, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The whole list is compared, so order and count matter: event 12 has to give Noti_SignOut
        // first and its own notification second, and a row with an empty list proves that nothing
        // was posted.
        EXPECT_EQ(fire([&] { sink()->OnIPCEvent(c.event, c.value, c.record); }), c.posted);
    }
    // The web join carries the core's item itself (it is posted now).
    fire([&] { sink()->OnIPCEvent(7, 0, static_cast<ICVMeetingItem*>(&meeting)); });
    auto adapter = KXPTSinkEventHandler::parseNotify(notifications().at(0)).objectAs<KXMeetingItemAdapter>();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getMeetingItem(), &meeting);
    // The meeting is a local of this test, so the adapter must not claim the right to destroy it.
    EXPECT_FALSE(adapter->needDestroyMeetingItem());
}

TEST_F(IPCEventTableTest, OnlyTheFeedbackKeyOpensTheFeedbackWindow)
{
    // The loader has no controller until a feedback window is first needed, so a null one counts
    // as not shown.
    auto feedbackWindowShown = [] {
        FeedBackWindowController* feedback = KXLoader::sharedInstance()->feedbackWindowController();
        return feedback && feedback->window()->isVisible();
    };
    struct Case {
        const char* key;
        const char* value;
        bool opens;
    };
    // The key must match exactly, including case, while an empty value still opens the window and
    // becomes its feedback string.
    const Case cases[] = {
        {"com.kelo.ipc.conf.event.sendmarlolikefeedback", "audio echo", true},
        {"com.kelo.ipc.conf.event.sendmarlolikefeedback", "", true},
        {"COM.KELO.IPC.CONF.EVENT.SENDMARLOLIKEFEEDBACK", "x", false},
        {"com.kelo.ipc.conf.event.other", "x", false},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A window left open by the row before would fail the check at 0.4 s.
        KXLoader::sharedInstance()->closeFeedbackWindow();
        IPCKeyValue_s message;
        message.strKey = c.key;
        message.strValue = c.value;
        sink()->OnIPCEvent(11, 0, &message);
        // The window comes half a second later.
        runFor(0.4);
        EXPECT_FALSE(feedbackWindowShown());
        // This brings the clock to 0.6 s, so the two checks lie on either side of the half-second
        // delay.
        runFor(0.2);
        EXPECT_EQ(feedbackWindowShown(), c.opens);
        if (c.opens) {
            EXPECT_EQ(KXLoader::sharedInstance()->feedbackWindowController()->feedbackString(), c.value);
        }
    }
    KXLoader::sharedInstance()->closeFeedbackWindow();
    sink()->OnIPCEvent(11, 0, nullptr);
    runFor(1);
    EXPECT_FALSE(feedbackWindowShown());
}

TEST_F(IPCEventTableTest, RequestsForATopicAndTheProfileReachTheirAnswerers)
{
    Rnx::CKeloAppPropDataImp::GetImp()->SetString("com.kelo.client.schdulePara", "plain", "KeloChat");
    // No notification is expected here, so the core's call recorder is the only evidence that the
    // event was handled.
    EXPECT_TRUE(fire([&] { sink()->OnIPCEvent(21, 0, nullptr); }).empty());
    // The topic goes to the core's meeting helper.
    EXPECT_EQ(core().recorder().count("ICVPTMeetingHelper", 0, 56), 1u);
    EXPECT_TRUE(fire([&] { sink()->OnIPCEvent(24, 0, nullptr); }).empty());
    // The profile goes back to the meeting process through the core.
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 1, 180), 1u);
}

TEST_F(IPCEventTableTest, NothingHappensWithoutTheIPCFamily)
{
    // Events 2, 12 and 18 do post in the table test, so their silence below comes from the removed
    // wrapper.
    sinkWrapper().m_pIPCEventWrapper.reset();
    IPCKeyValue_s message{"com.kelo.ipc.conf.event.sendmarlolikefeedback", "x"};
    for (int32_t event : {2, 11, 12, 18}) {
        SCOPED_TRACE(event);
        EXPECT_TRUE(fire([&] { sink()->OnIPCEvent(event, 1, &message); }).empty());
    }
    // Event 11 acts late, so an empty result from fire proves little for it; one second is well
    // past its delay.
    runFor(1);
    EXPECT_EQ(KXLoader::sharedInstance()->feedbackWindowController(), nullptr);
}

} // namespace
} // namespace ptuitest
