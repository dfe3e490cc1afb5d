// The schedule form's video and audio choices, meeting options, password
// rules, the account's locks and the dial-in countries' summary, through
// the main window's form and the simulated core's profile: what shows, what
// is chosen, what a click stores and what reaches a filled meeting item.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLEditCountriesWindowController.h"
#include "schedule/KLEditCountryListViews.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Profile slots.
constexpr int kOptPSTNOff = 53;
// Slot numbers are handed to profile(), which sets the simulated core's answer for that number. A
// slot that no test answers keeps the demo account's own value, so several tests clear a default
// explicitly before they check something that ranks below it.
constexpr int kOpt3rdParty = 55;
constexpr int kOptBothOff = 56;
constexpr int kOptVoIPDefault = 57;
constexpr int kOpt3rdPartyInfo = 67;
constexpr int kOptPreFill = 70;
constexpr int kOptTelephonyDefault = 71;
constexpr int kOptHostVideoOff = 72;
constexpr int kOptAttendeeVideoOff = 73;
constexpr int kOptRandomPassword = 74;
constexpr int kOptBothDefault = 75;
constexpr int kOptHostVideoOn = 76;
constexpr int kOptAttendeeVideoOn = 77;
constexpr int kOptJBHDefault = 78;
constexpr int kOptDomains = 88;
constexpr int kOptLocalRecording = 94;
constexpr int kOptCloudRecording = 95;
constexpr int kOptAutoRecordingDefault = 96;
constexpr int kOptCloudDefault = 97;
constexpr int kOptForcePMIJBH = 99;
constexpr int kOptDialinCountries = 102;
constexpr int kOptTspAccounts = 116;
constexpr int kOptTspProvider = 117;
constexpr int kOptPublicOffered = 121;
constexpr int kOptPublicDefault = 122;
constexpr int kOptPublicUrl = 123;
constexpr int kOptRequirePassword = 126;
constexpr int kOptPMIRequirePassword = 127;
constexpr int kOptLockRequirePassword = 128;
constexpr int kOptWatermarkOffered = 130;
constexpr int kOptLockPublic = 131;
constexpr int kOptLockWatermark = 132;
constexpr int kOptLockHostVideo = 136;
constexpr int kOptLockParticipants = 137;
constexpr int kOptLockAudio = 138;
constexpr int kOptLockJBH = 139;
constexpr int kOptMuteDefault = 140;
constexpr int kOptLockMute = 141;
constexpr int kOptLockSignedIn = 142;
constexpr int kOptLockDomains = 143;
constexpr int kOptLockRecording = 145;
// App interface slots.
constexpr int kOptAppSignedIn = 166;
// These two go through app() and not profile(), because the core keeps interface answers under a
// different group and index. The same number given to profile() would set another answer and leave
// the form unchanged.
constexpr int kOptAppDomains = 167;

// Expected texts are looked up in the bundle by key, just as a displayed text would be, so the
// comparisons hold whatever language the tests run in.
std::string optText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Fixture shared by the schedule form tests. A test usually sets the account's answers and stored
// defaults first, calls openAnew() to get a form built from them, then checks the controls or
// calls fill() to see what a meeting item receives. Answers set after openAnew() are not what that
// form started from.
class ScheduleOptionsTest : public MeetingTest {
protected:
    // The base fixture is set up first and the sign-in follows, so each test starts with a
    // signed-in account whose profile the form can read.
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }

public:
    // The form of a fresh schedule window, as "Schedule Meeting..." opens it.
    KLScheduleMainView* openAnew()
    {
        // Cleaning up first makes the next call build its form from the current answers and
        // defaults. Without it an earlier form may be reused, which the two-column layout test
        // relies on when it calls scheduleNewMeeting() alone.
        mainMgr()->scheduleMgr()->cleanUp();
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        // The form counts as open only when the main window is really showing the schedule view.
        // Otherwise the result is null, which is why callers assert on it before they touch a
        // control.
        return mainWindow()->alertView() == mainMgr()->scheduleMgr()->view() ? mainMgr()->scheduleMgr()->mainView()
                                                                             : nullptr;
    }
    // This and the helpers after it are public because the lock table's lambdas call them through
    // a ScheduleOptionsTest reference, and C++ does not let a derived test class reach protected
    // members that way. An answer stays in force until it is replaced or the core's answers are
    // cleared, so loops set each slot again in each round.
    void profile(int slot, ns::Value value) { core().setAnswer(kProfile, 0, slot, std::move(value)); }
    void app(int slot, ns::Value value) { core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, slot, std::move(value)); }
    static ns::UserDefaults* defaults() { return ns::UserDefaults::standardUserDefaults().get(); }
    // Gives the account a list of provider accounts and the provider's name together. A count of 0
    // stores an empty list, which also removes the accounts an earlier round left behind.
    void accounts(int count, const char* provider = "X")
    {
        ns::Array list;
        // Numbering starts at 1, so accounts(3) yields the indexes tsp1, tsp2 and tsp3. The stored
        // choice counts from 1 as well.
        for (int k = 1; k <= count; ++k)
            list.emplace_back(ns::Dict{{"index", ns::Value(ns::str::formatv("tsp%i", k))}});
        profile(kOptTspAccounts, ns::Value(std::move(list)));
        profile(kOptTspProvider, ns::Value(provider));
    }
    // Sets the account's dial-in countries, with the given codes selected out of a fixed list of
    // eight. A code outside that list would be selected without being on offer, so tests pick from
    // it.
    void countries(std::vector<const char*> selected)
    {
        ns::Array codes;
        for (const char* code : selected)
            codes.emplace_back(code);
        ns::Array all;
        for (const char* code : {"US", "DE", "GB", "FR", "JP", "HK", "TW", "MO"})
            all.emplace_back(code);
        profile(kOptDialinCountries, ns::Value(ns::Dict{{"hash", ns::Value("h1")},
                                                        {"selected", ns::Value(std::move(codes))},
                                                        {"all", ns::Value(std::move(all))},
                                                        {"includeTollfree", ns::Value(false)},
                                                        {"showIncludeTollfree", ns::Value(true)}}));
    }
    // "x" for a shown choice, "-" for a hidden one; the chosen one in capitals.
    static std::string audio(KLScheduleMainView* f)
    {
        // The result has four places in the fixed order telephone, VoIP, Both, 3rd party. For
        // example "tvB-" means the first three show, Both is chosen and the 3rd-party choice is
        // hidden.
        std::string out;
        const char letters[] = {'t', 'v', 'b', '3'};
        int k = 0;
        for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP,
                          KLScheduleMainView::kAudioBoth, KLScheduleMainView::kAudio3rdParty}) {
            KLScheduleRadioButton* button = f->audioButton(type);
            const char letter = letters[k++];
            // Hidden is tested before the state, so a button that is hidden but still on reads as
            // "-". The digit 3 has no capital, so a chosen 3rd-party button looks like an unchosen
            // one, and tests that care check its state separately.
            out += button->isHidden() ? '-' : button->state() ? char(std::toupper(letter)) : letter;
        }
        return out;
    }
    // A fresh core item filled by the form; its setter calls.
    std::vector<std::string> fill(KLScheduleMainView* f, simcore::SimMeetingItem* into = nullptr)
    {
        // Passing an item lets a test see what the form does to a meeting that already has values.
        // Without one, a new item is made by the helper and given back to it at the end.
        ns::Ref<KXMeetingItemAdapter> item;
        if (into) {
            item = ns::make<KXMeetingItemAdapter>();
            item->initWithMeetingItem(into);
        } else {
            item = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->createMeetingItem();
        }
        // The cast is unchecked, so this works only with items that come from the simulated core.
        auto* sim = static_cast<simcore::SimMeetingItem*>(item->getMeetingItem());
        // Creating or preparing the item may already have logged calls. Clearing the log here
        // leaves only what the form itself sends.
        sim->setterLog.clear();
        f->updateMeetingItem(item.get());
        // The log is copied before the item is destroyed, because it lives inside the item.
        std::vector<std::string> calls = sim->setterLog;
        if (!into)
            KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->destroyMeetingItem(item.get());
        return calls;
    }
    // Matches a whole logged call, argument included, such as "SetCanJoinBeforeHost 1". The same
    // setter with another value does not count.
    static bool has(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static bool hasPrefix(const std::vector<std::string>& calls, const std::string& prefix)
    {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test. It serves where the setter matters and its argument does not.
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
};

// --- Video ----------------------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, VideoStartsFromTheAccountThenTheStoredChoiceThenOn)
{
    // The first two fields are the account's answers and the third is the stored choice. Column 0
    // of either matrix means video on and column 1 means off.
    struct Case {
        bool alwaysOn, alwaysOff;
        int stored;  // -1 none
        int column;
    };
    // The rows give the ranking. An account that says both on and off gets on (column 0), one that
    // says off beats a stored on (column 1), a stored choice decides when the account says
    // neither, and with nothing stored the video starts on.
    const Case cases[] = {{true, true, 0, 0}, {false, true, 1, 1}, {false, false, 0, 1}, {false, false, 1, 0},
                          {false, false, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ns::str::formatv("on %d off %d stored %d", int(c.alwaysOn), int(c.alwaysOff), c.stored));
        profile(kOptHostVideoOn, ns::Value(c.alwaysOn));
        profile(kOptHostVideoOff, ns::Value(c.alwaysOff));
        profile(kOptAttendeeVideoOn, ns::Value(c.alwaysOn));
        profile(kOptAttendeeVideoOff, ns::Value(c.alwaysOff));
        // Host and attendee video get the same inputs in each round, so one expected column serves
        // both matrices.
        for (const char* key : {kScheduleHostVideoOption, kScheduleAttendeeVideoOption}) {
            // A missing key and a stored false must give different results, columns 0 and 1, so
            // the key is removed here and not set to false.
            if (c.stored < 0)
                defaults()->removeObjectForKey(key);
            else
                defaults()->setBool(c.stored == 1, key);
        }
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), c.column);
        EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), c.column);
    }
}

