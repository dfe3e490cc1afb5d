#pragma once
// KXMeetingHelperAdapter: the user interface's one door to the core's
// meeting helper: meetings listed, scheduled, updated, deleted, cloned and
// started; the personal meeting ID, the history and the room devices of
// the meeting in progress. It turns the core's items into adapters and
// records into objects and back.
//
// Created once by KXPTAppInterfaceAdapter and held for the process's life.
// Keeps no state: the helper is asked for anew on every call, and without
// it every operation does nothing and answers false, 0, an empty text or
// null. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include <cstdint>
#include <string>
#include <vector>

class ICVPTMeetingHelper;
class KLHistoryItemAdapter;
class KLRoomCalloutDevice;
class KXMeetingItemAdapter;
struct roomdevice_s;

class KXMeetingHelperAdapter : public KXAppAdapterBase {
public:
    KXMeetingHelperAdapter();
    ~KXMeetingHelperAdapter() override;

    static ICVPTMeetingHelper* getMeetingHelper();

    // --- Meetings -------------------------------------------------------------------------
    int getMeetingCount();
    // These wrap the core's answer even when it has none (an adapter without
    // an item); null only without the helper.
    ns::Ref<KXMeetingItemAdapter> getMeetingItemByIndex(int index);
    ns::Ref<KXMeetingItemAdapter> getMeetingItemByNumber(const std::string& number);
    ns::Ref<KXMeetingItemAdapter> getMeetingItemByID(const std::string& meetingID);
    // Null when the core has no such meeting.
    ns::Ref<KXMeetingItemAdapter> getMeetingItemByNO(int64_t number);
    ns::Ref<KXMeetingItemAdapter> createMeetingItem();
    void destroyMeetingItem(KXMeetingItemAdapter* item);
    bool scheduleMeeting(KXMeetingItemAdapter* item, const std::string& timeZoneID, const std::string& hostID);
    bool updateMeeting(KXMeetingItemAdapter* item, const std::string& timeZoneID);
    bool deleteMeeting(int64_t number);
    bool getMeetingInfo(const std::string& text, const std::string& number);
    bool getMeetingStatus(const std::string& number, const std::string& password);
    // The path of the written file; empty on failure.
    std::string createIcsFileFromMeeting(KXMeetingItemAdapter* item);
    // Opens the item's web-calendar link (https, a calendar host) with its
    // dates and time zone set; any other item goes to the core.
    bool addToGoogleCalendar(KXMeetingItemAdapter* item);
    bool listMeetingUpcoming();
    bool listMeetingHistory();
    bool isLoadingMeetingList();
    void checkIfNeedToListUpcomingMeeting();
    // The meetings about to begin; `meetings` is set only when there are any.
    bool checkCloseUpcomingMeeting(std::vector<ns::Ref<KXMeetingItemAdapter>>* meetings);
    void setFilterPerson(const std::string& hostID);
    // The stored host-ID filter; empty when none (never fails).
    std::string getFilterPerson();
    void editWebinar(int64_t number);
    void setL10String(const std::string& text, const std::string& from, const std::string& to,
                      const std::string& panelists, const std::string& ccPanelists);
    bool sendMeetingParingCode(int64_t number, const std::string& code, bool isActiveMeeting);
    void appendKXKToURLWithString(const std::string& url);

    // --- Through the app interface ---------------------------------------------------------
    std::string getEmailInvitationBodyByMeetingID(const std::string& meetingID);
    std::string getEmailInvitationTitleByMeetingID(const std::string& meetingID);
    std::string getJoinURLByMeetingID(const std::string& meetingID);
    bool navigateVendorURL(const std::string& url, int32_t action);
    bool startMeeting(int64_t number);
    void startScheduleConfirm(int64_t number, bool join);
    bool isMeetingExtInfoReady();
    // The password of the meeting in progress; empty without one.
    std::string getMeetingPassword();

    // --- The personal meeting ID -----------------------------------------------------------
    int64_t getPMIMeetingNumber();
    void setAlwaysUsePMI(bool value);
    bool modifyPersonalMeetingID(int64_t oldID, int64_t newID);

    // --- History ----------------------------------------------------------------------------
    int getHistoryCount();
    ns::Ref<KLHistoryItemAdapter> getHistoryAtIndex(int index);
    ns::Ref<KLHistoryItemAdapter> getHistoryByID(int64_t historyID);
    bool deleteHistory(int64_t historyID);
    bool clearAllHistories();

    // --- Room devices -----------------------------------------------------------------------
    // Empty when the call fails or there are none.
    std::vector<ns::Ref<KLRoomCalloutDevice>> getRoomDevicesForCurrentMeeting();
    bool callRoomDevice(const KLRoomCalloutDevice* device);
    bool callOutRoomDevice(const std::string& name, const std::string& ip, const std::string& e164,
                           const std::string& type);
    bool cancelCallRoomDevice();
    bool isCallingRoomDevice();
    int getCallingRoomDeviceStatus();
    static ns::Ref<KLRoomCalloutDevice> getRoomCallDeviceByDevice(const roomdevice_s& record);
    static roomdevice_s getRoomDeviceByDevice(const KLRoomCalloutDevice* device);
};
