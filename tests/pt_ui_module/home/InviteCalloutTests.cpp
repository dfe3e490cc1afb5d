// The invite window's Phone and Room System tabs through the UI manager and
// the simulated core: every call-out and room status the core reports, the
// country menu, the number filter, the dial-in texts, the pairing code and
// its result, the room call-out with completion and the joined room.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLInviteCalloutInput.h"
#include "home/KLInviteCalloutTextField.h"
#include "home/KLInviteCountryFlagButton.h"
#include "home/KLInviteMgr.h"
#include "home/KLInviteMoreButton.h"
#include "home/KLInvitePairingCodeTextField.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/SegmentedControl.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"
#include "simcore/SimMeetingItem.h"
#include "simcore/SimRnxConfMgrAPI.h"

namespace ptuitest {
namespace {

// Interface names under which the simulated core files its answers and recorded calls. Together
// with the two numbers that follow in setAnswer and callsTo they identify one call.
constexpr const char* kCalloutApp = "ICVPTAppAPI";
constexpr const char* kCalloutOptions = "ICVPTCallOutObject";

// Fixture for the invite window. It signs in and gives the core a running meeting, then offers
// helpers that open a tab, type as a user would and read back what reached the core. The window
// itself belongs to the UI manager, so tests fetch it through invite().
class InviteCalloutTest : public MeetingTest {
protected:
    // The base set-up and the sign-in come first, then the answers. The answers have to stand
    // before a test opens the window, which reads them to fill its tabs.
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        // This number is what the window shows grouped as "845 123 456", and pairing results are
        // matched against it. The text identifier on the next line names the same meeting.
        core().setAnswer(kCalloutApp, 3, 3, ns::Value(int64_t{845123456}));
        core().setAnswer(kCalloutApp, 3, 34, ns::Value("meeting-845123456"));
        core().setAnswer(kCalloutApp, 2, 45, ns::Value(int64_t{1}));  // extended information ready
        core().setAnswer(kCalloutOptions, 0, 143, ns::Value(int64_t{2}));  // any country may be called
    }

    // Asks the manager each time instead of keeping a pointer. It can be null until the window has
    // been requested, which is why open checks it after showInvite.
    KLInviteMgr* invite() { return KLPTUIMgr::UIMgr()->inviteMgr(); }
    // Shows the window and presses the tab's real button, so the selection goes through the same
    // path as a user's click. A failed ASSERT in here leaves only this helper; the calling test
    // goes on.
    void open(const char* tab)
    {
        KLPTUIMgr::UIMgr()->showInvite();
        ASSERT_NE(invite(), nullptr);
        runUntilIdle();
        invite()->klTabView()->buttonForItem(invite()->tabItem(tab))->performClick();
        runUntilIdle();
        ASSERT_EQ(invite()->selectedTab(), tab);
    }
    void openCallOut()
    {
        open(KLInviteMgr::kRoomSystemTab);
        // Setting the segment from code just changes the control, so the handler is called by hand
        // to switch the page.
        invite()->h323SegmentedControl()->setSelectedSegment(1);
        invite()->onSelectH323Tab();
    }
    // Types as the user does, into the field given the focus.
    void type(ns::View* field, const std::string& text)
    {
        // Key events go to the first responder, so the field has to accept the focus before
        // anything is posted.
        ASSERT_TRUE(invite()->window()->makeFirstResponder(field));
        // The loop posts one event pair per byte, so the text has to be plain ASCII. A character
        // of several bytes would arrive in pieces.
        for (char c : text) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        // A run of zero seconds delivers the queued events without moving the virtual clock.
        runFor(0);
    }
    // For keys that are known by their code and carry no characters, such as Delete.
    void key(uint16_t code)
    {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, code, {});
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, code, {});
        runFor(0);
    }
    // The recorded requests to place a phone call. Argument 0 is the number with its country code
    // and argument 1 the invitee's name.
    std::vector<simcore::RecordedCall> dialled() { return callsTo(kCalloutApp, 1, 51); }
    std::vector<simcore::RecordedCall> helperCallsOf(int slot)
    {
        return callsTo(simcore::SimMeetingHelper::kInterface, 0, slot);
    }
    bool lineShown(KLBaseView* line) { return !line->isHidden(); }
};

// --- Phone --------------------------------------------------------------------------------------

