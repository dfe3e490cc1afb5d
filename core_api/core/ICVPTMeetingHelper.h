#pragma once
// ICVPTMeetingHelper: the core's meeting helper, handed out by operation 9
// of the app interface's first base. Items it creates or clones belong to
// the caller, who releases them with slot 9; items of its look-ups and
// lists (slots 2-4, 7, 69) and history entries (50, 51) belong to the core.
// Flags answer non-zero for yes.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

class ICVMeetingItem;
class IKLMeetingHistory;
struct GOOGCalendarEvent_s;
struct roomdevice_s;

class ICVPTMeetingHelper {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slots 2-4: the item by meeting ID, by number written as text, by
    // number; null when the core has none.
    virtual ICVMeetingItem* GetMeetingItemByID(const Rnx::CStringT<char>& meetingID) = 0;
    virtual ICVMeetingItem* GetMeetingItemByNumber(const Rnx::CStringT<char>& number) = 0;
    virtual ICVMeetingItem* GetMeetingItemByNO(int64_t number) = 0;
    CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6)
    // Slot 7: the meetings about to start, in the core's order.
    virtual int CheckCloseUpcomingMeeting(std::vector<ICVMeetingItem*>& items) = 0;
    // Slot 8: a new empty meeting item, owned by the caller; null when the
    // core cannot make one.
    virtual ICVMeetingItem* CreateMeetingItem(int32_t reserved1, int32_t reserved2) = 0;
    // Slot 9: releases an item made by slot 8 or 74.
    virtual void DestroyMeetingItem(ICVMeetingItem* pItem) = 0;
    // Slot 10: schedules the item (time-zone ID, host ID, an empty text, 0).
    virtual int ScheduleMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                                const Rnx::CStringT<char>& hostID, const Rnx::CStringT<char>& reserved1,
                                int32_t reserved2) = 0;
    // Slot 11: updates a scheduled meeting from the item.
    virtual int UpdateMeeting(ICVMeetingItem* item, const Rnx::CStringT<char>& timeZoneID,
                              const Rnx::CStringT<char>& reserved) = 0;
    // Slot 12: passes the default topic set by slot 56 on to the meeting
    // process.
    virtual void CommitDefaultMeetingTopic() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    // Slot 15: deletes the meeting of that number.
    virtual int DeleteMeeting(int64_t number) = 0;
    // Slots 16, 17: ask for a meeting's information and its status.
    virtual int RequestMeetingInfo(const Rnx::CStringT<char>& text1, const Rnx::CStringT<char>& text2) = 0;
    virtual int RequestMeetingStatus(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& password) = 0;
    // Slot 18: writes the item as a calendar (ICS) file; its path into path.
    virtual int CreateIcsFile(ICVMeetingItem* item, Rnx::CStringT<char>& path,
                              const Rnx::CStringT<char>& timeZoneID) = 0;
    // Slot 19: adds the item to the user's web calendar.
    virtual int AddToCalendar(ICVMeetingItem* item) = 0;
    // Slots 20-22: list the upcoming meetings (1), whether that list is still
    // loading, list the history. Lists arrive as schedule events 4 and 5.
    virtual int ListMeetingUpcoming(int32_t kind) = 0;
    virtual int IsLoadingMeetingList() = 0;
    virtual int ListMeetingHistory() = 0;
    CV_RESERVED_SLOT(23)
    // Slot 24: a cloud-recording address about to be opened.
    virtual void AppendKXKToURL(const Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(25) CV_RESERVED_SLOT(26) CV_RESERVED_SLOT(27) CV_RESERVED_SLOT(28) CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35)
    // Slot 36: changes the personal meeting ID.
    virtual int ModifyPersonalMeetingID(int64_t oldID, int64_t newID) = 0;
    // Slots 37, 38: whether new meetings always use the personal meeting ID.
    virtual int ShouldAlwaysUsePMI() = 0;
    virtual void EnableAlwaysUsePMI(int32_t enable) = 0;
    // Slot 39: the personal meeting ID.
    virtual int64_t GetPMINumber() = 0;
    CV_RESERVED_SLOT(40) CV_RESERVED_SLOT(41) CV_RESERVED_SLOT(42) CV_RESERVED_SLOT(43) CV_RESERVED_SLOT(44)
    // Slots 45, 46: delete one history entry, clear the history.
    virtual int DeleteHistory(int64_t historyID) = 0;
    virtual int ClearAllHistories() = 0;
    // Slot 47: opens a webinar for editing on the web.
    virtual void EditWebinar(int64_t number) = 0;
    CV_RESERVED_SLOT(48)
    // Slots 49-51: the history's size, an entry by index, by ID (null when
    // none).
    virtual int32_t GetHistoryCount() = 0;
    virtual IKLMeetingHistory* GetHistoryAt(uint32_t index) = 0;
    virtual IKLMeetingHistory* GetHistoryByID(int64_t historyID) = 0;
    CV_RESERVED_SLOT(52)
    // Slot 53: lists the upcoming meetings again when they are stale.
    virtual void CheckIfNeedToListUpcomingMeeting() = 0;
    // Slot 54: sends a room pairing code for the meeting.
    virtual int SendMeetingParingCode(int64_t number, const Rnx::CStringT<char>& code, int32_t inMeeting) = 0;
    // Slot 55: the invitation texts (text, from, two empty texts, to,
    // panelists, copy panelists).
    virtual void SetL10String(const Rnx::CStringT<char>& text, const Rnx::CStringT<char>& from,
                              const Rnx::CStringT<char>& reserved1, const Rnx::CStringT<char>& reserved2,
                              const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& panelists,
                              const Rnx::CStringT<char>& ccPanelists) = 0;
    // Slot 56: the topic a new meeting gets by default.
    virtual void SetDefaultMeetingTopic(const Rnx::CStringT<char>& topic) = 0;
    CV_RESERVED_SLOT(57) CV_RESERVED_SLOT(58) CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOT(60) CV_RESERVED_SLOT(61) CV_RESERVED_SLOT(62) CV_RESERVED_SLOT(63)
    CV_RESERVED_SLOT(64) CV_RESERVED_SLOT(65) CV_RESERVED_SLOT(66)
    // Slot 67: lists only the meetings of that host (empty: everyone's).
    virtual void SetFilterPerson(const Rnx::CStringT<char>& hostID) = 0;
    // Slots 68, 69: the upcoming list's size and its item at an index.
    virtual int32_t GetMeetingCount() = 0;
    virtual ICVMeetingItem* GetMeetingItemAt(uint32_t index) = 0;
    CV_RESERVED_SLOT(70) CV_RESERVED_SLOT(71) CV_RESERVED_SLOT(72) CV_RESERVED_SLOT(73)
    // Slot 74: a new copy of the item, owned by the caller; null when the
    // item is null or cannot be copied.
    virtual ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) = 0;
    // Slots 75-79: the room devices of the meeting in progress, call one,
    // cancel that call, whether it runs, its status.
    virtual int GetRoomDevices(std::vector<roomdevice_s>& devices) = 0;
    virtual int CallRoomDevice(const roomdevice_s& device) = 0;
    virtual int CancelCallRoomDevice() = 0;
    virtual int IsCallingRoomDevice() = 0;
    virtual int32_t GetCallingRoomDeviceStatus() = 0;
    // Slots 80-86: the connected calendars. Slots 80 and 81 ask the core to
    // load the Google, respectively Outlook, events (1: accepted); the
    // result arrives as schedule event 11, respectively 17. Slot 82 answers
    // non-zero when the calendar list is switched off; slots 83 and 84 read
    // the loaded events (1 on success). Slot 85 is the core's meeting of an
    // event (null when none; the core's), and slot 86 takes an event the
    // core keeps with its meeting instead of the list showing it.
    virtual int RequestGoogleCalendarEvents() = 0;
    virtual int RequestOutlookCalendarEvents() = 0;
    virtual int IsCalendarListOff() = 0;
    virtual int GetGoogleCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) = 0;
    virtual int GetOutlookCalendarEvents(std::vector<GOOGCalendarEvent_s>& events) = 0;
    virtual ICVMeetingItem* GetMeetingItemOfCalendarEvent(const GOOGCalendarEvent_s& event) = 0;
    virtual void TakeCalendarEventOfMeeting(const GOOGCalendarEvent_s& event, ICVMeetingItem* item) = 0;
    // Asks for the details of the personal meeting of that number (written
    // as text); they arrive as schedule event 24. Its number is not known:
    // it follows the numbered slots (87).
    virtual int RequestPersonalMeetingDetails(const Rnx::CStringT<char>& number) = 0;

protected:
    ~ICVPTMeetingHelper() = default;
};
