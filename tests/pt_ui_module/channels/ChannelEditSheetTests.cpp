// The edit channel sheet opened through the channel manager as the session
// menu opens it: what it shows for a channel and a group chat, the flag it
// sends for each choice, when Save is enabled, Return, and the errors the
// simulated core's refusals bring.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelMembersViewController.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSheetView.h"
#include "channels/KLEditChannelViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "main_window/widgets/KLCSearchTextField.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "frame/KLPTUIApi.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// Ownership decides what the sheet allows: a channel owned by this account can be edited, one
// owned by Ann opens with its controls disabled.
constexpr const char* kEdMe = SimMessenger::kDemoJid;
constexpr const char* kEdAnn = "ann@xmpp.corvane.example";
constexpr const char* kEdChannel = "edit@conference.xmpp.corvane.example";
constexpr const char* kEdTheirs = "theirs@conference.xmpp.corvane.example";
constexpr const char* kEdChat = "chat@conference.xmpp.corvane.example";

// Opens the edit sheet through the channel manager, works its controls as a user would, and
// compares the modify requests the core recorded with those the messenger adapter makes for a
// known flag. The core holds the channels and the module caches them, so a test that changes a
// channel must keep both in step.
class ChannelEditSheetTest : public MainWindowTest {
protected:
    // The connection events are fired and worked off before the contact and group are set. Ann's
    // channel, with this account as a plain member, is there for every test: it gives the
    // read-only case and the taken name.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runUntilIdle();
        set({"buddy", kEdAnn, "name=Ann Lee"});
        set({"group", kEdTheirs, "name=Theirs", "in-group=1", "flag=14", std::string("owner=") + kEdAnn,
             std::string("members=") + kEdAnn + "," + kEdMe});
    }
    void TearDown() override
    {
        // The messenger adapter is a shared instance that outlives the test, so it is cleaned up
        // before the base class ends the session.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    // A failed ASSERT returns from this helper alone; the test that called it carries on, and the
    // message names the event that was refused.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    void set(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // My channel or group chat of that flag, fresh in the module's cache.
    void mine(const char* id, uint64_t flag, const std::string& name = "Edit")
    {
        set({"group", id, "name=" + name, "in-group=1", "flag=" + std::to_string(flag), std::string("owner=") + kEdMe,
             std::string("members=") + kEdMe + "," + kEdAnn});
        // Drops the module's cached copy so that the next open reads the values just set. Without
        // it the flag loop, which uses one id for all its cases, could open the sheet with the
        // flag of the case before.
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            channels->removeChannelById(id);
    }
    static KLInvisiblePlainWindow* window() { return dynamic_cast<KLInvisiblePlainWindow*>(mainMgr()->window()); }
    // Lets the run loop turn once so the sheet can appear. The manager keeps its controller after
    // a sheet closes, so a non-null result doesn't prove that one is shown; use onScreen for that.
    KLEditChannelViewController* open(const char* id)
    {
        KLChannelManager::showEditChannlePanel(id);
        runFor(0);
        KLChannelManager* manager = uiMgr()->channelManager();
        return manager ? manager->editChannelViewController() : nullptr;
    }
    // isViewLoaded is asked first because view() on a controller without a view would load one, as
    // in AppKit. The sheet counts as shown only when its view is the window's current alert view.
    static bool onScreen(KLEditChannelViewController* sheet)
    {
        return sheet && sheet->isViewLoaded() && window()->alertView() == sheet->view();
    }
    static void click(ns::Button* box) { box->performClick(); }
    // Selecting a cell from code doesn't send the matrix's action, so it is sent by hand to let
    // the sheet react. Row 1 is public, row 0 private.
    static void choose(KLEditChannelViewController* sheet, int row)
    {
        sheet->groupTypeMatrix()->selectCellAtRow(row, 0);
        sheet->groupTypeMatrix()->sendAction();
    }
    // Setting the text from code doesn't report an edit, so the sheet is told directly, as typing
    // would do. This also works on a disabled field.
    static void rename(KLEditChannelViewController* sheet, const std::string& name)
    {
        sheet->groupNameTextField()->setStringValue(name);
        sheet->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", sheet->groupNameTextField()));
    }
    // The option flags of the modify requests since the last look.
    std::vector<std::string> sentFlags()
    {
        std::vector<std::string> flags;
        for (const auto& call : core().recorder().calls()) {
            if (call.name != "ModifyGroupProperty")
                continue;
            // The first two arguments are skipped and the rest are the option flags; they are
            // turned into one text per request so that whole lists can be compared.
            ns::Array options(call.arguments.begin() + 2, call.arguments.end());
            flags.push_back(ns::Value(options).description());
        }
        // This empties the whole recorder, not just the modify calls, so a second look returns
        // only what was sent in between.
        core().recorder().clear();
        return flags;
    }
    // The option flags the messenger sends for that channel flag.
    std::vector<std::string> flagsFor(uint64_t flag)
    {
        // The expected flags come from a real request made through the adapter, not from a list
        // typed here. The recorder is emptied before and after it, so call this before the click
        // under test; afterwards it would wipe that click's request.
        core().recorder().clear();
        std::string request;
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->modifyGroup(std::string(kEdTheirs), std::string("x"),
                                                                        int64_t(flag), &request);
        return sentFlags();
    }
    // Gives 0 when the view is not a sheet overlay, so a wrong view fails the height check and
    // doesn't crash.
    static double cardHeight(KLEditChannelViewController* sheet)
    {
        auto* overlay = dynamic_cast<KLChannelSheetView*>(sheet->view());
        return overlay ? overlay->card()->frame().size.height : 0;
    }
};

