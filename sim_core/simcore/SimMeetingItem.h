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
#include "core/IKLMeetingHistory.h"
#include "core/MeetingRecords.h"
#include "core/ISCVPTUserProfile.h"

#include "core/AppAdapterRecords.h"
#include "core/AppHelperRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    void SetMeetingNumber(int64_t number) override { setterLog.emplace_back("SetMeetingNumber " + shown(number)); meetingNumber = number; }
    void SetPassword(const Rnx::CStringT<char>& text) override { setterLog.emplace_back("SetPassword " + shown(text)); password = text; }
    void SetUserName(const Rnx::CStringT<char>& text) override { setterLog.emplace_back("SetUserName " + shown(text)); userName = text; }
    Rnx::CStringT<char> GetTopic() override { return text(20); }
    Rnx::CStringT<char> GetHostName() override { return text(26); }
    const Rnx::CStringT<char>& GetJoinMeetingURL() override { return texts[28]; }

    // Every other field is kept under the slot of its getter: a setter
    // writes what that getter reads (slot 89 sets slot 90's flag).
    void SetTopic(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetTopic " + shown(value)); texts[20] = value; }
    void SetMeetingID(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetMeetingID " + shown(value)); texts[21] = value; }
    void SetMeetingHostID(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetMeetingHostID " + shown(value)); hostID = value; }
    void SetHostName(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetHostName " + shown(value)); texts[26] = value; }
    void SetDurationInMinutes(uint32_t value) override { setterLog.emplace_back("SetDurationInMinutes " + shown(value)); numbers[29] = static_cast<int64_t>(value); }
    void SetStartTime(const int64_t& value) override { setterLog.emplace_back("SetStartTime " + shown(value)); numbers[30] = value; }
    void SetMeetingOption(uint64_t value) override { setterLog.emplace_back("SetMeetingOption " + shown(value)); numbers[31] = static_cast<int64_t>(value); }
    void SetToken(const char* value) override { setterLog.emplace_back("SetToken " + shown(value)); texts[33] = value ? value : ""; }
    void SetAddress(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetAddress " + shown(value)); texts[36] = value; }
    void AddAttendeeInfo(const Rnx::CStringT<char>& name, const Rnx::CStringT<char>& email, const Rnx::CStringT<char>& userID, const Rnx::CStringT<char>& url) override { setterLog.emplace_back("AddAttendeeInfo " + shown(name)+" "+shown(email)+" "+shown(userID)+" "+shown(url)); attendees.push_back({name, email, userID, url}); }
    void SetPhoneID(int32_t value) override { setterLog.emplace_back("SetPhoneID " + shown(value)); numbers[39] = static_cast<int64_t>(value); }
    void SetCallInNumber(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetCallInNumber " + shown(value)); texts[40] = value; }
    Rnx::CStringT<char> GetMeetingID() override { return text(21); }
    Rnx::CStringT<char> GetPassword() override { return password; }
    uint32_t GetDurationInMinutes() override { return static_cast<uint32_t>(number(29)); }
    int64_t GetStartTime() override { return static_cast<int64_t>(number(30)); }
    uint64_t GetMeetingOption() override { return static_cast<uint64_t>(number(31)); }
    Rnx::CStringT<char> GetToken() override { return text(33); }
    Rnx::CStringT<char> GetPingServer() override { return text(35); }
    Rnx::CStringT<char> GetAddress() override { return text(36); }
    uint32_t GetCount() override { return static_cast<uint32_t>(number(37)); }
    int32_t GetPhoneID() override { return static_cast<int32_t>(number(39)); }
    Rnx::CStringT<char> GetCallInNumber() override { return text(40); }
    int32_t GetMeetingStatus() override { return static_cast<int32_t>(number(43)); }
    void SetScheduleType(int32_t value) override { setterLog.emplace_back("SetScheduleType " + shown(value)); numbers[45] = static_cast<int64_t>(value); }
    int32_t GetScheduleType() override { return static_cast<int32_t>(number(45)); }
    void SetHasPassword(int32_t value) override { setterLog.emplace_back("SetHasPassword " + shown(value)); numbers[47] = static_cast<int64_t>(value); }
    int HasPassword() override { return static_cast<int>(number(47)); }
    void SetGoogleCalendarUrl(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetGoogleCalendarUrl " + shown(value)); texts[49] = value; }
    Rnx::CStringT<char> GetGoogleCalendarUrl() override { return text(49); }
    void SetInviteEmailContent(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetInviteEmailContent " + shown(value)); texts[51] = value; }
    Rnx::CStringT<char> GetInviteEmailContent() override { return text(51); }
    void SetGmailInviteUrl(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetGmailInviteUrl " + shown(value)); texts[53] = value; }
    Rnx::CStringT<char> GetGmailInviteUrl() override { return text(53); }
    void SetYahooInviteUrl(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetYahooInviteUrl " + shown(value)); texts[55] = value; }
    Rnx::CStringT<char> GetYahooInviteUrl() override { return text(55); }
    void SetInviteEmailContentWithTime(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetInviteEmailContentWithTime " + shown(value)); texts[57] = value; }
    Rnx::CStringT<char> GetInviteEmailContentWithTime() override { return text(57); }
    void SetCanJoinBeforeHost(int32_t value) override { setterLog.emplace_back("SetCanJoinBeforeHost " + shown(value)); numbers[66] = static_cast<int64_t>(value); }
    int CanJoinBeforeHost() override { return static_cast<int>(number(66)); }
    int IsTodayMeeting() override { return static_cast<int>(number(67)); }
    Rnx::CStringT<char> GetTimeZoneID() override { return text(76); }
    void SetSharingOnlyMeeting(int32_t value) override { setterLog.emplace_back("SetSharingOnlyMeeting " + shown(value)); numbers[80] = static_cast<int64_t>(value); }
    int IsSharingOnlyMeeting() override { return static_cast<int>(number(80)); }
    void TurnOffVideoForHost(int32_t value) override { setterLog.emplace_back("TurnOffVideoForHost " + shown(value)); numbers[82] = static_cast<int64_t>(value); }
    int IsHostVideoOff() override { return static_cast<int>(number(82)); }
    void TurnOffVideoForAttendee(int32_t value) override { setterLog.emplace_back("TurnOffVideoForAttendee " + shown(value)); numbers[84] = static_cast<int64_t>(value); }
    int IsAttendeeVideoOff() override { return static_cast<int>(number(84)); }
    void TurnOffVoip(int32_t value) override { setterLog.emplace_back("TurnOffVoip " + shown(value)); numbers[86] = static_cast<int64_t>(value); }
    int IsVoipOff() override { return static_cast<int>(number(86)); }
    void TurnOffTelephony(int32_t value) override { setterLog.emplace_back("TurnOffTelephony " + shown(value)); numbers[88] = static_cast<int64_t>(value); }
    int IsTelephonyOff() override { return static_cast<int>(number(88)); }
    void TurnOnSelfTelephony(int32_t value) override { setterLog.emplace_back("TurnOnSelfTelephony " + shown(value)); numbers[90] = static_cast<int64_t>(value); }
    int IsSelfTelephonyOn() override { return static_cast<int>(number(90)); }
    void TurnOnCNMeeting(int32_t value) override { setterLog.emplace_back("TurnOnCNMeeting " + shown(value)); numbers[92] = static_cast<int64_t>(value); }
    int IsCNMeetingOn() override { return static_cast<int>(number(92)); }
    void TurnOnSignedInUserMeeting(int32_t value) override { setterLog.emplace_back("TurnOnSignedInUserMeeting " + shown(value)); numbers[94] = static_cast<int64_t>(value); }
    int IsSignedInUserMeetingOn() override { return static_cast<int>(number(94)); }
    int IsWebinar() override { return static_cast<int>(number(96)); }
    int IsWebRecurring() override { return static_cast<int>(number(97)); }
    void SetUsePMIAsMeetingID(int32_t value) override { setterLog.emplace_back("SetUsePMIAsMeetingID " + shown(value)); numbers[101] = static_cast<int64_t>(value); }
    int IsUsePMIAsMeetingID() override { return static_cast<int>(number(101)); }
    Rnx::CStringT<char> GetInviteEmailSubject() override { return text(131); }
    void SetInviteEmailSubject(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetInviteEmailSubject " + shown(value)); texts[131] = value; }
    int IsOtherTeleConfAudio() override { return static_cast<int>(number(156)); }
    Rnx::CStringT<char> GetOtherTeleConfInfo() override { return text(157); }
    void SetOtherTeleConfInfo(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetOtherTeleConfInfo " + shown(value)); texts[157] = value; }
    Rnx::CStringT<char> GetMeetingPassword() override { return text(161); }
    Rnx::CStringT<char> GetRestrictJoinUserDomains() override { return text(168); }
    void SetRestrictJoinUserDomains(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetRestrictJoinUserDomains " + shown(value)); texts[168] = value; }
    std::vector<MeetingAlternateHost_s> GetAlternateHosts() override { return alternateHosts; }
    void SetAlternateHosts(const std::vector<MeetingAlternateHost_s>& value) override { setterLog.emplace_back("SetAlternateHosts " + shown(value)); alternateHosts = value; }
    std::vector<MeetingTrackingField_s> GetTrackingFields() override { return trackingFields; }
    void SetTrackingFields(const std::vector<MeetingTrackingField_s>& value) override { setterLog.emplace_back("SetTrackingFields " + shown(value)); trackingFields = value; }
    void SetEnableAutoRecordingMtgLevelFirst(int32_t value) override { setterLog.emplace_back("SetEnableAutoRecordingMtgLevelFirst " + shown(value)); numbers[197] = static_cast<int64_t>(value); }
    int IsEnableLocalRecording() override { return static_cast<int>(number(198)); }
    void SetEnableLocalRecording(int32_t value) override { setterLog.emplace_back("SetEnableLocalRecording " + shown(value)); numbers[198] = static_cast<int64_t>(value); }
    int IsEnableCloudRecording() override { return static_cast<int>(number(200)); }
    void SetEnableCloudRecording(int32_t value) override { setterLog.emplace_back("SetEnableCloudRecording " + shown(value)); numbers[200] = static_cast<int64_t>(value); }
    void SetEnableMuteOnEntry(int32_t value) override { setterLog.emplace_back("SetEnableMuteOnEntry " + shown(value)); numbers[207] = static_cast<int64_t>(value); }
    int IsEnableMuteOnEntry() override { return static_cast<int>(number(207)); }
    void SetEnableMeetingToPublic(int32_t value) override { setterLog.emplace_back("SetEnableMeetingToPublic " + shown(value)); numbers[209] = static_cast<int64_t>(value); }
    int IsEnableMeetingToPublic() override { return static_cast<int>(number(209)); }
    void SetEnableAudioWatermark(int32_t value) override { setterLog.emplace_back("SetEnableAudioWatermark " + shown(value)); numbers[211] = static_cast<int64_t>(value); }
    int IsEnableAudioWatermark() override { return static_cast<int>(number(211)); }
    void SetAvailableDialinCountries(const MeetingDialinCountries_s& value) override { setterLog.emplace_back("SetAvailableDialinCountries " + shown(value)); dialinCountries = value; }
    MeetingDialinCountries_s GetAvailableDialinCountries() override { return dialinCountries; }
    void SetSelectedTspAccount(const Rnx::CStringT<char>& value) override { setterLog.emplace_back("SetSelectedTspAccount " + shown(value)); texts[228] = value; }
    Rnx::CStringT<char> GetSelectedTspAccount() override { return text(228); }
    void SetEnableLanguageInterpretation(int32_t value) override { setterLog.emplace_back("SetEnableLanguageInterpretation " + shown(value)); numbers[253] = static_cast<int64_t>(value); }
    int IsEnableLanguageInterpretation() override { return static_cast<int>(number(253)); }
    std::vector<MeetingInterpreter_s> GetInterpreters() override { return interpreters; }
    void SetInterpreters(const std::vector<MeetingInterpreter_s>& value) override { setterLog.emplace_back("SetInterpreters " + shown(value)); interpreters = value; }
    int IsAllDayEvent() override { return static_cast<int>(number(258)); }
    int32_t GetMeetingKind() override { return static_cast<int32_t>(number(105)); }

    std::string text(int getterSlot) const
    {
        auto found = texts.find(getterSlot);
        return found == texts.end() ? std::string() : std::string(found->second);
    }
    int64_t number(int getterSlot) const
    {
        auto found = numbers.find(getterSlot);
        return found == numbers.end() ? 0 : found->second;
    }

    // Every setter call, in order: its name and the value written, as text
    // (lists as their entries).
    std::vector<std::string> setterLog;
    static std::string shown(const std::string& value) { return "\"" + value + "\""; }
    static std::string shown(const char* value) { return shown(std::string(value ? value : "")); }
    static std::string shown(int64_t value) { return std::to_string(value); }
    static std::string shown(int32_t value) { return std::to_string(value); }
    static std::string shown(uint32_t value) { return std::to_string(value); }
    static std::string shown(uint64_t value) { return std::to_string(value); }
    static std::string shown(const std::vector<MeetingAlternateHost_s>& value);
    static std::string shown(const std::vector<MeetingTrackingField_s>& value);
    static std::string shown(const std::vector<MeetingInterpreter_s>& value);
    static std::string shown(const MeetingDialinCountries_s& value);

    struct Attendee {
        std::string name, email, userID, url;
    };

    int64_t meetingNumber = 0;
    int64_t originalMeetingNumber = 0;
    std::string hostID;
    bool personalMeetingID = false;
    std::string userName;
    std::string password;
    std::map<int, Rnx::CStringT<char>> texts;
    std::map<int, int64_t> numbers;
    std::vector<Attendee> attendees;
    std::vector<MeetingTrackingField_s> trackingFields;
    std::vector<MeetingAlternateHost_s> alternateHosts;
    std::vector<MeetingInterpreter_s> interpreters;
    MeetingDialinCountries_s dialinCountries;
};

// One entry of the simulated meeting history, with its participants and
// its recording locations as the core keeps them (one ";"-separated text).
class SimMeetingHistory final : public IKLMeetingHistory {
public:
    struct Participant {
        std::string displayName, avatarPath, snsID;
        int32_t snsType = 0;
        std::string deviceID;
    };

    int32_t GetType() override { return type; }
    int64_t GetMeetingNumber() override { return meetingNumber; }
    Rnx::CStringT<char> GetMeetingTopic() override { return topic; }
    int64_t GetJoinedTime() override { return joinedTime; }
    uint32_t GetDurationInMinutes() override { return durationInMinutes; }
    uint32_t GetParticipantCount() override { return static_cast<uint32_t>(participants.size()); }
    // Fills only the fields the core knows (an empty text stays empty; a
    // type of 0 leaves the caller's preset).
    int GetParticipantAt(uint32_t index, MeetingHistoryParticipant_s& participant) override
    {
        if (index >= participants.size())
            return 0;
        const Participant& one = participants[index];
        participant.displayName = one.displayName;
        participant.avatarPath = one.avatarPath;
        participant.snsID = one.snsID;
        if (one.snsType != 0)
            participant.snsType = one.snsType;
        participant.deviceID = one.deviceID;
        return 1;
    }
    int64_t GetHistoryID() override { return historyID; }
    int HasRecording() override { return recordingPath.empty() ? 0 : 1; }
    Rnx::CStringT<char> GetRecordingPath() override { return recordingPath; }
    int IsCMR() override { return cmr ? 1 : 0; }

    int32_t type = 0;
    std::string topic;
    int64_t joinedTime = 0;
    uint32_t durationInMinutes = 0;
    int64_t meetingNumber = 0;
    int64_t historyID = 0;
    bool cmr = false;
    std::string recordingPath;
    std::vector<Participant> participants;
};

class SimMeetingHelper final : public ICVPTMeetingHelper {
public:
    static constexpr const char* kInterface = "ICVPTMeetingHelper";

    // The list starts with the demo account's personal meeting.
    explicit SimMeetingHelper(SimCore& core);
    ~SimMeetingHelper() = default;

    ICVMeetingItem* GetMeetingItemByID(const Rnx::CStringT<char>& meetingID) override;
    ICVMeetingItem* GetMeetingItemByNumber(const Rnx::CStringT<char>& number) override;
    ICVMeetingItem* GetMeetingItemByNO(int64_t number) override;
    // Slot 7: the listed meetings (not the personal one, none without a
    // fixed time) that begin within the next 15 minutes or are under way.
    int CheckCloseUpcomingMeeting(std::vector<ICVMeetingItem*>& items) override;
    // Slot 8: a new empty item, unless the answer for slot 8 is false.
    ICVMeetingItem* CreateMeetingItem(int32_t reserved1, int32_t reserved2) override;
    // Slot 9: deletes the item.
    void DestroyMeetingItem(ICVMeetingItem* pItem) override;
    // Slots 10, 11, 15: a copy of the item joins the list (a new number when
    // it has none), replaces the listed one of its number, or the listed one
    // goes. Each answers the answer set for it, else 1 (0 for an unknown
    // meeting or item).
    int ScheduleMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                        const Rnx::CStringT<char>& hostID, const Rnx::CStringT<char>& reserved1,
                        int32_t reserved2) override;
    int UpdateMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                      const Rnx::CStringT<char>& reserved) override;
    int DeleteMeeting(int64_t number) override;
    int RequestMeetingInfo(const Rnx::CStringT<char>& text1, const Rnx::CStringT<char>& text2) override;
    int RequestMeetingStatus(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& password) override;
    // Slot 18: the answer's path (default "/tmp/meeting-NUMBER.ics").
    int CreateIcsFile(ICVMeetingItem* item, Rnx::CStringT<char>& path, const Rnx::CStringT<char>& timeZoneID) override;
    int AddToCalendar(ICVMeetingItem* item) override;
    // Slots 20 and 22 answer at once and, on the next pass of the run loop,
    // fire schedule event 4 (the upcoming list) or 5 (the history).
    int ListMeetingUpcoming(int32_t kind) override;
    int IsLoadingMeetingList() override;
    int ListMeetingHistory() override;
    void AppendKXKToURL(const Rnx::CStringT<char>& url) override;
    // Slot 36: sends the change (answers the answer set for it, else 1);
    // the number stays until the core's answer takes it
    // (settlePersonalMeetingIDChange).
    int ModifyPersonalMeetingID(int64_t oldID, int64_t newID) override;
    // Slots 37, 38: the always-use-PMI choice, kept as set (off at first);
    // an answer set for slot 37 overrides it.
    int ShouldAlwaysUsePMI() override;
    void EnableAlwaysUsePMI(int32_t enable) override;
    // Slot 39: the personal meeting's number.
    int64_t GetPMINumber() override;
    int DeleteHistory(int64_t historyID) override;
    int ClearAllHistories() override;
    void EditWebinar(int64_t number) override;
    int32_t GetHistoryCount() override;
    IKLMeetingHistory* GetHistoryAt(uint32_t index) override;
    IKLMeetingHistory* GetHistoryByID(int64_t historyID) override;
    void CheckIfNeedToListUpcomingMeeting() override;
    int SendMeetingParingCode(int64_t number, const Rnx::CStringT<char>& code, int32_t inMeeting) override;
    void SetL10String(const Rnx::CStringT<char>& text, const Rnx::CStringT<char>& from,
                      const Rnx::CStringT<char>& reserved1, const Rnx::CStringT<char>& reserved2,
                      const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& panelists,
                      const Rnx::CStringT<char>& ccPanelists) override;
    // Slots 56 and 12: recorded with the topic, and in order.
    void SetDefaultMeetingTopic(const Rnx::CStringT<char>& topic) override;
    void CommitDefaultMeetingTopic() override;
    void SetFilterPerson(const Rnx::CStringT<char>& hostID) override;
    int32_t GetMeetingCount() override;
    ICVMeetingItem* GetMeetingItemAt(uint32_t index) override;
    // Slot 74: a copy of a simulated item; null for null or for an item the
    // simulated core did not make.
    ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) override;
    // Slots 75-79: the room devices (roomDevices()), a call to one of them
    // (status 1 while calling, kept until cancelled).
    int GetRoomDevices(std::vector<roomdevice_s>& devices) override;
    int CallRoomDevice(const roomdevice_s& device) override;
    int CancelCallRoomDevice() override;
    int IsCallingRoomDevice() override;
    int32_t GetCallingRoomDeviceStatus() override;
    // Slots 80, 81: accepted unless answered otherwise; the core then fires
    // schedule event 11 (Google) or 17 (Outlook) with result 0 on the next
    // pass. Slots 83, 84 read calendarEvents(); slot 85 is the listed
    // meeting of the event's number.
    int RequestGoogleCalendarEvents() override;
    int RequestOutlookCalendarEvents() override;
    int IsCalendarListOff() override;
    int GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) override;
    int GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) override;
    ICVMeetingItem* GetMeetingItemOfCalendarEvent(const GOOGCalendarEvent_s& event) override;
    void TakeCalendarEventOfMeeting(const GOOGCalendarEvent_s& event, ICVMeetingItem* item) override;
    // Slot 87: accepted unless answered otherwise; on the next pass the core
    // fires schedule event 24 with a new personal-meeting item of the
    // schedule-for host whose personal meeting ID it is (the receiver owns
    // it). A number no host has gets no event.
    int RequestPersonalMeetingDetails(const Rnx::CStringT<char>& number) override;

    // --- The core's data, for tests and scenario events -----------------------

    // Adds a meeting to the upcoming list (after the personal one); the
    // list owns it.
    SimMeetingItem& addMeeting(int64_t number, const std::string& topic, int64_t startTime, uint32_t minutes);
    // For changes made at once: the look-up by number is rebuilt after them.
    std::vector<std::unique_ptr<SimMeetingItem>>& meetings()
    {
        indexStale_ = true;
        return meetings_;
    }
    std::vector<std::unique_ptr<SimMeetingHistory>>& history() { return history_; }
    std::vector<roomdevice_s>& roomDevices() { return roomDevices_; }
    // Fires schedule event 4 (value 0) at the app sink now.
    void announceMeetingList();
    // The loaded events of a calendar: 1 Google, 2 Outlook.
    static constexpr int32_t kGoogleCalendar = 1;
    static constexpr int32_t kOutlookCalendar = 2;
    std::vector<GOOGCalendarEvent_s>& calendarEvents(int32_t calendar)
    {
        return calendar == kOutlookCalendar ? outlookEvents_ : googleEvents_;
    }
    // Fires the calendar's schedule event (11 Google, 17 Outlook) now.
    void announceCalendarEvents(int32_t calendar, int32_t result);
    // The core answers the sent personal meeting ID change (schedule event
    // 10): result 0 renumbers the personal meeting, any other leaves it as
    // it was. Either ends the change; without one nothing happens.
    void settlePersonalMeetingIDChange(int32_t result);
    // How the core answers the schedule and update requests taken from now
    // on, a second after each (schedule event 0, update event 2): with the
    // code (0: the meeting, else the error text when one is given); nullopt
    // (the default) answers none, as when the answer never arrives.
    struct ScheduleAnswer {
        int32_t code = 0;
        std::string errorText;
    };
    void setScheduleAnswer(std::optional<ScheduleAnswer> answer) { scheduleAnswer_ = std::move(answer); }

private:
    void answerScheduleRequest(int32_t event, int64_t meetingNumber);
    SimMeetingItem* find(int64_t number) const;
    int flagAnswer(int slot, int fallback) const;
    int requestCalendarEvents(int slot, const char* name, int32_t calendar);

    SimCore& core_;
    int32_t alwaysUsePMI_ = 0;
    int64_t nextNumber_ = 81000000001;
    bool callingRoom_ = false;
    // The change sent with slot 36 and not answered yet: {old, new}.
    std::optional<std::pair<int64_t, int64_t>> pendingPMIChange_;
    std::vector<std::unique_ptr<SimMeetingItem>> meetings_;
    std::vector<std::unique_ptr<SimMeetingHistory>> history_;
    std::vector<roomdevice_s> roomDevices_;
    std::vector<GOOGCalendarEvent_s> googleEvents_;
    std::vector<GOOGCalendarEvent_s> outlookEvents_;
    // Meetings by number, rebuilt on the first look-up after a change.
    mutable std::unordered_map<int64_t, SimMeetingItem*> index_;
    mutable bool indexStale_ = true;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    std::optional<ScheduleAnswer> scheduleAnswer_;
};

// "meeting add NUMBER TOPIC START-IN-SECONDS MINUTES [pmi|recurring|allday]",
// "meeting history ID NUMBER TOPIC SECONDS-AGO MINUTES [cmr]",
// "meeting recording ID LOCATIONS" (the entry's ";"-separated, encoded
// recording locations; "-" for none),
// "meeting participant ID NAME [AVATAR]" (one more participant) and
// "meeting clear": change the helper's lists; "meeting add" and "meeting
// clear" then fire schedule event 4 (the upcoming list changed), "meeting
// history", "meeting recording" and "meeting participant" event 5. SimCore's constructor adds them, and the connected
// calendar's lines:
// "calendar-event connect google|outlook EMAIL" (or "connect none"): the
//   profile reports the calendar integration on and that calendar (with its
//   address) connected, then the core fires app event 67 (configuration
//   ready);
// "calendar-event add google|outlook ID TOPIC START-IN-SECONDS MINUTES
//   NUMBER [allday]": an event of that calendar (times in UTC, number 0 for
//   none, organised by organizer@corvane.example), then the calendar's
//   schedule event (11 Google, 17 Outlook) with result 0;
// "calendar-event fail google|outlook RESULT": that event with the result;
// "calendar-event clear google|outlook": no events, then the event;
// "room-device add NAME ADDRESS h323|sip": one more room system of the
//   meeting in progress, as the meeting helper lists them (slot 75; "-" for
//   an empty text);
// "room-device clear": none.
void installMeetingEvents(SimCore& core);
// One usage line per form of those events.
std::vector<std::string> meetingEventUsage();
// The account's own records, answered by the profile from then on:
// "dialin-countries HASH SELECTED ALL TOLLFREE SHOW-TOLLFREE": the dial-in
//   countries (slot 102): the selected and offered codes in order, separated
//   by commas ("-" for none; a code the locale cannot name is shown as
//   itself), toll-free numbers included and the choice offered, yes or no;
// "tracking-field add ID NAME VALUES VALUE required|optional": one more
//   tracking field (slot 92; slot 91 counts them), its recommended values
//   joined by "^^^" ("-" for an empty text);
// "tracking-field clear": none;
// "schedule-for add HOSTID FIRST LAST EMAIL": one more host the user may
//   schedule for, as the app interface lists them (base 1, slot 150; slot
//   149 counts them; "-" for an empty text);
// "schedule-for clear": none.
void installProfileEvents(SimCore& core);
// One usage line per form of those events.
std::vector<std::string> profileEventUsage();

// The simulated profile's plain answers: (operation, slot, the demo
// account's value). Records are answered as SimUserProfile says. The
// single-sign-on enforced logout time (slot 89) is in seconds, as its name
// says ("core answer ISCVPTUserProfile 0 89 SECONDS"; 0: none).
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
