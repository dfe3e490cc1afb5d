// The user profile adapter: every method against its profile slot, with the
// answer converted back, what it answers without a profile (nobody signed
// in) and without the core, and the records it builds: teleconference
// accounts, tracking fields, dial-in countries, the public event list and
// the folder of the home page's header images.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/klTrackingFieldContent.h"

#include "ns/Locale.h"
#include "rnx/CFileName.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

#include <functional>

namespace ptuitest {
namespace {

using ProfileFlagMethod = bool (KXUserProfileAdapter::*)();
using ProfileTextMethod = std::string (KXUserProfileAdapter::*)();

// Ties a yes/no method to the profile slot it has to read. The name is used only as a failure
// label. The call goes through the member pointer, so the name could be wrong without any check
// noticing.
struct ProfileFlagRow {
    const char* method;
    ProfileFlagMethod call;
    // Index within base 0 of kProfile. The tests pass that 0 themselves when they set the answer
    // and count the calls, so a method on another base cannot be listed here.
    int slot;
    // What the method answers without a profile.
    bool noProfile = false;
};

// Takes label and member pointer from the same token, so the two cannot drift apart. It leaves
// noProfile at its default of false. A method that answers true without a profile has to be
// written out in full, as isPSTNDisable is.
#define PROFILE_FLAG(name, slot) ProfileFlagRow{#name, &KXUserProfileAdapter::name, slot}

// Read by two tests: FlagsFollowTheirSlots checks slot and answer, and the test without a profile
// checks noProfile. A row added here is covered by both. The methods listed pass the core's yes or
// no through unchanged; one that compares the answer with 1 belongs in the next table.
const ProfileFlagRow kProfileFlagRows[] = {
    PROFILE_FLAG(getTspIsSupportHybirdAudio, 118),
    // Telephone audio is offered only when a profile allows it.
    ProfileFlagRow{"isPSTNDisable", &KXUserProfileAdapter::isPSTNDisable, 53, true},
    PROFILE_FLAG(has3rdPartyTele, 55),
    PROFILE_FLAG(isScheduleAudioBothDisabled, 56),
    PROFILE_FLAG(alwaysUseVoIPAsDefaultAudio, 57),
    PROFILE_FLAG(alwaysUse3rdPartyAsDefaultAudio, 69),
    PROFILE_FLAG(alwaysUseTelephonyAsDefaultAudio, 71),
    PROFILE_FLAG(alwaysUseBothAsDefaultAudio, 75),
    PROFILE_FLAG(alwaysPreFillRandomPassWord, 70),
    PROFILE_FLAG(alwaysTurnOffHostVideoByDefault, 72),
    PROFILE_FLAG(alwaysTurnOffAttendeeVideoByDefault, 73),
    PROFILE_FLAG(alwaysTurnOnHostVideoByDefault, 76),
    PROFILE_FLAG(alwaysTurnOnAttendeeVideoByDefault, 77),
    PROFILE_FLAG(alwaysEnableJoinBeforeHostByDefault, 78),
    PROFILE_FLAG(isVideoVBEnable, 64),
    PROFILE_FLAG(isSupportFeatureRequirePassword, 125),
    PROFILE_FLAG(isEnableRequirePassword, 126),
    PROFILE_FLAG(isEnablePMIRequirePassword, 127),
    PROFILE_FLAG(isDefaultEnableMuteUponEntry, 140),
    PROFILE_FLAG(enableAutoRecordingByDefault, 96),
    PROFILE_FLAG(enableCloudRecordingByDefault, 97),
    PROFILE_FLAG(isEnableLocalRecording, 94),
    PROFILE_FLAG(isEnableCloudRecording, 95),
    PROFILE_FLAG(isEnableForcePMIJBHWithPassword, 99),
    PROFILE_FLAG(enforceJoinLoginSpecifiedDomainsDefaultOn, 100),
    PROFILE_FLAG(isEnableAddMeetingToPublicCalendarEvent, 121),
    PROFILE_FLAG(enableListMeetingInPublicEventListByDefault, 122),
    PROFILE_FLAG(isEnableAudioWatermark, 130),
    PROFILE_FLAG(isDefaultScheduleUsePMI, 133),
    PROFILE_FLAG(isEnableLanguageInterpretation, 153),
    PROFILE_FLAG(isLockScheduleRequirePassword, 128),
    PROFILE_FLAG(isLockPMIRequirePassword, 129),
    PROFILE_FLAG(isLockAddMeetingToPublicCalendarEvent, 131),
    PROFILE_FLAG(isLockAudioWatermark, 132),
    PROFILE_FLAG(isLockHostVideo, 136),
    PROFILE_FLAG(isLockParticipants, 137),
    PROFILE_FLAG(isLockAudioType, 138),
    PROFILE_FLAG(isLockJoinBeforeHost, 139),
    PROFILE_FLAG(isLockMuteUponEntry, 141),
    PROFILE_FLAG(isLockOnlySignedinUserCanJoin, 142),
    PROFILE_FLAG(isLockSignedinDomains, 143),
    PROFILE_FLAG(isLockAutomaticRecording, 145),
    PROFILE_FLAG(isLockLanguageInterpretation, 154),
    PROFILE_FLAG(canAccessGoogleContacts, 28),
    PROFILE_FLAG(canAccessOutlookExchangeContacts, 29),
};

#undef PROFILE_FLAG

// Methods that mean yes only when the core answers exactly 1.
const ProfileFlagRow kProfileIsOneRows[] = {
    {"keloappCanAccessGoogleCalendar", &KXUserProfileAdapter::keloappCanAccessGoogleCalendar, 6},
    {"keloappCanAccessOutlookCalendar", &KXUserProfileAdapter::keloappCanAccessOutlookCalendar, 9},
    {"isEnableKeloCalendar", &KXUserProfileAdapter::isEnableKeloCalendar, 106},
    {"getDefaultEnableClientMeetingReminder", &KXUserProfileAdapter::getDefaultEnableClientMeetingReminder, 110},
};

// Ties a text method to its slot and a sample answer. There is no column for the value without a
// profile, because every method listed has to give the empty text then.
struct ProfileTextRow {
    const char* method;
    ProfileTextMethod call;
    // Also an index within base 0 of kProfile.
    int slot;
    // Set as the core's answer and expected back unchanged, so it serves as both input and
    // expected result.
    const char* answer;
};

// The samples differ from row to row, so a method that reads a neighbour's slot gives a visibly
// wrong text. The Ü in the service provider's name makes sure that letters outside ASCII survive
// the conversion.
const ProfileTextRow kProfileTextRows[] = {
    {"getUserName", &KXUserProfileAdapter::getUserName, 34, "Ada Lovelace"},
    {"getUserID", &KXUserProfileAdapter::getUserID, 37, "u-9a7f"},
    {"getEmail", &KXUserProfileAdapter::getEmail, 40, "ada@corvane.example"},
    {"getPictureLocalPath", &KXUserProfileAdapter::getPictureLocalPath, 43, "/tmp/ada.png"},
    {"getPMIVanityURL", &KXUserProfileAdapter::getPMIVanityURL, 66, "https://corvane.example/my/ada"},
    {"getTspServiceProvider", &KXUserProfileAdapter::getTspServiceProvider, 117, "Telco Ünited"},
    {"get3rdPartyTeleInfo", &KXUserProfileAdapter::get3rdPartyTeleInfo, 67, "Dial 0800 123"},
    {"getRestrictJoinUserDomains", &KXUserProfileAdapter::getRestrictJoinUserDomains, 88, "a.example;b.example"},
    {"getDefaultMeetingTopic", &KXUserProfileAdapter::getDefaultMeetingTopic, 111, "Ada's Meeting"},
    {"getSupportInterpretationLanguages", &KXUserProfileAdapter::getSupportInterpretationLanguages, 155, "en,fr"},
    {"googleCalendarEmail", &KXUserProfileAdapter::googleCalendarEmail, 23, "ada@gmail.example"},
    {"outlookCalendarEmail", &KXUserProfileAdapter::outlookCalendarEmail, 3, "ada@outlook.example"},
    {"getCalendarUrl", &KXUserProfileAdapter::getCalendarUrl, 107, "https://cal.corvane.example/ada"},
};

// Ties a number method to its slot. Unlike the flag and text rows, it keeps the core's answer
// apart from the expected result, since the first is an ns::Value and the second a plain number.
struct ProfileNumberRow {
    const char* method;
    // A callable instead of a member pointer, so that methods with different integer return types
    // fit one table. The braces in int64_t{...} reject narrowing, so a method whose type does not
    // fit into int64_t stops the build instead of being cut silently.
    std::function<int64_t(KXUserProfileAdapter&)> call;
    int slot;
    // Holds the type the slot answers with as well as the number: the two counts are given as
    // unsigned values (3u, 2u), the others as signed ones.
    ns::Value answer;
    int64_t expected;
    // Has no default, because the value is not zero for every row: getLoginType answers 102
    // without a profile.
    int64_t noProfile;
};

// Builds the table anew on each call. The loops run directly over the returned vector, which the
// range-for keeps alive until the loop ends.
std::vector<ProfileNumberRow> profileNumberRows()
{
    using P = KXUserProfileAdapter;
    // Each answer differs from the row's value without a profile, for example 101 against 102 for
    // the login type. A method that failed to reach the profile could therefore not pass the slot
    // test by accident.
    return {
        {"getLoginType", [](P& p) { return int64_t{p.getLoginType()}; }, 45, ns::Value(101), 101, 102},
        {"getSSOEnforceLogoutTimeInSeconds", [](P& p) { return int64_t{p.getSSOEnforceLogoutTimeInSeconds()}; }, 89,
         ns::Value(3600), 3600, 0},
        {"getSSOEnforceLogoutMinutes", [](P& p) { return int64_t{p.getSSOEnforceLogoutMinutes()}; }, 90,
         ns::Value(60), 60, 0},
        {"getTspAccountsCount", [](P& p) { return int64_t{p.getTspAccountsCount()}; }, 115, ns::Value(3u), 3, 0},
        {"trackingFieldsCount", [](P& p) { return int64_t{p.trackingFieldsCount()}; }, 91, ns::Value(2u), 2, 0},
    };
}

// Builds one teleconference account the way slot 116 delivers it. These keys are the core's own;
// the adapter hands the same values on under the kTsp... keys, which the account test checks.
ns::Value tspAccount(const char* index, const char* host, const char* participant, int type, ns::Array numbers)
{
    return ns::Value(ns::Dict{{"index", ns::Value(index)},
                              {"host", ns::Value(host)},
                              {"participant", ns::Value(participant)},
                              {"type", ns::Value(type)},
                              {"numbers", ns::Value(std::move(numbers))}});
}

// Adds the profile adapter and a way to sign out to the shared fixture. Tests call startModule()
// first, then set answers, then call the adapter.
class UserProfileAdapterTest : public AdapterTest {
protected:
    // Looks the shared adapter up on every use, so no reference is held across terminate(). The
    // pointer is dereferenced unchecked: the instance has to exist even while the core is not
    // bound.
    KXUserProfileAdapter& profile() { return *KXPTAppInterfaceAdapter::sharedUserProfileInstance(); }
    // Makes slot 36 of the app interface's base 1 answer false, which leaves the adapter without a
    // profile while the core itself stays bound.
    void signOut() { core().setAnswer(kAppAPI, 1, 36, ns::Value(false)); }
};

// Checks both the converted answer and the slot it came from. The answer alone would not do, since
// a wrong slot can happen to hold the same yes or no.
TEST_F(UserProfileAdapterTest, FlagsFollowTheirSlots)
{
    startModule();
    for (const ProfileFlagRow& row : kProfileFlagRows) {
        SCOPED_TRACE(row.method);
        // Both answers are tried, so a method that returns a constant fails on one of them.
        for (bool answer : {true, false}) {
            core().setAnswer(kProfile, 0, row.slot, ns::Value(answer));
            // Cleared in every round, because the count below has to be exactly one for this
            // single call.
            core().recorder().clear();
            EXPECT_EQ((profile().*row.call)(), answer);
            EXPECT_EQ(callsTo(kProfile, 0, row.slot).size(), 1u);
        }
    }
    for (const ProfileFlagRow& row : kProfileIsOneRows) {
        SCOPED_TRACE(row.method);
        // 2 and -1 would count as true in a plain conversion to bool. Here only 1 may give true,
        // so for 2 the expected value is 2 == 1, which is false.
        for (int answer : {1, 2, 0, -1}) {
            core().setAnswer(kProfile, 0, row.slot, ns::Value(answer));
            core().recorder().clear();
            EXPECT_EQ((profile().*row.call)(), answer == 1) << answer;
            EXPECT_EQ(callsTo(kProfile, 0, row.slot).size(), 1u);
        }
    }
}

// Text rows run twice, with the sample and with an empty answer; number rows run once.
TEST_F(UserProfileAdapterTest, TextsAndNumbersFollowTheirSlots)
{
    startModule();
    for (const ProfileTextRow& row : kProfileTextRows) {
        SCOPED_TRACE(row.method);
        core().setAnswer(kProfile, 0, row.slot, ns::Value(row.answer));
        core().recorder().clear();
        EXPECT_EQ((profile().*row.call)(), row.answer);
        // Asks for at least one call, while flags and numbers need exactly one. A text method may
        // therefore read its slot more than once.
        EXPECT_FALSE(callsTo(kProfile, 0, row.slot).empty());
        // An empty text from the core has to come back empty as well, not replaced by some
        // fallback.
        core().setAnswer(kProfile, 0, row.slot, ns::Value(""));
        EXPECT_EQ((profile().*row.call)(), "");
    }
    for (const ProfileNumberRow& row : profileNumberRows()) {
        SCOPED_TRACE(row.method);
        core().setAnswer(kProfile, 0, row.slot, row.answer);
        core().recorder().clear();
        EXPECT_EQ(row.call(profile()), row.expected);
        EXPECT_EQ(callsTo(kProfile, 0, row.slot).size(), 1u);
    }
}

// Sets no answers, so the values come from the simulated core's own demo account. A change to that
// account has to be followed here.
TEST_F(UserProfileAdapterTest, DemoAccountAnswers)
{
    startModule();
    EXPECT_EQ(profile().getUserName(), "Demo User");
    EXPECT_EQ(profile().getEmail(), simcore::SimCVPTAppAPI::kDemoUserId);
    // 100 also shows that a profile was reached, since without one the login type is 102. The
    // check of isPSTNDisable works the same way: it would be true without a profile.
    EXPECT_EQ(profile().getLoginType(), 100);
    EXPECT_FALSE(profile().isPSTNDisable());
    EXPECT_EQ(profile().getRandomPassWord(), "k3Rt9w");
    EXPECT_EQ(profile().getCredential(), "");
}

// Runs one set of expectations in two situations: core bound but no profile, and core not bound at
// all. Callers must not be able to tell the two apart by the answers.
TEST_F(UserProfileAdapterTest, WithoutProfileEveryMethodAnswersItsCoreAbsentValue)
{
    // Reads the same tables as the slot tests and adds the methods that have no row. The ASSERT
    // inside leaves only this lambda, so the test goes on after it.
    auto expectNoProfileAnswers = [this] {
        for (const ProfileFlagRow& row : kProfileFlagRows)
            EXPECT_EQ((profile().*row.call)(), row.noProfile) << row.method;
        for (const ProfileFlagRow& row : kProfileIsOneRows)
            EXPECT_FALSE((profile().*row.call)()) << row.method;
        for (const ProfileTextRow& row : kProfileTextRows)
            EXPECT_EQ((profile().*row.call)(), "") << row.method;
        for (const ProfileNumberRow& row : profileNumberRows())
            EXPECT_EQ(row.call(profile()), row.noProfile) << row.method;
        EXPECT_EQ(profile().getRandomPassWord(), "");
        EXPECT_EQ(profile().getPublicEventListUrl(), "");
        // No list at all, which differs from the empty list that a signed-in user without accounts
        // gets.
        EXPECT_FALSE(profile().getTspAccounts().has_value());
        EXPECT_FALSE(profile().isTspSite());
        EXPECT_FALSE(profile().moreThanOneTSPAccounts());
        // The content object is filled beforehand to show that it stays untouched when there is no
        // profile. With a profile but an unknown index it is blanked instead; see the tracking
        // field test.
        auto field = ns::make<klTrackingFieldContent>();
        field->setId("kept");
        EXPECT_FALSE(profile().trackingFieldAt(0, field.get()));
        EXPECT_EQ(field->id(), "kept");
        // Callers get an object even without a profile, with empty texts and lists, so they need
        // no null check.
        auto dialin = profile().getAvailableDialinCountry();
        ASSERT_NE(dialin, nullptr);
        EXPECT_EQ(dialin->hashText(), "");
        EXPECT_TRUE(dialin->selectedCountries().empty());
        EXPECT_TRUE(dialin->allCountries().empty());
        // Covers all the calls above at once: the answers must come from the adapter itself,
        // without one call on the profile interface.
        EXPECT_EQ(callsOn(kProfile), 0u);
    };
    {
        SCOPED_TRACE("nobody signed in");
        startModule();
        signOut();
        expectNoProfileAnswers();
    }
    {
        SCOPED_TRACE("core not bound");
        // Unbinds the core. The adapter stays usable and has to give the same answers as before.
        terminate();
        // Drops the calls of the first block. Looking for the profile while signed out goes
        // through the app interface, and those calls would spoil the count at the end.
        core().recorder().clear();
        expectNoProfileAnswers();
        // Only checked in this block: the refresh goes to the app interface, which is still there
        // when nobody is signed in.
        profile().refreshCalendarConfig();
        EXPECT_EQ(callsOn(kAppAPI), 0u);
    }
}

// Follows the account list from slot 116 into the adapter's records, then checks the two questions
// derived from it, isTspSite and moreThanOneTSPAccounts.
TEST_F(UserProfileAdapterTest, TeleconferenceAccountsInCoreOrder)
{
    startModule();
    // The first account has every part filled, the second has every text and its number list
    // empty. One answer thus covers both the mapping of keys and the handling of empty parts.
    core().setAnswer(kProfile, 0, 116,
                     ns::Value(ns::Array{tspAccount("1", "4711", "0815", 2, {"+1 555 0100", "+44 20 7946 0000"}),
                                         tspAccount("", "", "", 0, {})}));
    const auto accounts = profile().getTspAccounts();
    ASSERT_TRUE(accounts.has_value());
    ASSERT_EQ(accounts->size(), 2u);
    const ns::Value& first = accounts->at(0);
    EXPECT_EQ(first[kTspAccountIndexKey], ns::Value("1"));
    // The core's "host" and "participant" entries become the two passcodes. The samples differ
    // (4711 and 0815), so swapping them would show.
    EXPECT_EQ(first[kTspHostPasscodeKey], ns::Value("4711"));
    EXPECT_EQ(first[kTspParticipantPasscodeKey], ns::Value("0815"));
    EXPECT_EQ(first[kTspPasscodeTypeKey], ns::Value(2));
    EXPECT_EQ(first[kTspNumbersKey], ns::Value(ns::Array{"+1 555 0100", "+44 20 7946 0000"}));
    // Empty core texts stay texts, not missing keys.
    const ns::Value& second = accounts->at(1);
    EXPECT_EQ(second[kTspHostPasscodeKey], ns::Value(""));
    EXPECT_EQ(second[kTspNumbersKey], ns::Value(ns::Array{}));
    // Two accounts answer yes to both questions. The single account further down still makes a
    // site but is not more than one, so the limits lie at one and at two.
    EXPECT_TRUE(profile().isTspSite());
    EXPECT_TRUE(profile().moreThanOneTSPAccounts());

    core().setAnswer(kProfile, 0, 116, ns::Value(ns::Array{tspAccount("7", "1", "2", 1, {})}));
    EXPECT_TRUE(profile().isTspSite());
    EXPECT_FALSE(profile().moreThanOneTSPAccounts());
}

// Covers a signed-in user whose account count is zero or below. The result is a list that is
// present but empty.
TEST_F(UserProfileAdapterTest, NoTeleconferenceAccountsGiveAnEmptyList)
{
    startModule();
    struct Case {
        const char* name;
        ns::Value count;
    };
    // The count is read as a signed number: a huge unsigned count is none.
    for (const Case& c : {Case{"zero", ns::Value(0u)}, Case{"negative", ns::Value(0xFFFFFFFFu)}}) {
        SCOPED_TRACE(c.name);
        // Slot 115 holds the count. 0xFFFFFFFF is 4294967295 as an unsigned number but -1 as a
        // signed 32-bit one, so it has to end like zero instead of starting a huge loop.
        core().setAnswer(kProfile, 0, 115, c.count);
        core().recorder().clear();
        const auto accounts = profile().getTspAccounts();
        ASSERT_TRUE(accounts.has_value());
        EXPECT_TRUE(accounts->empty());
        // The count is checked before the accounts are fetched, so the list slot is not called at
        // all.
        EXPECT_TRUE(callsTo(kProfile, 0, 116).empty());
        EXPECT_FALSE(profile().isTspSite());
    }
}

// Checks that the return value and the content object are separate results: the object is written
// even when the answer is no.
TEST_F(UserProfileAdapterTest, TrackingFieldIsFilledWhateverTheCoreAnswers)
{
    startModule();
    // The list holds one record, so index 0 exists and index 5, used below, does not.
    core().setAnswer(kProfile, 0, 92,
                     ns::Value(ns::Array{ns::Value(ns::Dict{{"id", ns::Value("tf1")},
                                                            {"field", ns::Value("Cost centre")},
                                                            {"values", ns::Value("A;B")},
                                                            {"value", ns::Value("B")},
                                                            {"required", ns::Value(true)}})}));
    auto field = ns::make<klTrackingFieldContent>();
    EXPECT_TRUE(profile().trackingFieldAt(0, field.get()));
    EXPECT_EQ(field->id(), "tf1");
    EXPECT_EQ(field->trackingField(), "Cost centre");
    // The names cross over here: the core's "values" (the choices, "A;B") becomes trackingValue,
    // and its "value" (the chosen one, "B") becomes mtValue.
    EXPECT_EQ(field->trackingValue(), "A;B");
    EXPECT_EQ(field->mtValue(), "B");
    EXPECT_TRUE(field->required());
    const auto calls = callsTo(kProfile, 0, 92);
    ASSERT_EQ(calls.size(), 1u);
    // The index reaches the core as an unsigned number, hence 0u in the expected arguments.
    EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(ns::Array{0u}));