TEST_F(ChannelEditSheetTest, TheFlagFollowsTypeOrganisationHistoryAndForcedEncryption)
{
    struct Case {
        uint64_t start;
        bool makePublic, orgOnly, history;
        uint64_t sent;
    };
    // As the cases show, 8 is the base, 4 is added for organisation only, 2 for public and 0x20
    // when history is off, while bit 1 is carried over. The last case starts at 15 | 0x20, or 47:
    // private drops 2, the ticked box keeps 4, history on drops 0x20, and 8 + 4 + 1 gives 13.
    const Case cases[] = {
        {8, true, true, true, 14},        {8, false, true, true, 12},     {14, false, false, true, 8},
        {14, true, true, false, 14 | 0x20}, {12, false, true, false, 12 | 0x20}, {12, false, false, false, 8 | 0x20},
        {9, true, true, true, 14 | 1},    {13, false, false, false, 8 | 0x20 | 1}, {15 | 0x20, false, true, true, 12 | 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.sent));
        mine(kEdChannel, c.start);
        KLEditChannelViewController* sheet = open(kEdChannel);
        ASSERT_TRUE(onScreen(sheet));
        // Nothing has changed yet, so there is nothing to save. Every case ends on a flag other
        // than its start, which is why Save must be enabled further down.
        EXPECT_FALSE(sheet->saveButton()->isEnabled());
        EXPECT_FALSE(sheet->isMUC());
        EXPECT_DOUBLE_EQ(sheet->seeHistoryBottomLayout(), 128);
        EXPECT_DOUBLE_EQ(cardHeight(sheet), 501);
        choose(sheet, c.makePublic ? 1 : 0);
        if (c.makePublic) {
            // Public implies organisation only: the box is ticked and locked, so no case asks for
            // public without it.
            EXPECT_EQ(sheet->memberInOrgButton()->state(), ns::ControlStateValue::On) << "public ticks the box";
            EXPECT_FALSE(sheet->memberInOrgButton()->isEnabled());
        } else {
            EXPECT_TRUE(sheet->memberInOrgButton()->isEnabled());
            // A click toggles the box, so it is clicked only when its state differs from the
            // wanted one. The history box below is handled the same way.
            if ((sheet->memberInOrgButton()->state() == ns::ControlStateValue::On) != c.orgOnly)
                click(sheet->memberInOrgButton());
        }
        if ((sheet->memberSeeHistoryButton()->state() == ns::ControlStateValue::On) != c.history)
            click(sheet->memberSeeHistoryButton());
        EXPECT_EQ(sheet->getGroupFlag(), c.sent);
        EXPECT_TRUE(sheet->saveButton()->isEnabled());
        // Worked out before the click, because flagsFor empties the recorder.
        const std::vector<std::string> expected = flagsFor(c.sent);
        sheet->saveButton()->performClick();
        EXPECT_EQ(sentFlags(), expected);
        // The sheet closes on the answer to the request and not on the click, so the run loop gets
        // time to deliver it.
        runFor(0.2);
        EXPECT_FALSE(onScreen(sheet)) << "success closes the sheet";
    }
}

