#pragma once
// KLCalendarUtilHelper: the calendar integration's owner, made by the loader
// (its calendarUtilHelper) and kept until the loader's teardown, whose
// cleanup releases the calendar adapter (and with it the calendar sources
// and the stored events) and the calendar manager.

#include "ns/Object.h"

#include <cstdint>
#include <vector>

class KLCalendarItemAdapter;
class KLCalendarMgr;
class KLKeloCalendarAdapter;

class KLCalendarUtilHelper : public ns::Object {
public:
    KLCalendarUtilHelper();
    ~KLCalendarUtilHelper() override;

    virtual void cleanup();

    // The calendar the account may use: 0 none, 1 Google, 2 Outlook. A new
    // type drops the events of the previous one.
    void setCalendarType(int32_t type);
    // Asks the current calendar to load its events.
    void refreshCalendarList();
    // One adapter per event the calendar delivered last, in order.
    std::vector<ns::Ref<KLCalendarItemAdapter>> getCalendarMeetingList() const;

    KLKeloCalendarAdapter* calendarAdapter() const { return calendarAdapter_.get(); }
    KLCalendarMgr* calendarMgr() const { return calendarMgr_.get(); }

private:
    ns::Ref<KLKeloCalendarAdapter> calendarAdapter_;
    ns::Ref<KLCalendarMgr> calendarMgr_;
};
