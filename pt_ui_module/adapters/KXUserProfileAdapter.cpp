/*
 * Answers questions about the signed-in user by asking the core's user profile at the moment of
 * each call. The one-line methods hand a pointer to a profile operation to one of the small
 * helpers below, which fetch the profile through getUserProfile, run the operation and supply the
 * answer used when there is none. Methods that gather several values, such as getTspAccounts and
 * getAvailableDialinCountry, fetch the profile themselves and copy the core's records into the
 * module's own types. homeBackgroundPath and refreshCalendarConfig go to the application interface
 * instead and need no profile.
 */
#include "adapters/KXUserProfileAdapter.h"

#include "frame/CCVPTUI.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/klTrackingFieldContent.h"

#include "KCommonUI/KLUtil.h"
#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "core/ISCVPTUserProfile.h"
#include "ns/Locale.h"
#include "rnx/A2Rnx.h"
#include "rnx/CFileName.h"

#include <algorithm>
#include <filesystem>

namespace {

// A yes/no operation of the profile; fallback without a profile.
bool profileFlag(bool (ISCVPTUserProfile::*operation)(), bool fallback = false)
{
    // The pointer serves this one call and is not stored, so the next question picks up whatever
    // profile the core has by then.
    ISCVPTUserProfile* profile = KXUserProfileAdapter::getUserProfile();
    // fallback stands in only for a missing profile; a profile that answers false is passed on as
    // false even where fallback is true.
    return profile ? (profile->*operation)() : fallback;
}

// A 32-bit operation of the profile that means yes only as 1.
bool profileFlagIsOne(int32_t (ISCVPTUserProfile::*operation)())
{
    ISCVPTUserProfile* profile = KXUserProfileAdapter::getUserProfile();
    // Only 1 is a yes: 0, 2 and -1 come out false, whereas a plain conversion to bool would turn 2
    // and -1 into true.
    return profile ? (profile->*operation)() == 1 : false;
}

// A text operation of the profile; empty without a profile.
std::string profileText(Rnx::CStringT<char> (ISCVPTUserProfile::*operation)())
{
    ISCVPTUserProfile* profile = KXUserProfileAdapter::getUserProfile();
    // A missing profile and a profile with an empty text look the same to the caller.
    return profile ? KXAppAdapterBase::fromCoreString((profile->*operation)()) : std::string();
}

// Dial-in texts pass through the common library's code-page conversion.
std::string profileDialinText(const Rnx::CStringT<char>& text)
{
    // The converter is a temporary that ends with this statement, so the std::string is built
    // inside it and keeps nothing of the converter's buffer.
    return std::string(Rnx::A2Rnx<0, 65001>(text.c_str()).GetString());
}

// A messaging id names one folder: no separators, no dot segments.
bool isSafeFolderName(const std::string& name)
{
    // Only these two exact names are dot segments. A name such as "a..b" goes on to the next test
    // and passes, since without a separator it is one ordinary name.
    if (name == "." || name == "..")
        return false;
    // The length 3 is needed because the third character is a zero byte; a std::string built from
    // the bare literal would stop there and leave it out of the search. So "a/b" is refused and
    // "a.b" passes. An empty name passes too, and homeBackgroundPath then leaves that segment out.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The country name the current locale gives a code, else the code itself.
std::string profileCountryName(const std::string& code)
{
    return ns::Locale::current().displayNameForCountry(code).value_or(code);
}

} // namespace

KXUserProfileAdapter::KXUserProfileAdapter() = default;

KXUserProfileAdapter::~KXUserProfileAdapter() = default;

ISCVPTUserProfile* KXUserProfileAdapter::getUserProfile()
{
    // There may be no application interface, or an interface without a profile. Both give null, so
    // callers need a single test. Being static, the method also serves the helpers above, which
    // have no adapter object.
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetUserProfile() : nullptr;
}

// --- Identity and sign-in -----------------------------------------------------------------

std::string KXUserProfileAdapter::getUserName() { return profileText(&ISCVPTUserProfile::GetUserName); }
std::string KXUserProfileAdapter::getUserID() { return profileText(&ISCVPTUserProfile::GetUserID); }
std::string KXUserProfileAdapter::getEmail() { return profileText(&ISCVPTUserProfile::GetEmail); }
std::string KXUserProfileAdapter::getPictureLocalPath() { return profileText(&ISCVPTUserProfile::GetPictureLocalPath); }
std::string KXUserProfileAdapter::getPMIVanityURL() { return profileText(&ISCVPTUserProfile::GetPMIVanityURL); }

int32_t KXUserProfileAdapter::getLoginType()
{
    ISCVPTUserProfile* profile = getUserProfile();
    // The answer without a profile is 102 and not 0, so a test for zero does not find out that
    // nobody is signed in.
    return profile ? profile->GetLoginType() : kLoginTypeNoProfile;
}

int32_t KXUserProfileAdapter::getSSOEnforceLogoutTimeInSeconds()
{
    ISCVPTUserProfile* profile = getUserProfile();
    // 0 stands for a missing profile as well as for a 0 from the core; a caller that must tell
    // them apart has to ask getUserProfile.
    return profile ? profile->GetSSOEnforceLogoutTimeInSeconds() : 0;
}

int32_t KXUserProfileAdapter::getSSOEnforceLogoutMinutes()
{
    ISCVPTUserProfile* profile = getUserProfile();
    // Asked of the core separately, not worked out from the seconds above.
    return profile ? profile->GetSSOEnforceLogoutMinutes() : 0;
}

// --- Teleconference accounts and audio types ------------------------------------------------

uint32_t KXUserProfileAdapter::getTspAccountsCount()
{
    ISCVPTUserProfile* profile = getUserProfile();
    return profile ? profile->GetTspAccountsCount() : 0;
}

std::optional<ns::Array> KXUserProfileAdapter::getTspAccounts()
{
    ISCVPTUserProfile* profile = getUserProfile();
    if (!profile)
        return std::nullopt;
    ns::Array accounts;
    const auto count = static_cast<int32_t>(profile->GetTspAccountsCount());
    for (int32_t index = 0; index < count; ++index) {
        // Record and numbers are new for each account, so no value of one account carries over to
        // the next.
        CVTspAccountRecord record;
        profile->GetTspAccountAt(index, record);
        ns::Array numbers;
        for (const auto& number : record.tspNumbers)
            numbers.push_back(ns::Value(fromCoreString(number)));
        // The braces in int64_t{...} make the compiler refuse a field type that could lose its
        // value. numbers can be moved because the next turn starts with a new array. An account
        // without numbers still gets the kTspNumbersKey entry, holding an empty array.
        accounts.push_back(ns::Value(ns::Dict{
            {kTspAccountIndexKey, ns::Value(fromCoreString(record.accountIndex))},
            {kTspHostPasscodeKey, ns::Value(fromCoreString(record.hostPasscode))},
            {kTspParticipantPasscodeKey, ns::Value(fromCoreString(record.participantPasscode))},
            {kTspPasscodeTypeKey, ns::Value(int64_t{record.passcodeType})},
            {kTspNumbersKey, ns::Value(std::move(numbers))},
        }));
    }
    return accounts;
}

bool KXUserProfileAdapter::isTspSite()
{
    const auto accounts = getTspAccounts();
    // A missing profile (nullopt) and a profile without accounts (an empty array) both give false.
    // The answer costs a full copy of the accounts, as it does in moreThanOneTSPAccounts.
    return accounts && !accounts->empty();
}

bool KXUserProfileAdapter::moreThanOneTSPAccounts()
{
    const auto accounts = getTspAccounts();
    return accounts && accounts->size() > 1;
}

std::string KXUserProfileAdapter::getTspServiceProvider() { return profileText(&ISCVPTUserProfile::GetTspServiceProvider); }
bool KXUserProfileAdapter::getTspIsSupportHybirdAudio() { return profileFlag(&ISCVPTUserProfile::GetTspIsSupportHybridAudio); }
// The one flag here that passes true as its fallback, so a missing profile reads as disabled.
bool KXUserProfileAdapter::isPSTNDisable() { return profileFlag(&ISCVPTUserProfile::IsPSTNDisabled, true); }
bool KXUserProfileAdapter::has3rdPartyTele() { return profileFlag(&ISCVPTUserProfile::Has3rdPartyTele); }
std::string KXUserProfileAdapter::get3rdPartyTeleInfo() { return profileText(&ISCVPTUserProfile::Get3rdPartyTeleInfo); }
bool KXUserProfileAdapter::isScheduleAudioBothDisabled() { return profileFlag(&ISCVPTUserProfile::IsScheduleAudioBothDisabled); }
// This and the three other default-audio questions below are separate calls to the core; nothing
// here checks that just one of them is true.
bool KXUserProfileAdapter::alwaysUseVoIPAsDefaultAudio() { return profileFlag(&ISCVPTUserProfile::AlwaysUseVoIPAsDefaultAudio); }
bool KXUserProfileAdapter::alwaysUse3rdPartyAsDefaultAudio()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysUse3rdPartyAsDefaultAudio);
}
bool KXUserProfileAdapter::alwaysUseTelephonyAsDefaultAudio()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysUseTelephonyAsDefaultAudio);
}
bool KXUserProfileAdapter::alwaysUseBothAsDefaultAudio() { return profileFlag(&ISCVPTUserProfile::AlwaysUseBothAsDefaultAudio); }

