// Leaving a channel, handing over administration and disbanding, through
// the channel manager's show operations against the simulated core: the
// leave dialog's texts per role and kind, a member's leave, an admin's way
// through the assign sheet, the disband confirmation, and what a failure,
// a silent core or closing a sheet while a request waits leaves on screen.
#include "pt_ui_module/main_window/MainWindowFixture.h"
#include "pt_ui_module/channels/ShownChannelSheet.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLAssignChannelAdminViewController.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLLeaveChannelViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "main_window/widgets/KLCSearchTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Cache.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// SetUp writes this address as the owner of two groups and Ann's as the owner of three. That owner
// word decides whether a test meets the admin's or the member's side of the dialogs.
constexpr const char* kLvMe = SimMessenger::kDemoJid;
constexpr const char* kLvAnn = "ann@xmpp.corvane.example";
constexpr const char* kLvBo = "bo@xmpp.corvane.example";
// Mine: a channel and a group chat I own. Theirs: Ann's public channel,
// private channel and group chat.
constexpr const char* kLvMine = "mine@conference.xmpp.corvane.example";
constexpr const char* kLvMyChat = "mychat@conference.xmpp.corvane.example";
constexpr const char* kLvPublic = "public@conference.xmpp.corvane.example";
constexpr const char* kLvPrivate = "private@conference.xmpp.corvane.example";
constexpr const char* kLvTheirChat = "theirchat@conference.xmpp.corvane.example";

