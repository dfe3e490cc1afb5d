// The contact-group sheets through the user panels manager on the main
// window and the simulated messaging core: the create sheet (its button,
// the taken name, sending, the answer, the move's follow-up only while the
// contact's token remains, the result list's height), the rename sheet
// (Save against the current name, a change of case, no second request while
// one is pending) and the add-members sheet (members marked, the button's
// title by count, the field's height, the answer).
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactGroupAddMembersViewController.h"
#include "contacts/KLContactGroupRenameViewController.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "contacts/KLUserManager.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "contacts/KLUserModule.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

#include <algorithm>

namespace ptuitest {
namespace {

using simcore::SimMessenger;
using GroupSheetWords = std::vector<std::string>;

// Drives the create, rename and add-members sheets and checks both what the window shows and what
// reaches the simulated core. The fixture signs in, seeds three contacts and two groups, then
// empties the call recorder so that counts begin with the test. A test opens a sheet through
// KLUserManager, fetches its controller from the manager and edits it with posted events or direct
// calls. Core answers are im-callback events that carry the request id read from the sheet, so a
// request has to be sent before its answer can be fired, and the loop has to run before the result
// is checked.
class KLContactGroupSheetsTest : public MainWindowTest {
protected:
    // Ann is in Design, Bo in Crew and Cy in neither, which gives the tests a member, a non-member
    // and a second group name to collide with. The window is asserted before anything is seeded,
    // because the tests dereference it.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window_ = signIn();
        ASSERT_NE(window_, nullptr);
        fire("app-event", {"0", "0"});
        runFor(0.1);
        SimMessenger& m = core().messenger();
        // The init-capture copies each name into a std::string that the lambda owns, so the
        // callback does not depend on the loop's structured binding.
        for (const auto& [jid, name] : {std::pair{"ann@x", "Ann Lee"}, {"bo@x", "Bo Berg"}, {"cy@x", "Cy Dunn"}})
            m.change(m.contact(jid), [name = std::string(name)](simcore::SimBuddy& b) { b.screenName = name; });
        // The first word is the group's own id, while xmpp= gives the id that the sheets are
        // opened with and that appears in the recorded requests. Tests therefore say "design@x",
        // not "gid-design".
        fire("im-buddy-group", {"gid-design", "type=500", "name=Design", "xmpp=design@x", "members=ann@x"});
        fire("im-buddy-group", {"gid-crew", "type=500", "name=Crew", "xmpp=crew@x", "members=bo@x"});
        runFor(0.1);
        // Must stay last: calls made during sign-in and seeding would otherwise be included in
        // calls() and could be found by lastCall().
        core().recorder().clear();
    }
    void TearDown() override
    {
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    // The assertion sits in a void helper, so a failed event is reported with its name and error
    // but returns only from here. The calling test goes on to its next line.
    void fire(const std::string& event, GroupSheetWords words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    static KLUserManager* users() { return KLPTUIMgr::UIMgr()->userManager(); }
    ns::View* alertView() const { return window_ ? window_->alertView() : nullptr; }
    // The tests set a field's string directly and then hand this to controlTextDidChange, standing
    // in for the edit notification that typing would bring. The object is null, so the sheet has
    // to read its own field and not the sender.
    static ns::Notification groupSheetEdit() { return ns::Notification("NSControlTextDidChangeNotification", nullptr); }
    // Counts calls by slot number since the recorder was last cleared. The tests use 255 together
    // with CreateCustomBuddyGroup and 257 together with RenameCustomBuddyGroup.
    size_t calls(int slot) { return core().recorder().count(SimMessenger::kInterface, 0, slot); }
    // Walks from the newest call back and returns the first description containing the name. With
    // no match it returns an empty string, in which a search for an id finds nothing, so the same
    // expression can also prove that a call was not made.
    std::string lastCall(const char* name)
    {
        const auto& all = core().recorder().calls();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->description().find(name) != std::string::npos)
                return it->description();
        return {};
    }
    // The returned Ref is a temporary at the call sites that use buddy(...).get(); it lives until
    // the end of that statement, which covers the call it is passed to.
    static ns::Ref<KLBuddyAdapter> buddy(const std::string& jid)
    {
        return KLUserModule::shareInstance()->getBuddyByJId(jid);
    }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    // More contacts, "Pat 1" to "Pat 8" (prefix "pat"), for the result list.
    void addPats(const std::string& prefix = "pat", const std::string& name = "Pat ", int count = 8)
    {
        SimMessenger& m = core().messenger();
        // Ids and names share the number: with the defaults, i = 7 gives "pat7@x" named "Pat 7".
        // That lets a test narrow the list to one person by typing the digit.
        for (int i = 1; i <= count; ++i)
            m.change(m.contact(prefix + std::to_string(i) + "@x"),
                     [i, name](simcore::SimBuddy& b) { b.screenName = name + std::to_string(i); });
        runFor(0.1);
    }
    // Sends one key down and up per char with key code 0, so only the characters identify the key.
    // Splitting by char suits ASCII text only, as a multi-byte character would be torn apart. The
    // loop runs once, after the last key, to let the search catch up.
    void typeKeys(const std::string& typed)
    {
        for (char c : typed) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        runFor(0.3);
    }
    // For keys that are recognised by their code, such as Tab, Return and the arrows; typeKeys is
    // for plain text.
    void pressKey(uint16_t code, const std::string& characters, uint64_t modifiers = 0)
    {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, code, characters, modifiers);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, code, characters, modifiers);
        runFor(0);
    }
    // These are the virtual key codes of a Mac keyboard, passed to pressKey along with the
    // characters of the key.
    static constexpr uint16_t kSheetTab = 48;
    static constexpr uint16_t kSheetReturn = 36;
    static constexpr uint16_t kSheetDown = 125;
    static constexpr uint16_t kSheetUp = 126;
    static constexpr uint16_t kSheetDelete = 51;

