// The join-audio window's Dial In and Call Me pages over the simulated core:
// the call-in countries merged from the core's records, the numbers table
// and its copy, the country rules and menus, calling my phone through the
// status table, hanging up, and the call-me history.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLAudioCallInCountryButton.h"
#include "Audio/KLAudioInfoWindowController.h"
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioTabView.h"
#include "Audio/KLAudioTelInfoTextView.h"
#include "Audio/KLCallMeHistoryMenuItemView.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLAudioCountryButton.h"
#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLPopupMenuButton.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/Notification.h"
#include "ns/Pasteboard.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextTable.h"
#include "ns/UserDefaults.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Info = KLAudioInfoWindowController;

// Runs a meeting on the simulated core and checks what the join-audio window shows and what it
// sends back. The shared fixture starts the meeting, lets a derived fixture seed the core before
// the ready step, then sets the answers the tests build on. Tests change the core through events,
// refresh the window with update() or ready(), then read its views or the recorded core calls.
// Because the phone pages save settings and defaults outside the meeting, the fixture clears them
// afterwards.
class AudioPhonePagesTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // This has to run between the start and the ready step: the call-in list is kept for the
        // whole meeting, so records sent later would not reach it.
        beforeReady();
        meetingReady();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // info() without checking it again.
        ASSERT_NE(info(), nullptr);
        core().setAnswer("IRnxConfContext", 0, 61, 0);
        core().setAnswer("IRnxConfContext", 0, 3, "+1 646 555 0100");
        core().setAnswer("IRnxConfContext", 0, 40, "1234567890");
        core().setAnswer("ICVMeetingItem", 0, 260, 2);
        // This participant number comes back in the expectations, as 4711 in the numbers table and
        // as #4711# on the binding page.
        conf().user(kMe)->set(54, 4711);
    }
    // What the core holds before the meeting is ready.
    virtual void beforeReady() {}
    void TearDown() override
    {
        // The settings and defaults these pages write outlive the meeting.
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(Info::kRememberPhoneKey, false);
        KXConfHelper::sharedConfHelper()->setSettingStringValueForKey(Info::kCallMeCountryIdKey, "");
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(Info::kCountryIdKey);
        MeetingUITest::TearDown();
    }
    KLAudioMgr* audio() const { return registry()->audioMgr(); }
    Info* info() const { return audio()->audioInfoWindowController(); }
    // Sends one "key=value" setting to the simulated core; list values separate records with ";"
    // and fields with "|". The assertion returns only from this helper, so after a failed event
    // the test is marked failed but carries on with the core unchanged by that event.
    void audioSet(const std::string& field)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("audio-set", {field}, error)) << error;
    }
    void callout(int status)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("audio-callout", {std::to_string(status)}, error)) << error;
    }
    std::string table() const { return info()->teleInfoTextField()->string(); }
    // Expected labels go through the same string lookup as the window, so the tests do not depend
    // on the English wording.
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
    // Counts the recorded calls to one slot of instance 0. The count is cumulative, so a test that
    // has already caused such calls compares against an earlier count.
    size_t callsTo(const char* interface, int slot) { return core().recorder().callsTo(interface, 0, slot).size(); }
    // Ready again, as a new meeting's window would be.
    void ready()
    {
        info()->onConfReady();
        audio()->update();
    }
    // Chooses the menu item with that title (before its tab) or that text
    // in its view when the menu pops up.
    void chooseWhenOpen(const std::string& wanted, const std::function<void()>& open)
    {
        bool found = false;
        ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            for (size_t i = 0; i < request.items.size(); ++i) {
                const ns::MenuItem* item = request.items[i];
                // With no tab in the title, find gives npos and substr keeps the whole title;
                // "Germany" followed by tabs and "+49" is compared as "Germany".
                std::string shown = item->title().substr(0, item->title().find('\t'));
                // An item without a view gives a null cast and keeps its title as the text to
                // compare. History rows are matched by phone number, except the clear row, which
                // is matched by its name label.
                if (auto* row = dynamic_cast<KLCallMeHistoryMenuItemView*>(item->view())) {
                    auto* number = dynamic_cast<ns::TextField*>(row->viewWithTag(KLCallMeHistoryMenuItemView::kNumberTag));
                    auto* name = dynamic_cast<ns::TextField*>(row->viewWithTag(KLCallMeHistoryMenuItemView::kNameTag));
                    shown = row->isClearItem() ? name->stringValue() : number->stringValue();
                }
                if (shown == wanted) {
                    found = true;
                    return int64_t(i);
                }
            }
            // Closes the menu without a choice, so a wrong title cannot pick some other item by
            // accident.
            return ns::ModalResponder::kNoItem;
        });
        open();
        EXPECT_TRUE(found) << wanted;
    }
    void openCallMe()
    {
        audio()->showAudioInfoWithTag(Info::kTabCallMe);
        ASSERT_EQ(info()->getSelectedTab(), Info::kTabCallMe);
    }
    // As in AppKit, setting a field's value in code is not the same as typing, so the change
    // notification is delivered by hand. The filtering of characters and the state of the Call Me
    // button are tested through this path.
    void typeNumber(const std::string& number)
    {
        info()->phoneNumberTextField()->setStringValue(number);
        info()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", info()->phoneNumberTextField()));
    }
};