    // An index the core does not have: the answer is no and the content is
    // what the core left in the record, empty.
    EXPECT_FALSE(profile().trackingFieldAt(5, field.get()));
    // The same object held "tf1" a moment ago. Finding it empty proves that it was overwritten and
    // not merely left alone.
    EXPECT_EQ(field->id(), "");
    EXPECT_EQ(field->mtValue(), "");
    EXPECT_FALSE(field->required());
    // Without a content object the core's answer still comes back.
    EXPECT_TRUE(profile().trackingFieldAt(0, nullptr));
}

TEST_F(UserProfileAdapterTest, DialinCountriesWithNamesAndSelection)
{
    startModule();
    // Country names depend on the current locale, so it is fixed before the adapter is asked;
    // otherwise the English names below would hang on the machine's settings.
    ns::Locale::setCurrent(ns::Locale("en_US"));
    core().setAnswer(kProfile, 0, 102,
                     ns::Value(ns::Dict{{"hash", ns::Value("h-42")},
                                        {"includeTollfree", ns::Value(true)},
                                        {"selected", ns::Value(ns::Array{"GB", "FR"})},
                                        {"all", ns::Value(ns::Array{"US", "GB", "FR", "ZZ9"})},
                                        {"showIncludeTollfree", ns::Value(false)}}));
    auto content = profile().getAvailableDialinCountry();
    // Reset before the checks, so that a failing ASSERT cannot leave en_US behind for later tests.
    ns::Locale::setCurrent(std::nullopt);
    EXPECT_EQ(content->hashText(), "h-42");
    // The two toll-free settings get opposite values, so mixing them up would fail one of these
    // checks.
    EXPECT_TRUE(content->includeTollfree());
    EXPECT_FALSE(content->enableShowIncludeTollfree());
    EXPECT_EQ(content->selectedCountries(), (std::vector<std::string>{"GB", "FR"}));
    // The selected column is derived, not delivered with the country: GB is true because it also
    // stands in the core's "selected" list, US is false because it does not.
    struct Expected {
        const char* code;
        const char* name;
        bool selected;
    };
    // A code the locale cannot name keeps the code as its name.
    const Expected expected[] = {{"US", "United States", false},
                                 {"GB", "United Kingdom", true},
                                 {"FR", "France", true},
                                 {"ZZ9", "ZZ9", false}};
    // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
    // counter.
    ASSERT_EQ(content->allCountries().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].code);
        const auto& item = content->allCountries()[i];
        EXPECT_EQ(item->countryCode(), expected[i].code);
        EXPECT_EQ(item->countryName(), expected[i].name);
        EXPECT_EQ(item->selected(), expected[i].selected);
    }
}

