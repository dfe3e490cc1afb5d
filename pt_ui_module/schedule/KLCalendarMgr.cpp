/*
 * Turns a calendar account notification into a calendar type: the handler reads the profile's
 * access flags and passes the result to the helper held by the loader. Construction only registers
 * the observer, so no type is chosen until a notification arrives or updateCalendarType is called
 * directly.
 */
#include "schedule/KLCalendarMgr.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KXLoader.h"
#include "home/KLMeetingListHelper.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "schedule/KLKeloCalendar.h"

#include "ns/NotificationCenter.h"

KLCalendarMgr::KLCalendarMgr()
{
    // The block captures a bare this, which is why the destructor runs cleanup too.
    ns::NotificationCenter::defaultCenter().addObserver(this, kNoti_Calendar_Account_Switch, nullptr,
                                                        [this](const ns::Notification&) { updateCalendarType(); });
}

KLCalendarMgr::~KLCalendarMgr()
{
    cleanup();
}

void KLCalendarMgr::cleanup()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLCalendarMgr::updateCalendarType()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // No profile leaves the current type as it is, whereas a profile without either permission
    // sets it to none.
    if (!profile)
        return;
    int32_t type = kKeloCalendarNone;
    if (profile->keloappCanAccessOutlookCalendar())
        type = kKeloCalendarOutlook;
    else if (profile->keloappCanAccessGoogleCalendar())
        type = kKeloCalendarGoogle;
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLCalendarUtilHelper* calendar = loader ? loader->calendarUtilHelper() : nullptr)
        calendar->setCalendarType(type);
}