TEST_F(ScheduleOptionsTest, HostVideoOffTurnsParticipantsOffAndOnlyClicksStore)
{
    // The account's "on" answers are cleared because they outrank a stored choice, which is what
    // this test is about.
    profile(kOptHostVideoOn, ns::Value(false));
    profile(kOptAttendeeVideoOn, ns::Value(false));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    // Opening the form must only read. If it wrote its starting value, a later change of the
    // account's default would be masked by a choice the user never made.
    EXPECT_TRUE(defaults()->objectForKey(kScheduleHostVideoOption).isNil());
    // Selecting the cell and then clicking stands in for a user's click on it: the first call
    // moves the selection and the second sends the matrix's action, where the form reacts.
    f->hostVideoOptionMatrix()->selectCellAtRow(0, 1);
    f->hostVideoOptionMatrix()->performClick();
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 1);
    EXPECT_FALSE(defaults()->boolForKey(kScheduleHostVideoOption));
    // A missing key also reads as false, so this check shows that turning the host's video off
    // really wrote the participants' choice as well.
    EXPECT_FALSE(defaults()->objectForKey(kScheduleAttendeeVideoOption).isNil());
    EXPECT_FALSE(defaults()->boolForKey(kScheduleAttendeeVideoOption));
    f->hostVideoOptionMatrix()->selectCellAtRow(0, 0);
    f->hostVideoOptionMatrix()->performClick();
    EXPECT_TRUE(defaults()->boolForKey(kScheduleHostVideoOption));
    // The link works one way. Turning the host's video on again leaves the participants off until
    // their own matrix is clicked.
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 1);
    f->attendeeVideoOptionMatrix()->selectCellAtRow(0, 0);
    f->attendeeVideoOptionMatrix()->performClick();
    EXPECT_TRUE(defaults()->boolForKey(kScheduleAttendeeVideoOption));
}

