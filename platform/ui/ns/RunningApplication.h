#pragma once
// ns::RunningApplication is one application process as the workspace sees
// it: its identity (bundle identifier, process id, name, executable) and the
// requests another application may make of it (activate, hide, terminate).
//
// Instances are made by a workspace backend and shared with callers; the
// same process is the same object for as long as the backend tracks it. The
// identity never changes; state questions are answered live. Requests return
// whether they were delivered, not whether the application obeyed: a
// terminated application refuses them all.

#include "ns/Object.h"

#include <string>
#include <utility>

namespace ns {

// How activate reaches an application's windows (the values combine).
enum ApplicationActivationOptions : unsigned {
    ApplicationActivateNone = 0,
    ApplicationActivateAllWindows = 1u << 0,
    ApplicationActivateIgnoringOtherApps = 1u << 1,
};

// What the workspace knows of an application before it runs.
struct ApplicationInfo {
    std::string bundleIdentifier;
    std::string executablePath;
    std::string localizedName;
    // The desktop entry whose command line opens files with it; empty for
    // a plain executable, which gets the file as its only argument.
    std::string desktopEntryPath = {};
};

class RunningApplication : public Object {
public:
    RunningApplication(ApplicationInfo info, int processIdentifier)
        : info_(std::move(info)), processIdentifier_(processIdentifier)
    {
    }

    // Identity.
    const std::string& bundleIdentifier() const { return info_.bundleIdentifier; }
    int processIdentifier() const { return processIdentifier_; }
    const std::string& localizedName() const { return info_.localizedName; }
    const std::string& executablePath() const { return info_.executablePath; }

    // State.
    virtual bool isTerminated() const = 0;
    virtual bool isActive() const = 0;
    virtual bool isHidden() const = 0;

    // Requests.
    bool activate() { return activateWithOptions(ApplicationActivateNone); }
    // Brings the application to the front with its windows as the options
    // say.
    virtual bool activateWithOptions(ApplicationActivationOptions options) = 0;
    virtual bool hide() = 0;
    // Asks the application to quit (SIGTERM for a real process).
    virtual bool terminate() = 0;
    // Ends it without asking (SIGKILL for a real process).
    virtual bool forceTerminate() = 0;

    std::string description() const override;

private:
    ApplicationInfo info_;
    int processIdentifier_;
};

} // namespace ns