// --- Meeting defaults -------------------------------------------------------------------------

bool KXUserProfileAdapter::alwaysPreFillRandomPassWord() { return profileFlag(&ISCVPTUserProfile::AlwaysPreFillRandomPassword); }
// The "off" and "on" questions are separate operations of the core, not computed as opposites.
// Without a profile both answer false, so a false here does not by itself mean that the host's
// video starts on.
bool KXUserProfileAdapter::alwaysTurnOffHostVideoByDefault()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysTurnOffHostVideoByDefault);
}
bool KXUserProfileAdapter::alwaysTurnOffAttendeeVideoByDefault()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysTurnOffAttendeeVideoByDefault);
}
bool KXUserProfileAdapter::alwaysTurnOnHostVideoByDefault()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysTurnOnHostVideoByDefault);
}
bool KXUserProfileAdapter::alwaysTurnOnAttendeeVideoByDefault()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysTurnOnAttendeeVideoByDefault);
}
bool KXUserProfileAdapter::alwaysEnableJoinBeforeHostByDefault()
{
    return profileFlag(&ISCVPTUserProfile::AlwaysEnableJoinBeforeHostByDefault);
}
bool KXUserProfileAdapter::isVideoVBEnable() { return profileFlag(&ISCVPTUserProfile::IsVideoVBEnabled); }
bool KXUserProfileAdapter::isSupportFeatureRequirePassword()
{
    return profileFlag(&ISCVPTUserProfile::IsSupportFeatureRequirePassword);
}
bool KXUserProfileAdapter::isEnableRequirePassword() { return profileFlag(&ISCVPTUserProfile::IsEnableRequirePassword); }
bool KXUserProfileAdapter::isEnablePMIRequirePassword() { return profileFlag(&ISCVPTUserProfile::IsEnablePMIRequirePassword); }
bool KXUserProfileAdapter::isDefaultEnableMuteUponEntry() { return profileFlag(&ISCVPTUserProfile::IsDefaultEnableMuteUponEntry); }
bool KXUserProfileAdapter::enableAutoRecordingByDefault() { return profileFlag(&ISCVPTUserProfile::EnableAutoRecordingByDefault); }
bool KXUserProfileAdapter::enableCloudRecordingByDefault()
{
    return profileFlag(&ISCVPTUserProfile::EnableCloudRecordingByDefault);
}
bool KXUserProfileAdapter::isEnableLocalRecording() { return profileFlag(&ISCVPTUserProfile::IsEnableLocalRecording); }
bool KXUserProfileAdapter::isEnableCloudRecording() { return profileFlag(&ISCVPTUserProfile::IsEnableCloudRecording); }
bool KXUserProfileAdapter::isEnableForcePMIJBHWithPassword()
{
    return profileFlag(&ISCVPTUserProfile::IsEnableForcePMIJBHWithPassword);
}
bool KXUserProfileAdapter::enforceJoinLoginSpecifiedDomainsDefaultOn()
{
    return profileFlag(&ISCVPTUserProfile::EnforceJoinLoginSpecifiedDomainsDefaultOn);
}
bool KXUserProfileAdapter::isEnableAddMeetingToPublicCalendarEvent()
{
    return profileFlag(&ISCVPTUserProfile::IsEnableAddMeetingToPublicCalendarEvent);
}
bool KXUserProfileAdapter::enableListMeetingInPublicEventListByDefault()
{
    return profileFlag(&ISCVPTUserProfile::EnableListMeetingInPublicEventListByDefault);
}
bool KXUserProfileAdapter::isEnableAudioWatermark() { return profileFlag(&ISCVPTUserProfile::IsEnableAudioWatermark); }
bool KXUserProfileAdapter::isDefaultScheduleUsePMI() { return profileFlag(&ISCVPTUserProfile::IsDefaultScheduleUsePMI); }
bool KXUserProfileAdapter::isEnableLanguageInterpretation()
{
    return profileFlag(&ISCVPTUserProfile::IsEnableLanguageInterpretation);
}