// Expected texts go through the same bundle lookup as the program's strings, so the comparisons
// don't depend on the language loaded.
std::string lv(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A test here opens a sheet through the manager, clicks its buttons directly and reads the result
// back through shown() and groupCalls(). The core's behaviour is scripted by slot: 96 takes the
// answer for leaving, 101 for disbanding and 102 for the assignment that precedes a leave.
class ChannelLeaveAssignTest : public MainWindowTest {
protected:
    // The order matters: sign in, report the connection, let the loop settle, and only then
    // describe buddies and groups to the core.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may rely on a
        // signed-in main window.
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runUntilIdle();
        set({"buddy", kLvAnn, "name=Ann Lee"});
        set({"buddy", kLvBo, "name=Bo Berg"});
        // The five groups share one member list of three: me, Ann and Bo. The assign sheet leaves
        // me out, which is where its expected count of 2 comes from.
        const std::string all = std::string("members=") + kLvMe + "," + kLvAnn + "," + kLvBo;
        const std::string mine = std::string("owner=") + kLvMe, theirs = std::string("owner=") + kLvAnn;
        set({"group", kLvMine, "name=Mine", "in-group=1", "channel=1", "flag=14", mine, all});
        set({"group", kLvMyChat, "name=Our Chat", "in-group=1", "flag=80", mine, all});
        set({"group", kLvPublic, "name=Town", "in-group=1", "channel=1", "flag=14", theirs, all});
        set({"group", kLvPrivate, "name=Den", "in-group=1", "channel=1", "flag=8", theirs, all});
        set({"group", kLvTheirChat, "name=Their Chat", "in-group=1", "flag=80", theirs, all});
    }
    void TearDown() override
    {
        // The messenger adapter comes from a shared accessor and not from the fixture, so it is
        // cleaned up here, before the base fixture takes down what it set up.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    // Sends one scripted event to the simulated core. A fatal assertion in a helper leaves only
    // that helper: a refused event is reported with its name and error, but the calling test
    // carries on.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The first word names the kind, "buddy" or "group", the second its id, and the rest are
    // key=value settings. Sending an id again updates that entry, which the assign-then-leave test
    // uses to make me the owner again.
    void set(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // How the core takes the next requests of that slot (see the README).
    void coreAnswers(int slot, ns::Value answer) { core().setAnswer(SimMessenger::kInterface, 0, slot, std::move(answer)); }
    static ns::Window* window() { return mainMgr()->window(); }
    // Gives the sheet on screen as text: "leave <id>", "assign-admin <id> leave=0" or "leave=1",
    // "disband <title>", or an empty string when none is shown. Tests compare the whole text, so a
    // wrong channel or mode fails too.
    static std::string shown() { return shownChannelSheet(window()); }
    static KLChannelManager* manager() { return uiMgr()->channelManager(); }
    // runFor(0) gives the loop a turn without letting seconds pass, so a request still waiting for
    // its 30-second limit is not pushed over it. The pointer belongs to the manager; the same
    // controller comes back for later channels.
    KLLeaveChannelViewController* openLeave(const char* id)
    {
        KLChannelManager::showLeaveChannelPanel(id);
        runFor(0);
        return manager()->leaveChannelViewController();
    }
    // With leave set, a successful assignment is followed by my own leave; without it the sheet
    // only assigns. The two modes also use different core operations, AssignGroupAdmins and
    // AssignGroupAdminsV2.
    KLAssignChannelAdminViewController* openAssign(const char* id, bool leave)
    {
        KLChannelManager::showAssignChannelAdminPanel(id, leave);
        runFor(0);
        return manager()->assignChannelAdminViewController();
    }
    // Down in the search field, as the field passes it on.
    static void down(KLAssignChannelAdminViewController* sheet)
    {
        // The true result means the sheet consumed the command itself. Escape and Return are
        // expected to give false, which leaves them to the window.
        EXPECT_TRUE(sheet->controlTextViewDoCommandBySelector(sheet->searchTextField(), nullptr, "moveDown:"));
    }
    // An empty string stands for no selection, and equally for a selected object that is not a
    // buddy adapter, since the cast gives null in both cases.
    static std::string selectedJid(KLAssignChannelAdminViewController* sheet)
    {
        const auto* buddy = dynamic_cast<KLBuddyAdapter*>(sheet->membersViewController()->getCurrentSelectedBuddy());
        return buddy ? buddy->m_jID : std::string();
    }
    // The messenger calls of the group operations since the last look.
    std::vector<std::string> groupCalls()
    {
        std::vector<std::string> out;
        // Other messenger calls, such as those made while a sheet opens, are filtered out, so the
        // expected lists hold just the four group operations, in the order they were made.
        for (const auto& call : core().recorder().calls())
            if (call.interface == SimMessenger::kInterface &&
                (call.name == "DeleteGroup" || call.name == "AdminDisbandGroup" || call.name == "AssignGroupAdmins" ||
                 call.name == "AssignGroupAdminsV2"))
                out.push_back(call.name);
        // Reading also empties the recorder. After one Leave click the first look gives
        // {"DeleteGroup"}, and a second look gives nothing unless another request went out.
        core().recorder().clear();
        return out;
    }
};

// Five groups pass through one dialog without closing it in between. The admin cases come first,
// so the delete button has been visible when the member cases expect it hidden; a button state
// left over from the previous showing would fail here.
TEST_F(ChannelLeaveAssignTest, TheDialogSaysWhatLeavingMeansForEachRoleAndKind)
{
    struct Case {
        const char* id;
        // Held as a finished string because a channel's title is put together from the word for
        // leaving and the quoted name, for example Leave "Town". The other texts are keys,
        // resolved at the comparison.
        std::string title;
        const char* info;
        const char* leave;
        const char* remove;  // nullptr: no delete button
    };
    const std::string leaveWord = lv("Leave");
    const Case cases[] = {
        {kLvMine, leaveWord + " \"Mine\"", "LN_Channel_Leave_Channel_Info_NewIM", "LN_Assign_ANewAmdin_42604",
         "LN_Channel_Delete_Channel_NewIM"},
        {kLvMyChat, lv("LN_Channel_Leave_Discussion_NewIM"), "LN_Channel_Leave_Discussion_Info_WithAdmin_NewIM",
         "LN_Assign_ANewAmdin_42604", "LN_Channel_Delete_Discussion_NewIM"},
        {kLvPublic, leaveWord + " \"Town\"", "LN_Channel_Leave_PublicChannel_Info_NewIM", "LN_Channel_Leave_Channel_NewIM",
         nullptr},
        {kLvPrivate, leaveWord + " \"Den\"", "LN_Channel_Leave_PrivateChannel_Info_NewIM", "LN_Channel_Leave_Channel_NewIM",
         nullptr},
        {kLvTheirChat, lv("LN_Channel_Leave_Discussion_NewIM"), "LN_Channel_Leave_Discussion_Info_NewIM",
         "LN_Channel_Leave_Discussion_NewIM", nullptr},
    };
    KLLeaveChannelViewController* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLLeaveChannelViewController* dialog = openLeave(c.id);
        ASSERT_NE(dialog, nullptr);
        if (!first)
            first = dialog;
        EXPECT_EQ(dialog, first) << "one dialog, reused";
        EXPECT_EQ(shown(), std::string("leave ") + c.id);
        EXPECT_EQ(dialog->titleTextField()->stringValue(), c.title);
        EXPECT_EQ(dialog->infoTextField()->stringValue(), lv(c.info));
        // Should a key be missing and the lookup hand it back unchanged, the comparison above
        // would still pass, key against key. This check catches that.
        EXPECT_NE(dialog->infoTextField()->stringValue(), c.info) << "a text, not its key";
        EXPECT_EQ(dialog->leaveButton()->title(), lv(c.leave));
        EXPECT_TRUE(dialog->leaveButton()->isEnabled());
        // Visibility is compared for both roles, but the button's title is looked at only where
        // the button is meant to be seen.
        EXPECT_EQ(dialog->deleteButton()->isHidden(), c.remove == nullptr);
        if (c.remove) {
            EXPECT_EQ(dialog->deleteButton()->title(), lv(c.remove));
        }
        EXPECT_TRUE(dialog->errorTextField()->isHidden());
    }
    // The card is 560 x 230.
    auto* sheet = dynamic_cast<KLChannelSheetView*>(first->view());
    // The controller's view is the sheet overlay and the visible card lies inside it, so the size
    // is taken from card(). The cast has to succeed before it is used.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->card()->frame().size, ns::Size(560, 230));
}

// Four outcomes of one request follow each other on the same dialog: success, a failure that comes
// later, silence, and a refusal at once. Each answer is set before the click, as the core needs it
// when the request arrives.
TEST_F(ChannelLeaveAssignTest, AMemberLeavesAndAFailureLaterKeepsTheDialogWithItsError)
{
    // Success: Leave waits for the core, then the dialog closes.
    KLLeaveChannelViewController* dialog = openLeave(kLvPublic);
    // Drops whatever signing in and opening the dialog recorded, so the next look sees the click
    // alone.
    core().recorder().clear();
    dialog->leaveButton()->performClick(nullptr);
    // Read before the loop runs again: the request goes out inside the click, and the button is
    // already disabled when the click returns.
    EXPECT_EQ(groupCalls(), std::vector<std::string>{"DeleteGroup"});
    EXPECT_FALSE(dialog->leaveButton()->isEnabled());
    dialog->leaveButton()->performClick(nullptr);
    EXPECT_TRUE(groupCalls().empty()) << "no second request while one waits";
    // The core's answer is delivered while the loop runs; until then the dialog stays open with
    // Leave disabled.
    runUntilIdle();
    EXPECT_EQ(shown(), "");

    // The core fails the leave later: Leave is back, with the error.
    coreAnswers(96, ns::Value(int64_t(2)));
    dialog = openLeave(kLvPrivate);
    dialog->leaveButton()->performClick(nullptr);
    runUntilIdle();
    // Failure must not close the dialog, since it is the place where the error is shown and where
    // the user can try again.
    EXPECT_EQ(shown(), std::string("leave ") + kLvPrivate);
    EXPECT_TRUE(dialog->leaveButton()->isEnabled());
    EXPECT_FALSE(dialog->errorTextField()->isHidden());
    EXPECT_EQ(dialog->errorTextField()->stringValue(), lv(KLChannelModule::kLeaveFailedText));

    // The core never answers: after 30 seconds the same.
    coreAnswers(96, ns::Value(std::string()));
    dialog = openLeave(kLvTheirChat);
    // The dialog object is the one that just showed a failure, so opening it for another channel
    // has to hide the error text again.
    EXPECT_TRUE(dialog->errorTextField()->isHidden()) << "a new showing forgets the last error";
    dialog->leaveButton()->performClick(nullptr);
    // The two runs close in on the 30-second limit from both sides: at 29 seconds the request
    // still waits, at 31 it has been given up.
    runFor(29);
    EXPECT_FALSE(dialog->leaveButton()->isEnabled());
    runFor(2);
    EXPECT_TRUE(dialog->leaveButton()->isEnabled());
    EXPECT_EQ(dialog->errorTextField()->stringValue(), lv(KLChannelModule::kLeaveFailedText));

    // Refused at once: enabled again at once.
    coreAnswers(96, ns::Value(false));
    // No loop turn lies between this click and the checks, so the refusal has to be handled within
    // the click. No request is left waiting, hence the empty key.
    dialog->leaveButton()->performClick(nullptr);
    EXPECT_TRUE(dialog->leaveButton()->isEnabled());
    EXPECT_EQ(dialog->lastRequestKey(), "");
}

// One dialog serves different channels, so an answer must be matched to the request of the current
// showing. Otherwise a late answer for one channel could close or alter the dialog while it shows
// another.
TEST_F(ChannelLeaveAssignTest, ClosingTheDialogWhileALeaveWaitsDropsItsAnswer)
{
    KLLeaveChannelViewController* dialog = openLeave(kLvPublic);
    dialog->leaveButton()->performClick(nullptr);
    // Proves that a request is really waiting; without one, the checks after the cancel would pass
    // for no reason.
    ASSERT_NE(dialog->lastRequestKey(), "");
    dialog->cancelButton()->performClick(nullptr);
    EXPECT_EQ(shown(), "");
    // Waiting requests are counted under a key made of the operation and the channel. Zero shows
    // that the dialog gave up its wait, and did not merely disappear from the screen.
    EXPECT_EQ(KLChannelModule::shareInstance()->waitingCount(KLChannelModule::keyOf(KLChannelModule::kLeave, kLvPublic)), 0u);
    // Shown again for another channel before the answer: the answer leaves it alone.
    openLeave(kLvPrivate);
    // Here the answer to the cancelled leave can arrive, while the dialog already shows the
    // private channel.
    runUntilIdle();
    EXPECT_EQ(shown(), std::string("leave ") + kLvPrivate);
    EXPECT_TRUE(dialog->leaveButton()->isEnabled());
    // Shown again while a leave waits: the key is forgotten and Leave enabled.
    coreAnswers(96, ns::Value(std::string()));
    dialog->leaveButton()->performClick(nullptr);
    EXPECT_FALSE(dialog->leaveButton()->isEnabled());
    // This time it is the same channel, so the channel id can't tell the old request from the new
    // showing. The dialog has to forget the key when it is shown.
    openLeave(kLvPrivate);
    EXPECT_TRUE(dialog->leaveButton()->isEnabled());
    EXPECT_EQ(dialog->lastRequestKey(), "");
}

TEST_F(ChannelLeaveAssignTest, AnAdminIsLedToTheAssignSheetOrTheDisbandConfirmation)
{
    KLLeaveChannelViewController* dialog = openLeave(kLvMine);
    core().recorder().clear();
    dialog->leaveButton()->performClick(nullptr);
    runFor(0);
    // Leave on an owned channel sends nothing to the core; it opens the assign sheet in the mode
    // that leaves afterwards, which the leave=1 below confirms.
    EXPECT_TRUE(groupCalls().empty()) << "an admin never leaves from the dialog";
    EXPECT_EQ(shown(), std::string("assign-admin ") + kLvMine + " leave=1");

    // The confirmation is on screen as soon as the click returns, with no loop turn needed, unlike
    // the step to the assign sheet above.
    openLeave(kLvMine)->deleteButton()->performClick(nullptr);
    EXPECT_EQ(shown(), "disband " + lv("Delete") + " \"Mine\"");

    // A member's hidden delete button does nothing.
    KLPopupAlertViewController* alert = manager()->alertViewController();
    ASSERT_NE(alert, nullptr);
    // Closes the confirmation first, so that shown() can report the leave dialog opened next.
    alert->cancelButton()->performClick(nullptr);
    // Calls the handler directly, as a member can't reach the hidden button. The handler therefore
    // has to check for itself, and must not open a confirmation.
    openLeave(kLvPublic)->deleteButtonClick(nullptr);
    EXPECT_EQ(shown(), std::string("leave ") + kLvPublic);
}

// Follows the plain mode from opening to success: an empty selection, the keyboard, a search, and
// the assignment itself.
TEST_F(ChannelLeaveAssignTest, TheAssignSheetListsOthersAndAssignsOnlyWithASelection)
{
    KLAssignChannelAdminViewController* sheet = openAssign(kLvMine, false);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shown(), std::string("assign-admin ") + kLvMine + " leave=0");
    auto* overlay = dynamic_cast<KLChannelSheetView*>(sheet->view());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->card()->frame().size, ns::Size(600, 500));
    EXPECT_EQ(sheet->titleTextField()->stringValue(), lv("LN_Channel_Assign_New_Admnin_NewIM"));
    EXPECT_EQ(sheet->assignButton()->title(), lv("Assign"));
    // While a text field is being edited, the window's first responder is the field's editor and
    // not the field, so the editor is what has to be compared.
    EXPECT_EQ(window()->firstResponder(), sheet->searchTextField()->currentEditor());
    KLChannelSearchMembersViewController* picker = sheet->membersViewController();
    EXPECT_EQ(picker->currentShowMemberCount(), 2) << "Ann and Bo, never myself";
    EXPECT_EQ(selectedJid(sheet), "");
    EXPECT_FALSE(sheet->assignButton()->isEnabled());
    core().recorder().clear();
    // Clicked with nobody selected: the disabled button must send no request.
    sheet->assignButton()->performClick(nullptr);
    EXPECT_TRUE(groupCalls().empty());

    // Down selects Ann and enables Assign; Escape and Return stay the window's.
    down(sheet);
    // The first Down goes to the first person listed, Ann, and the selection is what enables
    // Assign.
    EXPECT_EQ(selectedJid(sheet), kLvAnn);
    EXPECT_TRUE(sheet->assignButton()->isEnabled());
    for (const char* command : {"cancelOperation:", "insertNewline:"})
        EXPECT_FALSE(sheet->controlTextViewDoCommandBySelector(sheet->searchTextField(), nullptr, command)) << command;
    EXPECT_EQ(shown(), std::string("assign-admin ") + kLvMine + " leave=0");

    // A search narrows the list and drops the selection.
    sheet->searchTextField()->setStringValue("  bo ");
    // Setting a field's text from code sends no change notification, so the test passes one on
    // itself. The text "  bo " still has to find Bo Berg, so surrounding spaces and letter case
    // must not matter: one row of two remains.
    sheet->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", sheet->searchTextField()));
    EXPECT_EQ(picker->currentShowMemberCount(), 1);
    down(sheet);
    EXPECT_EQ(selectedJid(sheet), kLvBo);

    // The plain mode assigns through the second operation and closes.
    sheet->assignButton()->performClick(nullptr);
    // Assign is disabled while its request waits, just as Leave is in the leave dialog.
    EXPECT_FALSE(sheet->assignButton()->isEnabled());
    EXPECT_EQ(groupCalls(), std::vector<std::string>{"AssignGroupAdminsV2"});
    runUntilIdle();
    EXPECT_EQ(shown(), "");
    // The user comes first and the channel second. The role is read back from the channel module,
    // so the assignment has to have reached the client's own data and not just closed the sheet.
    EXPECT_TRUE(KLChannelModule::shareInstance()->checkAdmin(kLvBo, kLvMine));
    EXPECT_EQ(sheet->searchTextField()->stringValue(), "") << "closing empties the field";
}

