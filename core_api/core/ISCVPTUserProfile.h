#pragma once
// ISCVPTUserProfile: the signed-in user's account as the core keeps it,
// handed out by operation 36 of the app interface's first base (null when
// nobody is signed in). Texts are returned by value; records are filled
// through references (AppAdapterRecords.h). One slot per line: a slot gets
// its name and signature where its reserved line stood.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

struct CVDialinCountryRecord;
struct CVTrackingFieldRecord;
struct CVTspAccountRecord;

class ISCVPTUserProfile {
public:
    // Slot 0: the presence service address.
    virtual Rnx::CStringT<char> GetKeloPresenceAddress() = 0;
    // Slot 1: the presence token (a secret: never logged).
    virtual Rnx::CStringT<char> GetKeloPresenceToken() = 0;
    // Slot 2: the presence password (a secret: never logged).
    virtual Rnx::CStringT<char> GetKeloPresencePassword() = 0;
    // Slot 3: the e-mail of the linked Outlook calendar.
    virtual Rnx::CStringT<char> GetOutlookCalendarEmail() = 0;
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    // Slot 6: 1 when the client may read the Google calendar.
    virtual int32_t CanAccessGoogleCalendar() = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    // Slot 9: 1 when the client may read the Outlook calendar.
    virtual int32_t CanAccessOutlookCalendar() = 0;
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    // Slot 23: the e-mail of the linked Google calendar.
    virtual Rnx::CStringT<char> GetGoogleCalendarEmail() = 0;
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    // Slot 28: whether the client may read the Google contacts.
    virtual bool CanAccessGoogleContacts() = 0;
    // Slot 29: whether the client may read the Exchange contacts.
    virtual bool CanAccessOutlookExchangeContacts() = 0;
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    // Slot 34: the user's display name.
    virtual Rnx::CStringT<char> GetUserName() = 0;
    CV_RESERVED_SLOT(35)
    CV_RESERVED_SLOT(36)
    // Slot 37: the user's id.
    virtual Rnx::CStringT<char> GetUserID() = 0;
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    // Slot 40: the user's e-mail.
    virtual Rnx::CStringT<char> GetEmail() = 0;
    // Slot 41: the address of the large picture.
    virtual Rnx::CStringT<char> GetBigPictureUrl() = 0;
    // Slot 42: the address of the small picture.
    virtual Rnx::CStringT<char> GetSmallPictureUrl() = 0;
    // Slot 43: the local path of the user's picture.
    virtual Rnx::CStringT<char> GetPictureLocalPath() = 0;
    // Slot 44: the id at the identity provider.
    virtual Rnx::CStringT<char> GetSnsID() = 0;
    // Slot 45: how the user signed in (the app interface's login types).
    virtual int32_t GetLoginType() = 0;
    // Slots 46 and 47: the first and last name.
    virtual Rnx::CStringT<char> GetFirstName() = 0;
    virtual Rnx::CStringT<char> GetLastName() = 0;
    // Slot 48: the personal meeting room's name.
    virtual Rnx::CStringT<char> GetRoomName() = 0;
    // Slot 49: the personal meeting room's number.
    virtual int64_t GetRoomMeetingID() = 0;
    CV_RESERVED_SLOT(50)
    // Slots 51 and 52: the account name and local picture of an account
    // kind (callers pass 102).
    virtual Rnx::CStringT<char> GetAccountName(int32_t kind) = 0;
    virtual Rnx::CStringT<char> GetAccountLocalPicPath(int32_t kind) = 0;
    // Slot 53: whether telephone audio is disabled.
    virtual bool IsPSTNDisabled() = 0;
    // Slot 54: whether the user may send feedback.
    virtual bool CanSendFeedback() = 0;
    // Slot 55: whether the account has a third-party audio service.
    virtual bool Has3rdPartyTele() = 0;
    // Slot 56: whether scheduling with both audio types is disabled.
    virtual bool IsScheduleAudioBothDisabled() = 0;
    // Slot 57: whether computer audio is the default.
    virtual bool AlwaysUseVoIPAsDefaultAudio() = 0;
    CV_RESERVED_SLOT(58)
    // Slot 59: the user's option bits.
    virtual int64_t GetUserOptions() = 0;
    // Slot 60: the account's meeting feature bits (0x2000: ultrasonic
    // proximity detection is disabled).
    virtual uint32_t GetMeetingFeatureBits() = 0;
    CV_RESERVED_SLOT(61)
    CV_RESERVED_SLOT(62)
    CV_RESERVED_SLOT(63)
    // Slot 64: whether virtual backgrounds are enabled.
    virtual bool IsVideoVBEnabled() = 0;
    CV_RESERVED_SLOT(65)
    // Slot 66: the personal meeting's vanity URL.
    virtual Rnx::CStringT<char> GetPMIVanityURL() = 0;
    // Slot 67: the third-party audio instructions.
    virtual Rnx::CStringT<char> Get3rdPartyTeleInfo() = 0;
    CV_RESERVED_SLOT(68)
    // Slot 69: whether third-party audio is the default.
    virtual bool AlwaysUse3rdPartyAsDefaultAudio() = 0;
    // Slot 70: whether new meetings get a random password.
    virtual bool AlwaysPreFillRandomPassword() = 0;
    // Slot 71: whether telephone audio is the default.
    virtual bool AlwaysUseTelephonyAsDefaultAudio() = 0;
    // Slot 72: whether the host's video starts off.
    virtual bool AlwaysTurnOffHostVideoByDefault() = 0;
    // Slot 73: whether participants' video starts off.
    virtual bool AlwaysTurnOffAttendeeVideoByDefault() = 0;
    // Slot 74: a new meeting password that meets the account's rules.
    virtual void GenerateRandomPassword(Rnx::CStringT<char>& password) = 0;
    // Slot 75: whether both audio types are the default.
    virtual bool AlwaysUseBothAsDefaultAudio() = 0;
    // Slot 76: whether the host's video starts on.
    virtual bool AlwaysTurnOnHostVideoByDefault() = 0;
    // Slot 77: whether participants' video starts on.
    virtual bool AlwaysTurnOnAttendeeVideoByDefault() = 0;
    // Slot 78: whether joining before the host is on by default.
    virtual bool AlwaysEnableJoinBeforeHostByDefault() = 0;
    // Slot 79: the web settings ask to always use the personal meeting ID.
    virtual int IsAlwaysUsePMIEnabledOnWeb() = 0;
    CV_RESERVED_SLOT(80)
    CV_RESERVED_SLOT(81)
    CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83)
    CV_RESERVED_SLOT(84)
    CV_RESERVED_SLOT(85)
    CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87)
    // Slot 88: the domains joining users must belong to, as one text.
    virtual Rnx::CStringT<char> GetRestrictJoinUserDomains() = 0;
    // Slot 89: seconds after which single sign-on forces a sign-out.
    virtual int32_t GetSSOEnforceLogoutTimeInSeconds() = 0;
    // Slot 90: minutes after which single sign-on forces a sign-out.
    virtual int32_t GetSSOEnforceLogoutMinutes() = 0;
    // Slot 91: the number of tracking fields.
    virtual uint32_t GetTrackingFieldsCount() = 0;
    // Slot 92: fills the tracking field at an index; false when there is none.
    virtual bool GetTrackingFieldAt(uint32_t index, CVTrackingFieldRecord& field) = 0;
    // Slot 93: the protocol text into the string.
    virtual void GetProto(Rnx::CStringT<char>& proto) = 0;
    // Slot 94: whether local recording is enabled.
    virtual bool IsEnableLocalRecording() = 0;
    // Slot 95: whether cloud recording is enabled.
    virtual bool IsEnableCloudRecording() = 0;
    // Slot 96: whether meetings record automatically.
    virtual bool EnableAutoRecordingByDefault() = 0;
    // Slot 97: whether automatic recording goes to the cloud.
    virtual bool EnableCloudRecordingByDefault() = 0;
    CV_RESERVED_SLOT(98)
    // Slot 99: whether joining the personal meeting before the host needs its password.
    virtual bool IsEnableForcePMIJBHWithPassword() = 0;
    // Slot 100: whether only users of given domains may join, by default.
    virtual bool EnforceJoinLoginSpecifiedDomainsDefaultOn() = 0;
    CV_RESERVED_SLOT(101)
    // Slot 102: the account's dial-in countries; valid until the next call.
    virtual const CVDialinCountryRecord& GetAvailableDialinCountry() = 0;
    // Slot 103: the supported feature option bits.
    virtual int64_t GetSupportFeatureOptions() = 0;
    CV_RESERVED_SLOT(104)
    CV_RESERVED_SLOT(105)
    // Slot 106: 1 when the client's own calendar is enabled.
    virtual int32_t IsEnableKeloCalendar() = 0;
    // Slot 107: the address of the client's own calendar.
    virtual Rnx::CStringT<char> GetCalendarUrl() = 0;
    CV_RESERVED_SLOT(108)
    CV_RESERVED_SLOT(109)
    // Slot 110: 1 when meeting reminders are on by default.
    virtual int32_t GetDefaultEnableClientMeetingReminder() = 0;
    // Slot 111: the default topic of a new meeting.
    virtual Rnx::CStringT<char> GetDefaultMeetingTopic() = 0;
    CV_RESERVED_SLOT(112)
    CV_RESERVED_SLOT(113)
    CV_RESERVED_SLOT(114)
    // Slot 115: the number of teleconference accounts.
    virtual uint32_t GetTspAccountsCount() = 0;
    // Slot 116: fills the teleconference account at an index; false when there is none.
    virtual bool GetTspAccountAt(int32_t index, CVTspAccountRecord& account) = 0;
    // Slot 117: the teleconference provider's name.
    virtual Rnx::CStringT<char> GetTspServiceProvider() = 0;
    // Slot 118: whether the teleconference service mixes in computer audio.
    virtual bool GetTspIsSupportHybridAudio() = 0;
    CV_RESERVED_SLOT(119)
    CV_RESERVED_SLOT(120)
    // Slot 121: whether meetings may be added to the public event list.
    virtual bool IsEnableAddMeetingToPublicCalendarEvent() = 0;
    // Slot 122: whether meetings are listed in the public event list by default.
    virtual bool EnableListMeetingInPublicEventListByDefault() = 0;
    // Slot 123: the public event list's address.
    virtual Rnx::CStringT<char> GetPublicEventListUrl() = 0;
    // Slot 124: completes a public event list address in place.
    virtual void RewritePublicEventListUrl(Rnx::CStringT<char>& url) = 0;
    // Slot 125: whether the account can require meeting passwords.
    virtual bool IsSupportFeatureRequirePassword() = 0;
    // Slot 126: whether scheduled meetings require a password.
    virtual bool IsEnableRequirePassword() = 0;
    // Slot 127: whether the personal meeting requires a password.
    virtual bool IsEnablePMIRequirePassword() = 0;
    // Slot 128: whether the administrator locked the scheduling password.
    virtual bool IsLockScheduleRequirePassword() = 0;
    // Slot 129: whether the administrator locked the personal meeting password.
    virtual bool IsLockPMIRequirePassword() = 0;
    // Slot 130: whether the audio watermark is on.
    virtual bool IsEnableAudioWatermark() = 0;
    // Slot 131: whether the administrator locked the public event list choice.
    virtual bool IsLockAddMeetingToPublicCalendarEvent() = 0;
    // Slot 132: whether the administrator locked the audio watermark.
    virtual bool IsLockAudioWatermark() = 0;
    // Slot 133: whether new meetings use the personal meeting id.
    virtual bool IsDefaultScheduleUsePMI() = 0;
    CV_RESERVED_SLOT(134)
    CV_RESERVED_SLOT(135)
    // Slot 136: whether the administrator locked the host's video.
    virtual bool IsLockHostVideo() = 0;
    // Slot 137: whether the administrator locked the participants' video.
    virtual bool IsLockParticipants() = 0;
    // Slot 138: whether the administrator locked the audio type.
    virtual bool IsLockAudioType() = 0;
    // Slot 139: whether the administrator locked joining before the host.
    virtual bool IsLockJoinBeforeHost() = 0;
    // Slot 140: whether participants are muted on entry by default.
    virtual bool IsDefaultEnableMuteUponEntry() = 0;
    // Slot 141: whether the administrator locked muting on entry.
    virtual bool IsLockMuteUponEntry() = 0;
    // Slot 142: whether the administrator locked signed-in-only joining.
    virtual bool IsLockOnlySignedinUserCanJoin() = 0;
    // Slot 143: whether the administrator locked the joining domains.
    virtual bool IsLockSignedinDomains() = 0;
    CV_RESERVED_SLOT(144)
    // Slot 145: whether the administrator locked automatic recording.
    virtual bool IsLockAutomaticRecording() = 0;
    CV_RESERVED_SLOT(146)
    CV_RESERVED_SLOT(147)
    CV_RESERVED_SLOT(148)
    CV_RESERVED_SLOT(149)
    CV_RESERVED_SLOT(150)
    CV_RESERVED_SLOT(151)
    CV_RESERVED_SLOT(152)
    // Slot 153: whether language interpretation is enabled.
    virtual bool IsEnableLanguageInterpretation() = 0;
    // Slot 154: whether the administrator locked language interpretation.
    virtual bool IsLockLanguageInterpretation() = 0;
    // Slot 155: the interpretation languages, as one text.
    virtual Rnx::CStringT<char> GetSupportInterpretationLanguages() = 0;

protected:
    ~ISCVPTUserProfile() = default;
};