// --- Settings locked by the account ------------------------------------------------------------

bool KXUserProfileAdapter::isLockScheduleRequirePassword()
{
    // Without a profile this group answers false, that is, not locked. A caller that must block
    // editing while nobody is signed in needs a test of its own.
    return profileFlag(&ISCVPTUserProfile::IsLockScheduleRequirePassword);
}
bool KXUserProfileAdapter::isLockPMIRequirePassword() { return profileFlag(&ISCVPTUserProfile::IsLockPMIRequirePassword); }
bool KXUserProfileAdapter::isLockAddMeetingToPublicCalendarEvent()
{
    return profileFlag(&ISCVPTUserProfile::IsLockAddMeetingToPublicCalendarEvent);
}
bool KXUserProfileAdapter::isLockAudioWatermark() { return profileFlag(&ISCVPTUserProfile::IsLockAudioWatermark); }
bool KXUserProfileAdapter::isLockHostVideo() { return profileFlag(&ISCVPTUserProfile::IsLockHostVideo); }
bool KXUserProfileAdapter::isLockParticipants() { return profileFlag(&ISCVPTUserProfile::IsLockParticipants); }
bool KXUserProfileAdapter::isLockAudioType() { return profileFlag(&ISCVPTUserProfile::IsLockAudioType); }
bool KXUserProfileAdapter::isLockJoinBeforeHost() { return profileFlag(&ISCVPTUserProfile::IsLockJoinBeforeHost); }
bool KXUserProfileAdapter::isLockMuteUponEntry() { return profileFlag(&ISCVPTUserProfile::IsLockMuteUponEntry); }
bool KXUserProfileAdapter::isLockOnlySignedinUserCanJoin()
{
    return profileFlag(&ISCVPTUserProfile::IsLockOnlySignedinUserCanJoin);
}
bool KXUserProfileAdapter::isLockSignedinDomains() { return profileFlag(&ISCVPTUserProfile::IsLockSignedinDomains); }
bool KXUserProfileAdapter::isLockAutomaticRecording() { return profileFlag(&ISCVPTUserProfile::IsLockAutomaticRecording); }
bool KXUserProfileAdapter::isLockLanguageInterpretation()
{
    return profileFlag(&ISCVPTUserProfile::IsLockLanguageInterpretation);
}