// The address takes two steps: slot 123 gives the plain address, slot 124 receives it and returns
// the completed one, which is the method's answer.
TEST_F(UserProfileAdapterTest, PublicEventListUrlIsCompletedByTheCore)
{
    startModule();
    core().setAnswer(kProfile, 0, 123, ns::Value("https://events.corvane.example/list"));
    core().setAnswer(kProfile, 0, 124, ns::Value("https://events.corvane.example/list?lang=en"));
    EXPECT_EQ(profile().getPublicEventListUrl(), "https://events.corvane.example/list?lang=en");
    auto calls = callsTo(kProfile, 0, 124);
    ASSERT_EQ(calls.size(), 1u);
    // Shows that the text from slot 123 is handed on unchanged.
    EXPECT_EQ(ns::Value(calls[0].arguments), ns::Value(ns::Array{"https://events.corvane.example/list"}));

    core().setAnswer(kProfile, 0, 123, ns::Value(""));
    // The first half has already called slot 124, so the recording must be emptied before its
    // absence can be checked.
    core().recorder().clear();
    EXPECT_EQ(profile().getPublicEventListUrl(), "");
    // An empty address ends the method early, although slot 124 would still answer with a full
    // one.
    EXPECT_TRUE(callsTo(kProfile, 0, 124).empty());
}

