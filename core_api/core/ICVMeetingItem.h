#pragma once
// ICVMeetingItem: one meeting of the core (schedule, personal meeting ID,
// meeting in progress). Modules read and fill it by slot; slots 0 and 1 are
// its destructor, so `delete` on an item releases it through the core.
// Items that a module gets from a lookup belong to the core; an item the
// core hands over with an event, or a clone, is the receiver's to release.
// Texts are UTF-8, times seconds since 1970, flags non-zero for yes.

#include "core/CoreSlots.h"
#include "core/ConfCountryRecords.h"
#include "core/MeetingRecords.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class ICVMeetingItem {
public:
    virtual ~ICVMeetingItem() = default;  // slots 0, 1
    // Slot 2.
    virtual void SetTopic(const Rnx::CStringT<char>&) {}
    // Slot 3.
    virtual void SetMeetingID(const Rnx::CStringT<char>&) {}
    // Slot 4: sets the meeting number.
    virtual void SetMeetingNumber(int64_t) {}
    CV_RESERVED_SLOT(5)
    // Slot 6.
    virtual void SetMeetingHostID(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(7)
    // Slot 8.
    virtual void SetHostName(const Rnx::CStringT<char>&) {}
    // Slot 9: sets the meeting password.
    virtual void SetPassword(const Rnx::CStringT<char>&) {}
    // Slot 10.
    virtual void SetDurationInMinutes(uint32_t) {}
    // Slot 11: seconds since 1970.
    virtual void SetStartTime(const int64_t&) {}
    // Slot 12.
    virtual void SetMeetingOption(uint64_t) {}
    // Slot 13: a plain UTF-8 string.
    virtual void SetToken(const char*) {}
    CV_RESERVED_SLOT(14)
    // Slot 15.
    virtual void SetAddress(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(16)
    // Slot 17.
    virtual void AddAttendeeInfo(const Rnx::CStringT<char>&, const Rnx::CStringT<char>&, const Rnx::CStringT<char>&, const Rnx::CStringT<char>&) {}
    // Slot 18.
    virtual void SetPhoneID(int32_t) {}
    // Slot 19.
    virtual void SetCallInNumber(const Rnx::CStringT<char>&) {}
    // Slot 20: the topic.
    virtual Rnx::CStringT<char> GetTopic() { return {}; }
    // Slot 21.
    virtual Rnx::CStringT<char> GetMeetingID() { return {}; }
    // Slot 22: the meeting number; 0 when unknown.
    virtual int64_t GetMeetingNumber() { return 0; }
    // Slot 23: the number the meeting had before it was given a new one;
    // 0 when it has none.
    virtual int64_t GetOriginalMeetingNumber() { return 0; }
    CV_RESERVED_SLOT(24)
    // Slot 25: the host's user id.
    virtual Rnx::CStringT<char> GetMeetingHostID() { return {}; }
    // Slot 26: the host's name.
    virtual Rnx::CStringT<char> GetHostName() { return {}; }
    // Slot 27.
    virtual Rnx::CStringT<char> GetPassword() { return {}; }
    // Slot 28: the address to join the meeting by.
    virtual const Rnx::CStringT<char>& GetJoinMeetingURL() { static const Rnx::CStringT<char> none; return none; }
    // Slot 29.
    virtual uint32_t GetDurationInMinutes() { return 0; }
    // Slot 30: seconds since 1970.
    virtual int64_t GetStartTime() { return 0; }
    // Slot 31.
    virtual uint64_t GetMeetingOption() { return 0; }
    CV_RESERVED_SLOT(32)
    // Slot 33.
    virtual Rnx::CStringT<char> GetToken() { return {}; }
    CV_RESERVED_SLOT(34)
    // Slot 35.
    virtual Rnx::CStringT<char> GetPingServer() { return {}; }
    // Slot 36.
    virtual Rnx::CStringT<char> GetAddress() { return {}; }
    // Slot 37.
    virtual uint32_t GetCount() { return 0; }
    CV_RESERVED_SLOT(38)
    // Slot 39.
    virtual int32_t GetPhoneID() { return 0; }
    // Slot 40.
    virtual Rnx::CStringT<char> GetCallInNumber() { return {}; }
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    // Slot 43.
    virtual int32_t GetMeetingStatus() { return 0; }
    // Slot 44: 3: recurring with no fixed time.
    virtual void SetScheduleType(int32_t) {}
    // Slot 45.
    virtual int32_t GetScheduleType() { return 0; }
    // Slot 46.
    virtual void SetHasPassword(int32_t) {}
    // Slot 47.
    virtual int HasPassword() { return 0; }
    // Slot 48.
    virtual void SetGoogleCalendarUrl(const Rnx::CStringT<char>&) {}
    // Slot 49.
    virtual Rnx::CStringT<char> GetGoogleCalendarUrl() { return {}; }
    // Slot 50.
    virtual void SetInviteEmailContent(const Rnx::CStringT<char>&) {}
    // Slot 51.
    virtual Rnx::CStringT<char> GetInviteEmailContent() { return {}; }
    // Slot 52.
    virtual void SetGmailInviteUrl(const Rnx::CStringT<char>&) {}
    // Slot 53.
    virtual Rnx::CStringT<char> GetGmailInviteUrl() { return {}; }
    // Slot 54.
    virtual void SetYahooInviteUrl(const Rnx::CStringT<char>&) {}
    // Slot 55.
    virtual Rnx::CStringT<char> GetYahooInviteUrl() { return {}; }
    // Slot 56.
    virtual void SetInviteEmailContentWithTime(const Rnx::CStringT<char>&) {}
    // Slot 57.
    virtual Rnx::CStringT<char> GetInviteEmailContentWithTime() { return {}; }
    // Slot 58: sets the name the user joins with.
    virtual void SetUserName(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOT(60)
    CV_RESERVED_SLOT(61)
    CV_RESERVED_SLOT(62)
    CV_RESERVED_SLOT(63)
    CV_RESERVED_SLOT(64)
    // Slot 65.
    virtual void SetCanJoinBeforeHost(int32_t) {}
    // Slot 66.
    virtual int CanJoinBeforeHost() { return 0; }
    // Slot 67: non-zero when it starts today.
    virtual int IsTodayMeeting() { return 0; }
    // Slot 68: non-zero for the user's personal meeting ID.
    virtual int IsPersonalMeetingID() { return 0; }
    CV_RESERVED_SLOT(69)
    CV_RESERVED_SLOT(70)
    CV_RESERVED_SLOT(71)
    CV_RESERVED_SLOT(72)
    CV_RESERVED_SLOT(73)
    CV_RESERVED_SLOT(74)
    CV_RESERVED_SLOT(75)
    // Slot 76.
    virtual Rnx::CStringT<char> GetTimeZoneID() { return {}; }
    CV_RESERVED_SLOT(77)
    CV_RESERVED_SLOT(78)
    // Slot 79.
    virtual void SetSharingOnlyMeeting(int32_t) {}
    // Slot 80.
    virtual int IsSharingOnlyMeeting() { return 0; }
    // Slot 81.
    virtual void TurnOffVideoForHost(int32_t) {}
    // Slot 82.
    virtual int IsHostVideoOff() { return 0; }
    // Slot 83.
    virtual void TurnOffVideoForAttendee(int32_t) {}
    // Slot 84.
    virtual int IsAttendeeVideoOff() { return 0; }
    // Slot 85.
    virtual void TurnOffVoip(int32_t) {}
    // Slot 86.
    virtual int IsVoipOff() { return 0; }
    // Slot 87.
    virtual void TurnOffTelephony(int32_t) {}
    // Slot 88.
    virtual int IsTelephonyOff() { return 0; }
    // Slot 89: audio by another provider on.
    virtual void TurnOnSelfTelephony(int32_t) {}
    // Slot 90: audio by another provider on: the meeting's audio is an
    // outside provider's telephone conference (the audio manager's
    // isJoin3rdPartyTele and isSupport3rdParty ask this slot).
    virtual int IsSelfTelephonyOn() { return 0; }
    // Slot 91.
    virtual void TurnOnCNMeeting(int32_t) {}
    // Slot 92.
    virtual int IsCNMeetingOn() { return 0; }
    // Slot 93.
    virtual void TurnOnSignedInUserMeeting(int32_t) {}
    // Slot 94.
    virtual int IsSignedInUserMeetingOn() { return 0; }
    CV_RESERVED_SLOT(95)
    // Slot 96: webinar (also set for a recurring web meeting).
    virtual int IsWebinar() { return 0; }
    // Slot 97.
    virtual int IsWebRecurring() { return 0; }
    CV_RESERVED_SLOT(98)
    CV_RESERVED_SLOT(99)
    // Slot 100.
    virtual void SetUsePMIAsMeetingID(int32_t) {}
    // Slot 101.
    virtual int IsUsePMIAsMeetingID() { return 0; }
    CV_RESERVED_SLOT(102)
    CV_RESERVED_SLOT(103)
    CV_RESERVED_SLOT(104)
    // Slot 105: the meeting's kind; 3 suppresses the recording's stop tips.
    virtual int32_t GetMeetingKind() { return 0; }
    CV_RESERVED_SLOT(106)
    CV_RESERVED_SLOT(107)
    CV_RESERVED_SLOT(108)
    CV_RESERVED_SLOT(109)
    CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    CV_RESERVED_SLOT(112)
    CV_RESERVED_SLOT(113)
    CV_RESERVED_SLOT(114)
    CV_RESERVED_SLOT(115)
    CV_RESERVED_SLOT(116)
    CV_RESERVED_SLOT(117)
    CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119)
    CV_RESERVED_SLOT(120)
    CV_RESERVED_SLOT(121)
    CV_RESERVED_SLOT(122)
    CV_RESERVED_SLOT(123)
    CV_RESERVED_SLOT(124)
    CV_RESERVED_SLOT(125)
    CV_RESERVED_SLOT(126)
    CV_RESERVED_SLOT(127)
    CV_RESERVED_SLOT(128)
    CV_RESERVED_SLOT(129)
    CV_RESERVED_SLOT(130)
    // Slot 131.
    virtual Rnx::CStringT<char> GetInviteEmailSubject() { return {}; }
    // Slot 132.
    virtual void SetInviteEmailSubject(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(133)
    CV_RESERVED_SLOT(134)
    CV_RESERVED_SLOT(135)
    CV_RESERVED_SLOT(136)
    CV_RESERVED_SLOT(137)
    CV_RESERVED_SLOT(138)
    // Slot 139: the webinar's registration address.
    virtual Rnx::CStringT<char> GetWebinarRegisterURL() { return {}; }
    CV_RESERVED_SLOT(140)
    CV_RESERVED_SLOT(141)
    CV_RESERVED_SLOT(142)
    CV_RESERVED_SLOT(143)
    CV_RESERVED_SLOT(144)
    CV_RESERVED_SLOT(145)
    CV_RESERVED_SLOT(146)
    CV_RESERVED_SLOT(147)
    CV_RESERVED_SLOT(148)
    CV_RESERVED_SLOT(149)
    CV_RESERVED_SLOT(150)
    CV_RESERVED_SLOT(151)
    CV_RESERVED_SLOT(152)
    CV_RESERVED_SLOT(153)
    CV_RESERVED_SLOT(154)
    CV_RESERVED_SLOT(155)
    // Slot 156: not read by the modules, which ask whether the meeting's
    // audio is an outside provider's conference at slot 90.
    virtual int IsOtherTeleConfAudio() { return 0; }
    // Slot 157.
    virtual Rnx::CStringT<char> GetOtherTeleConfInfo() { return {}; }
    // Slot 158.
    virtual void SetOtherTeleConfInfo(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(159)
    CV_RESERVED_SLOT(160)
    // Slot 161: the password, read on the item of the meeting in progress.
    virtual Rnx::CStringT<char> GetMeetingPassword() { return {}; }
    CV_RESERVED_SLOT(162)
    CV_RESERVED_SLOT(163)
    CV_RESERVED_SLOT(164)
    CV_RESERVED_SLOT(165)
    CV_RESERVED_SLOT(166)
    CV_RESERVED_SLOT(167)
    // Slot 168.
    virtual Rnx::CStringT<char> GetRestrictJoinUserDomains() { return {}; }
    // Slot 169.
    virtual void SetRestrictJoinUserDomains(const Rnx::CStringT<char>&) {}
    CV_RESERVED_SLOT(170)
    CV_RESERVED_SLOT(171)
    // Slot 172.
    virtual std::vector<MeetingAlternateHost_s> GetAlternateHosts() { return {}; }
    // Slot 173: only the e-mail of each record counts.
    virtual void SetAlternateHosts(const std::vector<MeetingAlternateHost_s>&) {}
    CV_RESERVED_SLOT(174)
    CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176)
    CV_RESERVED_SLOT(177)
    CV_RESERVED_SLOT(178)
    CV_RESERVED_SLOT(179)
    CV_RESERVED_SLOT(180)
    CV_RESERVED_SLOT(181)
    CV_RESERVED_SLOT(182)
    // Slot 183.
    virtual std::vector<MeetingTrackingField_s> GetTrackingFields() { return {}; }
    // Slot 184: an empty list clears the fields.
    virtual void SetTrackingFields(const std::vector<MeetingTrackingField_s>&) {}
    CV_RESERVED_SLOT(185)
    // Slot 186: the telephony merge code.
    virtual Rnx::CStringT<char> GetTspMergeCode() { return {}; }
    CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188)
    CV_RESERVED_SLOT(189)
    CV_RESERVED_SLOT(190)
    CV_RESERVED_SLOT(191)
    CV_RESERVED_SLOT(192)
    CV_RESERVED_SLOT(193)
    CV_RESERVED_SLOT(194)
    CV_RESERVED_SLOT(195)
    CV_RESERVED_SLOT(196)
    // Slot 197.
    virtual void SetEnableAutoRecordingMtgLevelFirst(int32_t) {}
    // Slot 198.
    virtual int IsEnableLocalRecording() { return 0; }
    // Slot 199.
    virtual void SetEnableLocalRecording(int32_t) {}
    // Slot 200.
    virtual int IsEnableCloudRecording() { return 0; }
    // Slot 201.
    virtual void SetEnableCloudRecording(int32_t) {}
    CV_RESERVED_SLOT(202)
    CV_RESERVED_SLOT(203)
    CV_RESERVED_SLOT(204)
    CV_RESERVED_SLOT(205)
    // Slot 206.
    virtual void SetEnableMuteOnEntry(int32_t) {}
    // Slot 207.
    virtual int IsEnableMuteOnEntry() { return 0; }
    // Slot 208.
    virtual void SetEnableMeetingToPublic(int32_t) {}
    // Slot 209.
    virtual int IsEnableMeetingToPublic() { return 0; }
    // Slot 210.
    virtual void SetEnableAudioWatermark(int32_t) {}
    // Slot 211.
    virtual int IsEnableAudioWatermark() { return 0; }
    CV_RESERVED_SLOT(212)
    CV_RESERVED_SLOT(213)
    CV_RESERVED_SLOT(214)
    CV_RESERVED_SLOT(215)
    CV_RESERVED_SLOT(216)
    CV_RESERVED_SLOT(217)
    CV_RESERVED_SLOT(218)
    CV_RESERVED_SLOT(219)
    CV_RESERVED_SLOT(220)
    // Slot 221.
    virtual void SetAvailableDialinCountries(const MeetingDialinCountries_s&) {}
    // Slot 222.
    virtual MeetingDialinCountries_s GetAvailableDialinCountries() { return {}; }
    CV_RESERVED_SLOT(223)
    CV_RESERVED_SLOT(224)
    CV_RESERVED_SLOT(225)
    CV_RESERVED_SLOT(226)
    // Slot 227.
    virtual void SetSelectedTspAccount(const Rnx::CStringT<char>&) {}
    // Slot 228.
    virtual Rnx::CStringT<char> GetSelectedTspAccount() { return {}; }
    CV_RESERVED_SLOT(229)
    CV_RESERVED_SLOT(230)
    CV_RESERVED_SLOT(231)
    CV_RESERVED_SLOT(232)
    CV_RESERVED_SLOT(233)
    CV_RESERVED_SLOT(234)
    CV_RESERVED_SLOT(235)
    CV_RESERVED_SLOT(236)
    CV_RESERVED_SLOT(237)
    CV_RESERVED_SLOT(238)
    CV_RESERVED_SLOT(239)
    CV_RESERVED_SLOT(240)
    CV_RESERVED_SLOT(241)
    CV_RESERVED_SLOT(242)
    CV_RESERVED_SLOT(243)
    CV_RESERVED_SLOT(244)
    CV_RESERVED_SLOT(245)
    CV_RESERVED_SLOT(246)
    CV_RESERVED_SLOT(247)
    CV_RESERVED_SLOT(248)
    CV_RESERVED_SLOT(249)
    CV_RESERVED_SLOT(250)
    CV_RESERVED_SLOT(251)
    // Slot 252.
    virtual void SetEnableLanguageInterpretation(int32_t) {}
    // Slot 253.
    virtual int IsEnableLanguageInterpretation() { return 0; }
    // Slot 254.
    virtual std::vector<MeetingInterpreter_s> GetInterpreters() { return {}; }
    // Slot 255.
    virtual void SetInterpreters(const std::vector<MeetingInterpreter_s>&) {}
    CV_RESERVED_SLOT(256)
    CV_RESERVED_SLOT(257)
    // Slot 258: non-zero for an all-day event.
    virtual int IsAllDayEvent() { return 0; }
    // Slot 259: the link the calendar plug-in that started the meeting
    // wants opened when it is left; empty for none.
    virtual Rnx::CStringT<char> GetPluginIntegrationURL() { return {}; }
    // The meeting's call-me offer: 0 none, 1 with the default country only,
    // 2 any country. Its number is not known: it is kept after the numbered
    // slots.
    virtual int32_t GetCallOutType() { return 0; }
    // The meeting's telephone countries. Their numbers are not known
    // either: they are kept after it in this order. One call-in record per
    // number (several per country, in the core's order), the countries call
    // me may dial, the toll-free call-in records, the default call-in
    // country's id (empty for none) and an outside provider's rows.
    virtual std::vector<ConfCountryRecord> GetCallInCountries() { return {}; }
    virtual std::vector<ConfCountryRecord> GetCallOutCountries() { return {}; }
    virtual std::vector<ConfCountryRecord> GetTollFreeCallInCountries() { return {}; }
    virtual Rnx::CStringT<char> GetDefaultCallInCountry() { return {}; }
    virtual std::vector<ConfTspCallInInfo> GetTspCallInInfo() { return {}; }
};