// Seeds the call-in records before the meeting is ready. The fields of a record are id, name,
// country code, country number, the number to list, and the toll-free flag.
class AudioCallInRecordsTest : public AudioPhonePagesTest {
protected:
    void beforeReady() override
    {
        // Seven records give six countries: the first two share both id and name and merge, while
        // "US|USA" differs in name and the two records without an id stay apart. The stray plus
        // signs and "abc" test the trimming and the integer read.
        audioSet("callin=US|United States|+1|+1|+1 1|0;US|United States|+1|+1|+1 2|1;US|USA|+1|+1|+1 3|0;"
                 "|Nowhere|+9|+9|n1|0;|Nowhere|+9|+9|n2|0;GB|United Kingdom|+44+|++4+4|+44 20|0;XX|Void|abc||x|0");
    }
};

TEST_F(AudioCallInRecordsTest, CallInRecordsMergeByIdAndNameAndTrimTheirPlusSigns)
{
    const KLAudioMgr::CountryList& list = audio()->getCallInCountryArray();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0]->numberArray(), (std::vector<std::string>{"+1 1", "+1 2"}));
    // A toll-free number is listed twice, among all the numbers and again here; "+1 2" is the only
    // merged record with the flag set.
    EXPECT_EQ(list[0]->tollFreeNumberArray(), (std::vector<std::string>{"+1 2"}));
    // The merged country keeps the call type of its first record, 0, although the second record
    // carried 1.
    EXPECT_EQ(list[0]->callType(), 0);
    EXPECT_EQ(list[1]->countryName(), std::optional<std::string>("USA"));
    // Records without an id never merge.
    EXPECT_EQ(list[2]->numberArray(), (std::vector<std::string>{"n1"}));
    EXPECT_EQ(list[3]->numberArray(), (std::vector<std::string>{"n2"}));
    EXPECT_EQ(list[4]->countryCode(), 44);
    // Only the outer plus signs go: "++4+4" becomes "4+4", with the inner one kept.
    EXPECT_EQ(list[4]->countryNumber(), std::optional<std::string>("4+4"));
    // "abc" has no leading digits and reads as 0, and the empty number field becomes no value
    // rather than an empty string.
    EXPECT_EQ(list[5]->countryCode(), 0);
    EXPECT_FALSE(list[5]->countryNumber().has_value());
    EXPECT_EQ(audio()->getCallInCountryInfoById(std::string("GB")), list[4]);
    EXPECT_EQ(audio()->getFirstCallInCountry(), std::optional<std::string>("US"));
    // A number text finds its country's flag, "+" trimmed; none for others.
    EXPECT_EQ(audio()->getDefaultCallInCountryFlagByPhoneNumberArray({"", "+", "+1+"}), list[0]->countryFlag());
    EXPECT_NE(list[0]->countryFlag(), nullptr);
    EXPECT_EQ(audio()->getDefaultCallInCountryFlagByPhoneNumberArray({"7"}), nullptr);
    // Toll-free records keep the core's number text.
    const KLAudioMgr::CountryList tollFree = audio()->getTollFreeCallInCountryCodesArray();
    ASSERT_EQ(tollFree.size(), 2u);
    EXPECT_EQ(tollFree[1]->countryNumber(), std::optional<std::string>("+44"));
    // The code is not worked out from the number here: it stays 0 even though the text is "+44".
    EXPECT_EQ(tollFree[1]->countryCode(), 0);
    // Kept for the meeting: later records are not picked up.
    audioSet("callin=DE|Germany|+49|+49|+49 1|0");
    EXPECT_EQ(audio()->getCallInCountryArray().size(), 6u);
    EXPECT_FALSE(audio()->isAvailableCallInCountry(std::string("DE")));
}

