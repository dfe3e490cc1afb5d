#pragma once
// KXCVPTUIHelper: follows the meeting object of the core (binding the meeting
// interface while one exists), shows meeting failures and writes event
// records. Made by the loader (its ptCVUIHelper), which releases it without a
// message: its destruction runs cleanup.
//
// So far it observes nothing; the meeting failures and records join with the
// conference state helpers.

#include "ns/Object.h"

class KXCVPTUIHelper : public ns::Object {
public:
    KXCVPTUIHelper();
    ~KXCVPTUIHelper() override;

    virtual void cleanup();
};