TEST_F(ChannelEditSheetTest, AGroupChatShowsTopicAndHistoryOnlyAndKeepsItsOtherBits)
{
    // The flag is 81. Unticking history below must add just 0x20, giving 113, with the bits the
    // sheet has no control for unchanged.
    mine(kEdChat, 80 | 0x1, "Lunch");
    KLEditChannelViewController* sheet = open(kEdChat);
    ASSERT_TRUE(onScreen(sheet));
    EXPECT_TRUE(sheet->isMUC());
    // The card is lower than a channel's 501 because the type and organisation controls are left
    // out.
    EXPECT_DOUBLE_EQ(cardHeight(sheet), 320);
    EXPECT_DOUBLE_EQ(sheet->seeHistoryBottomLayout(), 112);
    EXPECT_EQ(sheet->titleTextField()->stringValue(), KXBundleHelper::localizedString("LN_Channel_EditTopic_NewIM"));
    EXPECT_EQ(sheet->groupNameTitleTextField()->stringValue(), KXBundleHelper::localizedString("LN_Channel_TopicName_NewIM"));
    EXPECT_TRUE(sheet->groupTypeMatrix()->isHidden());
    EXPECT_TRUE(sheet->memberInOrgButton()->isHidden());
    EXPECT_FALSE(sheet->memberSeeHistoryButton()->isHidden());
    EXPECT_EQ(sheet->memberSeeHistoryButton()->state(), ns::ControlStateValue::On);
    click(sheet->memberSeeHistoryButton());
    EXPECT_TRUE(sheet->saveButton()->isEnabled()) << "the history box alone";
    const std::vector<std::string> expected = flagsFor(80 | 0x1 | 0x20);
    sheet->saveButton()->performClick();
    EXPECT_EQ(sentFlags(), expected);
}