    // Set by signIn() in SetUp; alertView() still checks it for null.
    KLMasterWindow* window_ = nullptr;
};

// --- Create -------------------------------------------------------------------------------------------

TEST_F(KLContactGroupSheetsTest, CreateIsEnabledByATrimmedNameAndATakenNameSendsNothing)
{
    KLUserManager::showCreateContactGroup();
    KLCreateContactGroupViewController* sheet = users()->existingCreateGroupViewController();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(alertView(), sheet->view());
    EXPECT_FALSE(sheet->isSelectedInvitedUsers());
    struct Case {
        const char* name;
        bool enabled;
    };
    // The button looks only at whether something is left after trimming: "  \n " leaves nothing, "
    // Friends " leaves a name. "design" enables it although the name is taken, since that
    // comparison waits for the click.
    for (const Case& c : {Case{"", false}, Case{"  \n ", false}, Case{" Friends ", true}, Case{"design", true}}) {
        sheet->groupNameTextField()->setStringValue(c.name);
        sheet->controlTextDidChange(groupSheetEdit());
        EXPECT_EQ(sheet->confirmButton()->isEnabled(), c.enabled) << c.name;
    }
    // "design" is Design in another case: red, the error line, nothing sent.
    sheet->confirmButton()->performClick(nullptr);
    EXPECT_EQ(calls(255), 0u);
    EXPECT_FALSE(sheet->errorTextField()->isHidden());
    EXPECT_EQ(sheet->errorTextField()->stringValue(), text(KLCreateContactGroupViewController::kDuplicateKey));
    // An edit takes the error away again.
    sheet->groupNameTextField()->setStringValue("Friends");
    sheet->controlTextDidChange(groupSheetEdit());
    EXPECT_TRUE(sheet->errorTextField()->isHidden());
    sheet->cancelButtonClick(nullptr);
    EXPECT_EQ(alertView(), nullptr);
}