// --- Audio ----------------------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, TheAccountDecidesWhichAudioChoicesShow)
{
    // The letters are the answers for slots 53, 55, 56 and 118, and s is the number of provider
    // accounts. The expected text uses the notation of audio().
    struct Case {
        bool p, t, b, h;
        int s;  // provider accounts
        const char* shown;
        bool boxHidden;
    };
    // In the third row p removes the telephone and Both goes with it, so VoIP is the first choice
    // left and is chosen. In the fifth row a single provider account brings the telephone back
    // although p is still set, and the 3rd-party choice is gone although t is set.
    const Case cases[] = {
        {false, false, false, false, 0, "tvB-", false}, {false, true, false, false, 0, "tvB3", false},
        {true, true, false, false, 0, "-V-3", false},   {false, false, true, false, 0, "Tv--", false},
        {true, true, false, false, 1, "tv--", false},   {true, true, false, true, 2, "tvB-", false},
        // Neither telephone nor a 3rd-party service: no audio section at all.
        {true, false, false, false, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        profile(kOptPSTNOff, ns::Value(c.p));
        profile(kOpt3rdParty, ns::Value(c.t));
        profile(kOptBothOff, ns::Value(c.b));
        // This answer matters once provider accounts exist. In the table Both is hidden with one
        // account and h false, and shown with two accounts and h true.
        profile(118, ns::Value(c.h));
        accounts(c.s);
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        // With the section hidden the state of its buttons means nothing to the user, so the round
        // ends after this check.
        EXPECT_EQ(f->audioOptionBox()->isHidden(), c.boxHidden);
        if (c.boxHidden)
            continue;
        // The demo account defaults to "Both"; hidden, the first shown one is chosen.
        std::string shown = audio(f);
        // With one provider account Both is hidden, so the account's default cannot apply and
        // telephone, the first shown choice, is taken. The row's own text is written without the
        // capital and serves as the trace label.
        if (c.s == 1) {
            EXPECT_EQ(shown, "Tv--");
        }
        else {
            EXPECT_EQ(shown, c.shown);
        }
        // The title of Both depends on whether there are provider accounts. It is checked even in
        // rows where that button is hidden.
        EXPECT_EQ(f->audioButton(KLScheduleMainView::kAudioBoth)->title(), optText(c.s ? kLNAudioTspBoth : "Both"));
    }
}

TEST_F(ScheduleOptionsTest, TheAudioDefaultIsTheAccountsThenTheStoredThenBoth)
{
    // The stored numbers are the button tags, as the rows show: 1 is VoIP, 2 is Both and 3 is 3rd
    // party, while telephone is 0.
    struct Case {
        int web;       // slot of the account's default, 0 none
        int stored;    // -1 none
        bool thirdParty;
        const char* chosen;
    };
    // The first row stores VoIP (1), yet the account's default of Both wins. A stored 3 falls back
    // to telephone while the account has no 3rd-party service, and is honoured once it has one, as
    // the last two rows show.
    const Case cases[] = {{kOptBothDefault, 1, false, "tvB-"},      {kOptVoIPDefault, -1, false, "tVb-"},
                          {kOptTelephonyDefault, 2, false, "Tvb-"}, {0, 1, false, "tVb-"},
                          {0, -1, false, "tvB-"},                   {0, 3, false, "Tvb-"},
                          {0, 3, true, "tvb3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The three defaults are answered in each round, with at most one of them true. Otherwise
        // the demo account's Both, or the slot set by the previous round, would still outrank the
        // stored choice.
        profile(kOptBothDefault, ns::Value(c.web == kOptBothDefault));
        profile(kOptVoIPDefault, ns::Value(c.web == kOptVoIPDefault));
        profile(kOptTelephonyDefault, ns::Value(c.web == kOptTelephonyDefault));
        profile(kOpt3rdParty, ns::Value(c.thirdParty));
        if (c.stored < 0)
            defaults()->removeObjectForKey(kKXAudioOption);
        else
            defaults()->setInteger(c.stored, kKXAudioOption);
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(audio(f), c.chosen);
        // The notation cannot show a chosen 3rd-party button, so its state is read directly.
        if (c.thirdParty) {
            EXPECT_EQ(f->audioButton(KLScheduleMainView::kAudio3rdParty)->state(), 1);
        }
    }
    // Opening stores nothing; a click stores the tag.
    defaults()->removeObjectForKey(kKXAudioOption);
    // The last round turned the 3rd-party service on, so it is taken away again to get the plain
    // set of three choices back. No account default is left on either, so the form starts with
    // Both.
    profile(kOpt3rdParty, ns::Value(false));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(defaults()->objectForKey(kKXAudioOption).isNil());
    f->audioButton(KLScheduleMainView::kAudioTelephone)->performClick();
    EXPECT_EQ(defaults()->integerForKey(kKXAudioOption), 0);
    EXPECT_EQ(audio(f), "Tvb-");
}

TEST_F(ScheduleOptionsTest, ThirdPartyTextShowsWithItsChoiceAndIsFilledFromTheAccount)
{
    profile(kOpt3rdParty, ns::Value(true));
    profile(kOpt3rdPartyInfo, ns::Value("Dial 555-0100"));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->thirdPartyScrollView()->isHidden());
    // The height is taken while the text is still hidden, so that the end of the test can show
    // that the box was laid out again and did not just reveal a view.
    const double before = f->audioOptionBox()->frame().size.height;
    f->audioButton(KLScheduleMainView::kAudio3rdParty)->performClick();
    EXPECT_FALSE(f->thirdPartyScrollView()->isHidden());
    // The text comes from the account's answer, and the countries line gives way to it, since the
    // two belong to different audio choices.
    EXPECT_EQ(f->thirdPartyTextView()->string(), "Dial 555-0100");
    EXPECT_TRUE(f->selectedCountriesDes()->isHidden());
    EXPECT_TRUE(f->editCountriesButton()->isHidden());
    // The 3rd-party text needs 95 points below the buttons, against the 46 points the countries
    // line takes in the test of the summary's hiding.
    EXPECT_EQ(f->audioOptionBox()->frame().size.height, f->audioButtonBox()->frame().size.height + 95);
    EXPECT_NE(before, f->audioOptionBox()->frame().size.height);
}

TEST_F(ScheduleOptionsTest, ProviderAccountsAreNumberedAndTheStoredOneIsChosen)
{
    // The stored number is the account's position counted from 1, so 2 gives X-2. Numbers outside
    // 1 to 3, here 0, 7 and -1, fall back to the first account.
    struct Case {
        int stored;
        const char* title;
    };
    for (const Case& c : {Case{0, "X-1"}, Case{2, "X-2"}, Case{3, "X-3"}, Case{7, "X-1"}, Case{-1, "X-1"}}) {
        SCOPED_TRACE(c.stored);
        accounts(3);
        defaults()->setInteger(c.stored, kScheduleTspAudioOption);
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        ASSERT_NE(f->audioTSPMenu(), nullptr);
        // The menu's titles are the provider's name, a hyphen and the position. The button must
        // show the chosen title and repeat it as its tooltip.
        std::vector<std::string> titles;
        for (const auto& item : f->audioTSPMenu()->items())
            titles.push_back(item->title());
        EXPECT_EQ(titles, (std::vector<std::string>{"X-1", "X-2", "X-3"}));
        EXPECT_EQ(f->audioTSPButton()->title(), c.title);
        EXPECT_EQ(f->audioTSPButton()->toolTip(), c.title);
    }
    // The loop's own pointer is out of scope here, so the form of the last round is fetched from
    // the manager. That round stored -1 and therefore shows X-1.
    KLScheduleMainView* f = mainMgr()->scheduleMgr()->mainView();
    // Item 2 of the menu is the third account, so the value stored is 3 and not 2. A change of
    // either counting would break the link between the menu and the saved choice.
    f->audioTSPMenu()->items()[2]->sendAction();
    EXPECT_EQ(f->audioTSPButton()->title(), "X-3");
    EXPECT_EQ(defaults()->integerForKey(kScheduleTspAudioOption), 3);
    // The chooser only for telephone audio, and never with one account.
    EXPECT_FALSE(f->audioTSPButton()->isHidden());
    EXPECT_FALSE(f->audioTSPImage()->isHidden());
    // The arrow image has to follow the button, or it would be left standing alone beside a choice
    // that has no accounts to pick from.
    f->audioButton(KLScheduleMainView::kAudioVoIP)->performClick();
    EXPECT_TRUE(f->audioTSPButton()->isHidden());
    EXPECT_TRUE(f->audioTSPImage()->isHidden());
    f->audioButton(KLScheduleMainView::kAudioTelephone)->performClick();
    EXPECT_FALSE(f->audioTSPButton()->isHidden());
    // A provider site offers no dial-in countries.
    EXPECT_TRUE(f->editCountriesButton()->isHidden());
    EXPECT_TRUE(f->selectedCountriesDes()->isHidden());
    // One account leaves nothing to choose, so the chooser stays hidden even though telephone is
    // the choice in force.
    accounts(1);
    f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->audioTSPButton()->isHidden());
}