TEST_F(ChannelEditSheetTest, SaveNeedsAChangedTrimmedNameOrFlagAndReturnSavesEvenWhenDisabled)
{
    // The stored name is "Edit" and the flag 12; Save compares both with what the sheet holds,
    // after trimming the name.
    mine(kEdChannel, 12);
    KLEditChannelViewController* sheet = open(kEdChannel);
    rename(sheet, "Edit   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "trailing spaces are no change";
    rename(sheet, "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Return with nothing changed sends nothing.
    rename(sheet, "Edit");
    core().recorder().clear();
    // The command counts as handled although nothing is sent, so the text field doesn't act on
    // Return itself.
    EXPECT_TRUE(sheet->controlTextViewDoCommandBySelector(sheet->groupNameTextField(), nullptr, "insertNewline:"));
    EXPECT_TRUE(sentFlags().empty());
    EXPECT_TRUE(onScreen(sheet));
    // An empty name sent by Return: the module's text, the sheet stays.
    rename(sheet, "");
    // Return doesn't go through the Save button, so its disabled state doesn't stop an empty name.
    // The module's own check does, and its text appears in the sheet.
    sheet->controlTextViewDoCommandBySelector(sheet->groupNameTextField(), nullptr, "insertNewline:");
    EXPECT_EQ(sheet->errorTextField()->stringValue(), KXBundleHelper::localizedString(KLChannelModule::kIdEmptyText));
    EXPECT_FALSE(sheet->errorTextField()->isHidden());
    EXPECT_TRUE(onScreen(sheet));
    // A taken name: the module's duplicate text.
    rename(sheet, "Theirs");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->saveButton()->performClick();
    // "Theirs" is the name of Ann's channel from SetUp. The sheet sees a changed name and enables
    // Save; the clash is found only when saving.
    EXPECT_EQ(sheet->errorTextField()->stringValue(),
              KXBundleHelper::localizedString(KLChannelModule::kDuplicateNameKey));
    // A new name goes with the unchanged flag; the request blocks a second save.
    rename(sheet, "Renamed ");
    const std::vector<std::string> expected = flagsFor(12);
    sheet->saveButton()->performClick();
    // No run loop turn separates the click from this Return, so the first request is still open.
    // The expected list has one entry, so a second request would make the lists differ.
    sheet->controlTextViewDoCommandBySelector(sheet->groupNameTextField(), nullptr, "insertNewline:");
    EXPECT_EQ(sentFlags(), expected) << "one request";
    EXPECT_TRUE(sheet->isSendingRequest());
}

TEST_F(ChannelEditSheetTest, ANonAdminSeesTheValuesDisabledAndTheCoresRefusalShowsItsError)
{
    KLEditChannelViewController* sheet = open(kEdTheirs);
    ASSERT_TRUE(onScreen(sheet));
    EXPECT_EQ(sheet->groupNameTextField()->stringValue(), "Theirs");
    // Ann's channel has flag 14, which includes the public bit, so the real values are shown even
    // though they can't be changed.
    EXPECT_TRUE(sheet->isPublicSelected());
    EXPECT_FALSE(sheet->groupNameTextField()->isEnabled());
    EXPECT_FALSE(sheet->groupTypeMatrix()->isEnabled());
    EXPECT_FALSE(sheet->memberInOrgButton()->isEnabled());
    EXPECT_FALSE(sheet->memberSeeHistoryButton()->isEnabled());
    // Sent anyway (as another client could): the core refuses and the sheet says so.
    rename(sheet, "Mine now");
    // The rename went straight to the sheet past the disabled field, which is enough for Save to
    // send a request. That lets the core's refusal be tested, not only the disabled controls.
    sheet->saveButton()->performClick();
    EXPECT_EQ(sheet->errorTextField()->stringValue(), KXBundleHelper::localizedString(KLChannelModule::kEditFailedText));
    EXPECT_TRUE(onScreen(sheet));
    // A refusal must end the sending state; left on, it would block every later save from this
    // sheet.
    EXPECT_FALSE(sheet->isSendingRequest());

    // No sheet for a channel the module does not know.
    sheet->cancelButton()->performClick();
    EXPECT_FALSE(onScreen(sheet));
    KLChannelManager::showEditChannlePanel("nobody@conference.xmpp.corvane.example");
    // The manager still holds the earlier controller after an unknown id, so this pointer alone
    // proves nothing about the screen; the empty alert view below does.
    EXPECT_EQ(uiMgr()->channelManager()->editChannelViewController(), sheet);
    EXPECT_EQ(window()->alertView(), nullptr);
}

TEST_F(ChannelEditSheetTest, TheMembersSheetListsTheChannelAndChatsWithAMemberWhoCanChat)
{
    set({"buddy", "bo@xmpp.corvane.example", "name=Bo Lin"});
    set({"buddy", "rd@xmpp.corvane.example", "name=Room Desk", "room-device=1"});
    set({"group", "design@conference.xmpp.corvane.example", "name=Design", "in-group=1", "flag=14",
         std::string("owner=") + kEdAnn,
         std::string("members=") + kEdAnn + ",bo@xmpp.corvane.example,rd@xmpp.corvane.example"});
    // Collects the session id of each chat-opening notice. The observer's block holds this local
    // by reference, so the observer must be removed before the test ends.
    std::vector<std::string> opened;
    auto observer = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(observer.get(), kIM_OpenChatSession, nullptr,
                                                        [&](const ns::Notification& note) {
                                                            opened.push_back(note.userInfo().at(kSessionIDKey).stringValue());
                                                        });
    KLChannelManager::showChannleMembersPanel("design@conference.xmpp.corvane.example");
    runFor(0.1);
    KLChannelMembersViewController* sheet = uiMgr()->channelManager()->channelMembersViewController();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(window()->alertView(), sheet->view());
    // The title counts all three members, Ann, Bo and the room device, while the list below has
    // two rows because the device is left out.
    EXPECT_EQ(sheet->titleTextField()->stringValue(),
              "3 " + KXBundleHelper::localizedString(KLChannelMembersViewController::kMembersInKey) + " Design");
    KLChannelSearchMembersViewController* picker = sheet->membersViewController();
    EXPECT_TRUE(picker->isChannelMembersMode());
    EXPECT_EQ(picker->numberOfRowsInTableView(nullptr), 2) << "the room device is not listed";
    EXPECT_EQ(picker->getCurrentSelectedBuddy(), nullptr) << "no first selection";
    auto command = [&](const char* selector) {
        return sheet->controlTextViewDoCommandBySelector(sheet->searchTextField(), nullptr, selector);
    };
    // Return without a selection does nothing; Down selects, Up moves back.
    EXPECT_TRUE(command("insertNewline:"));
    EXPECT_EQ(window()->alertView(), sheet->view());
    // A member who cannot chat (the room device): nothing.
    auto desk = ns::make<KLBuddyAdapter>();
    // The room device has no row to pick, so a record is made by hand and passed straight to
    // chatToBuddy to reach the check on canChat.
    desk->m_jID = "rd@xmpp.corvane.example";
    desk->canChat = false;
    sheet->chatToBuddy(desk.get());
    EXPECT_EQ(window()->alertView(), sheet->view());
    EXPECT_TRUE(opened.empty());
    // Bo can chat: the sheet closes, then his chat opens.
    sheet->searchTextField()->setStringValue(" Bo ");
    sheet->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", sheet->searchTextField()));
    // The search text is trimmed before it reaches the picker, so " Bo " finds the same members as
    // "Bo".
    EXPECT_EQ(picker->currentSearchKey(), "Bo");
    // Nothing is selected after a search either, so Down must come first; it takes the first
    // match, and Return then opens that member's chat.
    EXPECT_TRUE(command("moveDown:"));
    EXPECT_TRUE(command("insertNewline:"));
    EXPECT_EQ(window()->alertView(), nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"bo@xmpp.corvane.example"});
    // The manager shows this same sheet object again next time, so text left in the field would
    // filter the next list.
    EXPECT_EQ(sheet->searchTextField()->stringValue(), "") << "closing clears the search";

    // Shown again (the same sheet); an info update rewrites the title only;
    // another channel's deletion leaves it, its own closes it.
    KLChannelManager::showChannleMembersPanel("design@conference.xmpp.corvane.example");
    runFor(0.1);
    EXPECT_EQ(uiMgr()->channelManager()->channelMembersViewController(), sheet);
    set({"group", "design@conference.xmpp.corvane.example", "name=Design Team"});
    KLChannelModule::shareInstance()->didChannelInfoUpdate("design@conference.xmpp.corvane.example");
    // Only the name part is looked for, since the count and the joining words stand before it in
    // the title.
    EXPECT_NE(sheet->titleTextField()->stringValue().find("Design Team"), std::string::npos);
    // Escape arrives as this command and closes the sheet without opening a chat.
    EXPECT_TRUE(command("cancelOperation:"));
    EXPECT_EQ(window()->alertView(), nullptr);
    KLChannelManager::showChannleMembersPanel("design@conference.xmpp.corvane.example");
    runFor(0.1);
    // The notice reaches every listener whatever channel it is about, so the sheet has to compare
    // the id with its own: Ann's channel leaves it open, Design closes it.
    KLChannelModule::shareInstance()->callbackListenByTypekey(KLChannelModule::kLeave, kEdTheirs, ns::Value(), nullptr);
    EXPECT_EQ(window()->alertView(), sheet->view());
    KLChannelModule::shareInstance()->callbackListenByTypekey(KLChannelModule::kLeave,
                                                              "design@conference.xmpp.corvane.example", ns::Value(), nullptr);
    EXPECT_EQ(window()->alertView(), nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

} // namespace
} // namespace ptuitest
