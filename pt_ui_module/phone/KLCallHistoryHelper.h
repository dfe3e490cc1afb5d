#pragma once
// KLCallHistoryHelper: the phone call history, made by the loader (its
// callHistoryHelper); cleanUp removes its observers.
//
// So far it observes nothing; the history joins with the phone feature.

#include "ns/Object.h"

class KLCallHistoryHelper : public ns::Object {
public:
    KLCallHistoryHelper();
    ~KLCallHistoryHelper() override;

    virtual void cleanUp();
};