TEST_F(ScheduleOptionsTest, TheChoicesSitInOneRowWhenTheyFitElseInTwoColumns)
{
    // The 3rd-party choice is switched on so that four buttons have to be placed, the fullest
    // case.
    profile(kOpt3rdParty, ns::Value(true));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    std::vector<double> xs;
    for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP, KLScheduleMainView::kAudioBoth,
                      KLScheduleMainView::kAudio3rdParty}) {
        EXPECT_EQ(f->audioButton(type)->frame().origin.y, 0);
        xs.push_back(f->audioButton(type)->frame().origin.x);
    }
    // The row starts at the left edge and leaves 10 points between the first two buttons. The box
    // ends 25 points above the row.
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], ns::maxX(f->audioButton(KLScheduleMainView::kAudioTelephone)->frame()) + 10);
    EXPECT_EQ(f->audioButtonBox()->frame().size.height,
              ns::maxY(f->audioButton(KLScheduleMainView::kAudioVoIP)->frame()) + 25);

    // A translation whose titles do not fit: two rows of two.
    KLScheduleRadioButton* telephone = f->audioButton(KLScheduleMainView::kAudioTelephone);
    // Widening one title by hand forces the two-column layout without needing another language.
    // The button must be resized at once, since the layout works from its frame.
    telephone->setTitle("Telephone only, by dialling in from anywhere");
    telephone->sizeToFit();
    // No clean-up comes first, so the same form is laid out again with the long title still in
    // place. Going through openAnew() would not guarantee that this button survives.
    mainMgr()->scheduleNewMeeting();
    runUntilIdle();
    KLScheduleRadioButton* voip = f->audioButton(KLScheduleMainView::kAudioVoIP);
    KLScheduleRadioButton* third = f->audioButton(KLScheduleMainView::kAudio3rdParty);
    // Telephone and VoIP form the row at y 25 and Both and 3rd party the row at y 0, so the order
    // of the choices runs across and then down to the lower y.
    EXPECT_EQ(telephone->frame().origin, ns::Point(0, 25));
    EXPECT_EQ(f->audioButton(KLScheduleMainView::kAudioBoth)->frame().origin, ns::Point(0, 0));
    // The second column starts at half of the 496-point width, or 10 points past the telephone
    // button if that is further. A button 200 wide gives 248, and one 300 wide gives 310.
    const double column = std::max(248.0, telephone->frame().size.width + 10);
    EXPECT_EQ(voip->frame().origin.y, 25);
    EXPECT_EQ(third->frame().origin.y, 0);
    // The exact position is checked only if both buttons of the second column still end within
    // 496. With a column at 310, a button 150 wide ends at 460 and fits. If they do not fit, just
    // the lower bound of 248 is required.
    if (column + voip->frame().size.width <= 496 && column + third->frame().size.width <= 496) {
        EXPECT_EQ(voip->frame().origin.x, column);
        EXPECT_EQ(third->frame().origin.x, column);
    }
    EXPECT_GE(voip->frame().origin.x, 248);
    // The height is the y of the upper row, plus a button, plus the same 25 points the single row
    // leaves, so the second row adds exactly 25.
    EXPECT_EQ(f->audioButtonBox()->frame().size.height, 25 + voip->frame().size.height + 25);
}

TEST_F(ScheduleOptionsTest, AStoredMeetingShowsItsAudioAndBothOffShowsNoChoice)
{
    // The first three fields go into the stored item's numbers. Together they encode the audio
    // type, and the form has to turn them back into one choice.
    struct Case {
        int telephonyOff, voipOff, selfOn;
        bool thirdParty;
        const char* shown;
    };
    // Neither side off gives Both, and one side off gives the other. Both off shows no choice,
    // unless the third number is set: that gives 3rd party if the account has the service and Both
    // if it does not.
    const Case cases[] = {{0, 0, 0, false, "tvB-"}, {0, 1, 0, false, "Tvb-"}, {1, 0, 0, false, "tVb-"},
                          {1, 1, 0, false, "tvb-"}, {1, 1, 1, true, "tvb3"}, {1, 1, 1, false, "tvB-"}};
    int64_t number = 81230000010;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        profile(kOpt3rdParty, ns::Value(c.thirdParty));
        // Raised before use, so each round edits a meeting of its own, from 81230000011 to
        // 81230000016, and no values carry over from the last.
        ++number;
        // The reference is kept because the same stored item is changed here, shown by the form
        // and later filled by it.
        simcore::SimMeetingItem& stored = helper().addMeeting(number, "Audio", 1800000000, 30);
        stored.numbers[88] = c.telephonyOff;
        stored.numbers[86] = c.voipOff;
        stored.numbers[90] = c.selfOn;
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        mainMgr()->editMeetingWithID(number);
        EXPECT_EQ(audio(f), c.shown);
        if (std::string(c.shown) == "tvb3") {
            EXPECT_EQ(f->audioButton(KLScheduleMainView::kAudio3rdParty)->state(), 1);
        }
        // The form fills the very meeting it was showing, which is the case where an unwanted
        // setter call would overwrite the user's audio.
        const std::vector<std::string> calls = fill(f, &stored);
        // No choice on: the meeting's audio stays as it was.
        EXPECT_EQ(hasPrefix(calls, "TurnOffTelephony"), std::string(c.shown) != "tvb-");
    }
}

// --- Options --------------------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, StoredSwitchesOfAnyTypeReadAsTheirValues)
{
    // The same stored value is put under three keys, and the join and mute switches must agree on
    // how to read it even when its type is not the one the form itself writes.
    struct Case {
        ns::Value stored;
        bool on;
    };
    // For these switches an empty text and "OFF" are off, while other text such as "maybe" is on.
    // An absent value, the number 0 and an empty array are off.
    const Case cases[] = {{ns::Value(), false},       {ns::Value(""), false},    {ns::Value("OFF"), false},
                          {ns::Value("ON"), true},    {ns::Value("maybe"), true}, {ns::Value(true), true},
                          {ns::Value(int64_t{0}), false}, {ns::Value(ns::Array{}), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.description());
        for (const char* key : {kKXScheduleMeetingJBHKey, kKXScheduleMeetingMuteUponEntryKey, kScheduleOnlySignedInUserJoinOption})
            defaults()->setObject(c.stored, key);
        // The signed-in restriction is allowed for the account, so that its stored value is not
        // overruled when the last check reads it.
        app(kOptAppSignedIn, ns::Value(true));
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->enableJoinBeforeHost()->state(), c.on ? 1 : 0);
        EXPECT_EQ(f->muteParticipantsUponEntry()->state(), c.on ? 1 : 0);
        EXPECT_EQ(f->isJBHDefaultSelected(), c.on);
        // The signed-in switch reads text by another rule than the first two, so the rounds that
        // store a text stop here.
        if (c.stored.isString())
            continue;  // a text other than YES or a number reads by its leading number
        EXPECT_EQ(f->isDefaultOnlySignedInUserJoinOn(), c.on);
    }
}

TEST_F(ScheduleOptionsTest, OptionClicksStoreAtOnce)
{
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    // The advanced options are opened first, because while they are folded these checkboxes are
    // not part of the option box.
    f->advanceOptionsButton()->performClick();
    f->enableJoinBeforeHost()->performClick();
    // The form writes the words "ON" and "OFF", not booleans, and turning an option off stores
    // "OFF" instead of removing the key.
    EXPECT_EQ(defaults()->stringForKey(kKXScheduleMeetingJBHKey), "ON");
    f->enableJoinBeforeHost()->performClick();
    EXPECT_EQ(defaults()->stringForKey(kKXScheduleMeetingJBHKey), "OFF");
    f->muteParticipantsUponEntry()->performClick();
    EXPECT_EQ(defaults()->stringForKey(kKXScheduleMeetingMuteUponEntryKey), "ON");
}

