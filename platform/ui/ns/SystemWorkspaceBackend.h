#pragma once
// The workspace backend of the running host: real processes, started with
// posix_spawn and an argument vector, never through a shell.
//
// Opening a URL or a file, or showing a folder, runs the opener program (xdg-open unless given)
// with the target as its only argument, and does not wait for it: success
// means the opener started. Opening a file with an application of a
// desktop entry runs the entry's command line with its field codes
// expanded (ns::DesktopEntry); any other application gets the file as its
// only argument. Launching runs the executable with the given
// arguments and the caller's environment plus the additions.
//
// The backend tracks the processes it launched: terminate sends SIGTERM,
// forceTerminate SIGKILL, and each is reaped with a non-blocking waitpid on
// its own id (never on "any child", which belongs to the host), so
// isTerminated() turns true once it has exited. Processes it did not start
// are found through /proc by the executable registered for an identifier,
// and held by a pidfd so that a recycled process id is never signalled.
//
// Any process is found by its id through /proc: its executable, its
// registered identifier (else the desktop entry its launcher named in its
// environment, where this account may read it) and its name. Launches post
// NSWorkspaceDidLaunchApplicationNotification; the end of a process the
// backend tracks posts NSWorkspaceDidTerminateApplicationNotification,
// noticed through its pidfd by a watcher thread.
//
// Linux offers no window-system-neutral way to raise or hide another
// process's windows, so activate and hide are refused for them; this
// process itself activates through the application object, and is the
// frontmost application while it is active.

#include "ns/Workspace.h"

#include <sys/types.h>
#include <vector>

namespace ns {

class SystemWorkspaceBackend : public WorkspaceBackend {
public:
    // opener: the program that opens URLs and files; a bare name is looked
    // up in PATH.
    explicit SystemWorkspaceBackend(std::string opener = "xdg-open");
    ~SystemWorkspaceBackend() override;

    bool openURL(const std::string& url, Error* error) override;
    bool openFile(const std::string& path, const ApplicationInfo* application, Error* error) override;
    Ref<RunningApplication> launchApplication(const LaunchRequest& request, Error* error) override;
    std::vector<Ref<RunningApplication>> runningApplications(const ApplicationInfo& application) override;
    Ref<RunningApplication> frontmostApplication() override;
    Ref<RunningApplication> runningApplicationWithProcessIdentifier(int processIdentifier,
                                                                    const ApplicationResolver& resolve) override;
    // Runs the opener on the folder (desktop openers take no selection).
    bool showInFileViewer(const std::string& folder, const std::vector<std::string>& selection, Error* error) override;
    // The machine's freedesktop associations and desktop entries
    // (ns::DesktopApplications), read afresh each time.
    std::optional<ApplicationInfo> defaultApplicationForContentType(const std::string& mimeType) override;
    std::optional<ApplicationInfo> applicationWithIdentifier(const std::string& identifier) override;

private:
    class ProcessApplication;

    // Starts argv[0] with argv; searches PATH when argv[0] has no slash.
    bool spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
               pid_t* pid, Error* error);
    // Reaps opener processes that have finished (under mutex_).
    void reapOpeners();
    // The tracked application with the id (under mutex_).
    Ref<ProcessApplication> trackedApplication(pid_t pid) const;
    // This process's application, made on first use (under mutex_).
    Ref<ProcessApplication> ownApplication();

    std::string opener_;
    std::mutex mutex_;
    std::vector<pid_t> openers_;
    std::vector<Ref<ProcessApplication>> launched_;
    std::vector<Ref<ProcessApplication>> observed_;
    Ref<ProcessApplication> own_;
};

} // namespace ns
