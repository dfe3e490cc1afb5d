/*
 * Passes the user interface's calendar requests to the wrapper and turns each delivery into a
 * posted notification. The notification carries only the result; listeners then call
 * getCalendarMeetingList for the events. A calendar type has to be set before a refresh can load
 * anything. Once cleanup has run, requests do nothing and the list is empty.
 */
#include "schedule/KLKeloCalendarAdapter.h"

#include "frame/KXPTSinkEventHandler.h"
#include "home/KLCalendarItemAdapter.h"
#include "schedule/KLKeloCalendar.h"

KLKeloCalendarAdapter::KLKeloCalendarAdapter() : calendarWrapper_(std::make_unique<KLKeloCalendarWrapper>(this)) {}

KLKeloCalendarAdapter::~KLKeloCalendarAdapter() = default;

void KLKeloCalendarAdapter::cleanup()
{
    calendarWrapper_.reset();
}

void KLKeloCalendarAdapter::refreshMeetingList()
{
    if (calendarWrapper_)
        calendarWrapper_->FetchCalendarEvents();
}

void KLKeloCalendarAdapter::setCalendarType(int32_t type)
{
    if (calendarWrapper_)
        calendarWrapper_->SetCalendarType(type);
}

bool KLKeloCalendarAdapter::isCalendarBusy()
{
    return calendarWrapper_ && calendarWrapper_->IsCalendarBusy();
}

void KLKeloCalendarAdapter::onListCalendarReady(int32_t result)
{
    KXPTSinkEventHandler::asynNotify(kNoti_PT_List_CalendarMeeting, ns::Value(result));
}

std::vector<ns::Ref<KLCalendarItemAdapter>> KLKeloCalendarAdapter::getCalendarMeetingList() const
{
    std::vector<ns::Ref<KLCalendarItemAdapter>> list;
    if (!calendarWrapper_)
        return list;
    // The stored list is never changed, only replaced: each adapter shares
    // its record instead of copying it.
    const std::shared_ptr<std::vector<GOOGCalendarEvent_s>>& events = calendarWrapper_->helper().storedEvents();
    list.reserve(events->size());
    for (const GOOGCalendarEvent_s& event : *events) {
        auto adapter = ns::make<KLCalendarItemAdapter>();
        // The shared pointer points at one record but holds the whole list, so a single surviving
        // item keeps every record in memory and its buffer out of the pool.
        adapter->initWithCalendarItem(std::shared_ptr<const GOOGCalendarEvent_s>(events, &event));
        list.push_back(std::move(adapter));
    }
    return list;
}
