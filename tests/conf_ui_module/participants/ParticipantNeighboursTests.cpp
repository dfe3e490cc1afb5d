// What the participant list asks of its neighbours: the audio manager's
// mute on entry, chime and unmute all, the captions typist, the recording
// rights, the Q&A JIDs, the share stop request and the alert manager's
// confirmations, each reaching the simulated core as a user would see it.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLClaimHostWindowController.h"
#include "participants/KLRenameWindowController.h"
#include "participants/KLUserHelper.h"
#include "participants/KXMuteAllWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareAudioMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXAlert.h"
#include "ns/Button.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// Tests act on the managers in the registry, change the simulated meeting with fire, and read what
// arrived at the core through described. Calls made while the meeting starts are cleared, so exact
// comparisons see only the test's own.
class ParticipantNeighboursTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        clearCalls();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // The calls recorded for one interface and slot, in order, as short text. Comparing the whole
    // list catches extra calls and a wrong order as well as missing ones.
    std::vector<std::string> described(const std::string& interface, int slot)
    {
        std::vector<std::string> out;
        // "IRnxConfMgrAPI slot 16 UserCommand(31, 7)" without its interface and slot.
        for (const auto& call : core().recorder().callsTo(interface, 0, slot)) {
            const std::string text = call.description();
            const size_t at = text.find("slot ");
            // In the example "slot " starts at 15, so the search from 20 skips the number 16,
            // finds the space at 22 and keeps the text from 23 on: UserCommand(31, 7). A text
            // without "slot " is kept whole.
            out.push_back(at == std::string::npos ? text : text.substr(text.find(' ', at + 5) + 1));
        }
        return out;
    }
    // Dereferenced without a check, so the registry must already hold its alert manager.
    KXAlertManager& alerts() { return *registry()->alertManager(); }
};

TEST_F(ParticipantNeighboursTest, MuteOnEntryAsksBeforeTurningOnAndChimeAndUnmuteAllAnswer)
{
    KLAudioMgr& audio = *registry()->audioMgr();
    EXPECT_FALSE(audio.isMuteOnEntry());
    // While the setting is off, this only puts up the dialog. The command to the core waits for
    // the OK click below.
    audio.onMuteOnEntry();
    KXMuteAllWindowController* dialog = alerts().muteAllAlert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->window()->isVisible());
    EXPECT_EQ(dialog->window()->title(), "Mute Participants upon Entry");
    EXPECT_EQ(dialog->warningType(), KXMuteAllWindowController::kMuteOnEntryWarningType);
    dialog->onOKButtonClicked();
    EXPECT_EQ(described("IRnxAudioAPI", 76), std::vector<std::string>{"SetMuteOnEntry(1)"});
    // The same dialog class also serves muting everybody, so its OK must act on the warning type
    // and send nothing through slot 16 here.
    EXPECT_TRUE(described("IRnxConfMgrAPI", 16).empty());  // never mutes all
    EXPECT_TRUE(audio.isMuteOnEntry());
    // Turning it off asks nothing.
    audio.onMuteOnEntry();
    // The second call goes the other way, because the method switches according to the present
    // state: on became off without a dialog.
    EXPECT_FALSE(audio.isMuteOnEntry());
    EXPECT_FALSE(dialog->window()->isVisible());
    // The chime (default on) and unmute all pass the core's answers on.
    EXPECT_TRUE(audio.isPlayChimeOn());
    audio.setPlayChime(false);
    EXPECT_FALSE(audio.isPlayChimeOn());
    EXPECT_TRUE(audio.onUnmuteAllAudio());
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 0);
    EXPECT_FALSE(audio.onUnmuteAllAudio());
    // Slot 16 was empty before, so these two are the unmute calls. The one answered with 0 was
    // sent as well; its refusal shows only in the returned false.
    EXPECT_EQ(described("IRnxConfMgrAPI", 16).size(), 2u);
}