TEST_F(KLContactGroupSheetsTest, TheResultListHangsUnderTheFieldByItsCountAndClosesOnAClickElsewhere)
{
    addPats();
    KLUserManager::showCreateContactGroup();
    KLCreateContactGroupViewController* sheet = users()->existingCreateGroupViewController();
    ASSERT_NE(sheet, nullptr);
    // Posted keys go to the first responder, so without this the typed text would not reach the
    // token field.
    ASSERT_TRUE(window_->makeFirstResponder(sheet->invitedTextView()));
    ns::Panel* list = sheet->membersListWindow();
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* typed;
        double height;  // 0: closed
    };
    // Eight hits show five rows; one hit one row; none closes the list.
    for (const Case& c : {Case{"pat", 213}, Case{" 7", 49}, Case{"x", 0}}) {
        // The typed text adds up over the rounds: "pat", then "pat 7", then "pat 7x". The two open
        // heights fit 41 for each row plus 8: 5 * 41 + 8 = 213 and 41 + 8 = 49.
        SCOPED_TRACE(c.typed);
        typeKeys(c.typed);
        EXPECT_EQ(list->isVisible(), c.height > 0);
        // A closed list has no frame worth checking, so the position and width are skipped.
        if (c.height == 0)
            continue;
        EXPECT_DOUBLE_EQ(list->frame().size.height, c.height);
        KLSearchScrollView* scroll = sheet->invitedTextView()->enclosingScrollView();
        // Converting to a null view gives window coordinates, which are then turned into screen
        // coordinates to match the list window's frame. There y grows upwards, so field.origin.y
        // is the field's lower edge and maxY of the list is its top edge.
        const ns::Rect field = window_->convertRectToScreen(scroll->convertRectToView(scroll->bounds(), nullptr));
        EXPECT_DOUBLE_EQ(ns::maxY(list->frame()), field.origin.y - 8) << "8 under the field";
        EXPECT_DOUBLE_EQ(list->frame().size.width, field.size.width);
    }
    // A click elsewhere closes it, as does leaving the application.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        // The first round ends with a click in the name field, so the second has to bring the
        // focus back before it can type.
        ASSERT_TRUE(window_->makeFirstResponder(sheet->invitedTextView()));
        // Six deletes empty the field of "pat 7x", the text left by the cases above. The second
        // round has typed only "pat" since then, so the count is enough there too.
        for (int i = 0; i < 6; ++i)
            pressKey(kSheetDelete, "\x7f");
        typeKeys("pat");
        ASSERT_TRUE(list->isVisible());
        if (way == 0) {
            const ns::Rect title = window_->convertRectToScreen(
                sheet->groupNameTextField()->convertRectToView(sheet->groupNameTextField()->bounds(), nullptr));
            // Five points in from the corner keeps the click inside the name field, which lies
            // outside the result list and the token field.
            const ns::Point at(title.origin.x + 5, title.origin.y + 5);
            ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, at);
            ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, at);
            runFor(0);
        } else {
            // Posting the notification by hand exercises the same observer without really
            // deactivating the test's application.
            ns::NotificationCenter::defaultCenter().postNotificationName(ns::ApplicationDidResignActiveNotification,
                                                                         &ns::Application::shared());
        }
        EXPECT_FALSE(list->isVisible());
    }
    sheet->cancelButtonClick(nullptr);
}

TEST_F(KLContactGroupSheetsTest, TheTokenFieldKeysMoveTheKeyViewAndDriveThePicker)
{
    addPats();
    // Create sheet: Down and Return take a result while the list shows.
    KLUserManager::showCreateContactGroup();
    KLCreateContactGroupViewController* create = users()->existingCreateGroupViewController();
    ASSERT_TRUE(window_->makeFirstResponder(create->invitedTextView()));
    typeKeys("pat");
    ASSERT_TRUE(create->isSearchListShown());
    // Down, Up, Down checks that the arrows move within the list and leaves a row highlighted.
    // Return then takes exactly one person and closes the list.
    pressKey(kSheetDown, "\xef\x9c\x81");
    pressKey(kSheetUp, "\xef\x9c\x80");
    pressKey(kSheetDown, "\xef\x9c\x81");
    pressKey(kSheetReturn, "\r");
    ASSERT_EQ(create->getSelectedInvitedUserIds().size(), 1u);
    EXPECT_FALSE(create->isSearchListShown());
    // Tab leaves the token field for the next key view; Back-Tab comes back.
    ASSERT_TRUE(window_->makeFirstResponder(create->invitedTextView()));
    pressKey(kSheetTab, "\t");
    EXPECT_NE(window_->firstResponder(), create->invitedTextView());
    // Tab has to act as a command here; if it were treated as text, the field would now contain a
    // tab character.
    EXPECT_EQ(create->invitedTextView()->string().find('\t'), std::string::npos);
    ASSERT_TRUE(window_->makeFirstResponder(create->invitedTextView()));
    // Back-Tab is the Tab key code with Shift held. The check is that the focus leaves the token
    // field, not which view receives it.
    pressKey(kSheetTab, "\x19", ns::EventModifier::Shift);
    EXPECT_NE(window_->firstResponder(), create->invitedTextView());
    create->cancelButtonClick(nullptr);

    // Add-members sheet: Return without a highlighted result is a line end;
    // with one it adds that person and focuses the picker.
    KLUserManager::showAddContactGroupMembers("design@x");
    KLContactGroupAddMembersViewController* add = users()->existingAddGroupMembersViewController();
    ASSERT_TRUE(window_->makeFirstResponder(add->invitedTextView()));
    typeKeys("pat");
    // Clears any highlighted row, so that the Return below meets an open list with nothing chosen.
    add->membersViewController()->tableView()->deselectAll();
    pressKey(kSheetReturn, "\r");
    EXPECT_NE(add->invitedTextView()->string().find('\n'), std::string::npos);
    EXPECT_FALSE(add->isSelectedInvitedUsers());
    // Removes the line end just inserted, leaving "pat" as the search text, so that Down has
    // results to highlight before the second Return.
    pressKey(kSheetDelete, "\x7f");
    pressKey(kSheetDown, "\xef\x9c\x81");
    pressKey(kSheetReturn, "\r");
    EXPECT_EQ(add->getSelectedInvitedUserIds().size(), 1u);
    EXPECT_NE(window_->firstResponder(), add->invitedTextView());
    add->cancelButtonClick(nullptr);
}