// --- Other values ----------------------------------------------------------------------------------

std::string KXUserProfileAdapter::getRandomPassWord()
{
    ISCVPTUserProfile* profile = getUserProfile();
    if (!profile)
        return std::string();
    // The core writes into a string passed by reference, so profileText, which expects a returned
    // string, does not fit. Each call asks the core anew; a caller that needs the same password
    // twice must keep the first answer.
    Rnx::CStringT<char> password;
    profile->GenerateRandomPassword(password);
    return fromCoreString(password);
}

std::string KXUserProfileAdapter::getRestrictJoinUserDomains()
{
    return profileText(&ISCVPTUserProfile::GetRestrictJoinUserDomains);
}
std::string KXUserProfileAdapter::getDefaultMeetingTopic() { return profileText(&ISCVPTUserProfile::GetDefaultMeetingTopic); }
bool KXUserProfileAdapter::getDefaultEnableClientMeetingReminder()
{
    // The core returns a 32-bit number here, which profileFlag would not accept.
    return profileFlagIsOne(&ISCVPTUserProfile::GetDefaultEnableClientMeetingReminder);
}
std::string KXUserProfileAdapter::getSupportInterpretationLanguages()
{
    return profileText(&ISCVPTUserProfile::GetSupportInterpretationLanguages);
}