TEST_F(InviteCalloutTest, EveryCallOutStatusSetsTheLineTheButtonAndTheFieldsAsItsRowSays)
{
    // What one phone status has to leave behind: shown is the visibility of the status line,
    // enabled applies alike to the number, the name and the country button.
    struct Row {
        int32_t status;
        const char* text;
        const char* button;
        bool shown, enabled;
    };
    // Several rows break the simple pattern. Status 3 already offers "Call" although the fields
    // stay locked, and 11 sets its text but hides the line, while 12 shows the same text. Values
    // the window does not know, 17, negative numbers and both ends of the 32-bit range, give an
    // empty text, "Call" and open fields.
    const Row rows[] = {
        {1, "Calling...", "Cancel", true, false},
        {2, "Ringing...", "Cancel", true, false},
        {3, "Call accepted", "Call", true, false},
        {4, "Busy", "Call", true, true},
        {5, "Busy", "Call", true, true},
        {6, "Busy", "Call", true, true},
        {13, "Busy", "Call", true, true},
        {7, "Failed to Call", "Call", true, true},
        {9, "Failed to Call", "Call", true, true},
        {8, "Success", "Call", true, true},
        {10, "Disconnection Call", "Call", true, true},
        {11, "Failed to disconnect call", "Call", false, true},
        {12, "Failed to disconnect call", "Call", true, true},
        {14, "You cannot call any international phone numbers from this meeting until the host joins.", "Call", true,
         true},
        {15, "The number you dialed is not supported.", "Call", true, true},
        {16, "The number you dialed to join the meeting is not responding", "Call", true, true},
        {17, "", "Call", true, true},
        {2147483647, "", "Call", true, true},
        {-1, "", "Call", true, true},
        {-2147483647 - 1, "", "Call", true, true},
    };
    open(KLInviteMgr::kPhoneTab);
    // Before any status has arrived the button reads "Invite"; from the first status on, and also
    // after a reset, it is either "Call" or "Cancel".
    EXPECT_EQ(invite()->calloutButton()->title(), "Invite");
    EXPECT_FALSE(lineShown(invite()->calloutStatusView()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // Start from a call in progress so that every row's change shows.
        fire("ipc-event", {"22", "1"});
        // Event 22 carries the phone call-out status as its one argument. The checks follow at
        // once, so the window has to handle it within the call.
        fire("ipc-event", {"22", std::to_string(row.status)});
        EXPECT_EQ(invite()->calloutStatusTextField()->stringValue(), row.text);
        EXPECT_EQ(invite()->calloutButton()->title(), row.button);
        EXPECT_EQ(lineShown(invite()->calloutStatusView()), row.shown);
        EXPECT_EQ(invite()->phoneNumberTextField()->isEnabled(), row.enabled);
        EXPECT_EQ(invite()->inviteeTextField()->isEnabled(), row.enabled);
        EXPECT_EQ(invite()->countryFlagButton()->isEnabled(), row.enabled);
    }
    // Status 0 changes nothing.
    fire("ipc-event", {"22", "2"});
    // Ringing comes first so that there is something to lose: if 0 were treated like an unknown
    // status, the text would be emptied and the button would go back to "Call".
    fire("ipc-event", {"22", "0"});
    EXPECT_EQ(invite()->calloutStatusTextField()->stringValue(), "Ringing...");
    EXPECT_EQ(invite()->calloutButton()->title(), "Cancel");

    invite()->resetInviteByCalloutStatus();
    EXPECT_FALSE(lineShown(invite()->calloutStatusView()));
    EXPECT_EQ(invite()->calloutStatusTextField()->stringValue(), "");
    EXPECT_EQ(invite()->calloutButton()->title(), "Call");
    EXPECT_TRUE(invite()->phoneNumberTextField()->isEnabled());
    EXPECT_TRUE(invite()->countryFlagButton()->isEnabled());
    // The fields are open again, but no number has been typed in this test, so there is nothing to
    // call.
    EXPECT_FALSE(invite()->calloutButton()->isEnabled());
}

TEST_F(InviteCalloutTest, NoLetterOrOtherCharacterOutsideTheDiallersReachesTheCore)
{
    // typed is what goes in through the keyboard, field what may remain. Digits and the dialling
    // signs + ( ) - * # stay; spaces and letters are dropped one by one, so "555x0100" becomes
    // "5550100" and the digits after the letter are kept.
    struct Case {
        const char* typed;
        const char* field;
    };
    const Case cases[] = {
        {"+1 (408) 555-0100", "+1(408)555-0100"},
        {"555x0100", "5550100"},
        {"0100a", "0100"},
        {"*72#", "*72#"},
        {"abc", ""},
    };
    open(KLInviteMgr::kPhoneTab);
    // The name is typed once and serves all cases, as the loop clears just the number field.
    type(invite()->inviteeTextField(), "Ann");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        invite()->phoneNumberTextField()->setStringValue({});
        type(invite()->phoneNumberTextField(), c.typed);
        EXPECT_EQ(invite()->phoneNumberTextField()->stringValue(), c.field);
        EXPECT_EQ(invite()->calloutButton()->isEnabled(), *c.field != 0);
        // Calls recorded in the earlier rounds are dropped, so the count below belongs to this
        // click alone.
        core().recorder().clear();
        // For "abc" the button is disabled, and the click has to have no effect.
        invite()->calloutButton()->performClick();
        const auto calls = dialled();
        if (!*c.field) {
            // Nothing left to call: Call stays disabled and nothing is dialled.
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        // The leading "1" is the code of the preselected country, so a field of "5550100" is
        // dialled as "15550100".
        EXPECT_EQ(calls[0].arguments[0].toString(), std::string("1") + c.field);
        EXPECT_EQ(calls[0].arguments[1].toString(), "Ann");
        EXPECT_EQ(invite()->calloutStatusTextField()->stringValue(), "Calling...");
        EXPECT_TRUE(lineShown(invite()->calloutStatusView()));
    }
    // The length of 8 is given because the text holds a zero byte, at which a plain C string would
    // end. The literal is split so that the escapes do not swallow the digits after them: "\0"
    // followed by 2 would be an octal escape, and "\xa9" followed by 3 a longer hexadecimal one.
    // The filter drops the zero byte, both bytes of the accented letter and the line break.
    EXPECT_EQ(KLInviteCalloutInput::filterPhoneNumber(std::string("1\0" "2\xc3\xa9" "3\n4", 8)), "1234");
}

TEST_F(InviteCalloutTest, CallAsksTheCoreWhetherACallRunsAndCancelsOnlyARealOne)
{
    open(KLInviteMgr::kPhoneTab);
    type(invite()->inviteeTextField(), "Bo");
    type(invite()->phoneNumberTextField(), "5550100");
    // inProgress and state make up the core's answer on whether a call runs, accepted is its
    // answer to a new call. calls and cancels count what the click has to send.
    struct Case {
        bool inProgress;
        int64_t state;
        bool accepted;
        size_t calls, cancels;
        const char* text;
    };
    // The cases build on each other. The first two place a call, and the refused one turns the
    // text into "Failed to Call". The last two expect that same text. A running call with state 3
    // is cancelled, whereas one reported with state 0 leads to neither a call nor a cancel.
    const Case cases[] = {
        {false, 0, true, 1, 0, "Calling..."},
        {false, 0, false, 1, 0, "Failed to Call"},
        {true, 3, true, 0, 1, "Failed to Call"},
        {true, 0, true, 0, 0, "Failed to Call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        core().setAnswer(kCalloutApp, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(c.inProgress)}, {"state", ns::Value(c.state)}}));
        core().setAnswer(kCalloutApp, 1, 51, ns::Value(c.accepted));
        core().recorder().clear();
        invite()->calloutButton()->performClick();
        EXPECT_EQ(dialled().size(), c.calls);
        EXPECT_EQ(callsTo(kCalloutApp, 1, 52).size(), c.cancels);
        EXPECT_EQ(invite()->calloutStatusTextField()->stringValue(), c.text);
        EXPECT_TRUE(lineShown(invite()->calloutStatusView()));
    }
    // A chosen country's code leads the number.
    core().setAnswer(kCalloutApp, 1, 50, ns::Value(ns::Dict{{"result", ns::Value(false)}, {"state", ns::Value(0)}}));
    // The button's tag is the country's numeric code. With 44 and the number typed above, the core
    // receives "445550100", without a plus sign.
    invite()->countryFlagButton()->setTag(44);
    core().recorder().clear();
    invite()->calloutButton()->performClick();
    ASSERT_EQ(dialled().size(), 1u);
    EXPECT_EQ(dialled()[0].arguments[0].toString(), "445550100");
}

TEST_F(InviteCalloutTest, TheCountryMenuIsBuiltOnceSortedWithItsCodesInAColumn)
{
    const std::string longName = "The Federated Republic of Very Long Country Names";
    // Each entry starts with the country's identifier, its name and its code. The list has to be
    // set before the tab opens, and it mixes upper and lower case and one overlong name to
    // exercise sorting and shortening.
    core().setAnswer(kCalloutOptions, 0, 145,
                     ns::Value(ns::Array{ns::Value(ns::Array{"US", "United States", "+1", "+1 555"}),
                                         ns::Value(ns::Array{"XL", longName, "+999", "+999"}),
                                         ns::Value(ns::Array{"de", "germany", "+49", "+49 30"})}));
    open(KLInviteMgr::kPhoneTab);
    KLInviteCountryFlagButton* button = invite()->countryFlagButton();
    // Without a choice the button stands on the United States, whose code 1 is also its tag.
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(button->title(), "United States");
    int64_t answer = 0;
    // A menu waits for the user, so a responder answers in the user's place with the row to pick,
    // here row 0. Returning nullopt leaves requests of other kinds alone, and the responder lasts
    // as long as scope.
    ns::ModalResponder::Scope scope([&answer](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind != ns::ModalKind::Menu)
            return std::nullopt;
        return answer;
    });
    core().recorder().clear();
    // Two clicks, but the country list is fetched once: the second click opens the menu that the
    // first one built.
    button->performClick();
    button->performClick();
    EXPECT_EQ(callsTo(kCalloutOptions, 0, 145).size(), 1u);
    ns::Menu* menu = invite()->countryMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->numberOfItems(), 3);
    // By name, whatever the case: germany, the long one, United States.
    const ns::MenuItem* first = menu->itemAtIndex(0);
    EXPECT_EQ(first->tag(), 49);
    EXPECT_TRUE(first->title().starts_with("germany\t"));
    EXPECT_TRUE(first->title().ends_with("\t+49"));
    EXPECT_TRUE(first->toolTip().empty());
    const ns::MenuItem* shortened = menu->itemAtIndex(1);
    // A name that is too wide is cut and ends in "..." before the tab. The full name moves to the
    // tool tip, which stays empty for names that fit.
    EXPECT_NE(shortened->title().find("...\t"), std::string::npos);
    EXPECT_TRUE(shortened->title().ends_with("+999"));
    EXPECT_EQ(shortened->toolTip(), longName);
    // Every code starts at the same column.
    const auto column = [](const ns::MenuItem* item) {
        const std::string title = item->title();
        const std::string name = title.substr(0, title.rfind('+'));
        return ns::AttributedString::create(name, {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}})
            ->size()
            .width;
    };
    for (int64_t index = 0; index < 3; ++index)
        EXPECT_GE(column(menu->itemAtIndex(index)), 195) << index;
    // Choosing germany (the first row) puts it on the button.
    EXPECT_EQ(button->tag(), 49);
    EXPECT_EQ(button->countryId(), "de");
    EXPECT_EQ(button->title(), first->title());

    // Call-out type 1 keeps the default country: the button stays disabled.
    core().setAnswer(kCalloutOptions, 0, 143, ns::Value(int64_t{1}));
    // The window does not notice a changed answer by itself; updateMeetingInfoTabView reads the
    // call-out type again and sets the button accordingly.
    invite()->updateMeetingInfoTabView();
    EXPECT_FALSE(button->isEnabled());
    core().setAnswer(kCalloutOptions, 0, 143, ns::Value(int64_t{2}));
    invite()->updateMeetingInfoTabView();
    EXPECT_TRUE(button->isEnabled());
}

