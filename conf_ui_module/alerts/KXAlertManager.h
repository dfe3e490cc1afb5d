#pragma once
// KXAlertManager: the meeting's alerts and dialogs, created by the registry.
// So far it has the lifecycle the registry calls; the alerts come with the
// meeting alerts.

#include "ns/Object.h"

class KXAlertManager : public ns::Object {
public:
    virtual void cleanUp() {}
};