TEST_F(AudioPhonePagesTest, TrimmingAndTheIntegerReadFollowTheCore)
{
    // Plus signs are trimmed from both ends, then the leading integer is read. "+4+4" becomes
    // "4+4" and stops at the inner plus, giving 4; a leading blank is skipped; text without digits
    // gives 0; a value too large stops at 2147483647, the largest 32-bit signed integer.
    const std::pair<const char*, int64_t> cases[] = {{"+44", 44}, {"++1+", 1}, {"+", 0}, {"", 0}, {"abc", 0},
                                                     {"+4+4", 4}, {" 33", 33}, {"99999999999999", 2147483647}};
    for (const auto& [code, value] : cases)
        EXPECT_EQ(KLAudioMgr::countryCodeValue(code), value) << code;
    EXPECT_EQ(KLAudioMgr::trimPlus("+44 20 7946 0000+"), "44 20 7946 0000");
    EXPECT_EQ(KLAudioMgr::trimPlus("1+2"), "1+2");
}

TEST_F(AudioPhonePagesTest, HistoryListsOnlyOfferedCountriesAndSavesDecimalCodes)
{
    audioSet("callme-history=FR|France|+33|+33 1 23|-|0;ZZ|Gone|+99|123|-|0");
    // Two records were sent, but ZZ is not among the countries offered for calling out, so only
    // the French one is listed.
    ASSERT_EQ(audio()->getCallMeHistoryCount(), 1u);
    EXPECT_EQ(audio()->getCallMeHistoryCountryArray()[0]->countryNumber(), std::optional<std::string>("33 1 23"));
    auto entry = ns::make<KLAudioCountryInfo>();
    entry->setCountryId(std::string("US"));
    entry->setCountryCode(1);
    entry->setCountryName(std::string("United States"));
    entry->setCountryNumber(std::string("555-0100"));
    audio()->saveCallMeCountryInfo(entry.get());
    const auto saved = core().recorder().callsTo("IRnxConfMgrAPI", 0, 726);
    ASSERT_EQ(saved.size(), 1u);
    // The country code is held as the integer 1 but goes to the core as the decimal text "1",
    // without a plus sign. The number is passed on as it was entered.
    EXPECT_EQ(saved[0].arguments, (ns::Array{"US", "United States", "1", "555-0100", "", 0}));
    // The saved entry joins the French one, which shows that the history is read from the core
    // again after saving.
    EXPECT_EQ(audio()->getCallMeHistoryCount(), 2u);
    // A failing read gives no history.
    core().setAnswer("IRnxConfMgrAPI", 0, 725, 0);
    EXPECT_EQ(audio()->getCallMeHistoryCount(), 0u);
}

TEST_F(AudioPhonePagesTest, TheTableListsNumbersIdsAndTheBoldPasswordWithItsSpacing)
{
    core().setAnswer("IRnxConfContext", 0, 10, "9876");
    // The password was set after the meeting became ready, so the table must be rebuilt before it
    // can show it.
    audio()->update();
    const std::string rows = table();
    for (const std::string& part :
         {text("Dial") + ": ", std::string("+1 646 555 0100"), "+1 888 555 0102 (" + text("Toll free") + ")",
          text("Meeting ID") + ":", std::string("123 456 7890"), text("Participant ID:"), std::string("4711"),
          text("Password:"), std::string("9876")})
        EXPECT_NE(rows.find(part), std::string::npos) << part << " in " << rows;
    // "Dial:" only once, before the first number.
    EXPECT_EQ(rows.find(text("Dial") + ":"), rows.rfind(text("Dial") + ":"));
    // The label must come before the first number; together with the check above, this rules out a
    // label repeated on later rows.
    EXPECT_LT(rows.find(text("Dial")), rows.find("+1 646"));
    EXPECT_EQ(info()->callInCountryFlagButton()->title(), "United States");
    // The padding under each number: 10, 10, then 20 after the last.
    ns::AttributedString& storage = info()->teleInfoTextField()->textStorage();
    // The spacing is not made of blank lines. It is the bottom padding of the text block in the
    // number's paragraph style, so it is read from the attributes at the place where the number
    // starts.
    auto bottomPadding = [&](const std::string& part) {
        const ns::Range at = ns::str::rangeOf(storage.string(), part);
        auto paragraph = storage.attributeAt(ns::ParagraphStyleAttributeName, at.location).objectAs<ns::ParagraphStyle>();
        return paragraph->textBlocks.front()->widthForLayer(ns::TextBlockLayer::Padding, ns::RectEdge::MaxY);
    };
    EXPECT_EQ(bottomPadding("+1 646"), 10);
    EXPECT_EQ(bottomPadding("+1 669"), 10);
    EXPECT_EQ(bottomPadding("+1 888"), 20);
    const ns::Range password = ns::str::rangeOf(storage.string(), "9876");
    auto font = storage.attributeAt(ns::FontAttributeName, password.location).objectAs<ns::Font>();
    // The check is for at least semibold rather than one exact weight, so any bolder face also
    // passes.
    EXPECT_GE(font->weight(), ns::FontWeight::Semibold);
}

