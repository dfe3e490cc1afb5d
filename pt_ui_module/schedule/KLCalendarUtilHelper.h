#pragma once
// KLCalendarUtilHelper: the calendar integration's owner, made by the loader
// (its calendarUtilHelper); cleanup releases the calendar adapter and manager.
//
// So far it holds neither; the calendars join with the scheduling feature.

#include "ns/Object.h"

#include "core/MeetingRecords.h"

#include <cstdint>
#include <vector>

class KLCalendarItemAdapter;

class KLCalendarUtilHelper : public ns::Object {
public:
    KLCalendarUtilHelper();
    ~KLCalendarUtilHelper() override;

    virtual void cleanup();

    // The calendar the account may use: 0 none, 1 Google, 2 Outlook.
    // Least form: kept for the calendar adapter, which joins with the
    // scheduling feature.
    void setCalendarType(int32_t type) { calendarType_ = type; }
    int32_t calendarType() const { return calendarType_; }

    // The events the calendar source delivered last (result 0 keeps them),
    // then "Noti_PT_List_CalendarMeeting" with the result.
    // Least form: stands for the calendar sources and their helper, which
    // read the events from the core and join with the scheduling feature.
    void onCalendarEventsReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events);
    // One adapter per stored event, in order.
    std::vector<ns::Ref<KLCalendarItemAdapter>> getCalendarMeetingList() const;

private:
    int32_t calendarType_ = 0;
    std::vector<GOOGCalendarEvent_s> events_;
};