TEST_F(ParticipantNeighboursTest, CaptionsRecordingQAAndShareStopReachTheCore)
{
    KLClosedCaptionMgr& captions = *registry()->closedCaptionMgr();
    // One method both gives and takes the typist's right, going by what the user has now: 34 while
    // Ann does not type, 35 once cc=1 says she does. User 99 is not in the meeting and adds no
    // command.
    captions.onChangeCCEditor(kAnn);
    fire("user", {"7", "cc=1"});
    captions.onChangeCCEditor(kAnn);
    captions.onChangeCCEditor(99);
    EXPECT_EQ(described("IRnxConfMgrAPI", 16), (std::vector<std::string>{"UserCommand(34, 7)", "UserCommand(35, 7)"}));
    // Recording rights travel through the same slot 16 as the captions, so the earlier calls must
    // go before the next exact comparison.
    clearCalls();
    KLRecordMgr& record = *registry()->recordMgr();
    record.onAllowRecordByUserId(kAnn);
    record.onForbidRecordByUserId(kAnn);
    EXPECT_EQ(described("IRnxConfMgrAPI", 16), (std::vector<std::string>{"UserCommand(32, 7)", "UserCommand(33, 7)"}));
    fire("attendee", {"30", "Zed"});
    EXPECT_EQ(KLQAUIMgr::getJIDByUserId(30), "attendee-30@webinar");
    // An id with no attendee behind it yields an empty result rather than a made-up JID.
    EXPECT_FALSE(KLQAUIMgr::getJIDByUserId(31));

    // The share manager is built here with its own audio manager instead of being taken from the
    // registry; the audio one is set before any stop request is made.
    auto share = ns::make<KLShareMgr>();
    share->setShareAudioMgr(ns::make<KLShareAudioMgr>());
    NotificationLog tips({"Noti_ConfPoppingUpTipRequest"});
    clearCalls();
    // With nothing shared, no request may go out. The count of tips further down also shows that
    // this call put up none.
    share->requestStopShare(kAnn);  // shares nothing
    EXPECT_TRUE(described("IRnxShareAPI", 9).empty());
    fire("share", {"7", "on"});
    share->requestStopShare(kAnn);
    EXPECT_EQ(described("IRnxShareAPI", 9), std::vector<std::string>{"RequestStopShare(7)"});
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(tips.size(), 1u) << "the core agreed: the tip names the sharer";
    EXPECT_NE(tips.entries()[0].userInfo.at("Param_ConfPoppingUpTipMessage").toString().find("Ann"), std::string::npos);
    // The core refusing shows no tip.
    core().setAnswer("IRnxShareAPI", 0, 9, ns::Value(int64_t{0}));
    // The request is still sent, which the final count for slot 9 includes; only the tip depends
    // on the core agreeing.
    share->requestStopShare(kAnn);
    EXPECT_EQ(tips.size(), 1u);
    // Sharing computer sound alone, Ann is asked to stop that instead.
    fire("user", {"7", "audio-share=1"});
    share->requestStopShare(kAnn);
    EXPECT_EQ(described("IRnxShareAPI", 74), std::vector<std::string>{"RequestStopComputerAudioShare(7)"});
    // The two are the agreed and the refused request from before. The third went through slot 74
    // and must not appear here as well.
    EXPECT_EQ(described("IRnxShareAPI", 9).size(), 2u) << "not as a screen share";
}