TEST_F(KLContactGroupSheetsTest, TheAddMembersFieldGrowsToThreeLinesThenScrolls)
{
    // Long names make a few tokens fill a line, so twelve of them are sure to pass the three-line
    // limit checked below.
    addPats("long", "Somebody With A Rather Long Name ", 12);
    KLUserManager::showAddContactGroupMembers("design@x");
    KLContactGroupAddMembersViewController* sheet = users()->existingAddGroupMembersViewController();
    ASSERT_NE(sheet, nullptr);
    using Sheet = KLContactGroupAddMembersViewController;
    // Both vectors start with the empty field and grow only when the height changes. A fourth line
    // leaves the height as it was and so adds no entry, which is why its scroller is checked
    // separately after the loop.
    std::vector<double> heights{sheet->inviteTextViewHeight()};
    std::vector<bool> scrollers{sheet->invitedTextView()->enclosingScrollView()->hasVerticalScroller()};
    for (int i = 1; i <= 12; ++i) {
        sheet->selectSearchUserBuddy(buddy("long" + std::to_string(i) + "@x").get());
        if (heights.back() != sheet->inviteTextViewHeight()) {
            heights.push_back(sheet->inviteTextViewHeight());
            scrollers.push_back(sheet->invitedTextView()->enclosingScrollView()->hasVerticalScroller());
        }
    }
    // 40, 70 and 96 without a scroller; a fourth line keeps 96 and scrolls.
    EXPECT_EQ(heights, (std::vector<double>{Sheet::kOneLineHeight, Sheet::kTwoLinesHeight, Sheet::kThreeLinesHeight}));
    EXPECT_EQ(scrollers, (std::vector<bool>{false, false, false}));
    // Guards the scroller check that follows: it shows that the tokens really went past three
    // lines.
    EXPECT_GT(kl_group_sheet::lineCount(*sheet->invitedTextView()), 3u);
    EXPECT_TRUE(sheet->invitedTextView()->enclosingScrollView()->hasVerticalScroller());
    // Closing the sheet brings the field back to one line.
    sheet->cancelButtonClick(nullptr);
    // The controller is still used after its sheet has closed. The tests rely on the manager
    // keeping it and on closing to reset it.
    EXPECT_EQ(sheet->inviteTextViewHeight(), Sheet::kOneLineHeight);
}

