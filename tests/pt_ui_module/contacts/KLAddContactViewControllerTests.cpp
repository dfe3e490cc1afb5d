// The add-contact sheet as the user manager shows it on the main window,
// driven by typing and clicks and answered by the simulated core: the
// user-ID field (in both builds), the resolution of the ID, the searches by
// key, among the user's buddies and by e-mail, the question before anything
// is sent, the contact request and its result or silence, the lock after a
// refused search on the virtual clock, the pages' buttons and the deep link
// that opens the sheet.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "contacts/KLAddContactViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLSearchIDFormatter.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "login/KLLoginMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Pasteboard.h"
#include "ns/ProgressIndicator.h"
#include "ns/RunLoop.h"
#include "ns/TabView.h"
#include "ns/TextView.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;
using Sheet = KLAddContactViewController;

// Runs the add-contact sheet inside the signed-in main window: keys and clicks go in through the
// window, answers and events through the simulated core. The checks then read the sheet's page,
// its error line and the calls the core recorded, so "nothing was sent" is shown by a count that
// does not move. The usual path is show, then resolveTo, which ends with the event that makes the
// sheet take the scripted address and search with it. An answer scripted once serves the later
// calls of the same test as well, and some loops rely on that. Waits of seconds or minutes are run
// through on the run loop.
constexpr const char* kSam = "sam@xmpp.corvane.example";
constexpr const char* kSamMail = "sam@example.com";
constexpr const char* kAddContactAnn = "ann@xmpp.corvane.example";
constexpr const char* kAnnMail = "ann@corvane.example";
// As the tests below use it, base 6 of this interface has the resolve request at slot 48, the
// resolved address at slot 47 and the partner's error at slot 36.
constexpr const char* kApp = simcore::SimCVPTAppAPI::kInterface;
// The same ID can stand for a stranger, a contact or nobody, because what it resolves to is
// whatever slot 47 is scripted to return.
constexpr const char* kUserId = "13800138000";