// --- Room System: Dial In -----------------------------------------------------------------------

TEST_F(InviteCalloutTest, DialInShowsTheFirstGatewayTheGroupedMeetingNumberAndThePassword)
{
    // The third entry is the gateway list, with its addresses separated by semicolons.
    core().setAnswer(kCalloutApp, 1, 47, ns::Value(ns::Array{1, "", "10.0.0.1;10.0.0.2", 0, int64_t{0}, ""}));
    open(KLInviteMgr::kRoomSystemTab);
    // Dial In is the page the tab opens on; Call Out needs the second segment.
    EXPECT_FALSE(invite()->h323DialInPage()->isHidden());
    EXPECT_TRUE(invite()->h323CalloutPage()->isHidden());
    EXPECT_EQ(invite()->h323DailInIP()->stringValue(), "10.0.0.1");
    EXPECT_EQ(invite()->h323DialInMeetingID()->stringValue(), "845 123 456");
    EXPECT_EQ(invite()->h323DialInPasswordID()->stringValue(), "482913");
    EXPECT_FALSE(invite()->h323DialInPasswordID()->isHidden());
    EXPECT_EQ(invite()->h323EnterPairingCodeTextField()->stringValue(),
              "\u2022     Or Enter the pairing code below");
    // The prompt sits 65 points under the password line, the code 125.
    const double passwordY = invite()->h323DialInPasswordID()->frame().origin.y;
    EXPECT_EQ(invite()->h323EnterPairingCodeTextField()->frame().origin.y, passwordY - 65);
    EXPECT_EQ(invite()->pairingField(0)->frame().origin.y, passwordY - 125);

    // The address menu lists both; choosing the second shows it.
    invite()->h323MoreButton()->performClick();
    KLCMenu* menu = invite()->h323MoreMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isShown());
    EXPECT_TRUE(invite()->h323MoreButton()->isSelected());
    ASSERT_EQ(menu->items().size(), 2u);
    EXPECT_EQ(menu->maxVisibleItemCount(), 10) << "longer address lists scroll";
    // Rows count from 0, so this picks the second address.
    menu->chooseRow(1);
    runUntilIdle();
    EXPECT_EQ(invite()->h323DailInIP()->stringValue(), "10.0.0.2");
    // The button follows the address: it sits 17 points to the right of the text field, whose
    // width changes with the chosen address.
    EXPECT_EQ(invite()->h323MoreButton()->frame().origin.x, ns::maxX(invite()->h323DailInIP()->frame()) + 17);
    EXPECT_FALSE(invite()->h323MoreButton()->isSelected());

    // Without a password both password lines go and the prompt moves up.
    core().setAnswer(kCalloutApp, 1, 49, ns::Value(int64_t{0}));
    invite()->updateUI();
    EXPECT_TRUE(invite()->h323DialInPasswordID()->isHidden());
    EXPECT_EQ(invite()->h323EnterPairingCodeTextField()->frame().origin.y,
              invite()->h323DialInMeetingID()->frame().origin.y - 65);
}