TEST_F(KLContactGroupSheetsTest, SendingLocksTheSheetUntilTheAnswerWhichClosesItOrShowsItsError)
{
    // The first argument puts Ann's token into the field before any edit, so Bo, picked next,
    // comes second in the request.
    KLUserManager::showCreateContactGroup("ann@x", "");
    KLCreateContactGroupViewController* sheet = users()->existingCreateGroupViewController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), (std::vector<std::string>{"ann@x"}));
    sheet->selectSearchUserBuddy(buddy("bo@x").get());
    sheet->groupNameTextField()->setStringValue(" Friends ");
    sheet->controlTextDidChange(groupSheetEdit());
    sheet->confirmButton()->performClick(nullptr);
    ASSERT_EQ(calls(255), 1u);
    // Checks two rules at once: " Friends " goes out trimmed, and the ids follow the order in
    // which the tokens were added.
    EXPECT_NE(lastCall("CreateCustomBuddyGroup").find("\"Friends\", (\"ann@x\", \"bo@x\")"), std::string::npos)
        << lastCall("CreateCustomBuddyGroup");
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->groupNameTextField()->isEditable());
    EXPECT_FALSE(sheet->invitedTextView()->isEditable());
    // Copied now because the sheet empties its request id once the answer has been handled.
    const std::string request = sheet->lastRequestId();
    ASSERT_FALSE(request.empty());
    // A failure: its text, and the sheet editable again.
    fire("im-callback", {"148", "action=1", "group=friends@x", "request=" + request, "result=41", "max41=2"});
    runFor(0.1);
    EXPECT_EQ(alertView(), sheet->view());
    EXPECT_FALSE(sheet->errorTextField()->isHidden());
    // The limit sent as max41=2 must show up in the error text, so it is enough to look for the
    // digit, whatever the wording around it.
    EXPECT_NE(sheet->errorTextField()->stringValue().find('2'), std::string::npos) << sheet->errorTextField()->stringValue();
    EXPECT_TRUE(sheet->groupNameTextField()->isEditable());
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    // With the id cleared, nothing is pending any more and the next click may send a new request.
    EXPECT_TRUE(sheet->lastRequestId().empty());
    // Again, and the core agrees: the sheet goes and is cleared.
    sheet->confirmButton()->performClick(nullptr);
    ASSERT_EQ(calls(255), 2u);
    // Reads the id again, since this answer belongs to the second request. It has no result= word,
    // which is how the tests here write a success.
    fire("im-callback", {"148", "action=1", "group=friends@x", "request=" + sheet->lastRequestId(), "members=ann@x,bo@x"});
    runFor(0.1);
    EXPECT_EQ(alertView(), nullptr);
    EXPECT_EQ(sheet->groupNameTextField()->stringValue(), "");
    EXPECT_FALSE(sheet->isSelectedInvitedUsers());
}

TEST_F(KLContactGroupSheetsTest, AMoveTakesTheContactOutOfItsGroupOnlyWhileItsTokenRemains)
{
    // The same move is run twice, first with Ann's token left in place and then with it deleted
    // before sending.
    for (const bool keepToken : {true, false}) {
        SCOPED_TRACE(keepToken);
        // Without this the second round would find the removal call recorded in the first and take
        // it for its own.
        core().recorder().clear();
        KLUserManager::showCreateContactGroup("ann@x", "design@x");
        KLCreateContactGroupViewController* sheet = users()->existingCreateGroupViewController();
        ASSERT_EQ(sheet->getSelectedInvitedUserIds(), (std::vector<std::string>{"ann@x"}));
        if (!keepToken) {
            // Deleting the token lets Ann back into the picker.
            KLSearchTextView* field = sheet->invitedTextView();
            // Follows the order of a user's edit: ask, change the storage, then announce the
            // change. The sheet learns of the lost token through these text view calls, and a bare
            // change to the storage would leave out the steps around it.
            ASSERT_TRUE(field->shouldChangeTextInRange(ns::Range{0, field->length()}, ""));
            field->textStorage().replaceCharacters(ns::Range{0, field->length()}, std::string_view());
            field->didChangeText();
            EXPECT_FALSE(sheet->isSelectedInvitedUsers());
            // The filter is optional. Having none hides nobody, so the test accepts either no
            // filter or one without Ann.
            const auto& filtered = sheet->searchMembersViewController()->filterJIds();
            EXPECT_TRUE(!filtered || std::find(filtered->begin(), filtered->end(), "ann@x") == filtered->end());
        }
        sheet->groupNameTextField()->setStringValue(keepToken ? "Moved" : "Kept");
        sheet->controlTextDidChange(groupSheetEdit());
        sheet->confirmButton()->performClick(nullptr);
        const std::string request = sheet->lastRequestId();
        ASSERT_FALSE(request.empty());
        // std::to_string turns the bool into 1 or 0, so the new groups are "new-1@x" and
        // "new-0@x". Ann is listed as a member only in the round that kept her token.
        fire("im-callback", {"148", "action=1", "group=new-" + std::to_string(keepToken) + "@x", "request=" + request,
                             keepToken ? "members=ann@x" : "members=-"});
        runFor(0.1);
        // One comparison covers both rounds. With the token kept, the removal must name design@x;
        // without it, lastCall returns an empty string, the search fails, and false equals
        // keepToken.
        EXPECT_EQ(lastCall("RemoveBuddiesFromCustomGroup").find("design@x") != std::string::npos, keepToken)
            << lastCall("RemoveBuddiesFromCustomGroup");
    }
}