TEST_F(AudioPhonePagesTest, MeetingNumbersAreGroupedByTheirLength)
{
    // Groups are 3-3-3 for nine digits, 3-3-4 for ten and 3-4-4 for eleven. Shorter numbers are
    // cut after every third digit, so "1234" gives "123 4" and "12" stays whole.
    const std::pair<const char*, const char*> cases[] = {{"12", "12"},
                                                         {"123456789", "123 456 789"},
                                                         {"1234567890", "123 456 7890"},
                                                         {"12345678901", "123 4567 8901"},
                                                         {"1234", "123 4"}};
    for (const auto& [number, grouped] : cases)
        EXPECT_EQ(Info::formatMeetingNumber(number), grouped) << number;
}

TEST_F(AudioPhonePagesTest, ProviderRowsReplaceTheIdsAndTheHintUsesTheMergeCode)
{
    core().setAnswer("IRnxConfContext", 0, 163, 1);
    core().setAnswer("ICVMeetingItem", 0, 186, "*77");
    // Each record is a label and its value. The table adds the colon itself, so "Conference code"
    // is looked for as "Conference code:".
    audioSet("tsp=Conference code|5551234;Leader PIN|42");
    conf().user(kAnn)->set(28, 1);
    audio()->update();
    const std::string rows = table();
    EXPECT_NE(rows.find("Conference code:"), std::string::npos) << rows;
    EXPECT_NE(rows.find("5551234"), std::string::npos);
    EXPECT_EQ(rows.find(text("Participant ID:")), std::string::npos);
    const std::string hint = info()->pressParticipantIdTextField()->stringValue();
    EXPECT_NE(hint.find("*77"), std::string::npos) << hint;
    // The merge code takes the place of the participant code in the hint; the two must not appear
    // together.
    EXPECT_EQ(hint.find("#4711#"), std::string::npos);
    // The label column holds the widest label, at least 100 points.
    EXPECT_GE(info()->getTelephoneMaxKeyWidth(), 100);
    // The upper bound leaves at least a third of the window's width for the values, however long a
    // provider's label is.
    EXPECT_LE(info()->getTelephoneMaxKeyWidth(), info()->window()->contentView()->frame().size.width * 2 / 3);
}

TEST_F(AudioPhonePagesTest, CopyLeavesThePasswordOutUnlessItIsAllThatIsSelected)
{
    core().setAnswer("IRnxConfContext", 0, 10, "9876");
    audio()->update();
    auto* view = dynamic_cast<KLAudioTelInfoTextView*>(info()->teleInfoTextField());
    ASSERT_NE(view, nullptr);
    const size_t length = view->textStorage().length();
    view->setSelectedRange({0, length});
    view->copy();
    const std::optional<std::string> copied = ns::Pasteboard::general().stringForType(ns::PasteboardTypeString);
    ASSERT_TRUE(copied);
    // With everything selected, the password is dropped from the plain text while the numbers
    // around it remain.
    EXPECT_EQ(copied->find("9876"), std::string::npos) << *copied;
    EXPECT_NE(copied->find("+1 646 555 0100\n"), std::string::npos);
    // Leaving out the password and flattening the table must not leave empty lines behind.
    EXPECT_EQ(copied->find("\n\n"), std::string::npos);
    EXPECT_TRUE(ns::Pasteboard::general().dataForType(ns::PasteboardTypeRTFD).has_value());
    // Selecting exactly the secret range counts as asking for the password, so this copy does
    // contain it.
    view->setSelectedRange(view->secretRange());
    view->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), std::optional<std::string>("9876"));
    // The general pasteboard is shared by the whole process; without the reset, later tests would
    // find this text on it.
    ns::Pasteboard::resetForTesting();
}

