#pragma once
// KXUserProfileAdapter: every question about the signed-in user's account
// that the core keeps in its user profile: identity, how the user signed
// in, teleconference accounts and audio types, meeting defaults and the
// settings the account's administrator locked, calendars and contacts,
// tracking fields, dial-in countries and interpretation. It changes nothing
// in the profile except asking for a calendar refresh.
//
// Created once by KXPTAppInterfaceAdapter and held for the process's life.
// Keeps no state: the profile is fetched anew for every call, and while
// nobody is signed in (or the core is not bound) every method answers its
// core-absent value: false, 0 or an empty text unless noted. Main thread
// only.

#include "adapters/KXAppAdapterBase.h"

#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class ISCVPTUserProfile;
class KLAvailableDialinCountryContent;
class klTrackingFieldContent;

// Keys of one teleconference account in getTspAccounts().
inline constexpr const char kTspAccountIndexKey[] = "tspAccountIndex";
inline constexpr const char kTspHostPasscodeKey[] = "hostPasscode";
inline constexpr const char kTspParticipantPasscodeKey[] = "participantPasscode";
inline constexpr const char kTspPasscodeTypeKey[] = "passcodeType";
inline constexpr const char kTspNumbersKey[] = "tspNumbers";

// The folder, inside the user's messaging folder, of the home page's
// upcoming-meeting header images.
inline constexpr const char kUpcomingMeetingHeaderFolder[] = "UpcomingMeetingHeader";

class KXUserProfileAdapter : public KXAppAdapterBase {
public:
    KXUserProfileAdapter();
    ~KXUserProfileAdapter() override;

    // What getLoginType answers without a profile.
    static constexpr int32_t kLoginTypeNoProfile = 102;

    // The core's profile of the signed-in user; null when none.
    static ISCVPTUserProfile* getUserProfile();

    // --- Identity and sign-in -----------------------------------------------------------
    std::string getUserName();
    std::string getUserID();
    std::string getEmail();
    std::string getPictureLocalPath();
    std::string getPMIVanityURL();
    // The core's login types; kLoginTypeNoProfile without a profile.
    int32_t getLoginType();
    int32_t getSSOEnforceLogoutTimeInSeconds();
    int32_t getSSOEnforceLogoutMinutes();
    // The profile keeps no credential: always empty, and setting does nothing.
    std::string getCredential() { return std::string(); }
    void setCredential(const std::string& /*credential*/) {}

    // --- Teleconference accounts and audio types --------------------------------------------
    uint32_t getTspAccountsCount();
    // One dictionary per account (the kTsp...Key keys), in the core's order;
    // nullopt without a profile, empty when the account has none.
    std::optional<ns::Array> getTspAccounts();
    bool isTspSite();
    bool moreThanOneTSPAccounts();
    std::string getTspServiceProvider();
    bool getTspIsSupportHybirdAudio();
    // True without a profile: telephone audio is offered only when a profile
    // allows it.
    bool isPSTNDisable();
    bool has3rdPartyTele();
    std::string get3rdPartyTeleInfo();
    bool isScheduleAudioBothDisabled();
    bool alwaysUseVoIPAsDefaultAudio();
    bool alwaysUse3rdPartyAsDefaultAudio();
    bool alwaysUseTelephonyAsDefaultAudio();
    bool alwaysUseBothAsDefaultAudio();

    // --- Meeting defaults ---------------------------------------------------------------------
    bool alwaysPreFillRandomPassWord();
    bool alwaysTurnOffHostVideoByDefault();
    bool alwaysTurnOffAttendeeVideoByDefault();
    bool alwaysTurnOnHostVideoByDefault();
    bool alwaysTurnOnAttendeeVideoByDefault();
    bool alwaysEnableJoinBeforeHostByDefault();
    bool isVideoVBEnable();
    bool isSupportFeatureRequirePassword();
    bool isEnableRequirePassword();
    bool isEnablePMIRequirePassword();
    bool isDefaultEnableMuteUponEntry();
    bool enableAutoRecordingByDefault();
    bool enableCloudRecordingByDefault();
    bool isEnableLocalRecording();
    bool isEnableCloudRecording();
    bool isEnableForcePMIJBHWithPassword();
    bool enforceJoinLoginSpecifiedDomainsDefaultOn();
    bool isEnableAddMeetingToPublicCalendarEvent();
    bool enableListMeetingInPublicEventListByDefault();
    bool isEnableAudioWatermark();
    bool isDefaultScheduleUsePMI();
    bool isEnableLanguageInterpretation();

    // --- Settings locked by the account --------------------------------------------------------
    bool isLockScheduleRequirePassword();
    bool isLockPMIRequirePassword();
    bool isLockAddMeetingToPublicCalendarEvent();
    bool isLockAudioWatermark();
    bool isLockHostVideo();
    bool isLockParticipants();
    bool isLockAudioType();
    bool isLockJoinBeforeHost();
    bool isLockMuteUponEntry();
    bool isLockOnlySignedinUserCanJoin();
    bool isLockSignedinDomains();
    bool isLockAutomaticRecording();
    bool isLockLanguageInterpretation();

    // --- Other values ------------------------------------------------------------------------------
    // A new meeting password that meets the account's rules.
    std::string getRandomPassWord();
    std::string getRestrictJoinUserDomains();
    std::string getDefaultMeetingTopic();
    bool getDefaultEnableClientMeetingReminder();
    std::string getSupportInterpretationLanguages();
    // The public event list's address as the core completes it.
    std::string getPublicEventListUrl();
    uint32_t trackingFieldsCount();
    // Fills info (when not null) with the tracking field at index, whatever
    // the core answers, and returns that answer.
    bool trackingFieldAt(uint32_t index, klTrackingFieldContent* info);
    // Never null: an empty content without a profile.
    ns::Ref<KLAvailableDialinCountryContent> getAvailableDialinCountry();
    // The folder of the home page's header images inside the user's data
    // folder; empty when the messenger or the user is missing, or when the
    // user's messaging id could lead outside that folder.
    std::string homeBackgroundPath();

    // --- Calendars and contacts ---------------------------------------------------------------------
    bool keloappCanAccessGoogleCalendar();
    bool keloappCanAccessOutlookCalendar();
    // Empty (never null) when none.
    std::string googleCalendarEmail();
    std::string outlookCalendarEmail();
    bool isEnableKeloCalendar();
    std::string getCalendarUrl();
    // Asks the core to fetch the calendar configuration again.
    void refreshCalendarConfig();
    bool canAccessGoogleContacts();
    bool canAccessOutlookExchangeContacts();

    // --- The partner application -------------------------------------------------------------------
    // The partner directory number of the signed-in account: the number the
    // partner's own sign-in was started for (the core keeps none of its
    // own); empty when none was.
    const std::string& getLyceonPhoneNumber() const { return lyceonPhoneNumber_; }
    void setLyceonPhoneNumber(std::string number) { lyceonPhoneNumber_ = std::move(number); }

private:
    std::string lyceonPhoneNumber_;
};