TEST_F(InviteCalloutTest, GatewayEntriesAndPasswordsThatAreNotPlainAddressesAreNotShown)
{
    // gateway is the raw list from the core, listed the rows the menu has to offer, and first the
    // address shown in the line.
    struct Case {
        const char* gateway;
        std::vector<std::string> listed;
        const char* first;
    };
    const std::string tooLong(300, 'a');
    // An empty entry after a trailing semicolon stays in the menu as an empty row. Entries with
    // spaces, angle brackets or control characters are left out, and the first acceptable one is
    // shown instead; a host name with a port is accepted.
    const Case cases[] = {
        {"10.0.0.1;", {"10.0.0.1", ""}, "10.0.0.1"},
        {"bad host;<script>;gw.example:1720", {"gw.example:1720"}, "gw.example:1720"},
        {"\x1b[2J;10.0.0.3", {"10.0.0.3"}, "10.0.0.3"},
    };
    core().setAnswer(kCalloutApp, 1, 49, ns::Value("48\n2913"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        // The answer is set before open in each round, because showing the window again makes it
        // read the list anew.
        core().setAnswer(kCalloutApp, 1, 47, ns::Value(ns::Array{1, "", c.gateway, 0, int64_t{0}, ""}));
        open(KLInviteMgr::kRoomSystemTab);
        EXPECT_EQ(invite()->h323DailInIP()->stringValue(), c.first);
        // A password with a line break is not shown.
        EXPECT_TRUE(invite()->h323DialInPasswordID()->isHidden());
        invite()->h323MoreButton()->performClick();
        std::vector<std::string> titles;
        for (const auto& item : invite()->h323MoreMenu()->items())
            titles.push_back(item->title());
        EXPECT_EQ(titles, c.listed);
        // Closes the menu so that the next round's click opens a new one instead of meeting the
        // old list.
        invite()->closeH323MoreMenu();
    }
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "10.0.0.1;";
    // A hundred valid addresses are cut to the limit, so the menu cannot grow with whatever length
    // the core reports.
    EXPECT_EQ(KLInviteCalloutInput::splitGatewayList(many).size(), KLInviteCalloutInput::kMaxGatewayEntries);
    // The entry of 300 characters is dropped for its length and the short "x" after it is kept,
    // which leaves one. A missing list, on the next line, gives an empty result.
    EXPECT_TRUE(KLInviteCalloutInput::splitGatewayList(tooLong + ";x").size() == 1);
    EXPECT_TRUE(KLInviteCalloutInput::splitGatewayList(std::nullopt).empty());
}

TEST_F(InviteCalloutTest, APairingCodeTypedFieldByFieldGoesToTheCoreAndItsResultShows)
{
    core().setAnswer(kCalloutApp, 1, 47, ns::Value(ns::Array{1, "", "10.0.0.1", 0, int64_t{0}, ""}));
    open(KLInviteMgr::kRoomSystemTab);
    KLButton* connect = invite()->h323ConnectButton();
    // Connect stays off until all five fields are filled: four characters are not enough, as
    // checked again below.
    EXPECT_FALSE(connect->isEnabled());
    // One letter or digit a field; the focus moves on; anything else stays out.
    type(invite()->pairingField(0), "A#");
    EXPECT_EQ(invite()->pairingField(0)->stringValue(), "A");
    EXPECT_EQ(invite()->pairingField(1)->stringValue(), "");
    // Typing starts in field 1 and runs on by itself: 1, B and 2 land in fields 1, 2 and 3.
    type(invite()->pairingField(1), "1B2");
    EXPECT_EQ(invite()->getPairingCode(), "A1B2");
    EXPECT_FALSE(connect->isEnabled());
    // Field 4 is the last one. The focus has nowhere to go, and the 9 finds a field that already
    // holds its one character.
    type(invite()->pairingField(4), "C9");
    EXPECT_EQ(invite()->pairingField(4)->stringValue(), "C");
    EXPECT_EQ(invite()->getPairingCode(), "A1B2C");
    EXPECT_TRUE(connect->isEnabled());
    connect->performClick();
    const auto sent = callsTo(simcore::SimRnxConfMgrAPI::kInterface, 0, 196);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0].toString(), "A1B2C");
    // After the code is sent, Connect is off until a result arrives, which keeps a second click
    // from sending it again.
    EXPECT_FALSE(connect->isEnabled());

    struct Result {
        const char* meeting;
        const char* result;
        const char* text;
    };
    // The order matters: the result for meeting 999 has to be ignored, so the text of the row
    // before it must still stand. Codes without a message of their own appear as numbers in the
    // general one, including negative and very large values.
    const Result results[] = {
        {"845123456", "3021", "Invalid pairing code"},
        {"999", "0", "Invalid pairing code"},  // another meeting's: not this window's
        {"845123456", "3001", "This meeting is not existed or has expired."},
        {"845123456", "-5", "Pair code failed. Error:-5"},
        {"845123456", "2147483647", "Pair code failed. Error:2147483647"},
        {"845123456", "0", "Device connected."},
    };
    for (const Result& r : results) {
        SCOPED_TRACE(r.result);
        fire("pairing-result", {r.meeting, r.result});
        runUntilIdle();
        EXPECT_EQ(invite()->h323PairingResultField()->stringValue(), r.text);
        EXPECT_TRUE(connect->isEnabled());
    }
    // The meeting window's pairing status enables Connect as the meeting number shows.
    connect->setEnabled(false);
    invite()->pairCodeStatusChanged(ns::Notification("Noti_PairCode_Status_changed", nullptr, {}));
    EXPECT_TRUE(connect->isEnabled());
}

