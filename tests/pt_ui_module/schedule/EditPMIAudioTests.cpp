// The audio box of the personal meeting ID page: which audio types the
// account offers, how the meeting's audio loads into the choices and goes
// back out, the dial-in countries, the teleconference accounts, the 3rd-party
// text, the two-row layout, the keyboard and what a screen reader hears.
#include "pt_ui_module/schedule/EditPMITestSupport.h"

#include "main_window/KLMainTabsMgr.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditCountryListViews.h"
#include "schedule/KLScheduleRadioButton.h"

#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"

namespace ptuitest {
namespace {

// Profile slots.
constexpr int kPSTNDisabled = 53;
constexpr int kHas3rdParty = 55;
constexpr int kBothDisabled = 56;
constexpr int kVoIPDefault = 57;
constexpr int kBothDefault = 75;
constexpr int k3rdPartyInfo = 67;
// The answer in this slot is a dictionary with the hash, the chosen codes, all codes and the two
// toll-free flags; setCountries builds it.
constexpr int kDialinCountries = 102;
// The answer in this slot is a list with one dictionary for each account, of which the page uses
// the index.
constexpr int kTspAccounts = 116;
constexpr int kTspProvider = 117;
constexpr int kTspHybrid = 118;
constexpr int kLockAudioType = 138;

// Expected titles are looked up the same way as the page's own, so the checks do not depend on the
// wording.
std::string text(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The tests set the account's profile answers, or the meeting item, before the page opens, since
// that is when it reads them. The controls are then worked as a user would, and the saved item is
// looked at.
class EditPMIAudioTest : public EditPMITest {
protected:
    // The choices take the keyboard focus as with full keyboard access on.
    void SetUp() override
    {
        // Set before the base class builds anything. The switch is shared by all controls of the
        // process, so TearDown has to turn it off again for other tests.
        ns::Control::setFullKeyboardAccessEnabled(true);
        EditPMITest::SetUp();
    }
    void TearDown() override
    {
        EditPMITest::TearDown();
        ns::Control::setFullKeyboardAccessEnabled(false);
    }
    void accounts(std::initializer_list<const char*> indexes)
    {
        // Each call replaces the whole answer. An empty list means that the account has no
        // teleconference accounts.
        ns::Array list;
        for (const char* index : indexes)
            list.emplace_back(ns::Dict{{"index", ns::Value(index)}});
        profileAnswer(kTspAccounts, ns::Value(std::move(list)));
    }
    // Which choices show, in the order telephone, VoIP, both, 3rd party.
    std::string shown()
    {
        // Gives one character for each choice: "-x-x" means that VoIP and 3rd party show while
        // telephone and both are hidden.
        std::string out;
        for (KLScheduleRadioButton* choice : {page()->telephonyButton(), page()->voipButton(), page()->bothButton(),
                                              page()->thirdPartyButton()})
            out += choice->isHidden() ? '-' : 'x';
        return out;
    }
    void choose(KLScheduleRadioButton* choice) { choice->performClick(); }
    void setCountries(std::initializer_list<const char*> selected)
    {
        ns::Array codes;
        for (const char* code : selected)
            codes.emplace_back(code);
        // The offered countries stay the same four in every call; only the chosen ones differ, in
        // the order given.
        profileAnswer(kDialinCountries,
                      ns::Value(ns::Dict{{"hash", ns::Value("h1")},
                                         {"selected", ns::Value(std::move(codes))},
                                         {"all", ns::Value(ns::Array{ns::Value("US"), ns::Value("GB"), ns::Value("DE"),
                                                                     ns::Value("FR")})},
                                         {"includeTollfree", ns::Value(false)},
                                         {"showIncludeTollfree", ns::Value(true)}}));
    }
    std::string countryName(const char* code)
    {
        // Asks the page's own chooser, so that the expected text uses the same names as the page.
        return page()->editCountriesWindowController()->replaceCountryName(code);
    }
    // Clicks the check box of that country in the chooser's list.
    static void toggleCountry(KLEditCountriesWindowController* chooser, const std::string& name)
    {
        KLEditCountryTableView* table = chooser->allCountriesView();
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto* view = dynamic_cast<KLEditCountryListItemView*>(table->viewAtColumn(0, row, true));
            if (view && view->countryCheckbox()->title() == name) {
                view->countryCheckbox()->performClick();
                // Stops after the first match: a click may rebuild the rows, and a second one
                // would undo the tick.
                return;
            }
        }
        // Marks the test as failed but lets it run on, since a missing row is a wrong setup and
        // not a case to skip.
        ADD_FAILURE() << "no row for " << name;
    }
};

TEST_F(EditPMIAudioTest, TheAccountDecidesWhichAudioTypesAreOffered)
{
    struct Case {
        bool pstnOff, thirdParty, bothOff, hybrid;
        int tspAccounts;
        const char* shown;
        const char* bothTitle;
    };
    // Telephone off takes both away as well, since that needs a telephone: the third case leaves
    // "-x-x". With a teleconference account the same switch no longer counts, and the fifth case
    // shows telephone again.
    const Case cases[] = {
        {false, false, false, false, 0, "xxx-", "Both"},
        {false, true, false, false, 0, "xxxx", "Both"},
        {true, true, false, false, 0, "-x-x", "Both"},
        {false, false, true, false, 0, "xx--", "Both"},
        // A teleconference account: telephone always, both only when it mixes
        // in computer audio, never 3rd party.
        {true, true, false, false, 1, "xx--", kLNAudioTspBoth},
        {true, true, false, true, 2, "xxx-", kLNAudioTspBoth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        profileAnswer(kPSTNDisabled, ns::Value(c.pstnOff));
        profileAnswer(kHas3rdParty, ns::Value(c.thirdParty));
        profileAnswer(kBothDisabled, ns::Value(c.bothOff));
        profileAnswer(kTspHybrid, ns::Value(c.hybrid));
        // Clears the accounts of the case before, which the cases without any rely on.
        accounts({});
        if (c.tspAccounts == 1)
            accounts({"tsp1"});
        if (c.tspAccounts == 2)
            accounts({"tsp1", "tsp2"});
        // The answers are read when the page opens, so they must all be set by now.
        openAnew();
        EXPECT_FALSE(page()->audioBox()->isHidden());
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(page()->bothButton()->title(), text(c.bothTitle));
        // One account is enough to make it a teleconference site; only from the second on is there
        // something to choose between.
        EXPECT_EQ(page()->isTspSite(), c.tspAccounts > 0);
        EXPECT_EQ(page()->isMoreThanOne(), c.tspAccounts > 1);
    }
}

TEST_F(EditPMIAudioTest, NoAudioChoiceHidesTheBoxForGoodAndClosesItsGap)
{
    // Without telephone and 3rd party, VoIP alone would be left. That is no choice, so the whole
    // box goes.
    profileAnswer(kPSTNDisabled, ns::Value(true));
    profileAnswer(kHas3rdParty, ns::Value(false));
    openAnew();
    EXPECT_TRUE(page()->audioBox()->isHidden());
    EXPECT_TRUE(page()->hasResized4AudioOption());
    const ns::Rect options = page()->meetingOptionsBox()->frame();
    // The video box moves down to sit 17 above the top of the options box, which closes the space
    // the audio box had taken.
    EXPECT_EQ(page()->videoBox()->frame().origin.y, options.origin.y + options.size.height + 17);
    // The account changes: the box stays away on later openings.
    profileAnswer(kPSTNDisabled, ns::Value(false));
    // This closes and opens the page again instead of making it anew, so the earlier removal of
    // the box still holds although telephone audio is back.
    page()->cancelButton()->performClick();
    open();
    EXPECT_TRUE(page()->audioBox()->isHidden());
}

TEST_F(EditPMIAudioTest, TheMeetingsAudioLoadsIntoTheChoices)
{
    // The first three flags are the meeting's, the next two the account's. Both kinds off without
    // usable 3rd-party audio counts as no setting and gives both; when the account disallows both,
    // the fallback is 3rd party or telephone.
    struct Case {
        bool telephonyOff, voipOff, thirdPartyOn;
        bool accountThirdParty, bothOff;
        KLEditPMIMgr::AudioType chosen;
    };
    using A = KLEditPMIMgr;
    const Case cases[] = {
        {false, false, false, false, false, A::kAudioBoth},
        {false, true, false, false, false, A::kAudioTelephone},
        {true, false, false, false, false, A::kAudioVoIP},
        {true, true, false, false, false, A::kAudioBoth},
        {true, true, true, true, false, A::kAudio3rdParty},
        // 3rd party the account no longer has.
        {true, true, true, false, false, A::kAudioBoth},
        // Both disabled by the account: 3rd party when offered, else telephone.
        {false, false, false, true, true, A::kAudio3rdParty},
        {false, false, false, false, true, A::kAudioTelephone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.telephonyOff << c.voipOff << c.thirdPartyOn << c.accountThirdParty
                                        << c.bothOff);
        profileAnswer(kHas3rdParty, ns::Value(c.accountThirdParty));
        profileAnswer(kBothDisabled, ns::Value(c.bothOff));
        profileAnswer(k3rdPartyInfo, ns::Value("Dial 0800 123"));
        item()->turnOffTelephony(c.telephonyOff);
        item()->turnOffVoip(c.voipOff);
        // The item stores the 3rd-party choice the other way round: self telephony that is not off
        // means 3rd-party audio.
        item()->turnOffSelfTelephony(!c.thirdPartyOn);
        openAnew();
        EXPECT_EQ(page()->currentAudioType(), c.chosen);
        int on = 0;
        for (KLScheduleRadioButton* choice : {page()->telephonyButton(), page()->voipButton(), page()->bothButton(),
                                              page()->thirdPartyButton()})
            on += choice->state();
        // The states are added up, so the sum is 1 only when a single choice is on.
        EXPECT_EQ(on, 1);
        const bool thirdParty = c.chosen == A::kAudio3rdParty;
        EXPECT_EQ(page()->thirdPartyScrollView()->isHidden(), !thirdParty);
        // The account's text is loaded in every case, also while its view is hidden, so it is
        // there once 3rd party is chosen.
        EXPECT_EQ(page()->thirdPartyTextView()->string(), "Dial 0800 123");
        // The dial-in countries go with telephone audio only.
        EXPECT_EQ(page()->editCountriesButton()->isHidden(), c.chosen == A::kAudioVoIP || thirdParty);
        // Box height: the choices' row plus the dependent controls.
        const double row = page()->audioButtonBox()->frame().size.height;
        // The space under the row of choices: 95 for the 3rd-party text, 46 for the dial-in
        // countries, 21 when VoIP needs neither. The row sits on top of it, so the same number is
        // its y.
        const double extra = thirdParty ? 95 : (c.chosen == A::kAudioVoIP ? 21 : 46);
        EXPECT_EQ(page()->audioBox()->frame().size.height, row + extra);
        EXPECT_EQ(page()->audioButtonBox()->frame().origin.y, extra);
    }
}

TEST_F(EditPMIAudioTest, TheChosenAudioGoesIntoTheSavedMeeting)
{
    profileAnswer(kHas3rdParty, ns::Value(true));
    struct Case {
        // Kept as a pointer to the getter and not as a button, so the button is fetched from the
        // page as it stands in each round.
        KLScheduleRadioButton* (KLEditPMIMgr::*choice)() const;
        bool telephonyOff, voipOff, selfTelephonyOff;
    };
    // Only 3rd party clears the self telephony flag, and it sets the other two off. For both,
    // neither telephony nor VoIP is off.
    const Case cases[] = {
        {&KLEditPMIMgr::telephonyButton, false, true, true},
        {&KLEditPMIMgr::voipButton, true, false, true},
        {&KLEditPMIMgr::bothButton, false, false, true},
        {&KLEditPMIMgr::thirdPartyButton, true, true, false},
    };
    openAnew();
    for (const Case& c : cases) {
        KLScheduleRadioButton* choice = (page()->*c.choice)();
        SCOPED_TRACE(choice->title());
        choose(choice);
        // With 3rd party chosen and no text, Save is disabled and the round could not store
        // anything.
        if (choice == page()->thirdPartyButton())
            typeInto(page()->thirdPartyTextView(), "Call 555");
        save();
        ns::Ref<KXMeetingItemAdapter> saved = item();
        EXPECT_EQ(saved->isTelephonyOff(), c.telephonyOff);
        EXPECT_EQ(saved->isVoipOff(), c.voipOff);
        EXPECT_EQ(saved->isSelfTelephonyOff(), c.selfTelephonyOff);
        if (!c.selfTelephonyOff) {
            EXPECT_EQ(saved->getOtherTeleConfInfo(), "Call 555");
        }
        // Lets the save run to its end before the page is opened for the next choice.
        fire("schedule-event", {"9", "0"});
        settle();
        open();
    }
}

TEST_F(EditPMIAudioTest, ThirdPartyAudioNeedsItsTextBeforeSave)
{
    profileAnswer(kHas3rdParty, ns::Value(true));
    openAnew();
    ASSERT_TRUE(page()->saveButton()->isEnabled());
    // The height with the page's first choice, whose countries take 46. The checks below swap that
    // part for another: 3rd party makes the box 49 taller, VoIP 25 lower.
    const double before = page()->audioBox()->frame().size.height;
    choose(page()->thirdPartyButton());
    EXPECT_FALSE(page()->thirdPartyScrollView()->isHidden());
    EXPECT_EQ(page()->audioBox()->frame().size.height, before - 46 + 95);
    EXPECT_EQ(mainWindow()->firstResponder(), page()->thirdPartyButton()) << "focus stays on the choice";
    EXPECT_FALSE(page()->saveButton()->isEnabled()) << "empty text";
    // Blanks alone count as no text, so they must not make the page savable.
    typeInto(page()->thirdPartyTextView(), "  ");
    EXPECT_FALSE(page()->saveButton()->isEnabled()) << "blank text";
    typeInto(page()->thirdPartyTextView(), "PIN 42");
    EXPECT_TRUE(page()->saveButton()->isEnabled());
    // Leaving 3rd party hides the text and gives its space back.
    choose(page()->voipButton());
    EXPECT_TRUE(page()->thirdPartyScrollView()->isHidden());
    EXPECT_EQ(page()->audioBox()->frame().size.height, before - 46 + 21);
}

TEST_F(EditPMIAudioTest, TheChosenDialInCountriesAreSummedUpAndSaved)
{
    struct Case {
        std::initializer_list<const char*> codes;
        int count;
    };
    const Case cases[] = {{{"US"}, 1}, {{"US", "GB"}, 2}, {{"US", "GB", "DE"}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        setCountries(c.codes);
        openAnew();
        const std::string us = countryName("US");
        std::string expected;
        // One or two countries are named in full. From three on, the first is named and the rest
        // are counted: US, GB and DE give the US and 2 more.
        if (c.count == 1)
            expected = ns::str::formatv(text(kLNSelectedOneDialinCountry), us);
        else if (c.count == 2)
            expected = ns::str::formatv(text(kLNSelectedTwoDialinCountry), us, countryName("GB"));
        else
            expected = ns::str::formatv(text(kLNSelectedMoreThanTwoDialinCountry), us, 2);
        EXPECT_EQ(page()->countriesTextField()->stringValue(), expected);
        // A screen reader hears the summary together with the button's title, since Edit alone
        // does not say what is edited.
        EXPECT_EQ(page()->editCountriesButton()->accessibilityLabel(), expected + ", " + text("Edit"));
        // The button starts right where the text field ends, so it has to move whenever the
        // summary gets longer or shorter.
        EXPECT_EQ(page()->editCountriesButton()->frame().origin.x, ns::maxX(page()->countriesTextField()->frame()));
    }
    // The meeting's own countries win over the account's; Edit shows the
    // chooser over the page, and its choice is what is saved.
    ns::Ref<KLAvailableDialinCountryContent> mine = ns::make<KLAvailableDialinCountryContent>();
    mine->setHash("meeting");
    // The getter returns a reference, so this assignment fills the content itself.
    mine->selectedCountries() = {"GB", "FR"};
    item()->setAvailableDialinCountries(mine.get());
    page()->cancelButton()->performClick();
    open();
    EXPECT_EQ(page()->countriesTextField()->stringValue(),
              ns::str::formatv(text(kLNSelectedTwoDialinCountry), countryName("GB"), countryName("FR")));
    page()->editCountriesButton()->performClick();
    KLEditCountriesWindowController* chooser = page()->editCountriesWindowController();
    EXPECT_EQ(mainWindow()->alertWindow(), chooser->window());
    // The chooser opens with GB and FR. Unticking GB leaves FR and ticking DE adds it at the end,
    // so the order becomes FR, DE.
    toggleCountry(chooser, countryName("GB"));
    toggleCountry(chooser, countryName("DE"));
    chooser->doneBtn()->performClick();
    // Lets the chooser's closing and the work it leaves behind finish before the page's summary is
    // read.
    runUntilIdle();
    EXPECT_EQ(page()->countriesTextField()->stringValue(),
              ns::str::formatv(text(kLNSelectedTwoDialinCountry), countryName("FR"), countryName("DE")));
    save();
    ns::Ref<KLAvailableDialinCountryContent> saved = item()->getAvailableDialinCountries();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->selectedCountries(), (std::vector<std::string>{"FR", "DE"}));
}

TEST_F(EditPMIAudioTest, TwoTeleconferenceAccountsAreChosenFromTheirMenu)
{
    profileAnswer(kTspProvider, ns::Value("Acme"));
    profileAnswer(kTspHybrid, ns::Value(true));
    accounts({"acct-A", "acct-B"});
    // The meeting does not name an account here, only a marker for the second one. The page turns
    // it into the second entry of the list and saves that entry's index.
    item()->setSelectedTspAccount(kEditPMISecondTspAccount);
    openAnew();
    ASSERT_NE(page()->tspMenu(), nullptr);
    std::vector<std::string> titles;
    for (const auto& entry : page()->tspMenu()->items())
        titles.push_back(entry->title());
    // The titles are the provider's name and the place in the list counted from 1; the account's
    // own index is not shown.
    EXPECT_EQ(titles, (std::vector<std::string>{"Acme-1", "Acme-2"}));
    EXPECT_EQ(page()->tspMenu()->maxVisibleItemCount(), 2) << "further accounts scroll";
    EXPECT_EQ(page()->tspButton()->title(), "Acme-2") << "the meeting's second account";
    EXPECT_FALSE(page()->tspButton()->isHidden());
    EXPECT_TRUE(page()->editCountriesButton()->isHidden()) << "no countries on a teleconference account";
    const ns::Rect tsp = page()->tspButton()->frame();
    // The choices move up to make room for the account button and stay 8 above it.
    EXPECT_EQ(page()->audioButtonBox()->frame().origin.y, tsp.origin.y + tsp.size.height + 8);

    save();
    // What is saved is the index of the account, neither the shown title nor the marker that was
    // loaded.
    EXPECT_EQ(item()->getSelectedTspAccount(), "acct-B");
    fire("schedule-event", {"9", "0"});
    settle();

    // The menu pops up under the button and a choice names the account.
    open();
    page()->tspArrowButton()->performClick();
    EXPECT_TRUE(page()->tspMenu()->isShown());
    // Row 0 is the first account, so the button must show Acme-1 and the save must give acct-A.
    page()->tspMenu()->chooseRow(0);
    EXPECT_EQ(page()->tspButton()->title(), "Acme-1");
    EXPECT_EQ(page()->tspButton()->toolTip(), "Acme-1");
    save();
    EXPECT_EQ(item()->getSelectedTspAccount(), "acct-A");
    fire("schedule-event", {"9", "0"});
    settle();

    // VoIP needs no account: the button goes.
    open();
    // The arrow belongs to the account button, so the two have to go together.
    choose(page()->voipButton());
    EXPECT_TRUE(page()->tspButton()->isHidden());
    EXPECT_TRUE(page()->tspArrowButton()->isHidden());
}

TEST_F(EditPMIAudioTest, LongTitlesWrapTheChoicesIntoTwoRows)
{
    // All four choices are offered, so the two-row layout has each of its places filled.
    profileAnswer(kHas3rdParty, ns::Value(true));
    openAnew();
    EXPECT_EQ(page()->voipButton()->frame().origin.y, 0) << "one row";
    EXPECT_EQ(page()->audioButtonBox()->frame().size.height, page()->voipButton()->frame().size.height + 24);
    const double oneRow = page()->audioBox()->frame().size.height;
    // Titles this long do not fit beside the other two in one row, whatever the language of the
    // rest.
    page()->telephonyButton()->setTitle("Telephone only, from any phone in the world");
    page()->voipButton()->setTitle("Computer audio only");
    // The choices are laid out first, since the height of the whole box is worked out from the
    // height of their row.
    page()->adjustAudioOptionBoxFrameSize();
    page()->adjustAudioOptionsBox();
    // Telephone and VoIP form the upper row and both and 3rd party the lower one. y grows upwards,
    // so the upper row is the one at 24.
    EXPECT_EQ(page()->telephonyButton()->frame().origin, (ns::Point{0, 24}));
    EXPECT_EQ(page()->bothButton()->frame().origin, (ns::Point{0, 0}));
    // The second column starts at 248, or 10 behind the telephone choice if that reaches further.
    // Both rows use the same x, so the choices line up.
    const double column = std::max(248.0, page()->telephonyButton()->frame().size.width + 10);
    EXPECT_EQ(page()->voipButton()->frame().origin, (ns::Point{column, 24}));
    EXPECT_EQ(page()->thirdPartyButton()->frame().origin, (ns::Point{column, 0}));
    EXPECT_EQ(page()->audioBox()->frame().size.height, oneRow + 24);
}

TEST_F(EditPMIAudioTest, ArrowsMoveTheChoiceAndTabPassesOnlyTheChosenOne)
{
    profileAnswer(kHas3rdParty, ns::Value(true));
    openAnew();
    // On macOS, the events of the arrow keys carry the numeric pad flag, so the simulated ones do
    // too.
    const uint64_t pad = ns::EventModifier::NumericPad;
    const auto left = [&] { key(ns::KeyCode::LeftArrow, "\xef\x9c\x82", pad); };
    const auto right = [&] { key(ns::KeyCode::RightArrow, "\xef\x9c\x83", pad); };
    // A click also gives the choice the keyboard focus, which the arrows need as their starting
    // point.
    choose(page()->telephonyButton());
    ASSERT_EQ(mainWindow()->firstResponder(), page()->telephonyButton());
    // Telephone is the first choice, so left goes round to the last one offered, and right comes
    // back the same way. A move chooses at once and takes the focus along.
    left();
    EXPECT_EQ(page()->currentAudioType(), KLEditPMIMgr::kAudio3rdParty) << "around to the last";
    right();
    EXPECT_EQ(page()->currentAudioType(), KLEditPMIMgr::kAudioTelephone);
    right();
    EXPECT_EQ(page()->currentAudioType(), KLEditPMIMgr::kAudioVoIP);
    EXPECT_EQ(mainWindow()->firstResponder(), page()->voipButton());
    // Elsewhere the arrows are not the page's.
    mainWindow()->makeFirstResponder(page()->advanceOptionsButton());
    // False tells the caller that the key was not used, so it can go on to the control that has
    // the focus.
    EXPECT_FALSE(page()->setOptionFirstResponderByArrow(true));

    // Tab: the chosen choice, then what follows the row; the Home tab's
    // buttons under the page take no part.
    choose(page()->bothButton());
    // Starts from the control in front of the row. Tab has to pass telephone and VoIP, which are
    // not chosen, and after both it must pass 3rd party to reach Edit; going back takes the same
    // way.
    ASSERT_TRUE(mainWindow()->makeFirstResponder(page()->attendeeVideoMatrix()));
    mainWindow()->selectNextKeyView();
    EXPECT_EQ(mainWindow()->firstResponder(), page()->bothButton());
    mainWindow()->selectNextKeyView();
    EXPECT_EQ(mainWindow()->firstResponder(), page()->editCountriesButton());
    mainWindow()->selectPreviousKeyView();
    EXPECT_EQ(mainWindow()->firstResponder(), page()->bothButton());
}

TEST_F(EditPMIAudioTest, EachChoiceSaysItsPlaceAmongTheOffered)
{
    openAnew();
    const std::vector<KLScheduleRadioButton*> offered = {page()->telephonyButton(), page()->voipButton(),
                                                          page()->bothButton()};
    // 3rd party is hidden here, so the choices must say "of 3"; counting the hidden one would give
    // 4.
    ASSERT_TRUE(page()->thirdPartyButton()->isHidden());
    for (size_t index = 0; index < offered.size(); ++index) {
        KLScheduleRadioButton* choice = offered[index];
        EXPECT_EQ(choice->accessibilityLabel(), text("Audio") + ", " + choice->title());
        EXPECT_EQ(choice->accessibilityRole(), ns::AccessibilityRole::RadioButton);
        // The place is counted from 1, so the first choice says 1 of 3. It belongs to the role
        // description, and the label keeps just the group and the title.
        EXPECT_EQ(choice->accessibilityRoleDescription(),
                  "radio button, " + ns::str::formatv(text(kLNAccessibilityXOfM), int(index + 1), 3));
    }
    // The text view has its label even while 3rd party is not offered and the view is hidden.
    EXPECT_EQ(page()->thirdPartyTextView()->accessibilityLabel(),
              text("Enter your own audio conference information"));
}

TEST_F(EditPMIAudioTest, TheAudioTypeLockChoosesTheAccountsDefaultAndFreezesTheChoices)
{
    // With the lock on, the account's defaults decide and not the meeting's own audio. Both is
    // switched off as a default and VoIP on, which leaves VoIP as the only possible answer.
    profileAnswer(kLockAudioType, ns::Value(true));
    profileAnswer(kBothDefault, ns::Value(false));
    profileAnswer(kVoIPDefault, ns::Value(true));
    openAnew();
    EXPECT_EQ(page()->currentAudioType(), KLEditPMIMgr::kAudioVoIP);
    // The hidden 3rd-party choice is included, since all four are disabled and not just those that
    // show.
    for (KLScheduleRadioButton* choice : {page()->telephonyButton(), page()->voipButton(), page()->bothButton(),
                                          page()->thirdPartyButton()})
        EXPECT_FALSE(choice->isEnabled());
    EXPECT_TRUE(page()->editCountriesButton()->isHidden());
    // No default offered: telephone.
    profileAnswer(kVoIPDefault, ns::Value(false));
    page()->cancelButton()->performClick();
    open();
    EXPECT_EQ(page()->currentAudioType(), KLEditPMIMgr::kAudioTelephone);
    // Lifting the lock must enable the choices again on the same page, which was laid out while
    // they were frozen.
    profileAnswer(kLockAudioType, ns::Value(false));
    page()->cancelButton()->performClick();
    open();
    EXPECT_TRUE(page()->voipButton()->isEnabled());
}

} // namespace
} // namespace ptuitest
