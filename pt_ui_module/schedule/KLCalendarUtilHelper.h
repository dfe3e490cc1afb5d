#pragma once
// KLCalendarUtilHelper: the calendar integration's owner, made by the loader
// (its calendarUtilHelper); cleanup releases the calendar adapter and manager.
//
// So far it holds neither; the calendars join with the scheduling feature.

#include "ns/Object.h"

class KLCalendarUtilHelper : public ns::Object {
public:
    KLCalendarUtilHelper();
    ~KLCalendarUtilHelper() override;

    virtual void cleanup();
};