// --- Room System: Call Out ----------------------------------------------------------------------

TEST_F(InviteCalloutTest, EveryRoomStatusSetsTheLineTheButtonAndTheEntry)
{
    // The room call-out has status numbers of its own, unrelated to those of the phone tab. entry
    // covers the address field and the choice between H.323 and SIP.
    struct Row {
        const char* status;
        const char* text;
        const char* button;
        bool entry;
    };
    // Ringing is the one status here that offers "Cancel" and locks the entry. Numbers without a
    // meaning of their own, such as 5, -1 or the largest 32-bit value, count as a failed call.
    const Row rows[] = {
        {"0", "Call accepted", "Call", true},     {"1", "Ringing...", "Cancel", false},
        {"2", "Time out", "Call", true},          {"3", "Failed to Call", "Call", true},
        {"5", "Failed to Call", "Call", true},    {"-1", "Failed to Call", "Call", true},
        {"2147483647", "Failed to Call", "Call", true},
    };
    openCallOut();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // Event 8 carries the room status. The loop is run until idle before the checks.
        fire("schedule-event", {"8", row.status});
        runUntilIdle();
        EXPECT_EQ(invite()->h323CalloutStatusTextField()->stringValue(), row.text);
        EXPECT_FALSE(invite()->h323CalloutStatusView()->isHidden());
        EXPECT_EQ(invite()->h323CalloutButton()->title(), row.button);
        EXPECT_EQ(invite()->h323CalloutTextField()->isEnabled(), row.entry);
        EXPECT_EQ(invite()->h323CalloutTypeMatrix()->isEnabled(), row.entry);
    }
    invite()->resetH323CalloutStatus();
    EXPECT_TRUE(invite()->h323CalloutStatusView()->isHidden());
    EXPECT_EQ(invite()->h323CalloutButton()->title(), "Call");
}