// Each test begins signed in, with one stranger and one contact known to the core and with an
// empty call recorder.
class AddContactSheetTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because signing in and firing events need its core. The
        // speech log and the pasteboard are shared by the whole process, so they are emptied
        // before a test reads them.
        MainWindowTest::SetUp();
        KLSpeecher::resetForTesting();
        ns::Pasteboard::resetForTesting();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        runFor(0.1);
        // With contact=0 Sam is known to the core but is not a contact. Ann is set up without it
        // and counts as one, and the tests about strangers and existing contacts rest on this
        // difference.
        fire("im-set", {"buddy", kSam, "name=Sam Roe", std::string("email=") + kSamMail, "contact=0"});
        fire("im-set", {"buddy", kAddContactAnn, "name=Ann Lee", std::string("email=") + kAnnMail});
        runFor(0.1);
        // Clearing comes last so that tests can expect absolute counts such as 0 or 1, free of the
        // calls made by sign-in and by this setup.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The messenger adapter is shared between tests, so it is cleaned up while the base
        // fixture still stands.
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        KLSpeecher::resetForTesting();
        ns::Pasteboard::resetForTesting();
        MainWindowTest::TearDown();
    }

    // A refused event fails the test with its name and the core's own error text. The assertion
    // leaves only this helper, so the calling test goes on after the failure is recorded.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    static void runFor(double seconds) { ns::RunLoop::main().runFor(seconds); }
    static KLInvisiblePlainWindow* mainWindow()
    {
        return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->masterWindow();
    }
    // This is null until the sheet has first been made; the deep-link test uses that to show that
    // nothing was opened.
    static Sheet* sheet() { return KLPTUIMgr::UIMgr()->userManager()->existingAddContactViewController(); }
    // The sheet counts as open only when its view is the main window's alert view. The window is
    // then made key so that posted key events reach the sheet.
    void show(const std::string& email = {})
    {
        KLUserManager::showAddContactPannelWithEmail(email);
        ASSERT_NE(sheet(), nullptr);
        ASSERT_EQ(mainWindow()->alertView(), sheet()->view());
        mainWindow()->makeKeyAndOrderFront();
        runFor(0);
    }
    // Both halves are needed: the controller lives on after the sheet is dismissed, so a non-null
    // sheet() alone does not mean that it is on screen.
    bool shown() { return sheet() && mainWindow()->alertView() == sheet()->view(); }
    KLTextField* field() { return sheet()->addContactTextField(); }
    // Sends real key events, so that the formatter and the input checks run as they do for a user.
    // The loop goes byte by byte, which limits the text to ASCII. The field is focused only when
    // it has no editor yet, so a second call carries on with the same edit.
    void type(const std::string& typed)
    {
        if (!field()->currentEditor()) {
            ASSERT_TRUE(mainWindow()->makeFirstResponder(field()));
        }
        for (char c : typed) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        runFor(0);
    }
    // Return, Escape and Delete are told by their key code, which type() leaves at 0, so they are
    // sent from here.
    void key(uint16_t code, const std::string& characters)
    {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, code, characters);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, code, characters);
        runFor(0);
    }
    // Goes back to the entry page first, whichever page an earlier step ended on. The text is then
    // set by code and not typed, so the input check is called by hand to bring Add and the error
    // line into step with the empty field.
    void clearField()
    {
        sheet()->showAddContactView();
        field()->setStringValue("");
        sheet()->checkStatusWhenInputChange();
    }
    bool addEnabled() { return sheet()->addContactAddButton()->isEnabled(); }
    // A hidden line reads as empty, so one comparison covers both the text and whether it is
    // shown; old text left under a hidden line does not count.
    std::string errorLine() { return sheet()->addContactErrorTip()->isHidden() ? "" : sheet()->addContactErrorTip()->stringValue(); }
    std::string borderColor() { return field()->klCell()->borderColor()->hexString(); }
    std::vector<simcore::RecordedCall> recordedCalls(const std::string& interface, int base, int slot)
    {
        return core().recorder().callsTo(interface, base, slot);
    }
    size_t calls(const char* interface, int base, int slot) { return recordedCalls(interface, base, slot).size(); }
    // Counts calls in base 0 of the messenger interface. As the tests use the slots, 45 is the
    // search by key, 43 the directory search by e-mail, 41 adds a person found by key, 39 sends a
    // contact request and 40 invites an address.
    size_t messengerCalls(int slot) { return calls(SimMessenger::kInterface, 0, slot); }

    // Types the ID, presses Add and answers the resolution with that address.
    void resolveTo(const std::string& email)
    {
        // The address has to be scripted before the event below is fired, since that event is what
        // makes the sheet use it.
        core().setAnswer(kApp, 6, 47, ns::Value(email));
        // The ID is added to whatever the field already holds. A second resolveTo in one test
        // therefore needs clearField first: two IDs in a row make 22 digits, and Add stays
        // disabled in the default build.
        type(kUserId);
        ASSERT_TRUE(addEnabled());
        // The count is compared with its earlier value, because several tests resolve more than
        // once.
        const size_t before = calls(kApp, 6, 48);
        sheet()->addContactAddButton()->performClick();
        runFor(0);
        ASSERT_EQ(calls(kApp, 6, 48), before + 1);
        EXPECT_EQ(recordedCalls(kApp, 6, 48).back().arguments[0].toString(), kUserId);
        // Event 88 with code 0 reports success, and the sheet then goes on to search. The short
        // run afterwards lets the search be answered, so callers find the page that follows it.
        fire("app-event", {"88", "0"});
        runFor(0.1);
    }
};