TEST_F(ScheduleOptionsTest, RecordingIsTitledByTheKindsTheAccountAllows)
{
    // Column 0 of the matrix is the local computer and column 1 the cloud. A column of -1 means
    // the selection is not checked, because the matrix is hidden in those rows.
    struct Case {
        bool local, cloud, autoOn, cloudDefault;
        const char* title;
        bool matrixShown;
        int column;
    };
    // The matrix shows only when both kinds are allowed and recording is on. With one kind allowed
    // the checkbox title names that kind instead, and with none the checkbox itself is hidden even
    // though the default is on.
    const Case cases[] = {
        {true, true, true, true, "Record the meeting automatically", true, 1},
        {true, true, true, false, "Record the meeting automatically", true, 0},
        {true, true, false, false, "Record the meeting automatically", false, -1},
        {false, true, true, false, "Record the meeting automatically in the cloud", false, -1},
        {true, false, true, false, "Record the meeting automatically on the local computer", false, -1},
        {false, false, true, false, nullptr, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title ? c.title : "none");
        profile(kOptLocalRecording, ns::Value(c.local));
        profile(kOptCloudRecording, ns::Value(c.cloud));
        profile(kOptAutoRecordingDefault, ns::Value(c.autoOn));
        profile(kOptCloudDefault, ns::Value(c.cloudDefault));
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->autoRecordingButton()->isHidden(), c.title == nullptr);
        EXPECT_EQ(f->autoRecordingOptionMatrix()->isHidden(), !c.matrixShown);
        // With the checkbox hidden there is no title or state to compare, and a null key must not
        // reach the lookup below.
        if (!c.title)
            continue;
        EXPECT_EQ(f->autoRecordingButton()->title(), optText(c.title));
        EXPECT_EQ(f->autoRecordingButton()->state(), c.autoOn ? 1 : 0);
        if (c.column >= 0) {
            EXPECT_EQ(f->autoRecordingOptionMatrix()->selectedColumn(), c.column);
        }
    }
    // With both kinds, turning it off hides the choice and on shows it again.
    KLScheduleMainView* f = openAnew();
    // The last round of the table allowed no kind of recording, so the answers are set again
    // before the form that is tested here is opened.
    profile(kOptLocalRecording, ns::Value(true));
    profile(kOptCloudRecording, ns::Value(true));
    profile(kOptAutoRecordingDefault, ns::Value(true));
    f = openAnew();
    ASSERT_NE(f, nullptr);
    f->advanceOptionsButton()->performClick();
    // Recording starts on from the account's default, so the first click turns it off and the
    // second turns it on again.
    f->autoRecordingButton()->performClick();
    EXPECT_TRUE(f->autoRecordingOptionMatrix()->isHidden());
    f->autoRecordingButton()->performClick();
    EXPECT_FALSE(f->autoRecordingOptionMatrix()->isHidden());
}

TEST_F(ScheduleOptionsTest, ThePublicListOpensOnlyASecureAddress)
{
    // The list must be both offered and on by default, so that the checkbox starts ticked and the
    // button that opens the address is already visible.
    profile(kOptPublicOffered, ns::Value(true));
    profile(kOptPublicDefault, ns::Value(true));
    struct Case {
        const char* url;
        bool opened;
    };
    // An https address opens, and the scheme is compared without regard to case. Plain http, a
    // file address, an empty text and an https address with a space in it must not be handed to
    // the workspace.
    for (const Case& c : {Case{"https://corvane.example/events", true}, Case{"http://corvane.example/events", false},
                          Case{"file:///etc/passwd", false}, Case{"", false}, Case{"HTTPS://corvane.example/x", true},
                          Case{"https://a b", false}}) {
        SCOPED_TRACE(c.url);
        profile(kOptPublicUrl, ns::Value(c.url));
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->listAsPublicEventButton()->isHidden());
        EXPECT_EQ(f->listAsPublicEventButton()->state(), 1);
        EXPECT_FALSE(f->checkPublicEventListButton()->isHidden());
        // The workspace must be running on the recording backend, which notes addresses and lets
        // the test count them. With another backend the cast gives null and the test stops before
        // it clicks.
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ASSERT_TRUE(backend);
        // Comparing with the count from before the click keeps addresses opened in earlier rounds
        // out of the result.
        const size_t before = backend->openedURLs().size();
        f->advanceOptionsButton()->performClick();
        f->checkPublicEventListButton()->performClick();
        EXPECT_EQ(backend->openedURLs().size(), before + (c.opened ? 1 : 0));
        // The checkbox was on by default, so this click turns it off, and the button for the
        // address must go with it.
        f->listAsPublicEventButton()->performClick();
        EXPECT_TRUE(f->checkPublicEventListButton()->isHidden());
    }
}

TEST_F(ScheduleOptionsTest, AdvancedOptionsFoldTheirControlsAwayButTheirValuesStillApply)
{
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->advanceUIMode());
    // The label carries the title and the folded state, so a screen reader user can tell whether
    // the options are open.
    EXPECT_EQ(f->advanceOptionsButton()->accessibilityLabel(),
              ns::str::formatv("%@, %@", optText("Advanced Options"), optText("LN_collapsed_NewIM")));
    const std::vector<ns::View*> advanced = f->advancedOptionViews();
    // The fixed count guards the list itself: an option added to the form but left out of this
    // list would not be covered by the loops below.
    ASSERT_EQ(advanced.size(), 11u);
    for (ns::View* view : advanced) {
        // Folding takes the views out of their box and does not merely hide them. Code that looks
        // at isHidden() alone therefore cannot tell whether an advanced option is on screen.
        EXPECT_EQ(view->superview(), nullptr) << view->identifier();
    }
    const double folded = f->meetingOptionBox()->frame().size.height;

    f->advanceOptionsButton()->performClick();
    EXPECT_TRUE(f->advanceUIMode());
    EXPECT_NE(f->advanceOptionsButton()->accessibilityLabel().find(optText("LN_expanded_NewIM")), std::string::npos);
    for (ns::View* view : advanced) {
        EXPECT_EQ(view->superview(), f->meetingOptionBox()) << view->identifier();
    }
    EXPECT_GT(f->meetingOptionBox()->frame().size.height, folded);
    // Changed while unfolded, so that the last line can show the value surviving once its checkbox
    // has left the window.
    f->enableJoinBeforeHost()->performClick();

    f->advanceOptionsButton()->performClick();
    EXPECT_EQ(f->enableJoinBeforeHost()->superview(), nullptr);
    // Folding must return to exactly the first height, or the form would grow a little with each
    // opening and closing.
    EXPECT_EQ(f->meetingOptionBox()->frame().size.height, folded);
    // The meeting is filled from the control's state, whether or not the control has a parent
    // view.
    EXPECT_TRUE(has(fill(f), "SetCanJoinBeforeHost 1"));
}

TEST_F(ScheduleOptionsTest, TheWatermarkStaysHiddenWhileTheJoinRestrictionsAreHidden)
{
    profile(kOptWatermarkOffered, ns::Value(true));
    app(kOptAppSignedIn, ns::Value(true));
    // Stored before the form opens, so the restriction starts on without a click, which its hidden
    // box could not take from a user.
    defaults()->setBool(true, kScheduleOnlySignedInUserJoinOption);
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    // The restriction is on, but its box never shows, so neither does the watermark.
    EXPECT_TRUE(f->onlySignedInUserJoin()->isHidden());
    EXPECT_EQ(f->onlySignedInUserJoin()->state(), 1);
    EXPECT_TRUE(f->enableAudioWaterMark()->isHidden());
    // An unlocked watermark that the user cannot see is sent as off. The locked case in the table
    // of locks goes the other way and is sent as on although hidden.
    EXPECT_TRUE(has(fill(f), "SetEnableAudioWatermark 0"));
}