TEST_F(InviteCalloutTest, CallingAnAddressSendsANewDeviceOnlyWhenTheAddressIsWellFormed)
{
    // A device of the core's own whose address is malformed, for the last case: being listed does
    // not exempt it from the address check.
    fire("room-device", {"add", "Lab", "10.0.0.9 <x>", "h323"});
    openCallOut();
    // tag is the cell chosen in the type matrix, 12 for H.323 and 13 for SIP; type is the value
    // that has to reach the core for it, 1 or 2.
    struct Case {
        const char* typed;
        int64_t tag;
        bool sent;
        int64_t type;
        const char* ip;
    };
    const Case cases[] = {
        {"10.0.0.7", 12, true, 1, "10.0.0.7"},
        {"room@sip.example;transport=tls", 13, true, 2, "room@sip.example;transport=tls"},
        {"10.0.0.7 ; rm -rf", 12, false, 0, ""},
        {"Lab", 12, false, 0, ""},  // the core's device, with an address that is not one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clears the status the previous round left, so the line checked after the click is this
        // round's.
        invite()->resetH323CalloutStatus();
        invite()->h323CalloutTypeMatrix()->selectCellWithTag(c.tag);
        type(invite()->h323CalloutTextField(), c.typed);
        // Makes sure that the field holds exactly what was typed; otherwise the case would test a
        // different address.
        ASSERT_EQ(invite()->h323CalloutTextField()->stringValue(), c.typed);
        core().recorder().clear();
        invite()->h323CalloutButton()->performClick();
        const auto calls = helperCallsOf(76);
        EXPECT_FALSE(invite()->h323CalloutStatusView()->isHidden());
        // A refused address must not reach the core, has to be explained in the status line and
        // must leave the field open for correction.
        if (!c.sent) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(invite()->h323CalloutStatusTextField()->stringValue(), "Enter a valid H.323 or SIP address.");
            EXPECT_TRUE(invite()->h323CalloutTextField()->isEnabled());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments[1].toString(), c.ip);
        EXPECT_EQ(calls[0].arguments[3].toInt64(), c.type);
        EXPECT_EQ(calls[0].arguments[4].toInt64(), 2);
        EXPECT_EQ(invite()->h323CalloutStatusTextField()->stringValue(), "Calling...");
        EXPECT_EQ(invite()->h323CalloutButton()->title(), "Cancel");
        EXPECT_FALSE(invite()->h323CalloutTextField()->isEnabled());
        // Pressed again: the call is cancelled.
        invite()->h323CalloutButton()->performClick();
        EXPECT_EQ(helperCallsOf(77).size(), 1u);
        EXPECT_TRUE(invite()->h323CalloutStatusView()->isHidden());
        EXPECT_EQ(invite()->h323CalloutButton()->title(), "Call");
    }
    // Refused by the core: status 5.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, 76, ns::Value(int64_t{0}));
    invite()->resetH323CalloutStatus();
    type(invite()->h323CalloutTextField(), "10.0.0.8");
    invite()->h323CalloutButton()->performClick();
    EXPECT_EQ(invite()->h323CalloutStatusTextField()->stringValue(), "Failed to Call");
    EXPECT_EQ(invite()->h323CalloutButton()->title(), "Call");
}