TEST_F(AddContactSheetTest, TheSheetShowsItsEntryPageAndClosesBackToIt)
{
    show();
    ns::View* card = sheet()->cardView();
    EXPECT_EQ(card->frame().size, ns::Size(480, 245));
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    // The six are the entry, loading, confirmation, existing-contact, invitation-sent and
    // restricted pages; the tests of this file reach each of them.
    EXPECT_EQ(sheet()->tabView()->numberOfTabViewItems(), 6);
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "Please enter your user ID");
    EXPECT_NE(dynamic_cast<KLSearchIDFormatter*>(field()->formatter()), nullptr);
    EXPECT_TRUE(sheet()->addContactErrorTip()->isHidden());
    EXPECT_FALSE(addEnabled());
    EXPECT_EQ(sheet()->addContactAddButton()->title(), "Add");
    EXPECT_EQ(sheet()->copyInvitationButton()->title(), "Copy Invitation");
    // The cancel button keeps 10 points from Copy Invitation.
    EXPECT_GE(sheet()->addContactCancelButton()->frame().origin.x,
              sheet()->copyInvitationButton()->frame().origin.x + sheet()->copyInvitationButton()->frame().size.width + 10);

    // Return with Add disabled does nothing; Escape closes.
    type("123");
    key(ns::KeyCode::Return, "\r");
    EXPECT_EQ(calls(kApp, 6, 48), 0u);
    EXPECT_TRUE(shown());
    key(ns::KeyCode::Escape, "\x1b");
    EXPECT_FALSE(shown());
    // Closing has wiped the typed "123". The eleven digits typed after the next show therefore
    // stand alone and enable Add.
    EXPECT_EQ(field()->stringValue(), "");

    // Return with Add enabled asks the core to resolve the ID.
    show();
    type(kUserId);
    key(ns::KeyCode::Return, "\r");
    EXPECT_EQ(calls(kApp, 6, 48), 1u);
    EXPECT_TRUE(shown());
}

// A wrong length or a stray letter is never reported as an error here; it only keeps Add disabled.
TEST_F(AddContactSheetTest, AddIsEnabledForExactlyElevenDigitsInEitherBuild)
{
    struct Case {
        bool partner;
        std::string typed, shown;
        bool enabled;
    };
    // The builds differ in where they refuse input. The default build shows everything typed and
    // judges the whole text, so twelve digits stay visible with Add off. The partner build drops
    // the refused key itself: the twelfth digit never appears and Add stays on, while
    // "1380a013800" loses only its letter and is left with ten digits, too few for Add.
    const Case cases[] = {
        {false, "1380013800", "1380013800", false},    {false, "13800138000", "13800138000", true},
        {false, "138001380001", "138001380001", false}, {false, "1380013800a", "1380013800a", false},
        {true, "13800138000", "13800138000", true},     {true, "138001380001", "13800138000", true},
        {true, "1380a013800", "1380013800", false},     {true, "ab", "", false},
    };
    for (const Case& c : cases) {
        KLProductBuildMgr::setEdition(c.partner ? KLProductBuildMgr::Edition::Brontel
                                                : KLProductBuildMgr::Edition::KeloApp);
        show();
        clearField();
        type(c.typed);
        EXPECT_EQ(field()->stringValue(), c.shown) << c.typed;
        EXPECT_EQ(addEnabled(), c.enabled) << c.typed;
        EXPECT_EQ(errorLine(), "") << c.typed;
        sheet()->dismiss();
    }
    // Deleting always works in the partner build.
    show();
    // The last row left the edition on the partner build, so this deletion passes through the
    // partner's check.
    type("13800138000");
    key(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(field()->stringValue(), "1380013800");
    EXPECT_FALSE(addEnabled());
    // The edition is shared state that outlives the test, so the default is put back for the tests
    // that follow.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
}

// Calls the check directly, because the key-driven test above edits only at the end of the text
// and cannot reach insertions in the middle.
TEST_F(AddContactSheetTest, ThePartnerFormattersPartialCheck)
{
    struct Case {
        std::string proposed;
        size_t caretAfter, selectionBefore;
        bool accepted;
    };
    // What was inserted lies between the old selection start and the new caret. For "1234" with 1
    // and 4 that is "234", which passes; "1x34" has a letter in the same stretch and fails. Twelve
    // digits fail by length although the new character is a digit. In "124" the caret went back
    // from 3 to 2, so nothing was inserted. The last row is an emoji of two UTF-16 units, hence
    // its caret at 2.
    const Case cases[] = {
        {"1", 1, 0, true},         {"12a", 3, 2, false},         {"123456789012", 12, 11, false},
        {"1234", 4, 1, true},      {"1x34", 4, 1, false},        {"124", 2, 3, true},  // a deletion
        {"", 0, 0, true},          {"\xF0\x9F\x98\x80", 2, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KLSearchIDFormatter::isAcceptedIDEdit(c.proposed, {c.caretAfter, 0}, {c.selectionBefore, 0}),
                  c.accepted)
            << c.proposed;
    }
    KLSearchIDFormatter formatter;
    std::string text = "abc";
    ns::Range selection{3, 0};
    // The same formatter object gives both answers, so the edition is looked up at each check and
    // not fixed when the formatter is made. Without the partner edition even letters pass.
    EXPECT_TRUE(formatter.isPartialStringValid(text, selection, "ab", {2, 0}, nullptr));
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Brontel);
    EXPECT_FALSE(formatter.isPartialStringValid(text, selection, "ab", {2, 0}, nullptr));
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
}