// --- Password -------------------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, PasswordRulesForGeneratedAndPersonalIDs)
{
    // With this slot false a new form takes a password only where a requirement asks for one, as
    // the rows without a requirement show by expecting an empty field.
    profile(kOptPreFill, ns::Value(false));
    profile(kOptRandomPassword, ns::Value("Rq7x"));
    // The two requirement answers are separate: one applies to generated IDs and the other to the
    // personal ID.
    struct Case {
        bool pmi, require, pmiRequire, lock;
        bool on;
        const char* text;
    };
    // A generated ID that needs a password is filled with the account's random one. The personal
    // ID turns the checkbox on but leaves the field empty, so the user has to type the text.
    const Case cases[] = {
        {false, true, false, false, true, "Rq7x"},  {false, false, false, false, false, ""},
        {true, false, true, false, true, ""},       {true, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ns::str::formatv("pmi %d require %d", int(c.pmi), int(c.require || c.pmiRequire)));
        profile(kOptRequirePassword, ns::Value(c.require));
        profile(kOptPMIRequirePassword, ns::Value(c.pmiRequire));
        profile(kOptLockRequirePassword, ns::Value(c.lock));
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        // The form opens with a generated ID, and the click switches it over. The password rules
        // must be applied again at that moment, not only when the form opens.
        if (c.pmi) {
            ASSERT_FALSE(f->PMIMeetingButton()->isHidden());
            f->PMIMeetingButton()->performClick();
        }
        EXPECT_EQ(f->needPasswordButton()->state(), c.on ? 1 : 0);
        EXPECT_EQ(f->passwordField()->isHidden(), !c.on);
        EXPECT_EQ(f->passwordField()->stringValue(), c.text);
    }
}

TEST_F(ScheduleOptionsTest, AnEditedMeetingWithoutPasswordStaysSoUnlessTheRequirementIsLocked)
{
    profile(kOptPreFill, ns::Value(false));
    profile(kOptRandomPassword, ns::Value("Rq7x"));
    profile(kOptRequirePassword, ns::Value(true));
    // Both rounds require a password for new meetings. What differs is whether the requirement is
    // locked, and that alone decides if an existing open meeting is changed.
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        profile(kOptLockRequirePassword, ns::Value(locked));
        const int64_t number = locked ? 81230000002 : 81230000004;
        simcore::SimMeetingItem& stored = helper().addMeeting(number, "Open", 1800000000, 30);
        // The password is emptied before the meeting is opened for editing, since that is when the
        // form reads the stored item.
        stored.password = "";
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        mainMgr()->editMeetingWithID(number);
        // Unlocked, the meeting keeps its state and the user may change it. Locked, the checkbox
        // is forced on and disabled, and the empty field is filled with the account's random
        // password so that the meeting can be saved.
        EXPECT_EQ(f->needPasswordButton()->state(), locked ? 1 : 0);
        EXPECT_EQ(f->needPasswordButton()->isEnabled(), !locked);
        EXPECT_EQ(f->passwordField()->stringValue(), locked ? "Rq7x" : "");
    }
}

TEST_F(ScheduleOptionsTest, JoinBeforeHostForcesThePersonalMeetingsPassword)
{
    profile(kOptPreFill, ns::Value(false));
    // Both requirements are turned off, so a password that appears later can only come from the
    // join-before-host rule.
    profile(kOptPMIRequirePassword, ns::Value(false));
    profile(kOptRequirePassword, ns::Value(false));
    profile(kOptForcePMIJBH, ns::Value(true));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    f->PMIMeetingButton()->performClick();
    // The rule needs two things at once, the personal ID and join before host. With the ID alone
    // the checkbox stays off.
    EXPECT_EQ(f->needPasswordButton()->state(), 0);
    f->advanceOptionsButton()->performClick();
    f->enableJoinBeforeHost()->performClick();
    EXPECT_EQ(f->needPasswordButton()->state(), 1);
    EXPECT_FALSE(f->passwordField()->isHidden());
    f->enableJoinBeforeHost()->performClick();
    // Leaving join before host does not undo the password. The checkbox stays on, but the user can
    // now turn it off.
    EXPECT_EQ(f->needPasswordButton()->state(), 1);
    EXPECT_TRUE(f->needPasswordButton()->isEnabled());
}

TEST_F(ScheduleOptionsTest, ThePasswordIsMaskedTheHelpShowsForNonDigitsAndRevealShowsTheSameText)
{
    profile(kOptRandomPassword, ns::Value("k3Rt9w"));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->passwordField()->stringValue(), "k3Rt9w");
    EXPECT_NE(dynamic_cast<KLSecureTextField*>(f->passwordField()), nullptr);
    // The accessibility value is checked as well, because a masked field that hands its text to
    // assistive programs would still give it away.
    EXPECT_EQ(f->passwordField()->accessibilityValue().description().find("k3Rt9w"), std::string::npos);
    EXPECT_TRUE(f->revealedPasswordField()->isHidden());
    // The account's password contains letters, so the help is already visible when the form opens,
    // before any typing.
    EXPECT_FALSE(f->passwordHelpButton()->isHidden());
    // One character that is not a digit is enough to show the help, wherever it stands. An empty
    // field shows none.
    for (const auto& [text, help] : std::vector<std::pair<std::string, bool>>{{"123456", false}, {"12a456", true},
                                                                              {"x", true}, {"", false}}) {
        SCOPED_TRACE(text);
        f->passwordField()->setStringValue(text);
        // Setting the text from code stands in for typing, so the test delivers the change notice
        // itself. The form updates the help from that notice.
        f->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, f->passwordField()));
        EXPECT_EQ(f->passwordHelpButton()->isHidden(), !help);
    }
    // No notice is sent for this text, so the reveal button has to copy what the masked field
    // holds at that moment.
    f->passwordField()->setStringValue("77ab");
    f->revealPasswordButton()->performClick();
    EXPECT_TRUE(f->passwordField()->isHidden());
    EXPECT_FALSE(f->revealedPasswordField()->isHidden());
    EXPECT_EQ(f->revealedPasswordField()->stringValue(), "77ab");
    f->revealedPasswordField()->setStringValue("77abc");
    f->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, f->revealedPasswordField()));
    // Typing in the revealed field is copied straight back into the masked one. Code that reads
    // the password can rely on the masked field whichever of the two is showing.
    EXPECT_EQ(f->passwordField()->stringValue(), "77abc");
    f->revealPasswordButton()->performClick();
    EXPECT_FALSE(f->passwordField()->isHidden());
    // Turned off, both fields and the help go away.
    f->needPasswordButton()->performClick();
    EXPECT_TRUE(f->passwordField()->isHidden());
    EXPECT_TRUE(f->revealedPasswordField()->isHidden());
    EXPECT_TRUE(f->passwordHelpButton()->isHidden());
}