TEST_F(KLContactGroupSheetsTest, LeavingTheWindowDropsThePendingAnswer)
{
    KLUserManager::showCreateContactGroup();
    KLCreateContactGroupViewController* sheet = users()->existingCreateGroupViewController();
    sheet->groupNameTextField()->setStringValue("Late");
    sheet->controlTextDidChange(groupSheetEdit());
    sheet->confirmButton()->performClick(nullptr);
    // Saved before the sheet is taken away, because leaving the window clears the id and the late
    // answer still needs it.
    const std::string request = sheet->lastRequestId();
    ASSERT_FALSE(request.empty());
    // Takes the view off the window directly instead of going through the sheet's cancel button,
    // so the clean-up has to come from leaving the window.
    window_->setAlertView(nullptr);
    EXPECT_TRUE(sheet->lastRequestId().empty());
    // The late answer reaches nobody: the reopened sheet stays as it is.
    KLUserManager::showCreateContactGroup();
    fire("im-callback", {"148", "action=1", "group=late@x", "request=" + request, "result=1"});
    runFor(0.1);
    // Comparing with the old pointer's view also shows that the reopened sheet is the same
    // controller, so an answer still bound to it would have shown its error here.
    EXPECT_EQ(alertView(), sheet->view());
    EXPECT_TRUE(sheet->errorTextField()->isHidden());
    EXPECT_TRUE(sheet->groupNameTextField()->isEditable());
}

// --- Rename ----------------------------------------------------------------------------------------------

TEST_F(KLContactGroupSheetsTest, RenameSavesOnlyAChangedNameAndACaseChangeIsNoTakenName)
{
    KLUserManager::showRenameContactGroup("design@x");
    KLContactGroupRenameViewController* sheet = users()->existingRenameGroupViewController();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(alertView(), sheet->view());
    EXPECT_EQ(sheet->groupNameTextField()->stringValue(), "Design");
    struct Case {
        const char* name;
        bool enabled;
    };
    // Save compares the trimmed text with the current name, case included: "  Design " trims to
    // the same name and stays off, while "DESIGN" differs. "crew" enables it as well, because a
    // taken name is found only on the click.
    for (const Case& c : {Case{"Design", false}, Case{"  Design ", false}, Case{"", false}, Case{"crew", true},
                          Case{"DESIGN", true}}) {
        sheet->groupNameTextField()->setStringValue(c.name);
        sheet->controlTextDidChange(groupSheetEdit());
        EXPECT_EQ(sheet->confirmButton()->isEnabled(), c.enabled) << c.name;
    }
    // "crew" is another group's name: nothing is sent.
    sheet->groupNameTextField()->setStringValue("crew");
    sheet->controlTextDidChange(groupSheetEdit());
    sheet->confirmButton()->performClick(nullptr);
    EXPECT_EQ(calls(257), 0u);
    EXPECT_EQ(sheet->errorTextField()->stringValue(), text(KLContactGroupRenameViewController::kDuplicateKey));
    // Its own name in capitals is sent once; a second click sends nothing.
    sheet->groupNameTextField()->setStringValue("DESIGN");
    sheet->controlTextDidChange(groupSheetEdit());
    sheet->confirmButton()->performClick(nullptr);
    // The first click disables the button and leaves a request pending, so the count below must
    // stay at 1.
    sheet->confirmButton()->performClick(nullptr);
    EXPECT_EQ(calls(257), 1u);
    EXPECT_NE(lastCall("RenameCustomBuddyGroup").find("\"design@x\", \"DESIGN\""), std::string::npos);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->groupNameTextField()->isEditable());
    // Here action=2 answers a rename, as action=1 answers a create and action=4 an add.
    fire("im-callback", {"148", "action=2", "group=design@x", "request=" + sheet->lastRequestId()});
    runFor(0.1);
    EXPECT_EQ(alertView(), nullptr);
    EXPECT_EQ(sheet->groupNameTextField()->stringValue(), "");
}