// The deep link opens the sheet this way. The field keeps the address although it cannot be
// resolved as an ID, and no error line appears for text the user did not type.
TEST_F(AddContactSheetTest, APrefilledAddressThatIsNoIdLeavesAddDisabledWithoutAnError)
{
    show(kSamMail);
    EXPECT_EQ(field()->stringValue(), kSamMail);
    EXPECT_FALSE(addEnabled());
    EXPECT_EQ(errorLine(), "");
}

TEST_F(AddContactSheetTest, FailuresBeforeTheSearchShowTheErrorLine)
{
    show();
    // No connection.
    fire("im-set", {"messenger", "connected=0"});
    type(kUserId);
    sheet()->addContactAddButton()->performClick();
    EXPECT_EQ(errorLine(), "Network error, please try again");
    // The border turns red for both the resting and the active state, so the field looks wrong
    // whether or not it has the focus.
    EXPECT_EQ(borderColor(), "#E02828");
    EXPECT_EQ(field()->klCell()->activeBorderColor()->hexString(), "#E02828");
    EXPECT_FALSE(addEnabled());
    // The missing connection is noticed before the request: the press never reached the resolve
    // slot.
    EXPECT_EQ(calls(kApp, 6, 48), 0u);
    // Editing a valid ID hides it again.
    clearField();
    type(kUserId);
    EXPECT_EQ(errorLine(), "");
    EXPECT_EQ(borderColor(), "#BABACC");
    EXPECT_TRUE(addEnabled());
    fire("im-set", {"messenger", "connected=1"});

    // Code 2: the partner's sign-in error text, else the network text.
    struct Case {
        int64_t partnerCode;
        std::string line;
    };
    // A code with a known text shows that text. Code 0 has none, so the line falls back to the
    // network message.
    const Case cases[] = {{4041000, "The requested resource does not exist"}, {0, "Network error, please try again"}};
    for (const Case& c : cases) {
        // The message is left empty, so the expected line can only have been derived from the
        // code.
        core().setAnswer(kApp, 6, 36, ns::Value(ns::Dict{{"code", ns::Value(c.partnerCode)}, {"message", ns::Value("")}}));
        clearField();
        type(kUserId);
        // The event is fired without pressing Add, which shows that the sheet acts on the answer
        // itself and not on a press it remembers.
        fire("app-event", {"88", "2"});
        runFor(0);
        EXPECT_EQ(errorLine(), c.line);
    }
    // Another code changes nothing; my own address searches nothing.
    clearField();
    type(kUserId);
    fire("app-event", {"88", "1"});
    // The resolved address is made equal to the signed-in user's own, which has to stop the sheet
    // before any search.
    core().setAnswer(kApp, 6, 47, ns::Value(std::string(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMyself()->m_email)));
    fire("app-event", {"88", "0"});
    runFor(0.1);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    EXPECT_EQ(errorLine(), "");
    // Nothing in the whole test may have searched by key, neither the ignored code nor the user's
    // own address; the recorder has been counting since SetUp.
    EXPECT_EQ(messengerCalls(45), 0u);
}

