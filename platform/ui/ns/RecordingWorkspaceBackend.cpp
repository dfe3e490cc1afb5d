/*
 * Open, launch and file viewer requests take the backend's mutex, give up if a failure is staged,
 * and otherwise append an event. An application handle sends its own requests back through a weak
 * link to the backend, which owns the list of running applications and decides which is frontmost.
 * Termination goes through removeRunningApplication, which keeps that list and the frontmost
 * pointer in step. The mutex is recursive because terminateApplication calls that method while
 * already holding it.
 */
#include "ns/RecordingWorkspaceBackend.h"

#include "ns/FileOrigin.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>

namespace ns {

// A handle that callers may keep after the application ended or the backend went away. It holds
// the backend weakly, since the backend's running list holds the handle and a strong link back
// would keep both alive.
class RecordingWorkspaceBackend::SimulatedApplication : public RunningApplication {
public:
    SimulatedApplication(ApplicationInfo info, int pid, Weak<RecordingWorkspaceBackend> backend)
        : RunningApplication(std::move(info), pid), backend_(std::move(backend))
    {
    }

    bool isTerminated() const override { return read([&] { return terminated_; }); }
    bool isActive() const override
    {
        // Declared before the lock, so the mutex is released before this reference goes, which may
        // be the last one to the backend.
        auto backend = backend_.lock();
        if (!backend)
            return false;
        std::lock_guard<std::recursive_mutex> lock(backend->mutex_);
        return backend->frontmost_ == this;
    }
    bool isHidden() const override { return read([&] { return hidden_; }); }

    bool activateWithOptions(ApplicationActivationOptions options) override
    {
        return call([&](RecordingWorkspaceBackend& b) { return b.activateApplication(this, options); });
    }
    bool hide() override { return call([&](RecordingWorkspaceBackend& b) { return b.hideApplication(this); }); }
    bool terminate() override
    {
        return call([&](RecordingWorkspaceBackend& b) { return b.terminateApplication(this, false); });
    }
    bool forceTerminate() override
    {
        return call([&](RecordingWorkspaceBackend& b) { return b.terminateApplication(this, true); });
    }

    // State, guarded by the backend's mutex.
    bool terminated_ = false;
    bool hidden_ = false;

private:
    // Without a backend the flags are read unlocked, as nobody is left to change them, and keep
    // their last values.
    template <class F>
    bool read(F f) const
    {
        auto backend = backend_.lock();
        if (!backend)
            return f();
        std::lock_guard<std::recursive_mutex> lock(backend->mutex_);
        return f();
    }
    // Takes no lock itself; the backend method it reaches does. With the backend gone the answer
    // is false.
    template <class F>
    bool call(F f)
    {
        auto backend = backend_.lock();
        return backend && f(*backend);
    }

    Weak<RecordingWorkspaceBackend> backend_;
};

// Takes no lock, so the caller must hold mutex_; that also keeps the log in the order the requests
// were served.
void RecordingWorkspaceBackend::record(WorkspaceEvent event)
{
    events_.push_back(std::move(event));
}

// Must be asked before anything is recorded or changed, so that a failed request leaves no trace.
// The failure is not used up; it stays until setFailure replaces or clears it.
bool RecordingWorkspaceBackend::failing(Error* error) const
{
    if (!failure_)
        return false;
    setError(error, *failure_);
    return true;
}

bool RecordingWorkspaceBackend::openURL(const std::string& url, Error* error)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (failing(error))
        return false;
    record({WorkspaceEvent::Kind::OpenURL, url, "", {}, {}, 0});
    return true;
}

bool RecordingWorkspaceBackend::openFile(const std::string& path, const ApplicationInfo* application, Error* error)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (failing(error))
        return false;
    WorkspaceEvent event{WorkspaceEvent::Kind::OpenFile, path, "", {}, {}, 0};
    // As the desktop's openers do, it looks for where the file came from.
    if (auto mark = FileOrigin::read(path))
        event.origin = mark->originURL;
    if (application) {
        event.bundleIdentifier = application->bundleIdentifier;
        // The target already names the file, so the executable travels as the only argument.
        event.arguments = {application->executablePath};
    }
    record(std::move(event));
    return true;
}

namespace {

// Folds ASCII letters only, whatever the locale, so Text/HTML and text/html share one entry.
// Storing and looking up must both go through it, or a key would not be found again.
std::string lowercasedType(std::string type)
{
    for (char& c : type)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return type;
}

} // namespace

void RecordingWorkspaceBackend::setDefaultApplicationForContentType(const std::string& mimeType,
                                                                    std::optional<ApplicationInfo> application)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!application)
        contentTypeHandlers_.erase(lowercasedType(mimeType));
    else
        contentTypeHandlers_[lowercasedType(mimeType)] = std::move(*application);
}

std::optional<ApplicationInfo> RecordingWorkspaceBackend::defaultApplicationForContentType(const std::string& mimeType)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = contentTypeHandlers_.find(lowercasedType(mimeType));
    if (it == contentTypeHandlers_.end())
        return std::nullopt;
    return it->second;
}

// Searches the file-type table, not the running applications. When an identifier is listed under
// several types, the entry whose type sorts first is returned; an empty identifier matches
// nothing.
std::optional<ApplicationInfo> RecordingWorkspaceBackend::applicationWithIdentifier(const std::string& identifier)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& [type, application] : contentTypeHandlers_)
        if (!identifier.empty() && application.bundleIdentifier == identifier)
            return application;
    return std::nullopt;
}