TEST_F(ParticipantNeighboursTest, ConfirmationsSendTheirCommandsOnlyOnOK)
{
    // One row is one dialog: how to show it, its exact text, and what OK sends through slot 16
    // (userCommands) and slot 17 (meetingCommands). The show member is a plain function pointer,
    // so its lambdas cannot capture anything and take the manager as an argument.
    struct Row {
        const char* label;
        void (*show)(KXAlertManager&);
        const char* text;
        std::vector<std::string> userCommands;
        std::vector<std::string> meetingCommands;
    };
    const Row rows[] = {
        {"make host", [](KXAlertManager& a) { a.showMakeHostAlertWithNewHostId(7, nullptr); },
         "Do you want to make Ann the host of this meeting?", {"UserCommand(31, 7)"}, {}},
        {"remove", [](KXAlertManager& a) { a.showExpelAlertWithUserId(7, nullptr); },
         "Do you want to remove Ann from this meeting?", {"UserCommand(30, 7)"}, {}},
        {"lock", [](KXAlertManager& a) { a.showLockAlertWithString("Lock the meeting?", nullptr); },
         "Lock the meeting?", {}, {"ConfCommand(59, 0)"}},
        {"change typist", [](KXAlertManager& a) { a.showChangeCCEditorAlertWithNewEditorId(7, "Ann", "Me"); },
         "Do you want to let Ann type closed captions instead of Me?", {"UserCommand(34, 7)"}, {}},
        {"make co-host", [](KXAlertManager& a) { a.showMakeCoHostAlertWithNewCoHostId(7, nullptr); },
         "Do you want to make Ann the co-host of this meeting?", {"UserCommand(44, 7)"}, {}},
        {"remove attendee", [](KXAlertManager& a) { a.showExpelAlertWithJID("attendee-30@webinar", nullptr); },
         "Do you want to remove Zed from this webinar?", {"UserCommand(30, 30)"}, {}},
        {"lock share", [](KXAlertManager& a) { a.showLockShareAlertWithString("Only host can screen share once locked."); },
         "Only host can screen share once locked.", {}, {"ConfCommand(83, 0)"}},
    };
    // The row that removes an attendee knows only a JID. Zed must exist for it to become the id 30
    // in the command and the name in the text.
    fire("attendee", {"30", "Zed"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Each dialog is shown twice, first answered with the second button, which must send
        // nothing, and then with the first, which is OK.
        for (int tag : {KXAlert::kSecondButtonTag, KXAlert::kFirstButtonTag}) {
            // The remove row's OK can take Ann out of the simulated meeting, and the later rows
            // name her, so she joins again when she is missing. This comes before clearCalls, so
            // that nothing it causes is counted.
            if (!conf().user(kAnn))
                fire("join", {"7", "Ann"});
            clearCalls();
            row.show(alerts());
            ASSERT_NE(alerts().participantAlert(), nullptr);
            EXPECT_EQ(alerts().participantAlert()->alertContent(), row.text);
            alerts().buttonDidClickedWithAlertType(alerts().participantAlert()->type(), tag);
            // Either button must let go of the alert, or the next round could read the old one.
            EXPECT_EQ(alerts().participantAlert(), nullptr);
            const bool ok = tag == KXAlert::kFirstButtonTag;
            // Both slots are checked in every round, so a command sent through the wrong one
            // fails, as does one sent on cancel.
            EXPECT_EQ(described("IRnxConfMgrAPI", 16), ok ? row.userCommands : std::vector<std::string>{});
            EXPECT_EQ(described("IRnxConfMgrAPI", 17), ok ? row.meetingCommands : std::vector<std::string>{});
        }
    }
    // A locked meeting and locked sharing unlock; an unknown JID asks nothing.
    core().setAnswer("IRnxConfStatus", 0, 15, 1);
    core().setAnswer("IRnxConfMgrAPI", 0, 26, 1);
    clearCalls();
    alerts().showWebinarLockRoleChangeAlert(true);
    alerts().buttonDidClickedWithAlertType(KXAlertManager::kWebinarLockRoleChangeAlertType, KXAlert::kFirstButtonTag);
    alerts().showLockShareAlertWithString("Attendee can now screen share once unlocked");
    alerts().buttonDidClickedWithAlertType(KXAlertManager::kLockShareAlertType, KXAlert::kFirstButtonTag);
    // The table above expects 59 and 83 for locking. With the core now answering that both locks
    // are on, the same kind of confirmation has to send 60 and 84.
    EXPECT_EQ(described("IRnxConfMgrAPI", 17),
              (std::vector<std::string>{"ConfCommand(60, 0)", "ConfCommand(84, 0)"}));
    alerts().showExpelAlertWithJID("nobody@webinar", nullptr);
    EXPECT_EQ(alerts().participantAlert(), nullptr);
    // Join audio before raising a hand: my attendee id in the text, OK runs the completion.
    fire("user", {"1", "attendee-id=77"});
    // The completion writes to this local variable, so it has to run within the button call and
    // not later.
    bool raised = false;
    alerts().showBindAudioBeforRaiseHandAlert([&raised] { raised = true; });
    EXPECT_NE(alerts().participantAlert()->alertContent().find("#77#"), std::string::npos);
    alerts().buttonDidClickedWithAlertType(KXAlertManager::kBindAudioBeforeRaiseHandAlertType,
                                           KXAlert::kFirstButtonTag);
    EXPECT_TRUE(raised);
}

// Both dialogs are compared by pointer across calls: showing one again must refill the existing
// controller and not make a second.
TEST_F(ParticipantNeighboursTest, TheClaimHostAndRenameDialogsAreMadeOnceAndRefilled)
{
    // Claim host: -1 resets, 3036 and other results say why, 0 closes.
    alerts().showClaimHostAlertWithResult(-1);
    KLClaimHostWindowController* claim = alerts().claimHostAlert();
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->window()->isVisible());
    // The OK button is hidden while the key is being asked for and appears together with an error
    // text, as the loop below checks.
    EXPECT_TRUE(claim->okButton()->isHidden());
    EXPECT_EQ(claim->hostKeyTipLabel()->stringValue(), "Host Key is a 6-10 digit number");
    const struct {
        int result;
        const char* tip;
    } results[] = {{3036, "The Host Key you entered is invalid."}, {5, "Please check your network and try again."}};
    // 3036 has a text of its own that blames the key; 5 stands for the other failures, which get
    // the network text. Neither may replace the controller.
    for (const auto& row : results) {
        alerts().hostKeyVerifiedWithResult(row.result);
        EXPECT_EQ(alerts().claimHostAlert(), claim);
        EXPECT_FALSE(claim->okButton()->isHidden());
        EXPECT_EQ(claim->hostKeyTipLabel()->stringValue(), row.tip);
    }
    alerts().hostKeyVerifiedWithResult(0);
    EXPECT_FALSE(claim->window()->isVisible());

    // Rename: the user's name to edit; nothing for a user who is not here.
    alerts().showRenameAlertWithUserId(99, nullptr);
    KLRenameWindowController* rename = alerts().renameAlert();
    ASSERT_NE(rename, nullptr);
    // For an unknown user the controller is made all the same, but its window stays closed, so a
    // test for null would not tell the two cases apart.
    EXPECT_FALSE(rename->window()->isVisible());
    alerts().showRenameAlertWithUserId(kAnn, nullptr);
    EXPECT_EQ(alerts().renameAlert(), rename);
    EXPECT_TRUE(rename->window()->isVisible());
    EXPECT_EQ(rename->window()->title(), "Rename");
    EXPECT_EQ(rename->contentTextField()->stringValue(), "Ann");
    EXPECT_EQ(rename->okButton()->title(), "Rename");
    // As host it stays; as a plain participant only my own name stays, and
    // only while renaming is allowed.
    fire("role", {"1", "host"});
    // The check goes by the role at the time of the call, not the one the dialog was opened with,
    // so it has to be called again after each change.
    alerts().closeRenameAlertIfNeed();
    EXPECT_TRUE(rename->window()->isVisible());
    fire("role", {"1", "none"});
    alerts().closeRenameAlertIfNeed();
    EXPECT_FALSE(rename->window()->isVisible());
    // Slot 20 answers whether renaming is allowed. With 1 my own name stays open; the 0 set below
    // closes it, although the user being renamed is the same.
    core().setAnswer("IRnxConfStatus", 0, 20, 1);
    alerts().showRenameAlertWithUserId(kMe, nullptr);
    alerts().closeRenameAlertIfNeed();
    EXPECT_TRUE(rename->window()->isVisible());
    core().setAnswer("IRnxConfStatus", 0, 20, 0);
    alerts().closeRenameAlertIfNeed();
    EXPECT_FALSE(rename->window()->isVisible());
}

