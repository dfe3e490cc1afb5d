#include "schedule/KLCalendarUtilHelper.h"

#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTModuleTrace.h"
#include "home/KLCalendarItemAdapter.h"

KLCalendarUtilHelper::KLCalendarUtilHelper()
{
    pttrace::record("new KLCalendarUtilHelper");
}

KLCalendarUtilHelper::~KLCalendarUtilHelper()
{
    pttrace::record("delete KLCalendarUtilHelper");
}

void KLCalendarUtilHelper::cleanup()
{
    pttrace::record("KLCalendarUtilHelper.cleanup");
}

void KLCalendarUtilHelper::onCalendarEventsReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events)
{
    if (result == 0)
        events_ = events;
    KXPTSinkEventHandler::asynNotify("Noti_PT_List_CalendarMeeting", ns::Value(result));
}

std::vector<ns::Ref<KLCalendarItemAdapter>> KLCalendarUtilHelper::getCalendarMeetingList() const
{
    std::vector<ns::Ref<KLCalendarItemAdapter>> list;
    list.reserve(events_.size());
    for (const GOOGCalendarEvent_s& event : events_) {
        auto adapter = ns::make<KLCalendarItemAdapter>();
        adapter->initWithCalendarItem(&event);
        list.push_back(std::move(adapter));
    }
    return list;
}