TEST_F(AudioPhonePagesTest, TheCountryRuleAndItsMenu)
{
    // A remembered country the meeting does not offer is ignored.
    ns::UserDefaults::standardUserDefaults()->setObject(ns::Value("FR"), Info::kCountryIdKey);
    audioSet("default-country=GB");
    // The country is chosen when the window becomes ready, so the remembered country and the new
    // default take effect only now.
    ready();
    EXPECT_EQ(info()->callInCountryFlagButton()->title(), "United Kingdom");
    ASSERT_NE(info()->callInMenu(), nullptr);
    std::vector<std::string> names;
    for (int64_t i = 0; i < info()->callInMenu()->numberOfItems(); ++i)
        names.push_back(info()->callInMenu()->itemAtIndex(i)->title());
    // The menu is sorted by name, whatever order the core used; the default country, United
    // Kingdom, is not moved to the top.
    EXPECT_EQ(names, (std::vector<std::string>{"Germany", "United Kingdom", "United States"}));
    // Chosen from the menu: its numbers, and remembered for the next meeting.
    chooseWhenOpen("Germany", [&] { info()->onCallInCountryFlagButtonClicked(); });
    EXPECT_NE(table().find("+49 30 5550 0105"), std::string::npos) << table();
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(Info::kCountryIdKey), std::optional<std::string>("DE"));
    ready();
    // The core's default is still GB, but the remembered DE is offered in this meeting and
    // therefore wins.
    EXPECT_EQ(info()->callInCountryFlagButton()->title(), "Germany");
    // Without a default: the United States, else the first offered.
    audioSet("default-country=-");
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(Info::kCountryIdKey);
    info()->selecteAudioTabWithTag(Info::kTabComputerAudio);
}

TEST_F(AudioPhonePagesTest, TheBindingPageShowsMyCodeAndLeadsBackToDialIn)
{
    ready();
    info()->selecteAudioTabWithTag(Info::kTabTelBind);
    // The code is the participant number from SetUp between two hash signs: 4711 becomes #4711#.
    EXPECT_NE(info()->telBindingTextView()->string().find("#4711#"), std::string::npos);
    EXPECT_EQ(info()->showDialInNumberButton()->title(), text("Show Dial-in Number"));
    info()->showDialInNumberButton()->performClick();
    EXPECT_EQ(info()->getSelectedTab(), Info::kTabDialIn);
}

TEST_F(AudioPhonePagesTest, TheInternationalPageOpensOnlyHttpsAddresses)
{
    auto& workspace = ns::Workspace::shared();
    workspace.resetForTesting();
    // The cast succeeds only for the backend that records addresses; the assertion after it ends
    // the test before any other backend is asked to open one.
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend());
    ASSERT_NE(recorder, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"https://numbers.example/intl", "https://numbers.example/intl"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const auto& [given, opened] : cases) {
        core().setAnswer("IRnxConfContext", 0, 732, given);
        info()->onInternationalNumber();
        ASSERT_FALSE(recorder->openedURLs().empty());
        // A null expectation stands for the edition's own teleconference page. File and javascript
        // addresses and an empty answer all fall back to it; only the https address is opened as
        // given.
        EXPECT_EQ(recorder->openedURLs().back(),
                  opened ? std::string(opened) : Info::teleconferencePageForEdition())
            << given;
    }
    workspace.resetForTesting();
}

TEST_F(AudioPhonePagesTest, TheNumberKeepsOnlyDialableCharactersAndEnablesCallMe)
{
    openCallMe();
    // Letters and spaces are dropped, while digits and the signs + ( ) - * # stay. The last case
    // uses full-width digits, which must go too: being a digit in Unicode is not enough.
    const std::pair<const char*, const char*> cases[] = {
        {"555-01x00", "555-0100"}, {"abc", ""}, {"+1 (555) *#", "+1(555)*#"}, {"５５５", ""}};
    for (const auto& [typed, kept] : cases) {
        typeNumber(typed);
        EXPECT_EQ(info()->phoneNumberTextField()->stringValue(), kept) << typed;
        // The button follows the filtered text, not what was typed, so "abc" leaves it disabled.
        EXPECT_EQ(info()->callMeButton()->isEnabled(), std::string(kept) != "") << typed;
    }
}