TEST_F(ParticipantNeighboursTest, TheCountsOfOneRefreshShareOneWalkOfTheList)
{
    // A core that numbers no changes of its list (slot 900 answers 0).
    core().setAnswer("IRnxUserList", 0, 900, 0);
    fire("join", {"9", "Cy", "waiting"});
    fire("hand", {"7", "up"});
    int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
    // The counter keeps running for the whole process, so only the difference from this value
    // means anything.
    const uint64_t before = KLUserHelper::countWalksForBench();
    {
        KLUserHelper::CountsPass pass;
        // A pass inside a pass must join the outer one; if it started afresh, the walk would be
        // counted twice.
        KLUserHelper::CountsPass inner;
        EXPECT_EQ(KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk), 3);
        // A different question from the one before, answered from the same walk: the pass gathers
        // all these counts at once.
        EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), 1);
        EXPECT_EQ(KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk), 3);
        EXPECT_EQ(waiting, 1);
    }
    EXPECT_EQ(KLUserHelper::countWalksForBench() - before, 1u);
    // Outside a pass every answer is fresh.
    fire("hand", {"7", "down"});
    EXPECT_EQ(KLUserHelper::getPanelistRaiseHandUserCount(), 0);
    // One walk for the whole pass and one for the call after it. A difference of 1 would mean that
    // the old count had been reused, although the hand has gone down.
    EXPECT_EQ(KLUserHelper::countWalksForBench() - before, 2u);
}

TEST_F(ParticipantNeighboursTest, TheTalkErrorAlertClosesWhenItsAttendeeCanBePromotedNoMore)
{
    fire("attendee", {"30", "Zed"});
    alerts().showAllowTempTalkErrorAlert(30, nullptr);
    ASSERT_NE(alerts().commonAlert(), nullptr);
    EXPECT_EQ(alerts().commonAlert()->type(), KXAlertManager::kAllowTempTalkErrorAlertType);
    EXPECT_NE(alerts().commonAlert()->alertContent().find("Zed"), std::string::npos);
    // Zed can still be promoted, so this first call must leave the alert alone. Only after
    // blocked=1 may the same call close it.
    alerts().closeAllowTempTalkErrorAlertIfNeed();
    EXPECT_NE(alerts().commonAlert(), nullptr);
    fire("attendee", {"30", "Zed", "blocked=1"});
    alerts().closeAllowTempTalkErrorAlertIfNeed();
    EXPECT_EQ(alerts().commonAlert(), nullptr);
    // An attendee without a name gets no alert.
    fire("attendee", {"31", "-"});
    // The word "-" fires an attendee with no name, and the alert's text needs one. The previous
    // alert is already gone, so null here means that none was put up.
    alerts().showAllowTempTalkErrorAlert(31, nullptr);
    EXPECT_EQ(alerts().commonAlert(), nullptr);
}

} // namespace
} // namespace confuitest
