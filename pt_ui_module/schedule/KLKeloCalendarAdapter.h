#pragma once
// KLKeloCalendarAdapter: the user-interface side of the calendar layer
// (KLKeloCalendar.h). It owns the wrapper and with it the stored list;
// each delivery posts "Noti_PT_List_CalendarMeeting" (user info "param":
// the result) as soon as possible, and the meetings list then reads the
// list with getCalendarMeetingList. Owned by KLCalendarUtilHelper.

#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class KLCalendarItemAdapter;
class KLKeloCalendarWrapper;

inline constexpr char kNoti_PT_List_CalendarMeeting[] = "Noti_PT_List_CalendarMeeting";

class KLKeloCalendarAdapter : public ns::Object {
public:
    KLKeloCalendarAdapter();
    ~KLKeloCalendarAdapter() override;

    // Destroys the wrapper, its helper, store and source.
    void cleanup();
    // Asks the current source to load its events.
    void refreshMeetingList();
    void setCalendarType(int32_t type);
    bool isCalendarBusy();
    void onListCalendarReady(int32_t result);
    // One adapter per stored event, in order; empty without the wrapper.
    std::vector<ns::Ref<KLCalendarItemAdapter>> getCalendarMeetingList() const;

private:
    std::unique_ptr<KLKeloCalendarWrapper> calendarWrapper_;
};
