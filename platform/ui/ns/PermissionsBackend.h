#pragma once
// ns::PermissionsBackend: where the accessibility trust of this process
// comes from (whether it may read and drive other applications' user
// interfaces, as remote control does). Chosen at start-up and held by
// Permissions: the system one asks the desktop session, the simulated one
// is what tests and scenarios script. Main thread.

namespace ns {

class PermissionsBackend {
public:
    virtual ~PermissionsBackend() = default;

    virtual bool isAccessibilityTrusted() const = 0;
    // Whether the user refused trust at the prompt (and has not granted it
    // since).
    virtual bool isAccessibilityTrustDenied() const = 0;
    // Shows the prompt that sends the user to the system's settings. Never
    // waits for the answer: a grant shows in later queries.
    virtual void promptForAccessibilityTrust() = 0;
};

} // namespace ns