TEST_F(InviteCalloutTest, TypingCompletesARoomsNameAndDeletingDoesNotCompleteAgain)
{
    fire("room-device", {"add", "Boardroom", "10.0.0.5", "sip"});
    // The name contains a control character. The device is added to the core, but its name may not
    // appear in the menu or as a completion.
    fire("room-device", {"add", "Bad\x07Name", "10.0.0.6", "h323"});
    openCallOut();
    EXPECT_FALSE(invite()->h323CalloutSelect()->isHidden());
    EXPECT_EQ(invite()->h323CalloutTextField()->paddingX(), 28);
    // Lower case on purpose: completion ignores case and takes over the spelling of the device's
    // name.
    type(invite()->h323CalloutTextField(), "bo");
    EXPECT_EQ(invite()->h323CalloutTextField()->stringValue(), "Boardroom");
    ns::TextView* editor = invite()->h323CalloutTextField()->currentEditor();
    ASSERT_NE(editor, nullptr);
    // The range is start and length: the 2 typed characters stay, and the 7 added ones of
    // "Boardroom" are selected so that further typing replaces them.
    EXPECT_EQ(editor->selectedRange(), (ns::Range{2, 7}));
    // The completed device is a SIP room, so the type follows it and is locked. It is free again
    // once the text no longer names a known device.
    EXPECT_EQ(invite()->h323CalloutTypeMatrix()->selectedTag(), 13);
    EXPECT_FALSE(invite()->h323CalloutTypeMatrix()->isEnabled());
    EXPECT_TRUE(invite()->h323CalloutButton()->isEnabled());
    // Delete removes the 7 selected characters and leaves "Bo". Completing again at this point
    // would make it impossible to delete the suggestion.
    key(ns::KeyCode::Delete);
    EXPECT_EQ(invite()->h323CalloutTextField()->stringValue(), "Bo");
    EXPECT_EQ(editor->selectedRange(), (ns::Range{2, 0}));
    EXPECT_TRUE(invite()->h323CalloutTypeMatrix()->isEnabled());
    // The device menu lists only names that may be shown.
    invite()->h323CalloutSelect()->performClick();
    ASSERT_NE(invite()->h323CalloutMenu(), nullptr);
    // Two devices were added, one row is listed: the name with the control character is left out.
    ASSERT_EQ(invite()->h323CalloutMenu()->items().size(), 1u);
    EXPECT_EQ(invite()->h323CalloutMenu()->maxVisibleItemCount(), 10) << "longer device lists scroll";
    invite()->h323CalloutMenu()->chooseRow(0);
    runUntilIdle();
    EXPECT_EQ(invite()->h323CalloutTextField()->stringValue(), "Boardroom");
    EXPECT_EQ(invite()->h323CalloutTypeMatrix()->selectedTag(), 13);
    // A known device is called as the core listed it.
    core().recorder().clear();
    invite()->h323CalloutButton()->performClick();
    const auto calls = helperCallsOf(76);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].toString(), "Boardroom");
    EXPECT_EQ(calls[0].arguments[1].toString(), "10.0.0.5");

    // The simulated core's room lines: a wrong one says how it is written.
    std::string error;
    // Uses fireEvent directly, because here the line has to fail and the error text is what
    // matters.
    EXPECT_FALSE(core().fireEvent("room-device", {"add", "Lab", "10.0.0.1", "isdn"}, error));
    EXPECT_NE(error.find("room-device add NAME ADDRESS h323|sip"), std::string::npos);
    fire("room-device", {"clear"});
    // The window works on its own copy of the device list. Clearing the core leaves it as it is
    // until updateUI fetches the list again, which then also hides the device button.
    EXPECT_TRUE(invite()->getRoomCallDeviceByString("Boardroom") != nullptr);
    invite()->updateUI();
    EXPECT_TRUE(invite()->h323CalloutDeviceArray().empty());
    EXPECT_TRUE(invite()->h323CalloutSelect()->isHidden());
}