// --- Locks ----------------------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, EveryLockFixesItsControlAndReachesTheMeetingWhateverShows)
{
    // Each row names the lock's slot, prepares the account, checks the locked control and lists
    // the setter calls that must still reach the meeting. The lambdas take the fixture or the form
    // as an argument, so the table can be built before a form exists.
    struct Case {
        int lock;
        const char* name;
        std::function<void(ScheduleOptionsTest&)> account;
        std::function<void(KLScheduleMainView*)> check;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {kOptLockHostVideo, "host video", [](ScheduleOptionsTest& t) { t.profile(kOptHostVideoOn, ns::Value(false)); },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), 1);
             EXPECT_FALSE(f->hostVideoOptionMatrix()->isEnabled());
         },
         {"TurnOffVideoForHost 1"}},
        {kOptLockParticipants, "participants", [](ScheduleOptionsTest&) {},
         [](KLScheduleMainView* f) {
             // This row prepares nothing and so relies on the demo account, whose participants'
             // video is on, which is column 0.
             EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 0);
             EXPECT_FALSE(f->attendeeVideoOptionMatrix()->isEnabled());
         },
         {"TurnOffVideoForAttendee 0"}},
        {kOptLockAudio, "audio",
         [](ScheduleOptionsTest& t) {
             // The demo account's default is Both and has to be cleared, or it would compete with
             // the VoIP default set on the next line.
             t.profile(kOptBothDefault, ns::Value(false));
             t.profile(kOptVoIPDefault, ns::Value(true));
         },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->audioButton(KLScheduleMainView::kAudioVoIP)->state(), 1);
             for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP,
                               KLScheduleMainView::kAudioBoth, KLScheduleMainView::kAudio3rdParty})
                 EXPECT_FALSE(f->audioButton(type)->isEnabled());
         },
         {"TurnOffTelephony 1", "TurnOffVoip 0"}},
        {kOptLockJBH, "join before host", [](ScheduleOptionsTest& t) { t.profile(kOptJBHDefault, ns::Value(true)); },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->enableJoinBeforeHost()->state(), 1);
             EXPECT_FALSE(f->enableJoinBeforeHost()->isEnabled());
         },
         {"SetCanJoinBeforeHost 1"}},
        {kOptLockMute, "mute", [](ScheduleOptionsTest& t) { t.profile(kOptMuteDefault, ns::Value(true)); },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->muteParticipantsUponEntry()->state(), 1);
             EXPECT_FALSE(f->muteParticipantsUponEntry()->isEnabled());
         },
         {"SetEnableMuteOnEntry 1"}},
        {kOptLockSignedIn, "signed-in users", [](ScheduleOptionsTest& t) { t.app(kOptAppSignedIn, ns::Value(true)); },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->onlySignedInUserJoin()->state(), 1);
             EXPECT_FALSE(f->onlySignedInUserJoin()->isEnabled());
         },
         {"TurnOnSignedInUserMeeting 1"}},
        {kOptLockDomains, "domains",
         [](ScheduleOptionsTest& t) {
             // The domain restriction needs an answer from each group: the interface slot allows
             // it and the profile slot supplies the list that is shown and sent.
             t.app(kOptAppDomains, ns::Value(true));
             t.profile(kOptDomains, ns::Value("corvane.example"));
         },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->onlySpecifiedDomainsJoin()->state(), 1);
             EXPECT_FALSE(f->onlySpecifiedDomainsJoin()->isEnabled());
             EXPECT_FALSE(f->specifiedDomainScrollView()->isHidden());
             EXPECT_EQ(f->specifiedDomainsTextView()->string(), "corvane.example");
             // Disabling the checkbox is not enough here, since the domains sit in a text view of
             // their own that could still be typed in.
             EXPECT_FALSE(f->specifiedDomainsTextView()->isEditable());
         },
         {"SetRestrictJoinUserDomains \"corvane.example\""}},
        {kOptLockWatermark, "watermark", [](ScheduleOptionsTest&) {},
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->enableAudioWaterMark()->state(), 1);
             EXPECT_FALSE(f->enableAudioWaterMark()->isEnabled());
         },
         // On, although its box is hidden.
         {"SetEnableAudioWatermark 1"}},
        {kOptLockRecording, "recording",
         [](ScheduleOptionsTest& t) {
             t.profile(kOptAutoRecordingDefault, ns::Value(true));
             t.profile(kOptCloudDefault, ns::Value(true));
         },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->autoRecordingButton()->state(), 1);
             EXPECT_FALSE(f->autoRecordingButton()->isEnabled());
             // The choice between local and cloud has to be fixed along with the checkbox, or the
             // user could move a locked recording to the other place.
             EXPECT_FALSE(f->autoRecordingOptionMatrix()->isEnabled());
         },
         {"SetEnableCloudRecording 1"}},
        {kOptLockPublic, "public list",
         [](ScheduleOptionsTest& t) {
             t.profile(kOptPublicOffered, ns::Value(true));
             t.profile(kOptPublicDefault, ns::Value(true));
         },
         [](KLScheduleMainView* f) {
             EXPECT_EQ(f->listAsPublicEventButton()->state(), 1);
             EXPECT_FALSE(f->listAsPublicEventButton()->isEnabled());
         },
         {"SetEnableMeetingToPublic 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from the demo account. Without this the locks and defaults of
        // earlier rows would add up, and a row could pass because of an answer it did not set.
        core().clearAnswers();
        profile(c.lock, ns::Value(true));
        c.account(*this);
        KLScheduleMainView* f = openAnew();
        ASSERT_NE(f, nullptr);
        c.check(f);
        // The user cannot change it, and a hidden or changed control does not
        // change what the meeting gets.
        for (ns::View* view : f->advancedOptionViews())
            view->setHidden(true);
        // Selecting from code works on a disabled matrix, so this plants a value that contradicts
        // the lock. In the host video row the locked value is off and column 0 (on) is selected,
        // yet the meeting must still be told "TurnOffVideoForHost 1".
        f->hostVideoOptionMatrix()->selectCellAtRow(0, c.lock == kOptLockHostVideo ? 0 : 1);
        const std::vector<std::string> calls = fill(f);
        // Only the calls named by the row are looked for, since filling an item also sends the
        // settings that are not under test.
        for (const std::string& call : c.calls) {
            EXPECT_TRUE(has(calls, call)) << call;
        }
    }
}

TEST_F(ScheduleOptionsTest, ALockedAudioTypeNamingAHiddenChoiceTakesTelephone)
{
    // The account's default is Both, and the next answer hides that choice. The lock then points
    // at something the user could not see, so telephone replaces it.
    profile(kOptLockAudio, ns::Value(true));
    profile(kOptBothOff, ns::Value(true));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(audio(f), "Tv--");
    // Both shown buttons must be disabled, not just the chosen one, or a click on VoIP would get
    // round the lock.
    for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP}) {
        EXPECT_FALSE(f->audioButton(type)->isEnabled());
    }
    // Without an account default, telephone too.
    profile(kOptBothOff, ns::Value(false));
    // Without a default the locked form takes telephone, while an unlocked one with nothing stored
    // takes Both, as the last-resort row of the audio default test shows.
    profile(kOptBothDefault, ns::Value(false));
    f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(audio(f), "Tvb-");
}

// --- Dial-in countries ----------------------------------------------------------------------------------------

