#pragma once
// A workspace backend that touches nothing outside the process: it records
// every request in order and simulates the running applications, so tests
// can check what would have been opened or launched and can stage the
// applications a feature looks for.
//
// Launching makes a simulated application that is running, active and
// frontmost. Activating one makes it frontmost (and unhides it); hiding the
// frontmost one leaves no frontmost application; terminating one (either
// way) ends it at once and removes it from the running list. Simulated
// process ids start at 50000 and never repeat. Launching or adding an
// application posts NSWorkspaceDidLaunchApplicationNotification, ending one
// NSWorkspaceDidTerminateApplicationNotification, on the main run loop.

#include "ns/Workspace.h"

#include <optional>
#include <vector>

namespace ns {

struct WorkspaceEvent {
    enum class Kind { OpenURL, OpenFile, Launch, Activate, Hide, Terminate, ForceTerminate, ShowInFileViewer };
    Kind kind;
    // The URL or file for the open requests, the folder shown in the file
    // viewer (with the selected files as arguments); the executable
    // otherwise.
    std::string target;
    // The application: for OpenFile with an application, Launch and the
    // requests to a running application.
    std::string bundleIdentifier;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int processIdentifier = 0;
    // OpenFile: the origin mark the file carried when it was opened (the
    // URL it was downloaded from), empty for a file without one.
    std::string origin = {};
    // Activate: the ApplicationActivationOptions asked for.
    unsigned options = 0;
};

class RecordingWorkspaceBackend : public WorkspaceBackend {
public:
    // WorkspaceBackend.
    bool openURL(const std::string& url, Error* error) override;
    bool openFile(const std::string& path, const ApplicationInfo* application, Error* error) override;
    Ref<RunningApplication> launchApplication(const LaunchRequest& request, Error* error) override;
    std::vector<Ref<RunningApplication>> runningApplications(const ApplicationInfo& application) override;
    Ref<RunningApplication> frontmostApplication() override;
    Ref<RunningApplication> runningApplicationWithProcessIdentifier(int processIdentifier,
                                                                    const ApplicationResolver& resolve) override;
    bool showInFileViewer(const std::string& folder, const std::vector<std::string>& selection, Error* error) override;
    std::optional<ApplicationInfo> defaultApplicationForContentType(const std::string& mimeType) override;
    std::optional<ApplicationInfo> applicationWithIdentifier(const std::string& identifier) override;

    // What was requested, oldest first.
    std::vector<WorkspaceEvent> events() const;
    std::vector<std::string> openedURLs() const;
    std::vector<std::string> openedFiles() const;
    void clearEvents();

    // Staging. An added application is running (and frontmost when active
    // is true); processIdentifier 0 picks the next simulated id.
    Ref<RunningApplication> addRunningApplication(ApplicationInfo info, bool active = false, int processIdentifier = 0);
    // Ends the application as if it quit by itself (not recorded).
    void removeRunningApplication(const Ref<RunningApplication>& application);
    std::vector<Ref<RunningApplication>> allRunningApplications() const;

    // The machine's file-type table: the application that opens a MIME type
    // (compared without regard to case); nullopt removes the type. Its
    // applications are also known by their identifiers.
    void setDefaultApplicationForContentType(const std::string& mimeType, std::optional<ApplicationInfo> application);

    // While set, every open and launch request fails with this error and is
    // not recorded.
    void setFailure(std::optional<Error> failure);

private:
    class SimulatedApplication;
    friend class SimulatedApplication;

    void record(WorkspaceEvent event);
    // Application requests, called by SimulatedApplication.
    bool activateApplication(SimulatedApplication* application, ApplicationActivationOptions options);
    bool hideApplication(SimulatedApplication* application);
    bool terminateApplication(SimulatedApplication* application, bool force);
    bool failing(Error* error) const;  // under mutex_

    mutable std::recursive_mutex mutex_;
    std::vector<WorkspaceEvent> events_;
    std::vector<Ref<SimulatedApplication>> running_;
    SimulatedApplication* frontmost_ = nullptr;
    int nextProcessIdentifier_ = 50000;
    std::optional<Error> failure_;
    std::map<std::string, ApplicationInfo> contentTypeHandlers_;
};

} // namespace ns