// No search answer is scripted, so the simulated core finds Sam by itself. The confirmation page
// stands between finding him and sending anything.
TEST_F(AddContactSheetTest, AStrangerFoundByKeyIsAddedOnlyOnceTheUserConfirms)
{
    show();
    resolveTo(kSamMail);
    ASSERT_EQ(messengerCalls(45), 1u);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kConfirmPage);
    EXPECT_NE(sheet()->confirmInfoTextField()->stringValue().find("Sam Roe"), std::string::npos);
    EXPECT_NE(sheet()->confirmInfoTextField()->stringValue().find(kSamMail), std::string::npos);
    EXPECT_EQ(sheet()->confirmButton()->title(), "Add");
    // Slots 41 and 39 are the two ways of adding a person, so both have to be untouched while the
    // question is still open.
    EXPECT_EQ(messengerCalls(41), 0u);
    EXPECT_EQ(messengerCalls(39), 0u);

    // Cancel sends nothing.
    sheet()->cancelConfirmButtonClick(nullptr);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    EXPECT_EQ(messengerCalls(41), 0u);

    clearField();
    resolveTo(kSamMail);
    sheet()->confirmButton()->performClick();
    ASSERT_EQ(messengerCalls(41), 1u);
    // Adding a person found by key finishes at once, without the spinner that a request through
    // slot 39 has to wait on.
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kContactExistPage);
    EXPECT_EQ(sheet()->existContactInfoTextField()->stringValue(), "Sam Roe is now your contact.");
    EXPECT_EQ(sheet()->existBuddyId(), kSam);
    EXPECT_EQ(sheet()->existContactStartButton()->title(), "Start Chat");
}

// The person to be confirmed must be forgotten along with the page. Otherwise a late Confirm would
// add Sam although the latest search ended in an error.
TEST_F(AddContactSheetTest, AConfirmationLeftForAnotherPageSendsNothingLater)
{
    show();
    resolveTo(kSamMail);
    ASSERT_EQ(sheet()->selectedPage(), Sheet::kConfirmPage);
    // The core resolves the ID again, to a text that is no address: the
    // new search ends on the error line, and the Confirm action of the page
    // that was left (as a stale press or an assistive tool would send it)
    // asks for nothing.
    core().setAnswer(kApp, 6, 47, ns::Value(std::string("not-an-address")));
    fire("app-event", {"88", "0"});
    runFor(0.1);
    ASSERT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    sheet()->confirmButtonClick(nullptr);
    runFor(0);
    EXPECT_EQ(messengerCalls(41), 0u);
    EXPECT_EQ(messengerCalls(39), 0u);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    EXPECT_EQ(errorLine(), "Network error, please try again");
}

// Ann is a contact from SetUp, so there is nothing to ask: the sheet skips the confirmation and
// goes straight to the existing-contact page.
TEST_F(AddContactSheetTest, AContactFoundByKeyIsShownWithoutSendingAnything)
{
    core().setAnswer(kApp, 6, 47, ns::Value(std::string(kAnnMail)));
    show();
    resolveTo(kAnnMail);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kContactExistPage);
    EXPECT_EQ(sheet()->existContactInfoTextField()->stringValue(), "Ann Lee is already a contact.");
    EXPECT_EQ(messengerCalls(41) + messengerCalls(39) + messengerCalls(40), 0u);
    EXPECT_NE(KLSpeecher::spokenStrings().back().find("is already a contact."), std::string::npos);
    // With chat off the button reads OK and opens the profile.
    fire("im-set", {"messenger", "chat=0"});
    clearField();
    resolveTo(kAnnMail);
    EXPECT_EQ(sheet()->existContactStartButton()->title(), "OK");
    sheet()->existContactStartButton()->performClick();
    EXPECT_FALSE(shown());
}