TEST_F(ScheduleOptionsTest, TheCountriesSummaryNamesOneTwoOrTheFirstAndTheRest)
{
    struct Case {
        std::vector<const char*> codes;
        std::string text;
    };
    // This first form is needed only for its chooser, which turns codes into the names used in the
    // expected texts.
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    KLEditCountriesWindowController* chooser = f->editCountriesWindowController();
    ASSERT_NE(chooser, nullptr);
    const std::string us = chooser->replaceCountryName("US");
    const std::string de = chooser->replaceCountryName("DE");
    // With five countries the text names the first and counts the others, so US, DE, GB, FR and JP
    // give the name of US and 5 - 1 = 4.
    const Case cases[] = {
        {{"US"}, ns::str::formatv(optText(kLNSelectedOneDialinCountry), us)},
        {{"US", "DE"}, ns::str::formatv(optText(kLNSelectedTwoDialinCountry), us, de)},
        {{"US", "DE", "GB", "FR", "JP"}, ns::str::formatv(optText(kLNSelectedMoreThanTwoDialinCountry), us, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        countries(c.codes);
        f = openAnew();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->selectedCountriesDes()->isHidden());
        EXPECT_EQ(f->selectedCountriesDes()->stringValue(), c.text);
        // The button's label repeats the summary in front of "Edit", because "Edit" alone would
        // not say what is being edited.
        EXPECT_EQ(f->editCountriesButton()->accessibilityLabel(), ns::str::formatv("%@, %@", c.text, optText("Edit")));
        EXPECT_EQ(f->editCountriesButton()->frame().origin.x, ns::maxX(f->selectedCountriesDes()->frame()));
        // A summary that fits needs no tooltip. The next test covers the narrowed one, where the
        // tooltip carries the whole text.
        EXPECT_EQ(f->selectedCountriesDes()->toolTip(), "");
    }
}

TEST_F(ScheduleOptionsTest, ALongSummaryIsNarrowedSoThatEditEndsAt496)
{
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    // A country whose name the locale does not know shows as its code.
    ns::Array all;
    // A made-up code of 120 letters has no name, so it is shown as it stands and gives a summary
    // too long for the form in any language.
    const std::string longCode(120, 'Q');
    all.emplace_back(longCode);
    all.emplace_back("US");
    profile(kOptDialinCountries, ns::Value(ns::Dict{{"hash", ns::Value("h")},
                                                    {"selected", ns::Value(ns::Array{ns::Value(longCode)})},
                                                    {"all", ns::Value(std::move(all))},
                                                    {"includeTollfree", ns::Value(false)},
                                                    {"showIncludeTollfree", ns::Value(false)}}));
    f = openAnew();
    ASSERT_NE(f, nullptr);
    // The summary gives up width so that the Edit button ends at the form's 496-point edge instead
    // of being pushed past it. The text is cut on screen, and the tooltip keeps it readable.
    EXPECT_EQ(ns::maxX(f->editCountriesButton()->frame()), 496);
    EXPECT_EQ(f->selectedCountriesDes()->toolTip(), f->selectedCountriesDes()->stringValue());
}

TEST_F(ScheduleOptionsTest, TheSummaryHidesForComputerAndThirdPartyAudio)
{
    countries({"US"});
    profile(kOpt3rdParty, ns::Value(true));
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->editCountriesButton()->isHidden());
    // The form starts with Both, which includes the telephone, so the countries line is there and
    // takes 46 points.
    EXPECT_EQ(f->audioOptionBox()->frame().size.height, f->audioButtonBox()->frame().size.height + 46);
    // The order alternates hidden and shown, so each click has to change the visibility and a view
    // left over from the previous choice is noticed.
    for (auto [type, hidden] : {std::pair{KLScheduleMainView::kAudioVoIP, true},
                                std::pair{KLScheduleMainView::kAudioTelephone, false},
                                std::pair{KLScheduleMainView::kAudio3rdParty, true},
                                std::pair{KLScheduleMainView::kAudioBoth, false}}) {
        f->audioButton(type)->performClick();
        EXPECT_EQ(f->editCountriesButton()->isHidden(), hidden) << type;
        EXPECT_EQ(f->selectedCountriesDes()->isHidden(), hidden) << type;
    }
}

TEST_F(ScheduleOptionsTest, EditOpensTheFormsOwnChooserAndDoneRefreshesTheSummary)
{
    countries({"US"});
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    f->editCountriesButton()->performClick();
    KLEditCountriesWindowController* chooser = f->editCountriesWindowController();
    ASSERT_NE(chooser->window(), nullptr);
    EXPECT_EQ(mainWindow()->alertWindow(), chooser->window());
    // The form and the schedule manager each own a chooser. A selection made in one must not turn
    // up in the other, which the hover test below examines further.
    EXPECT_NE(chooser, mainMgr()->scheduleMgr()->editCountriesWindowController());
    KLEditCountryTableView* table = chooser->allCountriesView();
    // The rows are searched for the country code instead of using a fixed position, since the
    // order of the list follows from the names.
    for (long row = 0; row < table->numberOfRows(); ++row) {
        // Passing true asks the table to make the row's view if it does not exist yet. Rows of
        // another kind fail the cast and are skipped.
        auto* view = dynamic_cast<KLEditCountryListItemView*>(table->viewAtColumn(0, row, true));
        if (view && view->itemInfo()->countryCode() == "DE")
            view->countryCheckbox()->performClick();
    }
    chooser->clickDoneButton(nullptr);
    // Done keeps the country that was already selected and adds the new one, so one country
    // becomes two and the summary moves to its two-country wording.
    EXPECT_EQ(f->selectedCountriesDes()->stringValue(),
              ns::str::formatv(optText(kLNSelectedTwoDialinCountry), chooser->replaceCountryName("US"),
                               chooser->replaceCountryName("DE")));
    EXPECT_NE(mainWindow()->alertWindow(), chooser->window());
    // The changed selection must also reach the meeting. The argument is left open here, as only
    // the sending of the countries is of interest.
    const std::vector<std::string> calls = fill(f);
    EXPECT_TRUE(hasPrefix(calls, "SetAvailableDialinCountries"));
}

TEST_F(ScheduleOptionsTest, AStoredMeetingsCountriesLoadIntoTheSummary)
{
    // The account selects another country than the meeting does, so the checks can tell which of
    // the two sources the form used.
    countries({"US"});
    simcore::SimMeetingItem& stored = helper().addMeeting(81230000003, "Countries", 1800000000, 30);
    stored.dialinCountries.hash = "m1";
    stored.dialinCountries.selectedCountries = {"GB", "FR"};
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    mainMgr()->editMeetingWithID(81230000003);
    KLEditCountriesWindowController* chooser = f->editCountriesWindowController();
    // The meeting's own list replaces the account's and is not merged with it, and its order is
    // kept, which decides the order of the names in the summary.
    EXPECT_EQ(chooser->countryContent()->selectedCountries(), (std::vector<std::string>{"GB", "FR"}));
    EXPECT_EQ(f->selectedCountriesDes()->stringValue(),
              ns::str::formatv(optText(kLNSelectedTwoDialinCountry), chooser->replaceCountryName("GB"),
                               chooser->replaceCountryName("FR")));
}

TEST_F(ScheduleOptionsTest, HoverInOneOwnersChooserLeavesTheOthersRowsAlone)
{
    countries({"US"});
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    KLEditCountriesWindowController* form = f->editCountriesWindowController();
    KLEditCountriesWindowController* other = mainMgr()->scheduleMgr()->editCountriesWindowController();
    ASSERT_NE(form, other);
    // Both windows are requested up front so that each chooser has its table in place before rows
    // are hovered.
    form->window();
    other->window();
    // Different rows are used, 2 here and 3 in the other chooser, so a hover that crossed over
    // would move or clear the first highlight and be caught.
    form->tableViewHoverRow(form->allCountriesView(), ns::Value(int64_t{2}));
    KLEditCountryListBaseView* entered = form->currentEnteredView();
    ASSERT_NE(entered, nullptr);
    other->tableViewHoverRow(other->allCountriesView(), ns::Value(int64_t{3}));
    // The row must be the same object and still be marked as entered. Checking the pointer alone
    // would miss a highlight that the other chooser had switched off.
    EXPECT_EQ(form->currentEnteredView(), entered);
    EXPECT_TRUE(entered->entered());
    EXPECT_NE(other->currentEnteredView(), nullptr);
    // A click in one chooser is not heard by the other.
    auto* row = dynamic_cast<KLEditCountryListItemView*>(other->allCountriesView()->viewAtColumn(0, 3, true));
    ASSERT_NE(row, nullptr);
    // A copy taken before the click serves both checks. The two choosers start with the same
    // account selection, so after the click one must still equal it and the other must not.
    const std::vector<std::string> before = form->curSelectedCountries();
    row->countryCheckbox()->performClick();
    EXPECT_EQ(form->curSelectedCountries(), before);
    EXPECT_NE(other->curSelectedCountries(), before);
}

} // namespace
} // namespace ptuitest