// --- Add members ---------------------------------------------------------------------------------------------

TEST_F(KLContactGroupSheetsTest, AddMembersMarksMembersAndCountsTheChosenOnItsButton)
{
    KLUserManager::showAddContactGroupMembers("design@x");
    KLContactGroupAddMembersViewController* sheet = users()->existingAddGroupMembersViewController();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(alertView(), sheet->view());
    EXPECT_EQ(sheet->existIds(), (std::vector<std::string>{"ann@x"}));
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(sheet->membersViewController()->existJIds().has_value());
    // The picker gets the same member list as the sheet, which lets it mark Ann as already in the
    // group.
    EXPECT_EQ(*sheet->membersViewController()->existJIds(), (std::vector<std::string>{"ann@x"}));
    EXPECT_EQ(sheet->addButton()->title(), text("Add"));
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    EXPECT_EQ(sheet->inviteTextViewHeight(), KLContactGroupAddMembersViewController::kOneLineHeight);
    // A member is no choice; Bo and Cy are.
    sheet->selectSearchUserBuddy(buddy("ann@x").get());
    EXPECT_FALSE(sheet->isSelectedInvitedUsers());
    sheet->selectSearchUserBuddy(buddy("bo@x").get());
    // The expected title is built from the same localized format with the count filled in, so the
    // test does not depend on the language.
    EXPECT_EQ(sheet->addButton()->title(), ns::str::formatv(text(KLContactGroupAddMembersViewController::kAddCountKey), 1L));
    sheet->selectSearchUserBuddy(buddy("cy@x").get());
    EXPECT_EQ(sheet->addButton()->title(), ns::str::formatv(text(KLContactGroupAddMembersViewController::kAddCountKey), 2L));
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    sheet->addButtonClick(nullptr);
    // The ids come first, in the order they were picked, followed by the group they are added to.
    EXPECT_NE(lastCall("AddBuddiesToCustomGroup").find("(\"bo@x\", \"cy@x\"), \"design@x\""), std::string::npos)
        << lastCall("AddBuddiesToCustomGroup");
    EXPECT_TRUE(sheet->isSendingRequest());
    EXPECT_FALSE(sheet->invitedTextView()->isEditable());
    // Picks while sending are ignored.
    sheet->selectSearchUserBuddy(buddy("ann@x").get());
    EXPECT_EQ(sheet->getSelectedInvitedUserIds().size(), 2u);
    fire("im-callback", {"148", "action=4", "group=design@x", "request=" + sheet->lastRequestKey(),
                         "members=bo@x,cy@x"});
    runFor(0.1);
    EXPECT_EQ(alertView(), nullptr);
    EXPECT_FALSE(sheet->isSelectedInvitedUsers());
}

TEST_F(KLContactGroupSheetsTest, AnAddThatFailsKeepsTheTokensAndShowsTheLimit)
{
    // Crew contains only Bo, so Ann counts as a new choice here, unlike in the Design group.
    KLUserManager::showAddContactGroupMembers("crew@x");
    KLContactGroupAddMembersViewController* sheet = users()->existingAddGroupMembersViewController();
    sheet->selectSearchUserBuddy(buddy("ann@x").get());
    sheet->addButtonClick(nullptr);
    fire("im-callback", {"148", "action=4", "group=crew@x", "request=" + sheet->lastRequestKey(), "members=ann@x",
                         "result=40", "max40=1"});
    runFor(0.1);
    EXPECT_EQ(alertView(), sheet->view());
    EXPECT_FALSE(sheet->errorTextField()->isHidden());
    EXPECT_NE(sheet->errorTextField()->stringValue().find('1'), std::string::npos);
    // The choice survives the failure and the button is enabled again, so the same request can be
    // tried once more without picking anyone anew.
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), (std::vector<std::string>{"ann@x"}));
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    sheet->cancelButtonClick(nullptr);
    EXPECT_EQ(alertView(), nullptr);
}

} // namespace
} // namespace ptuitest