// Two requests run in a row, and the second may start only when the first has succeeded. The table
// covers a failure at either step and an assignment without an answer.
TEST_F(ChannelLeaveAssignTest, AssignThenLeaveLeavesOnlyAfterTheAssignmentAndClosesOnlyWhenLeft)
{
    struct Case {
        const char* name;
        ns::Value assignAnswer, leaveAnswer;
        std::vector<std::string> calls;
        bool closed;
        const char* error;  // nullptr: none shown
    };
    const Case cases[] = {
        {"both succeed", ns::Value(true), ns::Value(true), {"AssignGroupAdmins", "DeleteGroup"}, true, nullptr},
        {"assignment fails", ns::Value(int64_t(2)), ns::Value(true), {"AssignGroupAdmins"}, false,
         KLChannelModule::kAssignFailedText},
        {"leave fails", ns::Value(true), ns::Value(int64_t(2)), {"AssignGroupAdmins", "DeleteGroup"}, false,
         KLChannelModule::kLeaveFailedText},
        {"assignment unanswered", ns::Value(std::string()), ns::Value(true), {"AssignGroupAdmins"}, false,
         KLChannelModule::kAssignFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // My channel again, with me still its owner.
        set({"group", kLvMine, "name=Mine", "in-group=1", "channel=1", "flag=14", std::string("owner=") + kLvMe,
             std::string("members=") + kLvMe + "," + kLvAnn + "," + kLvBo});
        // An earlier case may have made Ann admin and taken me out. Dropping the client's copy
        // makes it read the restored group from the core again instead of reusing the old roles.
        KLChannelModule::shareInstance()->removeChannelById(kLvMine);
        coreAnswers(102, c.assignAnswer);
        coreAnswers(96, c.leaveAnswer);
        KLAssignChannelAdminViewController* sheet = openAssign(kLvMine, true);
        down(sheet);
        core().recorder().clear();
        sheet->assignButton()->performClick(nullptr);
        // One second past the 30-second limit, so the unanswered case ends within the same run as
        // the others.
        runFor(31);
        EXPECT_EQ(groupCalls(), c.calls);
        EXPECT_EQ(shown().empty(), c.closed);
        EXPECT_EQ(sheet->errorTextField()->isHidden(), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(sheet->errorTextField()->stringValue(), lv(c.error));
            // Needs the selection to have survived the failure, because Assign is enabled only
            // with somebody chosen.
            EXPECT_TRUE(sheet->assignButton()->isEnabled()) << "the user may try again";
        }
        // Closes the sheet that a failed case leaves open, so the next case starts from a new
        // showing. After the successful case it is closed already.
        sheet->cancelButtonClick(nullptr);
        // Scripted answers would otherwise stay in force for the requests that follow.
        core().clearAnswers();
    }
}

// Cancelling can't take back a request the core already has. What it must stop is the follow-up:
// the sheet closing later, and the leave that would come after the assignment.
TEST_F(ChannelLeaveAssignTest, ClosingTheAssignSheetWhileItWaitsNeitherClosesItLaterNorLeaves)
{
    KLAssignChannelAdminViewController* sheet = openAssign(kLvMine, true);
    down(sheet);
    core().recorder().clear();
    sheet->assignButton()->performClick(nullptr);
    sheet->cancelButton()->performClick(nullptr);
    EXPECT_EQ(sheet->lastRequestKey(), "");
    // Reopened for another group before the first answer arrives, on the same controller. An
    // answer taken for the new showing would close it or send a leave.
    openAssign(kLvMyChat, true);
    runUntilIdle();
    EXPECT_EQ(groupCalls(), std::vector<std::string>{"AssignGroupAdmins"}) << "the assignment goes on, no leave follows";
    EXPECT_EQ(shown(), std::string("assign-admin ") + kLvMyChat + " leave=1");
    // The person chosen in the first showing must not carry over, or Assign would be ready for
    // somebody the user never picked for this group.
    EXPECT_FALSE(sheet->assignButton()->isEnabled()) << "nobody chosen in the new showing";
}

TEST_F(ChannelLeaveAssignTest, TheDisbandConfirmationDisbandsOnConfirmAndStaysOnARefusal)
{
    // Nothing for an unknown channel or an empty id.
    KLChannelManager::showDisbandChannelPanel("nobody@conference.xmpp.corvane.example");
    // With nothing to disband, no alert may be created at all, which the null check below
    // confirms.
    KLChannelManager::showDisbandChannelPanel("");
    EXPECT_EQ(manager()->alertViewController(), nullptr);

    // A group chat's texts.
    KLChannelManager::showDisbandChannelPanel(kLvMyChat);
    KLPopupAlertViewController* alert = manager()->alertViewController();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleString(), lv("LN_Channel_Delete_Discussion_NewIM"));
    EXPECT_EQ(alert->contentString(), lv("LN_Channel_Delete_Discussion_Info_NewIM"));
    EXPECT_EQ(alert->confirmTitle(), lv("LN_Channel_Delete_Discussion_NewIM"));
    // Cancelling while nothing waits releases the alert.
    alert->cancelButton()->performClick(nullptr);
    // The manager has let go of its alert, so the pointer taken before is not used again; each
    // later showing fetches a new one.
    EXPECT_EQ(manager()->alertViewController(), nullptr);
    EXPECT_EQ(shown(), "");

    // A refusal: the core's failure never reaches the client, so the
    // request gives up after 30 seconds; the confirmation stays.
    coreAnswers(101, ns::Value(int64_t(2)));
    KLChannelManager::showDisbandChannelPanel(kLvMine);
    alert = manager()->alertViewController();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleString(), lv("Delete") + " \"Mine\"");
    EXPECT_EQ(alert->contentString(), lv("LN_Channel_Delete_Channel_Info_NewIM"));
    EXPECT_EQ(alert->confirmTitle(), lv("LN_Channel_Delete_Channel_NewIM"));
    core().recorder().clear();
    alert->confirmButton()->performClick(nullptr);
    EXPECT_EQ(groupCalls(), std::vector<std::string>{"AdminDisbandGroup"});
    // The manager holds the key of the waiting disband. It stays set through 29 seconds and must
    // be empty at 31, while the alert remains on screen.
    EXPECT_NE(manager()->lastRequestKey(), "");
    runFor(29);
    EXPECT_NE(manager()->lastRequestKey(), "");
    runFor(2);
    EXPECT_TRUE(alert->isShown());
    EXPECT_EQ(manager()->lastRequestKey(), "");

    // Cancelling while a disband waits drops its answer.
    coreAnswers(101, ns::Value(std::string()));
    // Confirms on the alert that is still open, which also shows that a second attempt is possible
    // after the first was given up.
    alert->confirmButton()->performClick(nullptr);
    // Copied before the cancel, because the manager forgets its key then and the test still needs
    // it to ask for the waiting count.
    const std::string key = manager()->lastRequestKey();
    ASSERT_NE(key, "");
    alert->cancelButton()->performClick(nullptr);
    EXPECT_EQ(KLChannelModule::shareInstance()->waitingCount(key), 0u);
    EXPECT_EQ(manager()->alertViewController(), nullptr);

    // Success closes the confirmation and the channel is gone.
    core().clearAnswers();
    // With the scripted answers cleared the core goes back to its normal handling, and the disband
    // succeeds.
    KLChannelManager::showDisbandChannelPanel(kLvMine);
    alert = manager()->alertViewController();
    alert->confirmButton()->performClick(nullptr);
    runUntilIdle();
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(shown(), "");
    // Closing the confirmation is not enough: the client's cache must have dropped the channel as
    // well.
    EXPECT_FALSE(KLChannelModule::shareInstance()->channelCache().containsKey(kLvMine));
}

} // namespace
} // namespace ptuitest