std::string KXUserProfileAdapter::getPublicEventListUrl()
{
    ISCVPTUserProfile* profile = getUserProfile();
    if (!profile)
        return std::string();
    Rnx::CStringT<char> url = profile->GetPublicEventListUrl();
    // An empty address skips the rewrite, so "no list" stays an empty text whatever the rewrite
    // would do to it.
    if (url.empty())
        return std::string();
    // Changes url in place, so the caller's copy must be taken after this call.
    profile->RewritePublicEventListUrl(url);
    return fromCoreString(url);
}

uint32_t KXUserProfileAdapter::trackingFieldsCount()
{
    ISCVPTUserProfile* profile = getUserProfile();
    return profile ? profile->GetTrackingFieldsCount() : 0;
}

bool KXUserProfileAdapter::trackingFieldAt(uint32_t index, klTrackingFieldContent* info)
{
    ISCVPTUserProfile* profile = getUserProfile();
    if (!profile)
        return false;
    CVTrackingFieldRecord record;
    // The record goes into info whatever found says, so after a false the caller's object holds
    // the record's contents and not its own earlier values. Without a profile the return above
    // leaves info untouched.
    const bool found = profile->GetTrackingFieldAt(index, record);
    if (info) {
        info->setId(fromCoreString(record.id));
        info->setTrackingField(fromCoreString(record.fieldName));
        info->setTrackingValue(fromCoreString(record.allowedValues));
        info->setMtValue(fromCoreString(record.value));
        info->setRequired(record.required);
    }
    return found;
}

ns::Ref<KLAvailableDialinCountryContent> KXUserProfileAdapter::getAvailableDialinCountry()
{
    // Made before the profile test, so that both returns hand back an object.
    auto content = ns::make<KLAvailableDialinCountryContent>();
    ISCVPTUserProfile* profile = getUserProfile();
    if (!profile)
        return content;
    const CVDialinCountryRecord record = profile->GetAvailableDialinCountry();
    content->setHash(profileDialinText(record.hash));
    content->setIncludeTollfree(record.includeTollfree);
    content->setEnableShowIncludeTollfree(record.showIncludeTollfree);
    // The selected codes must be in place before the loop over allCountries, which looks each
    // country up in them.
    for (const auto& code : record.selectedCountries)
        content->selectedCountries().push_back(profileDialinText(code));
    const std::vector<std::string>& selected = content->selectedCountries();
    for (const auto& coreCode : record.allCountries) {
        const std::string code = profileDialinText(coreCode);
        auto item = ns::make<KLCountryListItemInfo>();
        item->setCountryCode(code);
        item->setCountryName(profileCountryName(code));
        // An exact match on the converted codes. With US and DE selected and the countries US, FR
        // and DE, the items come out selected, not selected, selected. A selected code that is
        // missing from allCountries gets no item.
        item->setSelected(std::find(selected.begin(), selected.end(), code) != selected.end());
        content->allCountries().push_back(std::move(item));
    }
    return content;
}