Ref<RunningApplication> RecordingWorkspaceBackend::launchApplication(const LaunchRequest& request, Error* error)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (failing(error))
        return nullptr;
    // The failure check comes first, so a refused launch uses up no process id. Launching the same
    // application twice makes two separate instances.
    auto app = make<SimulatedApplication>(request.application, nextProcessIdentifier_++,
                                          std::static_pointer_cast<RecordingWorkspaceBackend>(self()));
    running_.push_back(app);
    // A bare pointer is enough because running_ holds the reference, and removeRunningApplication
    // clears the pointer before it erases the entry.
    frontmost_ = app.get();
    record({WorkspaceEvent::Kind::Launch, request.application.executablePath, request.application.bundleIdentifier,
            request.arguments, request.environment, app->processIdentifier()});
    postApplicationNotification(NSWorkspaceDidLaunchApplicationNotification, app);
    return app;
}

std::vector<Ref<RunningApplication>> RecordingWorkspaceBackend::runningApplications(const ApplicationInfo& application)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<Ref<RunningApplication>> out;
    for (const auto& app : running_) {
        if (app->bundleIdentifier() == application.bundleIdentifier)
            out.push_back(app);
    }
    return out;
}

// The resolver is not consulted: only simulated applications are known here. The first match in
// the order they were added wins.
Ref<RunningApplication> RecordingWorkspaceBackend::runningApplicationWithProcessIdentifier(int processIdentifier,
                                                                                          const ApplicationResolver&)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& app : running_)
        if (app->processIdentifier() == processIdentifier)
            return app;
    return nullptr;
}

Ref<RunningApplication> RecordingWorkspaceBackend::frontmostApplication()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    for (const auto& app : running_) {
        if (app.get() == frontmost_)
            return app;
    }
    return nullptr;
}

// Returns a copy, so the caller can go through it without the lock while further requests arrive.
std::vector<WorkspaceEvent> RecordingWorkspaceBackend::events() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return events_;
}

std::vector<std::string> RecordingWorkspaceBackend::openedURLs() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_) {
        if (e.kind == WorkspaceEvent::Kind::OpenURL)
            out.push_back(e.target);
    }
    return out;
}

std::vector<std::string> RecordingWorkspaceBackend::openedFiles() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_) {
        if (e.kind == WorkspaceEvent::Kind::OpenFile)
            out.push_back(e.target);
    }
    return out;
}

// Empties the log only: running applications, a staged failure and the next process id stay.
void RecordingWorkspaceBackend::clearEvents()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    events_.clear();
}

Ref<RunningApplication> RecordingWorkspaceBackend::addRunningApplication(ApplicationInfo info, bool active,
                                                                         int processIdentifier)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A positive id is used as given and does not advance the counter; zero or a negative one
    // takes the next simulated id.
    int pid = processIdentifier > 0 ? processIdentifier : nextProcessIdentifier_++;
    auto app = make<SimulatedApplication>(std::move(info), pid,
                                          std::static_pointer_cast<RecordingWorkspaceBackend>(self()));
    running_.push_back(app);
    if (active)
        frontmost_ = app.get();
    postApplicationNotification(NSWorkspaceDidLaunchApplicationNotification, app);
    return app;
}

void RecordingWorkspaceBackend::removeRunningApplication(const Ref<RunningApplication>& application)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = std::find(running_.begin(), running_.end(), application);
    // An application that is unknown or already removed is ignored, so its end is announced once.
    if (it == running_.end())
        return;
    (*it)->terminated_ = true;
    if (frontmost_ == it->get())
        frontmost_ = nullptr;
    postApplicationNotification(NSWorkspaceDidTerminateApplicationNotification, *it);
    running_.erase(it);
}

std::vector<Ref<RunningApplication>> RecordingWorkspaceBackend::allRunningApplications() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return {running_.begin(), running_.end()};
}

void RecordingWorkspaceBackend::setFailure(std::optional<Error> failure)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    failure_ = std::move(failure);
}

// A handle can outlive its application, so a terminated one is refused and not recorded. A staged
// failure has no effect here, and the options are recorded without changing the outcome.
bool RecordingWorkspaceBackend::activateApplication(SimulatedApplication* application,
                                                    ApplicationActivationOptions options)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (application->terminated_)
        return false;
    record({WorkspaceEvent::Kind::Activate, application->executablePath(), application->bundleIdentifier(), {}, {},
            application->processIdentifier(), {}, unsigned(options)});
    application->hidden_ = false;
    frontmost_ = application;
    return true;
}

// Hiding an already hidden application succeeds and is recorded again.
bool RecordingWorkspaceBackend::hideApplication(SimulatedApplication* application)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (application->terminated_)
        return false;
    record({WorkspaceEvent::Kind::Hide, application->executablePath(), application->bundleIdentifier(), {}, {},
            application->processIdentifier()});
    application->hidden_ = true;
    if (frontmost_ == application)
        frontmost_ = nullptr;
    return true;
}

bool RecordingWorkspaceBackend::terminateApplication(SimulatedApplication* application, bool force)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (application->terminated_)
        return false;
    // Recorded here and not in removeRunningApplication, which also serves applications that quit
    // by themselves. The force flag changes only the kind of event.
    record({force ? WorkspaceEvent::Kind::ForceTerminate : WorkspaceEvent::Kind::Terminate,
            application->executablePath(), application->bundleIdentifier(), {}, {},
            application->processIdentifier()});
    removeRunningApplication(refOf<RunningApplication>(application));
    return true;
}

bool RecordingWorkspaceBackend::showInFileViewer(const std::string& folder, const std::vector<std::string>& selection,
                                                 Error* error)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (failing(error))
        return false;
    // The selection is recorded as given, even when empty, and nothing is checked against the
    // disk.
    record(WorkspaceEvent{WorkspaceEvent::Kind::ShowInFileViewer, folder, "", selection, {}, 0});
    return true;
}

} // namespace ns