TEST_F(AudioPhonePagesTest, CallMeStartsOnceAndAStatusMovesThePage)
{
    openCallMe();
    typeNumber("555-0100");
    info()->callMeButton()->performClick();
    const auto started = core().recorder().callsTo("IRnxConfStatus", 0, 728);
    ASSERT_EQ(started.size(), 1u);
    // The number sent is a plus sign, the chosen country's code, a space and the typed text: 1 and
    // "555-0100" give "+1 555-0100".
    EXPECT_EQ(started[0].arguments[0], ns::Value("+1 555-0100"));
    EXPECT_FALSE(info()->hangUpView()->isHidden());
    EXPECT_EQ(info()->callMeTeleTextField()->stringValue(), "+1 555-0100");
    // While the call is placed, Call Me does nothing.
    info()->hideHangoutView();
    info()->onCallMeButtonClicked();
    // Bringing the Call Me view back does not end the call, so the second click reaches the
    // handler but starts nothing and the count stays at 1.
    EXPECT_EQ(callsTo("IRnxConfStatus", 728), 1u);

    // Each status is compared with its row in the window's own table, so this checks that the
    // views obey the table, not that the table's content is right. The lookup has to return a row
    // for each of these codes, 42 included, because it is read at once.
    for (int code : {1, 2, 3, 4, 7, 8, 10, 11, 12, 14, 15, 16, 42}) {
        SCOPED_TRACE(code);
        callout(code);
        const Info::CalloutStatusRow* row = Info::calloutStatusRow(code);
        EXPECT_EQ(info()->hangUpView()->isHidden(), !row->hangUpView);
        // The Call Me and hang-up views take turns: exactly one of them is visible after each
        // status.
        EXPECT_EQ(info()->callMeView()->isHidden(), row->hangUpView);
        EXPECT_EQ(info()->statusView()->isHidden(), !row->statusShown);
        // A row with empty text must blank the field, so that the previous status message does not
        // remain.
        EXPECT_EQ(info()->statusTextField()->stringValue(), row->text[0] ? text(row->text) : "");
    }
    EXPECT_TRUE(info()->statusTextField()->textColor()->isEqual(ns::Color::black().get()));
    callout(3);
    // The components are whole 256ths, 83, 215 and 105, which floating point holds exactly, so the
    // equality check needs no tolerance.
    EXPECT_TRUE(info()->statusTextField()->textColor()->isEqual(
        ns::Color::deviceRGB(0.32421875, 0.83984375, 0.41015625).get()));
    callout(15);
    EXPECT_TRUE(info()->statusTextField()->textColor()->isEqual(ns::Color::red().get()));
    // The remember box was off: nothing went to the history.
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 726), 0u);
}

TEST_F(AudioPhonePagesTest, RefusedStartAndHangUpAreShownAndKeepTheirView)
{
    openCallMe();
    typeNumber("555-0100");
    // Makes the simulated core refuse the next start; the page must then stay on the Call Me view
    // and show the failure there.
    audioSet("callout-start=0");
    info()->onCallMeButtonClicked();
    EXPECT_FALSE(info()->callMeView()->isHidden());
    EXPECT_EQ(info()->statusTextField()->stringValue(), text(Info::kFailToStartCall));
    EXPECT_TRUE(info()->statusTextField()->textColor()->isEqual(ns::Color::fromRGB255(0xC0, 0x8B, 0x2B).get()));
    EXPECT_TRUE(info()->statusView()->backgroundColor()->isEqual(ns::Color::fromRGB255(0xFF, 0xF1, 0xA6).get()));
    EXPECT_FALSE(info()->statusView()->isHidden());

    audioSet("callout-start=1");
    info()->onCallMeButtonClicked();
    // Puts a call under way, so that hanging up really asks the core and can be refused.
    callout(2);
    audioSet("hangup=0");
    info()->hangupButton()->performClick();
    EXPECT_EQ(info()->statusTextField()->stringValue(), text("Failed to disconnect call"));
    // After a refused hang-up the call still exists, so the hang-up view must stay for the user to
    // try again.
    EXPECT_FALSE(info()->hangUpView()->isHidden());
    audioSet("hangup=1");
    info()->hangupButton()->performClick();
    EXPECT_TRUE(info()->hangUpView()->isHidden());
    EXPECT_TRUE(info()->statusView()->isHidden());
    // No call under way: hanging up succeeds without asking the core.
    const size_t hangUps = callsTo("IRnxConfStatus", 730);
    // Shows the view by hand with no call behind it. Earlier hang-ups did reach the core, which is
    // why the count is compared with the one taken just before.
    info()->showHangoutView();
    info()->onHangUp();
    EXPECT_EQ(callsTo("IRnxConfStatus", 730), hangUps);
    EXPECT_TRUE(info()->hangUpView()->isHidden());
}

