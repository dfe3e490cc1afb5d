#pragma once
// KLCalendarMgr: picks the calendar source again whenever the meetings
// list reports that the account's calendar connection changed
// ("Noti_Calendar_Account_Switch"): Outlook when the account may read it,
// else Google, else none. Owned by KLCalendarUtilHelper; cleanup (also at
// release) stops the observation.

#include "ns/Object.h"

class KLCalendarMgr : public ns::Object {
public:
    KLCalendarMgr();
    ~KLCalendarMgr() override;

    void cleanup();
    void updateCalendarType();
};
