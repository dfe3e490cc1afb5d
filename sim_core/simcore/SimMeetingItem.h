#pragma once
// SimMeetingItem: a meeting item of the simulated core, with the fields the
// modules read set directly by tests and events. Every item alive is known
// (isAlive), so the core can tell whether a module released an item it
// handed over, and release it itself otherwise. Main thread only.
//
// SimMeetingHelper: the simulated meeting helper; it clones and releases
// items and records both calls.
//
// SimUserProfile: the simulated user profile; it answers from the core's
// answer table ("ISCVPTUserProfile", base 0).

#include "core/ICVMeetingItem.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/ISCVPTUserProfile.h"

#include "core/AppAdapterRecords.h"

#include <cstdint>
#include <string>

namespace simcore {

class SimCore;

class SimMeetingItem final : public ICVMeetingItem {
public:
    SimMeetingItem();
    SimMeetingItem(const SimMeetingItem& other);
    SimMeetingItem& operator=(const SimMeetingItem&) = delete;
    ~SimMeetingItem() override;

    static bool isAlive(const ICVMeetingItem* item);
    static size_t aliveCount();

    int64_t GetMeetingNumber() override { return meetingNumber; }
    int64_t GetOriginalMeetingNumber() override { return originalMeetingNumber; }
    Rnx::CStringT<char> GetMeetingHostID() override { return hostID; }
    int IsPersonalMeetingID() override { return personalMeetingID ? 1 : 0; }
    void SetMeetingNumber(int64_t number) override { meetingNumber = number; }
    void SetPassword(const Rnx::CStringT<char>& text) override { password = text; }
    void SetUserName(const Rnx::CStringT<char>& text) override { userName = text; }

    int64_t meetingNumber = 0;
    int64_t originalMeetingNumber = 0;
    std::string hostID;
    bool personalMeetingID = false;
    std::string userName;
    std::string password;
};

class SimMeetingHelper final : public ICVPTMeetingHelper {
public:
    static constexpr const char* kInterface = "ICVPTMeetingHelper";

    explicit SimMeetingHelper(SimCore& core) : core_(core) {}
    ~SimMeetingHelper() = default;

    // Slot 8: a new empty item, unless the answer for slot 8 is false.
    ICVMeetingItem* CreateMeetingItem(int32_t reserved1, int32_t reserved2) override;
    // Slot 9: deletes the item.
    void DestroyMeetingItem(ICVMeetingItem* pItem) override;
    // Slot 74: a copy of a simulated item; null for null or for an item the
    // simulated core did not make.
    ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) override;
    // Slots 37, 38: the always-use-PMI choice, kept as set (off at first);
    // an answer set for slot 37 overrides it.
    int ShouldAlwaysUsePMI() override;
    void EnableAlwaysUsePMI(int32_t enable) override;
    // Slots 56 and 12: recorded with the topic, and in order.
    void SetDefaultMeetingTopic(const Rnx::CStringT<char>& topic) override;
    void CommitDefaultMeetingTopic() override;

private:
    SimCore& core_;
    int32_t alwaysUsePMI_ = 0;
};