TEST_F(AudioPhonePagesTest, AcceptedCallsAreRememberedOnlyWhenAskedAndTheHistoryMenuOffersThem)
{
    // Remembering is off until the user ticks the box.
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->getBoolSettingValueForKey(Info::kRememberPhoneKey));
    openCallMe();
    EXPECT_TRUE(info()->callMeHistoryCountryButton()->isHidden());
    typeNumber("555-0100");
    info()->rememberNumberCheckBox()->performClick();
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->getBoolSettingValueForKey(Info::kRememberPhoneKey));
    info()->onCallMeButtonClicked();
    callout(3);
    callout(8);
    // Statuses 3 and 8 each send a save for the same call.
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 726), 2u);
    EXPECT_FALSE(info()->callMeHistoryCountryButton()->isHidden());
    callout(11);

    // Empties the field, so the number found afterwards can only have come from the chosen history
    // row.
    typeNumber("");
    chooseWhenOpen("555-0100", [&] { info()->onCallMeHistoryNumberButtonClicked(); });
    EXPECT_EQ(info()->phoneNumberTextField()->stringValue(), "555-0100");
    EXPECT_TRUE(info()->callMeButton()->isEnabled());
    auto* row = dynamic_cast<KLCallMeHistoryMenuItemView*>(info()->callMeHistoryMenu()->itemAtIndex(0)->view());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(dynamic_cast<ns::TextField*>(row->viewWithTag(KLCallMeHistoryMenuItemView::kNameTag))->stringValue(),
              "United States (+1)");
    // A new meeting's window offers the number of the chosen country.
    typeNumber("");
    ready();
    // The field was emptied before this ready, so the number was filled in from the history for
    // the selected country.
    EXPECT_EQ(info()->phoneNumberTextField()->stringValue(), "555-0100");

    chooseWhenOpen(text("Clear History"), [&] { info()->onCallMeHistoryNumberButtonClicked(); });
    EXPECT_EQ(callsTo("IRnxConfMgrAPI", 727), 1u);
    EXPECT_TRUE(info()->callMeHistoryCountryButton()->isHidden());
}

