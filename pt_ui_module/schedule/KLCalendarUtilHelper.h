#pragma once
// KLCalendarUtilHelper: the calendar integration's owner, made by the loader
// (its calendarUtilHelper); cleanup releases the calendar adapter and manager.
//
// So far it holds neither; the calendars join with the scheduling feature.

#include "ns/Object.h"

#include <cstdint>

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

private:
    int32_t calendarType_ = 0;
};