// The simulated profile's plain answers: (operation, slot, the demo
// account's value). Records are answered as SimUserProfile says.
#define SIM_USER_PROFILE_FLAGS(X)                                                                           \
    X(CanAccessGoogleContacts, 28, false) X(CanAccessOutlookExchangeContacts, 29, false)                     \
    X(IsPSTNDisabled, 53, false) X(Has3rdPartyTele, 55, false) X(IsScheduleAudioBothDisabled, 56, false)       \
    X(AlwaysUseVoIPAsDefaultAudio, 57, false) X(IsVideoVBEnabled, 64, true)                                    \
    X(AlwaysUse3rdPartyAsDefaultAudio, 69, false) X(AlwaysPreFillRandomPassword, 70, true)                     \
    X(AlwaysUseTelephonyAsDefaultAudio, 71, false) X(AlwaysTurnOffHostVideoByDefault, 72, false)               \
    X(AlwaysTurnOffAttendeeVideoByDefault, 73, false) X(AlwaysUseBothAsDefaultAudio, 75, true)                 \
    X(AlwaysTurnOnHostVideoByDefault, 76, true) X(AlwaysTurnOnAttendeeVideoByDefault, 77, true)                \
    X(AlwaysEnableJoinBeforeHostByDefault, 78, false) X(IsEnableLocalRecording, 94, true)                      \
    X(IsEnableCloudRecording, 95, true) X(EnableAutoRecordingByDefault, 96, false)                             \
    X(EnableCloudRecordingByDefault, 97, false) X(IsEnableForcePMIJBHWithPassword, 99, false)                  \
    X(EnforceJoinLoginSpecifiedDomainsDefaultOn, 100, false) X(GetTspIsSupportHybridAudio, 118, false)         \
    X(IsEnableAddMeetingToPublicCalendarEvent, 121, false) X(EnableListMeetingInPublicEventListByDefault, 122, false) \
    X(IsSupportFeatureRequirePassword, 125, true) X(IsEnableRequirePassword, 126, true)                        \
    X(IsEnablePMIRequirePassword, 127, true) X(IsLockScheduleRequirePassword, 128, false)                      \
    X(IsLockPMIRequirePassword, 129, false) X(IsEnableAudioWatermark, 130, false)                              \
    X(IsLockAddMeetingToPublicCalendarEvent, 131, false) X(IsLockAudioWatermark, 132, false)                   \
    X(IsDefaultScheduleUsePMI, 133, false) X(IsLockHostVideo, 136, false) X(IsLockParticipants, 137, false)    \
    X(IsLockAudioType, 138, false) X(IsLockJoinBeforeHost, 139, false) X(IsDefaultEnableMuteUponEntry, 140, false) \
    X(IsLockMuteUponEntry, 141, false) X(IsLockOnlySignedinUserCanJoin, 142, false)                            \
    X(IsLockSignedinDomains, 143, false) X(IsLockAutomaticRecording, 145, false)                               \
    X(IsEnableLanguageInterpretation, 153, false) X(IsLockLanguageInterpretation, 154, false)                  \
    X(CanSendFeedback, 54, true)
#define SIM_USER_PROFILE_NUMBERS(X)                                                                         \
    X(CanAccessGoogleCalendar, 6, 0) X(CanAccessOutlookCalendar, 9, 0) X(GetLoginType, 45, 100)                \
    X(GetSSOEnforceLogoutTimeInSeconds, 89, 0) X(GetSSOEnforceLogoutMinutes, 90, 0)                            \
    X(IsEnableKeloCalendar, 106, 0) X(GetDefaultEnableClientMeetingReminder, 110, 1)
#define SIM_USER_PROFILE_TEXTS(X)                                                                           \
    X(GetOutlookCalendarEmail, 3, "") X(GetGoogleCalendarEmail, 23, "") X(GetUserName, 34, "Demo User")        \
    X(GetEmail, 40, "demo.user@corvane.example") X(GetPictureLocalPath, 43, "")                               \
    X(GetPMIVanityURL, 66, "https://corvane.example/my/demo.user") X(Get3rdPartyTeleInfo, 67, "")            \
    X(GetRestrictJoinUserDomains, 88, "") X(GetCalendarUrl, 107, "")                                          \
    X(GetDefaultMeetingTopic, 111, "Demo User's Meeting") X(GetTspServiceProvider, 117, "")                   \
    X(GetPublicEventListUrl, 123, "") X(GetSupportInterpretationLanguages, 155, "")                           \
    X(GetKeloPresenceAddress, 0, "presence.corvane.example") X(GetKeloPresenceToken, 1, "")                    \
    X(GetKeloPresencePassword, 2, "") X(GetBigPictureUrl, 41, "") X(GetSmallPictureUrl, 42, "")              \
    X(GetSnsID, 44, "") X(GetFirstName, 46, "Demo") X(GetLastName, 47, "User")                                \
    X(GetRoomName, 48, "Demo User's Personal Meeting Room")