std::string KXUserProfileAdapter::homeBackgroundPath()
{
    ICVPTAppAPI* app = getptAppAPI();
    IKeloMessenger* messenger = app ? app->GetMessenger() : nullptr;
    // Each step runs only if the one before gave an object, so the single test of myself covers
    // application, messenger and user.
    IKeloBuddy* myself = messenger ? messenger->GetMyself() : nullptr;
    if (!myself)
        return std::string();
    // The id comes from the core: it may name one folder and nothing more.
    const std::string messagingId = fromCoreString(myself->GetJid());
    // Tested before joining, because a separator in the id would add folders and ".." would climb
    // out of the data folder.
    if (!isSafeFolderName(messagingId))
        return std::string();
    const std::string dataFolder = fromCoreString(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1));
    if (dataFolder.empty())
        return std::string();
    std::string path = dataFolder;
    // An empty id adds no segment, which avoids a doubled slash: /data with abc gives
    // /data/abc/UpcomingMeetingHeader, and /data with an empty id gives
    // /data/UpcomingMeetingHeader.
    if (!messagingId.empty())
        path += "/" + messagingId;
    path += "/";
    path += kUpcomingMeetingHeaderFolder;
    // Belt and braces: the joined path must still lie inside the data folder.
    const std::filesystem::path base = std::filesystem::path(dataFolder).lexically_normal();
    // Works on the text alone: the disk is not read and the folder need not exist.
    // /data/abc/UpcomingMeetingHeader relative to /data is abc/UpcomingMeetingHeader and is
    // accepted; /data/../x would give ../x and be refused.
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal().lexically_relative(base);
    // The relative path is empty when one path cannot be expressed from the other, as with an
    // absolute and a relative one. That is tested first, since begin() of an empty path must not
    // be dereferenced.
    if (relative.empty() || *relative.begin() == "..")
        return std::string();
    // Returned as joined; the normalised form served the test only.
    return path;
}

// --- Calendars and contacts --------------------------------------------------------------------------

bool KXUserProfileAdapter::keloappCanAccessGoogleCalendar()
{
    // The core answers the calendar questions with 32-bit numbers and the contacts questions below
    // with bool, hence the different helpers. A mix-up does not compile, because the return type
    // is part of the member pointer's type.
    return profileFlagIsOne(&ISCVPTUserProfile::CanAccessGoogleCalendar);
}
bool KXUserProfileAdapter::keloappCanAccessOutlookCalendar()
{
    return profileFlagIsOne(&ISCVPTUserProfile::CanAccessOutlookCalendar);
}

std::string KXUserProfileAdapter::googleCalendarEmail()
{
    const std::string email = profileText(&ISCVPTUserProfile::GetGoogleCalendarEmail);
    return email.empty() ? kNSEmptyString : email;
}

std::string KXUserProfileAdapter::outlookCalendarEmail()
{
    const std::string email = profileText(&ISCVPTUserProfile::GetOutlookCalendarEmail);
    return email.empty() ? kNSEmptyString : email;
}

bool KXUserProfileAdapter::isEnableKeloCalendar() { return profileFlagIsOne(&ISCVPTUserProfile::IsEnableKeloCalendar); }
std::string KXUserProfileAdapter::getCalendarUrl() { return profileText(&ISCVPTUserProfile::GetCalendarUrl); }

void KXUserProfileAdapter::refreshCalendarConfig()
{
    // Asks the application and not the profile, so the request goes out even while there is no
    // profile. Without the application it is dropped and the caller is not told.
    ICVPTAppAPI* app = getptAppAPI();
    if (app)
        app->RefreshCalendarConfig();
}

bool KXUserProfileAdapter::canAccessGoogleContacts() { return profileFlag(&ISCVPTUserProfile::CanAccessGoogleContacts); }
bool KXUserProfileAdapter::canAccessOutlookExchangeContacts()
{
    return profileFlag(&ISCVPTUserProfile::CanAccessOutlookExchangeContacts);
}
