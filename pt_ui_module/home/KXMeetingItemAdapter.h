#pragma once
// KXMeetingItemAdapter: wraps one core meeting item and offers every field
// of a scheduled meeting as a typed getter or setter. Made with
// initWithMeetingItem it only holds the core's pointer (null allowed); made
// with initWithClonedMeetingItem it owns a clone that the core's meeting
// helper made, and hands it back to the helper when it goes. Only an
// adapter over a clone may outlive the core's callback that produced the
// item.
//
// Without an item every setter does nothing and every getter answers its
// empty value (empty text, 0, false, nullopt, empty list), except
// isSelfTelephonyOff, which answers true. Text getters answer an empty
// string for an empty core text. Main thread only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ICVMeetingItem;
class ICVPTMeetingHelper;
class KLAvailableDialinCountryContent;
class KLMeetingListItem;
class KLScheduleInterpreterItem;
class klTrackingFieldContent;

// Schedule type of a recurring meeting without a fixed time.
inline constexpr int32_t kMeetingScheduleTypeRecurringNoFixedTime = 3;

class KXMeetingItemAdapter : public ns::Object {
public:
    KXMeetingItemAdapter() = default;
    ~KXMeetingItemAdapter() override;

    // --- Lifecycle: one of these, right after make -------------------------------
    void initWithMeetingItem(ICVMeetingItem* item);
    // Without a meeting helper (or when it cannot clone) the adapter holds
    // no item.
    void initWithClonedMeetingItem(ICVMeetingItem* item);
    // Takes over an item the caller owns (a new one from the meeting helper)
    // and hands it back to the helper when the adapter goes.
    void initWithOwnedMeetingItem(ICVMeetingItem* item);

    ICVMeetingItem* getMeetingItem() const { return item_; }
    bool needDestroyMeetingItem() const { return needDestroy_; }
    // A new meetings-list entry for this meeting.
    ns::Ref<KLMeetingListItem> item();

    // --- Texts ---------------------------------------------------------------------
    void setMeetingTopic(const std::string& value);
    std::string getMeetingTopic() const;
    void setMeetingID(const std::string& value);
    std::string getMeetingID() const;
    void setMeetingHostID(const std::string& value);
    std::string getMeetingHostID() const;
    void setMeetingHostName(const std::string& value);
    std::string getMeetingHostName() const;
    void setMeetingPassword(const std::string& value);
    std::string getMeetingPassword() const;
    std::string getJoinMeetingUrl() const;
    void setToken(const std::string& value);
    std::string getToken() const;
    std::string getPingServer() const;
    void setKCAddress(const std::string& value);
    std::string getKCAddress() const;
    void setCallInNumber(const std::string& value);
    std::string getCallInNumber() const;
    void setGoogleCalendarUrl(const std::string& value);
    std::string getGoogleCalendarUrl() const;
    void setInviteEmailContent(const std::string& value);
    std::string getInviteEmailContent() const;
    void setGmailInviteUrl(const std::string& value);
    std::string getGmailInviteUrl() const;
    void setYahooInviteUrl(const std::string& value);
    std::string getYahooInviteUrl() const;
    void setInviteEmailContentWithTime(const std::string& value);
    // The invitation with time; else the join address; else empty.
    std::string getInviteEmailContentWithTime() const;
    std::string getTimeZone() const;
    void setInviteEmailSubject(const std::string& value);
    std::string getInviteEmailSubject() const;
    void setOtherTeleConfInfo(const std::string& value);
    std::string getOtherTeleConfInfo() const;
    void setRestrictJoinUserDomains(const std::string& value);
    std::string GetRestrictJoinUserDomains() const;
    void setSelectedTspAccount(const std::string& value);
    std::string getSelectedTspAccount() const;
    void addAttendeeInfo(const std::string& name, const std::string& email, const std::string& userID,
                         const std::string& url);

    // --- Numbers and times -------------------------------------------------------------
    void setMeetingNumber(int64_t value);
    int64_t getMeetingNumber() const;
    int64_t getOriginalMeetingNumber() const;
    void setDurationInMinutes(uint32_t value);
    uint32_t getDurationInMinutes() const;
    // Whole seconds reach the core (the fraction is dropped).
    void setStartTime(ns::Date value);
    std::optional<ns::Date> getStartTime() const;
    void setMeetingOption(uint64_t value);
    uint64_t getMeetingOption() const;
    uint32_t getCount() const;
    void setPhoneID(int32_t value);
    int32_t getPhoneID() const;
    int32_t getMeetingStatus() const;
    void setScheduleType(int32_t value);
    int32_t getScheduleType() const;

    // --- Flags -------------------------------------------------------------------------
    void setHasPassword(bool value);
    bool hasPassword() const;
    void setCanJoinBeforeHost(bool value);
    bool canJoinBeforeHost() const;
    bool isTodayMeeting() const;
    bool isPersonalMeetingID() const;
    void setSharingOnlyMeeting(bool value);
    bool isSharingOnlyMeeting() const;
    void turnOffVideoForHost(bool value);
    bool isHostVideoOff() const;
    void turnOffVideoForAttendee(bool value);
    bool isAttendeeVideoOff() const;
    void turnOffVoip(bool value);
    bool isVoipOff() const;
    void turnOffTelephony(bool value);
    bool isTelephonyOff() const;
    // The core keeps "audio by another provider on": both pass the inverse.
    void turnOffSelfTelephony(bool value);
    bool isSelfTelephonyOff() const;
    void turnOnCNMeeting(bool value);
    bool isCNMeetingOn() const;
    void turnOnSignedInUserMeeting(bool value);
    bool isSignedInUserMeetingOn() const;
    // A webinar that is not a recurring web meeting.
    bool isWebinarMeeting() const;
    bool isWebRecurring() const;
    void setUsePMIAsMeetingID(bool value);
    bool isUsePMIAsMeetingID() const;
    void setEnableAutoRecordingMtgLevelFirst(bool value);
    void setEnableLocalRecording(bool value);
    bool isEnableLocalRecording() const;
    void setEnableCloudRecording(bool value);
    bool isEnableCloudRecording() const;
    void setEnableMuteOnEntry(bool value);
    bool isEnableMuteOnEntry() const;
    void setEnableMeetingToPublic(bool value);
    bool isEnableMeetingToPublic() const;
    void setEnableAudioWatermark(bool value);
    bool isEnableAudioWatermark() const;
    void setEnableLanguageInterpretation(bool value);
    bool isEnableLanguageInterpretation() const;
    bool isAlldayEvent() const;

    // --- Lists -------------------------------------------------------------------------
    // E-mails, each once (exact comparison), in the core's order.
    void setAlternateHosts(const std::vector<std::string>& emails);
    std::vector<std::string> getAlternateHosts() const;
    // An empty list is written too, so that fields can be cleared.
    void setTrackingFields(const std::vector<ns::Ref<klTrackingFieldContent>>& fields);
    std::vector<ns::Ref<klTrackingFieldContent>> GetTrackingFields() const;
    void setAvailableDialinCountries(const KLAvailableDialinCountryContent* content);
    // Null without an item.
    ns::Ref<KLAvailableDialinCountryContent> getAvailableDialinCountries() const;
    void setInterpreters(const std::vector<ns::Ref<KLScheduleInterpreterItem>>& interpreters);
    std::vector<ns::Ref<KLScheduleInterpreterItem>> getInterpreters() const;

    // The core's meeting helper, asked anew; null without the core.
    static ICVPTMeetingHelper* getMeetingHelper();

private:
    ICVMeetingItem* item_ = nullptr;
    bool needDestroy_ = false;
};