#define SIM_USER_PROFILE_WIDE_NUMBERS(X)                                                                    \
    X(GetRoomMeetingID, 49, 5550001234) X(GetUserOptions, 59, 0) X(GetSupportFeatureOptions, 103, 0)

class SimUserProfile final : public ISCVPTUserProfile {
public:
    static constexpr const char* kInterface = "ISCVPTUserProfile";

    explicit SimUserProfile(SimCore& core) : core_(core) {}
    ~SimUserProfile() = default;

    // Slot 37: the answer set for slot 37, else the empty text.
    Rnx::CStringT<char> GetUserID() override;
    // Slot 60: default 0 (every meeting feature allowed).
    uint32_t GetMeetingFeatureBits() override;
    // Slot 79: default 0.
    int IsAlwaysUsePMIEnabledOnWeb() override;

    static constexpr const char* kDemoUserName = "Demo User";

#define SIM_USER_PROFILE_DECLARE_FLAG(name, slot, demo) bool name() override;
#define SIM_USER_PROFILE_DECLARE_NUMBER(name, slot, demo) int32_t name() override;
#define SIM_USER_PROFILE_DECLARE_TEXT(name, slot, demo) Rnx::CStringT<char> name() override;
#define SIM_USER_PROFILE_DECLARE_WIDE(name, slot, demo) int64_t name() override;
    SIM_USER_PROFILE_FLAGS(SIM_USER_PROFILE_DECLARE_FLAG)
    SIM_USER_PROFILE_NUMBERS(SIM_USER_PROFILE_DECLARE_NUMBER)
    SIM_USER_PROFILE_TEXTS(SIM_USER_PROFILE_DECLARE_TEXT)
    SIM_USER_PROFILE_WIDE_NUMBERS(SIM_USER_PROFILE_DECLARE_WIDE)
#undef SIM_USER_PROFILE_DECLARE_WIDE
#undef SIM_USER_PROFILE_DECLARE_FLAG
#undef SIM_USER_PROFILE_DECLARE_NUMBER
#undef SIM_USER_PROFILE_DECLARE_TEXT

    // Slot 74: the answer, else a fixed demo password.
    void GenerateRandomPassword(Rnx::CStringT<char>& password) override;
    // Slots 91 and 92: the answer for slot 92 is an array of {"id", "field",
    // "values", "value", "required"} dictionaries (none by default); slot 91
    // answers its size unless set.
    uint32_t GetTrackingFieldsCount() override;
    bool GetTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field) override;
    // Slot 102: the answer is a dictionary {"hash", "includeTollfree",
    // "selected", "all", "showIncludeTollfree"}; by default the demo
    // account dials in from the United States.
    const CVDialinCountryRecord& GetAvailableDialinCountry() override;
    // Slots 115 and 116: the answer for slot 116 is an array of {"index",
    // "host", "participant", "type", "numbers"} dictionaries (none by
    // default); slot 115 answers its size unless set.
    uint32_t GetTspAccountsCount() override;
    bool GetTspAccountAt(int32_t index, CVTspAccountRecord& account) override;
    // Slots 51 and 52: the answers, whatever the kind (recorded).
    Rnx::CStringT<char> GetAccountName(int32_t kind) override;
    Rnx::CStringT<char> GetAccountLocalPicPath(int32_t kind) override;
    // Slot 93: the answer, else empty.
    void GetProto(Rnx::CStringT<char>& proto) override;
    // Slot 124: replaces the address with the answer when one is set.
    void RewritePublicEventListUrl(Rnx::CStringT<char>& url) override;

private:
    SimCore& core_;
    CVDialinCountryRecord dialinCountry_;
};

} // namespace simcore