// The method belongs to the profile adapter, but its call goes to the app interface. It therefore
// needs no answer from a profile slot.
TEST_F(UserProfileAdapterTest, CalendarRefreshReachesTheAppInterface)
{
    startModule();
    profile().refreshCalendarConfig();
    EXPECT_EQ(callsTo(kAppAPI, 1, 193).size(), 1u);
}

// The path is joined from three pieces: the user data folder, the signed-in user's id and the
// header folder. Since the id comes from the core, it is checked before it becomes part of a path.
TEST_F(UserProfileAdapterTest, HomeBackgroundPathLiesInTheUsersDataFolder)
{
    startModule();
    const std::string dataFolder(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1));
    // With an empty folder, the expected paths below would start at the root and prove nothing.
    ASSERT_FALSE(dataFolder.empty());
    EXPECT_EQ(profile().homeBackgroundPath(),
              dataFolder + "/demo.user@xmpp.corvane.example/" + kUpcomingMeetingHeaderFolder);
    EXPECT_EQ(callsTo("IKeloMessenger", 0, 24).size(), 1u);

    // A nil messaging value keeps the simulated core's messenger; any other value replaces the
    // answer of the slot that delivers it. An expected empty text means that no path is given.
    struct Case {
        const char* name;
        ns::Value messaging;
        const char* jid;
        std::string expected;
    };
    // The id has to be a single path segment. "a/b" is refused although it would stay below the
    // data folder, and the back slash is refused like the forward one. In the last row the id is
    // valid, so only the missing messenger can explain the empty result.
    const Case cases[] = {
        {"plain id", ns::Value(), "ada.l@xmpp.corvane.example", dataFolder + "/ada.l@xmpp.corvane.example/" +
                                                                    kUpcomingMeetingHeaderFolder},
        // An empty id is skipped, as every empty piece.
        {"empty id", ns::Value(), "", dataFolder + "/" + kUpcomingMeetingHeaderFolder},
        // Identifiers from the core never lead elsewhere.
        {"parent segment", ns::Value(), "..", ""},
        {"current segment", ns::Value(), ".", ""},
        {"climbs out", ns::Value(), "../../etc", ""},
        {"nested", ns::Value(), "a/b", ""},
        {"absolute", ns::Value(), "/etc", ""},
        {"back slash", ns::Value(), "a\\..\\b", ""},
        // A missing step gives nothing.
        {"no messenger", ns::Value(false), "ada", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes back the previous row's answer. The id is no answer but state of the simulated
        // messenger, so each row sets it anew.
        core().clearAnswers();
        if (!c.messaging.isNil())
            core().setAnswer(kAppAPI, 1, 20, c.messaging);
        core().messenger().myself().jid = c.jid;
        EXPECT_EQ(profile().homeBackgroundPath(), c.expected);
    }
    core().clearAnswers();
    // Now the messenger is there, but its slot 24 gives no user. The id is still the valid "ada"
    // from the last row, so the empty path comes from the missing user alone.
    core().setAnswer("IKeloMessenger", 0, 24, ns::Value(false));
    EXPECT_EQ(profile().homeBackgroundPath(), "");
}

} // namespace
} // namespace ptuitest
