#pragma once
// KXPTSystemHelper: lets the application quit without asking when the
// system powers off outside a meeting. Made by the loader (its
// systemHelper), which releases it without a message: its destruction runs
// cleanUp. While isSystemShuttingDown is true the loader does not ask the
// meeting module to confirm the quit.

#include "ns/Object.h"

class KXPTSystemHelper : public ns::Object {
public:
    KXPTSystemHelper();
    ~KXPTSystemHelper() override;

    // Starts observing the system's power-off.
    void init();
    // Stops observing and clears the shutting-down state; safe to repeat.
    void cleanUp();

    bool isSystemShuttingDown() const { return isSystemShuttingDown_; }

    // The system is powering off: outside a meeting, quit at once.
    void systemWillPowerOff();

private:
    bool isSystemShuttingDown_ = false;
};
