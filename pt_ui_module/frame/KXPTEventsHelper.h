#pragma once
// KXPTEventsHelper: turns the core's forced-update and proxy-authentication
// requests into windows. Made by the loader (its ptEventsHelper); cleanup
// stops observing.
//
// So far it observes nothing; both requests join with their windows.

#include "ns/Object.h"

class KXPTEventsHelper : public ns::Object {
public:
    KXPTEventsHelper();
    ~KXPTEventsHelper() override;

    virtual void cleanup();
};