TEST_F(AddContactSheetTest, AFailedKeySearchFallsBackToActiveBuddiesThenToTheDirectoryByEmail)
{
    // The key search fails: Ann is among my active contacts.
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(int64_t{5}));
    show();
    resolveTo(kAnnMail);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kContactExistPage);
    EXPECT_TRUE(sheet()->isAlreadyFriend());
    // Ann was found among the user's own buddies, so the directory was not asked.
    EXPECT_EQ(messengerCalls(43), 0u);

    // A deactivated buddy is passed over: the directory is asked by e-mail.
    fire("im-set", {"buddy", kAddContactAnn, "account=1"});
    clearField();
    resolveTo(kAnnMail);
    // The address and the buddy are the same as before and only the account state has changed, so
    // this single directory search comes from passing over the deactivated entry.
    EXPECT_EQ(messengerCalls(43), 1u);
}

TEST_F(AddContactSheetTest, AContactRequestWaitsForItsResult)
{
    // With the key search failing, Sam is added by a contact request through slot 39, which needs
    // a later result. If the key search succeeded, slot 41 would add him at once and there would
    // be nothing to wait for.
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(int64_t{5}));
    show();
    struct Case {
        std::vector<std::string> answer;  // empty: none
        std::string page, line;
    };
    // Callback 37 for the right JID means the request went out. Callback 36 brings the restricted
    // page with code 0 and the entry page with an error line for code 1. A result for somebody
    // else must not end the wait, and with no result at all the request times out.
    const Case cases[] = {
        {{"37", kSam}, Sheet::kSendInvitePage, ""},
        {{"36", kSam, "0"}, Sheet::kRestrictPage, ""},
        {{"36", kSam, "1"}, Sheet::kAddContactPage, "You cannot add this contact because of your account's restrictions."},
        {{"37", kAddContactAnn}, Sheet::kLoadingPage, ""},  // another JID: still waiting
        {{}, Sheet::kAddContactPage, "Network error, please try again"},
    };
    for (const Case& c : cases) {
        clearField();
        const size_t before = messengerCalls(39);
        resolveTo(kSamMail);
        ASSERT_EQ(sheet()->selectedPage(), Sheet::kConfirmPage);
        EXPECT_EQ(messengerCalls(39), before);
        sheet()->confirmButton()->performClick();
        ASSERT_EQ(messengerCalls(39), before + 1);
        EXPECT_EQ(recordedCalls(SimMessenger::kInterface, 0, 39).back().arguments[3].toString(), "Sam Roe");
        EXPECT_EQ(sheet()->selectedPage(), Sheet::kLoadingPage);
        // This also needs kRequestTimeout to be longer than ten seconds. In the row without an
        // answer the full time-out is run on top of these ten, so the deadline is well past when
        // the page is checked.
        runFor(10);  // past the old 5 s: still waiting
        EXPECT_EQ(sheet()->selectedPage(), Sheet::kLoadingPage);
        if (!c.answer.empty())
            fire("im-callback", c.answer);
        else
            runFor(Sheet::kRequestTimeout);
        runFor(0);
        EXPECT_EQ(sheet()->selectedPage(), c.page) << (c.answer.empty() ? "none" : c.answer[0]);
        EXPECT_EQ(errorLine(), c.line);
        if (c.page == Sheet::kSendInvitePage) {
            EXPECT_EQ(sheet()->sendInvitationTextField()->stringValue(),
                      std::string("Your invitation has been sent to\n") + kSamMail);
        }
        if (c.page == Sheet::kRestrictPage) {
            EXPECT_EQ(sheet()->restrictEmailTextField()->stringValue(), kSamMail);
        }
        // Ends the wait of the row that is still on the spinner, before the next row sends a
        // request for the same person.
        sheet()->cancelLoadingButtonClick(nullptr);
    }
    // A result while the sheet is closed is ignored.
    clearField();
    resolveTo(kSamMail);
    sheet()->confirmButton()->performClick();
    // The sheet goes away while the request is open, and the result that follows carries the
    // matching JID, so only the closed sheet can be the reason for ignoring it.
    sheet()->dismiss();
    fire("im-callback", {"37", kSam});
    show();
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
}

