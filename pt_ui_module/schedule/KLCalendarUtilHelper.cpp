/*
 * Forwards calendar requests to one adapter and keeps the manager that chooses the calendar type
 * beside it. Both are created with the helper and dropped in cleanup; after that, requests do
 * nothing and the meeting list is empty.
 */
#include "schedule/KLCalendarUtilHelper.h"

#include "frame/PTModuleTrace.h"
#include "home/KLCalendarItemAdapter.h"
#include "schedule/KLCalendarMgr.h"
#include "schedule/KLKeloCalendarAdapter.h"

KLCalendarUtilHelper::KLCalendarUtilHelper()
    : calendarAdapter_(ns::make<KLKeloCalendarAdapter>()), calendarMgr_(ns::make<KLCalendarMgr>())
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
    // Each part is cleaned up explicitly before its reference goes, because another holder could
    // keep it alive past the reset. The null checks allow a second cleanup.
    if (calendarAdapter_)
        calendarAdapter_->cleanup();
    if (calendarMgr_)
        calendarMgr_->cleanup();
    calendarAdapter_.reset();
    calendarMgr_.reset();
}

void KLCalendarUtilHelper::setCalendarType(int32_t type)
{
    if (calendarAdapter_)
        calendarAdapter_->setCalendarType(type);
}

void KLCalendarUtilHelper::refreshCalendarList()
{
    if (calendarAdapter_)
        calendarAdapter_->refreshMeetingList();
}

std::vector<ns::Ref<KLCalendarItemAdapter>> KLCalendarUtilHelper::getCalendarMeetingList() const
{
    return calendarAdapter_ ? calendarAdapter_->getCalendarMeetingList() : std::vector<ns::Ref<KLCalendarItemAdapter>>();
}