TEST_F(InviteCalloutTest, AJoinedRoomShowsItsNameAndTheKeypadOpensItsDialPad)
{
    // The text stored under 21 is the meeting's identifier, the same one the fixture lets the core
    // report for the running meeting.
    helper().addMeeting(845123456, "Design review", 0, 30).texts[21] = "meeting-845123456";
    invite();
    KLPTUIMgr::UIMgr()->showInvite();
    // Ties the window to this meeting by identifier and number. The window has to exist by then,
    // so showInvite comes first.
    invite()->resetWindowLevel(3, "meeting-845123456", 845123456);
    openCallOut();
    // A name that is not plain text is not shown.
    fire("schedule-event", {"22", "0", "callout:9:Room\x1b[2J"});
    runUntilIdle();
    EXPECT_TRUE(invite()->inviteDialInNameField()->isHidden());
    EXPECT_EQ(invite()->h323userId(), 9);
    // The second room replaces the first: the number becomes 7, and the readable name is shown
    // with the localized text on a second line.
    fire("schedule-event", {"22", "0", "callout:7:Boardroom"});
    runUntilIdle();
    EXPECT_FALSE(invite()->inviteDialInNameField()->isHidden());
    EXPECT_EQ(invite()->inviteDialInNameField()->stringValue(),
              "Boardroom\n" + KXBundleHelper::localizedString("LN_Dtmf_Connected_57206"));
    // While a room is joined, its name and the keypad and Done buttons take the place of the
    // address entry and the call button.
    EXPECT_TRUE(invite()->h323CalloutButton()->isHidden());
    EXPECT_TRUE(invite()->h323CalloutTextField()->isHidden());
    EXPECT_FALSE(invite()->inviteOpenDialInButton()->isHidden());
    EXPECT_FALSE(invite()->inviteCalloutDoneButton()->isHidden());
    core().recorder().clear();
    invite()->inviteOpenDialInButton()->performClick();
    const auto pads = callsTo(kCalloutApp, 1, 205);
    ASSERT_EQ(pads.size(), 1u);
    // The dial pad is requested for the user number from the latest event, 7 and not 9, and the
    // invite window leaves the screen.
    EXPECT_EQ(pads[0].arguments[0].toString(), "7");
    EXPECT_FALSE(invite()->window()->isVisible());
    // Closing the window brings the entry back.
    KLPTUIMgr::UIMgr()->showInvite();
    // performClose acts like the close button, so the clean-up runs as it does for a user: the
    // joined room is dropped and the call button returns.
    invite()->window()->performClose();
    EXPECT_FALSE(invite()->h323CalloutButton()->isHidden());
    EXPECT_TRUE(invite()->inviteDialInNameField()->isHidden());
}

TEST_F(InviteCalloutTest, TheSipInvitationOpensOnTheCallOutWithTheSIPChoice)
{
    // The event alone opens the window. No helper is used here, since open and openCallOut would
    // make the very choices being checked.
    fire("schedule-event", {"23", "0"});
    runUntilIdle();
    ASSERT_NE(invite(), nullptr);
    EXPECT_TRUE(invite()->window()->isVisible());
    EXPECT_EQ(invite()->selectedTab(), KLInviteMgr::kRoomSystemTab);
    EXPECT_EQ(invite()->h323SegmentedControl()->selectedSegment(), 1);
    EXPECT_FALSE(invite()->h323CalloutPage()->isHidden());
    // 13 is the SIP cell, so the user can enter a SIP address straight away.
    EXPECT_EQ(invite()->h323CalloutTypeMatrix()->selectedTag(), 13);
}

} // namespace
} // namespace ptuitest