TEST_F(AudioPhonePagesTest, CallMeTypesAndTheFirstCountry)
{
    struct Case {
        int type;
        const char* saved;
        const char* offered;
        const char* country;
        bool enabled;
    };
    // With type 2 the user may choose: the saved country is used, else the first in the core's
    // order, France here and not Germany, which comes first by name. With type 1 the button is
    // disabled and shows the United States, whatever was saved or offered. An offer of "-" leaves
    // the core's list unchanged.
    const Case cases[] = {
        {2, "GB", "-", "United Kingdom", true},
        {1, "GB", "-", "United States", false},
        {2, "", "FR|France|+33|+33||0;DE|Germany|+49|+49||0", "France", true},
        {1, "", "FR|France|+33|+33||0", "United States", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        core().setAnswer("ICVMeetingItem", 0, 260, c.type);
        if (std::string(c.offered) != "-")
            audioSet(std::string("callout=") + c.offered);
        KXConfHelper::sharedConfHelper()->setSettingStringValueForKey(Info::kCallMeCountryIdKey, c.saved);
        ready();
        EXPECT_EQ(info()->countryFlagButton()->title(), c.country);
        EXPECT_EQ(info()->countryFlagButton()->isEnabled(), c.enabled);
        EXPECT_NE(info()->tabView()->getTabItemWithTag(Info::kTabCallMe), nullptr);
    }
    // The button's tag carries the country code; the last case ended on the United States, hence
    // 1.
    EXPECT_EQ(info()->countryFlagButton()->tag(), 1);
    // No call me: no tab.
    core().setAnswer("ICVMeetingItem", 0, 260, 0);
    audio()->update();
    EXPECT_EQ(info()->tabView()->getTabItemWithTag(Info::kTabCallMe), nullptr);
}

TEST_F(AudioPhonePagesTest, TheCallMeMenuOpensWithTheCountriesOfTheLastReadyByName)
{
    audioSet("callout=FR|France|+33|+33||0;DE|Germany|+49|+49||0");
    ready();
    // Replaces France with the United Kingdom before the menu is ever opened, so a menu left over
    // from the first ready would show up in the list below.
    audioSet("callout=GB|United Kingdom|+44|+44||0;DE|Germany|+49|+49||0");
    ready();
    chooseWhenOpen("United Kingdom", [&] { info()->onCountryFlagButtonClicked(); });
    EXPECT_EQ(info()->countryFlagButton()->title(), "United Kingdom");
    EXPECT_EQ(info()->countryFlagButton()->tag(), 44);
    // Each item reads the name, then the code after the tabs.
    std::vector<std::string> names;
    for (int64_t i = 0; i < info()->callOutMenu()->numberOfItems(); ++i)
        names.push_back(info()->callOutMenu()->itemAtIndex(i)->title());
    // The longer name gets fewer tabs: the padding depends on the width of the name, so that the
    // codes line up in a column.
    EXPECT_EQ(names, (std::vector<std::string>{"Germany\t\t\t\t\t\t\t\t\t\t+49", "United Kingdom\t\t\t\t\t\t\t+44"}));
    // Ready again without opening it: the next opening lists what that ready offered.
    audioSet("callout=FR|France|+33|+33||0");
    ready();
    ASSERT_NE(info()->callOutMenu(), nullptr);
    ASSERT_EQ(info()->callOutMenu()->numberOfItems(), 1);
    EXPECT_EQ(info()->callOutMenu()->itemAtIndex(0)->title(), "France\t\t\t\t\t\t\t\t\t\t+33");
}

TEST_F(AudioPhonePagesTest, LongCountryNamesAreCutWithATooltipAndPaddedBeforeTheCode)
{
    const ns::Ref<ns::Font> font = ns::Font::systemFont(13);
    // One name that fits and two that are too long; the last has an "e" carrying three combining
    // accents, so that characters of several bytes are also measured and cut.
    const std::string names[] = {"France", "The Democratic Republic of the Very Long Country Name",
                                 "Saint Vincent and the Grenadines e\xCC\x81\xCC\x81\xCC\x81 and more text here"};
    for (const std::string& name : names) {
        bool tooltip = false;
        const auto title = Info::getMenuTitleWithCountryName(name, std::string("44"), &tooltip);
        const std::string shown = title->string();
        ASSERT_TRUE(ns::str::hasSuffix(shown, "+44")) << shown;
        const std::string padded = shown.substr(0, shown.find('\t'));
        // Names wider than 190 points are cut and get a tooltip. The cut text itself may take at
        // most 180 points, before the dots are added.
        EXPECT_EQ(tooltip, font->widthOfString(name) > 190) << name;
        if (tooltip) {
            EXPECT_TRUE(ns::str::hasSuffix(padded, "..."));
            EXPECT_LE(font->widthOfString(padded.substr(0, padded.size() - 3)), 180);
            EXPECT_TRUE(ns::str::isValidUtf8(padded));
        } else {
            EXPECT_EQ(padded, name);
        }
        // Everything before the last plus sign is the name and its tabs; at 195 points or more,
        // the code starts to the right of even the longest name.
        EXPECT_GE(font->widthOfString(shown.substr(0, shown.rfind('+'))), 195);
    }
    // A combining mark is never left without its letter.
    const std::string accented = "e\xCC\x81";
    // The byte looked for is the first of the combining accent in UTF-8. The accent sits after
    // forty wide letters and the limit is 10 points, so no part of it may remain.
    EXPECT_EQ(Info::shortenCountryName(std::string(40, 'W') + accented, 10).find('\xCC'), std::string::npos);
}

} // namespace
} // namespace confuitest