// Nobody known to the core has this address, so both searches come back empty and the question
// changes from adding a person to inviting an address, as the button's title shows.
TEST_F(AddContactSheetTest, AnAddressNobodyHasIsInvitedOnceTheUserConfirms)
{
    show();
    resolveTo("zed@example.com");
    ASSERT_EQ(messengerCalls(43), 1u);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kConfirmPage);
    EXPECT_EQ(sheet()->confirmButton()->title(), "Invite");
    EXPECT_EQ(messengerCalls(40), 0u);
    sheet()->confirmButton()->performClick();
    ASSERT_EQ(messengerCalls(40), 1u);
    EXPECT_EQ(recordedCalls(SimMessenger::kInterface, 0, 40)[0].arguments[0].toString(), "zed@example.com");
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kSendInvitePage);
    sheet()->okButtonClick(nullptr);
    EXPECT_FALSE(shown());
}

// The text is refused before the directory is asked. No search is then under way whose answer
// could end the spinner, so the sheet has to return to the entry page by itself.
TEST_F(AddContactSheetTest, AResolvedTextThatIsNoAddressEndsOnTheErrorLineNotTheSpinner)
{
    show();
    resolveTo("not-an-address");
    EXPECT_EQ(messengerCalls(43), 0u);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    EXPECT_EQ(errorLine(), "Network error, please try again");
}

TEST_F(AddContactSheetTest, CancelOnTheSpinnerDropsTheKeySearch)
{
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(false));  // never answered
    show();
    resolveTo(kSamMail);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kLoadingPage);
    EXPECT_TRUE(sheet()->progress()->isAnimating());
    sheet()->cancelLoadingButtonClick(nullptr);
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    runFor(31);  // the search's time-out reaches nobody
    EXPECT_EQ(sheet()->selectedPage(), Sheet::kAddContactPage);
    // A key search that fails goes on to the directory, so zero calls here show that the end of
    // the cancelled search was not acted on.
    EXPECT_EQ(messengerCalls(43), 0u);
}

// The lock runs from the moment of the refusal and does not depend on the sheet being open, so a
// reopened sheet shows the right minutes at once.
TEST_F(AddContactSheetTest, ARefusedSearchLocksTheSheetForFifteenMinutes)
{
    core().setAnswer(SimMessenger::kInterface, 0, 45, ns::Value(int64_t{5}));
    // The key search has to fail first so that the directory is asked at all; the directory's 406
    // is what locks the sheet.
    core().setAnswer(SimMessenger::kInterface, 0, 43, ns::Value(int64_t{406}));
    show();
    resolveTo("zed@example.com");  // 12:00:00
    EXPECT_EQ(errorLine(), "Too many attempts. Try again in 15 min.");
    EXPECT_FALSE(addEnabled());
    EXPECT_TRUE(sheet()->isLocked());
    // Edits change nothing while locked.
    clearField();
    // Eleven digits would enable Add at any other time, so it is the lock that keeps it disabled.
    type(kUserId);
    EXPECT_FALSE(addEnabled());
    runFor(5 * 60);  // 12:05:00, refreshed by the timer
    EXPECT_EQ(errorLine(), "Too many attempts. Try again in 10 min.");

    // Closed, and reopened at 12:10:00: 5 minutes at once.
    sheet()->dismiss();
    runFor(5 * 60);
    // No timer runs while the sheet is closed, so the remaining time has to be worked out afresh
    // when it opens.
    EXPECT_EQ(sheet()->checkTimeoutTimer(), nullptr);
    show();
    EXPECT_EQ(errorLine(), "Too many attempts. Try again in 5 min.");
    sheet()->dismiss();
    runFor(4 * 60 + 30);  // 12:14:30
    show();
    // Remaining minutes are rounded up: 30 seconds are left, and they still read as 1 min and not
    // 0.
    EXPECT_EQ(errorLine(), "Too many attempts. Try again in 1 min.");
    runFor(30);  // 12:15:00, the next check ends it
    // The lock has run out by now, but the line changes only at a timer check, so one more minute
    // is run to be sure that a check has happened.
    runFor(60);
    EXPECT_FALSE(sheet()->isLocked());
    EXPECT_EQ(errorLine(), "");
    EXPECT_TRUE(addEnabled());
    EXPECT_EQ(sheet()->checkTimeoutTimer(), nullptr);
}

TEST_F(AddContactSheetTest, CopyInvitationCopiesTheCoresTextOrNothing)
{
    show();
    // Known text on the pasteboard tells "left alone" apart from "emptied" when the core has no
    // invitation to offer.
    ns::Pasteboard::general().setString("before");
    const size_t spokenBefore = KLSpeecher::spokenStrings().size();
    sheet()->copyInvitationButton()->performClick();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "before");
    EXPECT_EQ(KLSpeecher::spokenStrings().size(), spokenBefore);
    fire("im-set", {"messenger", "add-email=Join me on chat"});
    sheet()->copyInvitationButton()->performClick();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "Join me on chat");
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "Email invitation copied to clipboard");
}

TEST_F(AddContactSheetTest, NamesAreCutAfterThirtyWholeCharacters)
{
    struct Case {
        std::string name, email, shown;
    };
    const std::string thirty(30, 'a');
    const std::string emoji = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // one character, four units
    // Thirty characters pass uncut and the 31st brings the dots. In the last row 29 letters and
    // the emoji make thirty characters but 33 UTF-16 units; a cut at thirty units would split the
    // emoji, whereas here only the "c" goes. An empty name falls back to the e-mail address, and
    // two empty values give an empty name.
    const Case cases[] = {
        {thirty, "", thirty},
        {thirty + "b", "", thirty + "..."},
        {"", "x@y.z", "x@y.z"},
        {"", "", ""},
        {std::string(29, 'a') + emoji + "c", "", std::string(29, 'a') + emoji + "..."},
    };
    for (const Case& c : cases) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_screenName = c.name;
        buddy->m_email = c.email;
        EXPECT_EQ(Sheet::displayNameOfBuddy(buddy.get()), c.shown) << c.name;
    }
}

TEST_F(AddContactSheetTest, ADeepLinkForAStrangerOpensTheSheetWithTheAddress)
{
    KLContactsMgr* contacts = KLPTUIMgr::UIMgr()->contactsMgr();
    ASSERT_NE(contacts, nullptr);
    contacts->openAddContactWithEmail(kAnnMail, kAddContactAnn);
    // Still null, so for an existing contact the sheet was not even created. This check has to
    // come before the stranger's link, which creates it.
    EXPECT_EQ(sheet(), nullptr);  // already a contact
    contacts->openAddContactWithEmail(kSamMail, kSam);
    ASSERT_TRUE(shown());
    EXPECT_EQ(field()->stringValue(), kSamMail);
}

// The texts are compared byte for byte, so the double space before the phone number and the
// no-break space in the second row are part of what is expected.
TEST_F(AddContactSheetTest, PartnerSignInErrorTextsOfEveryCode)
{
    const std::string service = "BRONTEL Cloud Meetings service exception, call  400 800 0100 for details";
    // Codes are matched one by one and not by range: 4003000 has a text but its neighbour 4003001
    // has none. An empty result is what lets the add-contact sheet fall back to its network
    // message.
    const std::pair<int32_t, std::string> cases[] = {
        {4001000, "Parameter verification failed"},
        {4002000, "Required\u00A0parameter missing"},
        {4003000, service},
        {4003003, service},
        {4003006, service},
        {4011000, "Your BRONTEL Cloud Meetings authorization verification failed, call  400 800 0100 for details"},
        {4041000, "The requested resource does not exist"},
        {400401001, "Failed to load,please retry"},
        {400401002, "This account is not registered with BRONTEL"},
        {0, ""},
        {4003001, ""},
    };
    KLLoginMgr* login = KLPTUIMgr::UIMgr()->loginMgr();
    ASSERT_NE(login, nullptr);
    for (const auto& [code, text] : cases) {
        core().setAnswer(kApp, 6, 36, ns::Value(ns::Dict{{"code", ns::Value(int64_t{code})}, {"message", ns::Value("")}}));
        EXPECT_EQ(login->getLastloginError4Brontel(), text) << code;
    }
}

} // namespace
} // namespace ptuitest
