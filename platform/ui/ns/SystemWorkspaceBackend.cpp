/*
 * Runs programs as real processes and hands them out as RunningApplication objects that can be
 * asked whether they ended and be signalled. The backend keeps three lists under its mutex: ids of
 * opener processes, applications it launched, and applications found through /proc; public calls
 * that use the lists first prune the finished entries with reapOpeners(). Starts go through
 * spawn(), and a launched child is reaped when its state is polled. A found process is pinned by a
 * pidfd and a start time comparison, because its id may be reused. Watcher threads wait on the
 * pidfds and post the termination notice.
 */
#include "ns/SystemWorkspaceBackend.h"

#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/DesktopApplications.h"
#include "ns/Pidfd.h"
#include "ns/ProcessInfo.h"
#include "ns/ProcessTableParser.h"
#include "ns/SpawnAttributes.h"
#include "ns/SystemProcessTableBackend.h"
#include "ns/WorkspaceNotifications.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace ns {

namespace sysworkspace_detail {

// Field 22 of /proc/<pid>/stat (start time in clock ticks since boot), and
// whether the process is a zombie; 0 when the process is gone.
unsigned long long processStartTime(pid_t pid, bool* zombie)
{
    // A process that is gone gives an empty text, so no ')' is found and 0 is returned before
    // *zombie is written; callers must initialise the flag themselves.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses; fields resume after
    // the last ')'.
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    // For "42 (a b) S 1 ..." p now stands before " S 1", so the next word is field 3, the state
    // letter.
    const char* p = text.c_str() + close + 1;
    char state = 0;
    int field = 2;  // the last field read
    // Each pass skips one word. The loop stops once field 21 has been read, which leaves p at the
    // blank before field 22, the number parsed at the end.
    while (*p && field < 21) {
        while (*p == ' ')
            ++p;
        ++field;
        if (field == 3)
            state = *p;
        while (*p && *p != ' ')
            ++p;
    }
    while (*p == ' ')
        ++p;
    if (zombie)
        *zombie = state == 'Z' || state == 'X';
    return std::strtoull(p, nullptr, 10);
}

// Links are resolved because /proc/<pid>/exe names the real file; a registered path such as a
// symbolic link in a bin directory would not compare equal otherwise. A path that cannot be
// resolved is returned as it came.
std::string resolvedPath(const std::string& path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Empty when the link cannot be read, for instance because the process is gone or belongs to
// another account. readlink() writes no terminating null, so the string is built from the returned
// length.
std::string executableOf(pid_t pid)
{
    char buf[PATH_MAX];
    std::string link = "/proc/" + std::to_string(pid) + "/exe";
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

} // namespace sysworkspace_detail

// A process started by this backend (a child, reaped here) or found running
// (held through a pidfd).
class SystemWorkspaceBackend::ProcessApplication : public RunningApplication {
public:
    // The flags decide how the end is noticed: a child is reaped by waitpid, any other process is
    // watched through its pidfd or, with pidfd -1, through /proc. The object owns the descriptor
    // and closes it in its destructor.
    ProcessApplication(ApplicationInfo info, pid_t pid, bool child, int pidfd, bool own = false)
        : RunningApplication(std::move(info), int(pid)), child_(child), own_(own), pidfd_(pidfd)
    {
    }
    ~ProcessApplication() override
    {
        if (pidfd_ >= 0)
            ::close(pidfd_);
    }

    // Asking has a side effect: for a child that has exited, this is the call that reaps it. The
    // mutex keeps that step and the cached result together when several threads ask.
    bool isTerminated() const override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pollLocked();
    }
    // Activity is known for this process alone, through its Application object. sharedIfExists()
    // is used so that a mere question does not create one; without it the answer is false.
    bool isActive() const override
    {
        const Application* application = own_ ? Application::sharedIfExists() : nullptr;
        return application && application->isActive();
    }
    bool isHidden() const override { return false; }
    bool activateWithOptions(ApplicationActivationOptions options) override
    {
        Application* application = own_ ? Application::sharedIfExists() : nullptr;
        if (!application)
            return false;
        application->activateIgnoringOtherApps((options & ApplicationActivateIgnoringOtherApps) != 0);
        return true;
    }
    bool hide() override { return false; }
    bool terminate() override { return signal(SIGTERM); }
    bool forceTerminate() override { return signal(SIGKILL); }

    bool isChild() const { return child_; }
    bool isOwn() const { return own_; }

    // Posts the termination notice once the process ends, from a watcher
    // thread that keeps the application alive until then. Nothing without a
    // pidfd.
    static void watchForEnd(const Ref<ProcessApplication>& application)
    {
        if (application->pidfd_ < 0)
            return;
        // The captured reference keeps the object alive, and with it the pidfd that its destructor
        // would close under the waiting poll. The thread is detached, so nothing joins it.
        std::thread([application] {
            struct pollfd pfd {application->pidfd_, POLLIN, 0};
            // A pidfd becomes readable when its process exits, and the timeout of -1 waits without
            // limit. A poll interrupted by a signal is started again, since it says nothing about
            // the process. Waiting here does not reap a child; pollLocked() does that.
            while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
            }
            postApplicationNotification(NSWorkspaceDidTerminateApplicationNotification, application);
        }).detach();
    }

private:
    // True once the process has ended; reaps a child. Under mutex_.
    bool pollLocked() const
    {
        // The result is final: once the end was seen, the id is not looked at again, as it may by
        // then belong to a newer process.
        if (terminated_)
            return true;
        // The child case comes before the pidfd case although a launched process can have both,
        // because polling a pidfd would leave the exited child a zombie. With WNOHANG, waitpid
        // returns 0 while the child still runs, and terminated_ stays false.
        if (child_) {
            int status = 0;
            pid_t r = ::waitpid(pid_t(processIdentifier()), &status, WNOHANG);
            // ECHILD: someone else reaped it; it is gone either way.
            if (r == pid_t(processIdentifier()) || (r < 0 && errno == ECHILD))
                terminated_ = true;
            return terminated_;
        }
        if (pidfd_ >= 0) {
            // The timeout of 0 makes this a plain question: a count above 0 means the process has
            // exited.
            struct pollfd pfd {pidfd_, POLLIN, 0};
            if (::poll(&pfd, 1, 0) > 0)
                terminated_ = true;
            return terminated_;
        }
        // The last resort without a pidfd, which is also the path of this process's own
        // application. A zombie counts as ended, since it runs no more code and merely waits for
        // its parent.
        bool zombie = false;
        if (sysworkspace_detail::processStartTime(pid_t(processIdentifier()), &zombie) == 0 || zombie)
            terminated_ = true;
        return terminated_;
    }

    bool signal(int sig)
    {
        // The lock is held from the poll to the signal, so no other thread can reap the child
        // through this object in between and free its id.
        std::lock_guard<std::mutex> lock(mutex_);
        // An unreaped child keeps its id, so only a reaped one could be
        // confused with a newer process; polling first rules that out.
        if (pollLocked())
            return false;
        // The descriptor refers to the process it was opened on, whatever has become of the
        // number. The plain kill serves where no pidfd could be had.
        if (pidfd_ >= 0)
            return sendSignalThroughPidfd(pidfd_, sig) == 0;
        return ::kill(pid_t(processIdentifier()), sig) == 0;
    }

    bool child_;
    bool own_;
    int pidfd_;
    mutable std::mutex mutex_;
    mutable bool terminated_ = false;
};

SystemWorkspaceBackend::SystemWorkspaceBackend(std::string opener) : opener_(std::move(opener)) {}

// Collects what has already finished and does not wait: openers and applications still running are
// left running.
SystemWorkspaceBackend::~SystemWorkspaceBackend()
{
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
}

// Needs mutex_ held. An opener leaves the list when waitpid returns its id, or when ECHILD shows
// that it was reaped elsewhere; a result of 0 means it still runs and stays.
void SystemWorkspaceBackend::reapOpeners()
{
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
    // isTerminated() does the reaping of launched children. It takes the application's own mutex
    // inside the backend's; keep that order, as the reverse could deadlock. Callers holding a
    // dropped application can go on using it.
    std::erase_if(launched_, [](const Ref<ProcessApplication>& app) { return app->isTerminated(); });
    std::erase_if(observed_, [](const Ref<ProcessApplication>& app) { return app->isTerminated(); });
}

// Needs a non-empty argv. On success *pid is a child that the caller has to put in a list that is
// polled later, or it would remain a zombie after its exit.
bool SystemWorkspaceBackend::spawn(const std::vector<std::string>& argv,
                                   const std::map<std::string, std::string>& environment, pid_t* pid, Error* error)
{
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        auto eq = text.find('=');
        // An inherited variable that the request also sets is left out, so that the name occurs
        // once: with LANG=C inherited and LANG=de requested, the child gets just LANG=de.
        if (eq != std::string::npos && environment.count(text.substr(0, eq)))
            continue;
        envStrings.push_back(std::move(text));
    }
    for (const auto& [name, value] : environment)
        envStrings.push_back(name + "=" + value);
    // The pointers are taken after envStrings is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attr;
    initCleanSpawnAttributes(attr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    closeInheritedDescriptors(actions);
    // A bare name such as "xdg-open" is searched for in PATH; a name with a slash is used as a
    // path.
    bool searchPath = argv[0].find('/') == std::string::npos;
    int rc = searchPath ? ::posix_spawnp(pid, args[0], &actions, &attr, args.data(), envp.data())
                        : ::posix_spawn(pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number instead of setting errno, so rc itself goes into the
    // error. The attributes and actions are already released for both outcomes.
    if (rc != 0) {
        setError(error, Error::fromErrno(rc, "Cannot start " + argv[0]));
        return false;
    }
    return true;
}

// The opener's id is kept so that a later call can reap it. Its exit status is discarded, so an
// opener that starts and then fails goes unreported.
bool SystemWorkspaceBackend::openURL(const std::string& url, Error* error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    pid_t pid = 0;
    if (!spawn({opener_, url}, {}, &pid, error))
        return false;
    openers_.push_back(pid);
    return true;
}

namespace sysworkspace_detail {

// The entry's path travels along in the info, and openFile() later uses it to build the command
// line from the entry.
std::optional<ApplicationInfo> applicationOf(const DesktopEntry& entry)
{
    ApplicationInfo info{entry.bundleIdentifier(), entry.executablePath(), entry.name(), entry.path()};
    // An entry whose program is missing cannot open anything.
    if (info.executablePath.empty())
        return std::nullopt;
    return info;
}

} // namespace sysworkspace_detail

// Chooses between three ways: the command line of a desktop entry, a launch with the file as sole
// argument, or the opener. The first two leave the locking to launchApplication(); taking the
// non-recursive mutex_ before them would deadlock.
bool SystemWorkspaceBackend::openFile(const std::string& path, const ApplicationInfo* application, Error* error)
{
    if (application && !application->desktopEntryPath.empty()) {
        // The entry is read again: the file may have changed since the
        // application was looked up.
        const std::string& entryPath = application->desktopEntryPath;
        // The second argument is the file name: "/usr/share/applications/editor.desktop" gives
        // "editor.desktop". Without a slash, npos + 1 wraps to 0 and the whole string is used.
        auto entry = DesktopEntry::read(entryPath, entryPath.substr(entryPath.find_last_of('/') + 1), error);
        if (!entry)
            return false;
        auto argv = entry->commandLineForFile(path, error);
        if (!argv)
            return false;
        ApplicationInfo info = *application;
        // The entry may name its program without a directory, while launchApplication() insists on
        // an absolute path, so the program is looked up here.
        info.executablePath = DesktopEntry::findExecutable(argv->front());
        if (info.executablePath.empty()) {
            setError(error, Error::fromErrno(ENOENT, "No program " + argv->front() + " for " + entryPath));
            return false;
        }
        // The first word is dropped because launchApplication() puts the executable's path there
        // itself.
        LaunchRequest request{std::move(info), std::vector<std::string>(argv->begin() + 1, argv->end()), {}};
        return launchApplication(request, error) != nullptr;
    }
    if (application) {
        LaunchRequest request{*application, {path}, {}};
        return launchApplication(request, error) != nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    pid_t pid = 0;
    if (!spawn({opener_, path}, {}, &pid, error))
        return false;
    openers_.push_back(pid);
    return true;
}

Ref<RunningApplication> SystemWorkspaceBackend::launchApplication(const LaunchRequest& request, Error* error)
{
    // A relative path such as "bin/tool" would depend on the current directory, and a bare name
    // would make spawn() search PATH; both are refused with EINVAL, as is an empty path.
    if (request.application.executablePath.empty() || request.application.executablePath[0] != '/') {
        setError(error, Error::fromErrno(EINVAL, "Not an absolute executable path: " + request.application.executablePath));
        return nullptr;
    }
    std::vector<std::string> argv{request.application.executablePath};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    pid_t pid = 0;
    if (!spawn(argv, request.environment, &pid, error))
        return nullptr;
    // An exited child keeps its id until it is waited for, so the pidfd can be opened after the
    // spawn even for a very short-lived program.
    auto app = make<ProcessApplication>(request.application, pid, true, openPidfd(pid));
    launched_.push_back(app);
    ProcessApplication::watchForEnd(app);
    postApplicationNotification(NSWorkspaceDidLaunchApplicationNotification, app);
    return app;
}

// Tracked applications with the same identifier come first, then a scan of /proc adds processes
// started elsewhere. Those found are stored in observed_, so a later call returns the same objects
// and starts no second watcher.
std::vector<Ref<RunningApplication>> SystemWorkspaceBackend::runningApplications(const ApplicationInfo& application)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    std::vector<Ref<RunningApplication>> out;
    std::vector<pid_t> known;
    for (const auto& app : launched_) {
        // The id is noted before the identifier is compared: a tracked process must be skipped by
        // the scan even when it is listed under another identifier.
        known.push_back(pid_t(app->processIdentifier()));
        if (app->bundleIdentifier() == application.bundleIdentifier)
            out.push_back(app);
    }
    for (const auto& app : observed_) {
        known.push_back(pid_t(app->processIdentifier()));
        if (app->bundleIdentifier() == application.bundleIdentifier)
            out.push_back(app);
    }
    if (application.executablePath.empty())
        return out;

    // Processes started some other way, recognised by their executable.
    std::string wanted = sysworkspace_detail::resolvedPath(application.executablePath);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (struct dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        long value = std::strtol(entry->d_name, &end, 10);
        // Process directories have purely numeric names. "self" leaves end at its first letter and
        // is skipped, while "123" is read to its end.
        if (!end || *end != '\0' || value <= 0)
            continue;
        pid_t pid = pid_t(value);
        if (std::find(known.begin(), known.end(), pid) != known.end())
            continue;
        if (sysworkspace_detail::executableOf(pid) != wanted)
            continue;
        bool zombie = false;
        // The start time is taken before the pidfd is opened and compared afterwards. If the id
        // passed from a process started at tick 900 to one started at 1500, the values differ and
        // the entry is skipped.
        unsigned long long started = sysworkspace_detail::processStartTime(pid, &zombie);
        if (started == 0 || zombie)
            continue;
        int pidfd = openPidfd(pid);
        // The id could have been recycled between reading /proc and opening
        // the pidfd; the start time tells the same process apart.
        if (pidfd >= 0 && sysworkspace_detail::processStartTime(pid, nullptr) != started) {
            ::close(pidfd);
            continue;
        }
        // The child flag must be false here: waitpid on a process that is not a child fails with
        // ECHILD, which pollLocked() would take for its end.
        auto app = make<ProcessApplication>(application, pid, false, pidfd);
        observed_.push_back(app);
        ProcessApplication::watchForEnd(app);
        out.push_back(app);
    }
    ::closedir(proc);
    return out;
}

Ref<RunningApplication> SystemWorkspaceBackend::frontmostApplication()
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto own = ownApplication();
    return own->isActive() ? own : nullptr;
}

// The check for termination matters because an entry can end after the last pruning, and its id
// may already belong to another process.
Ref<SystemWorkspaceBackend::ProcessApplication> SystemWorkspaceBackend::trackedApplication(pid_t pid) const
{
    for (const auto* list : {&launched_, &observed_})
        for (const auto& app : *list)
            if (app->processIdentifier() == int(pid) && !app->isTerminated())
                return app;
    return nullptr;
}

// Kept in own_ and outside the two lists, so it is not pruned and gets no watcher. It has no
// pidfd; the own flag is what lets it answer isActive() and be activated.
Ref<SystemWorkspaceBackend::ProcessApplication> SystemWorkspaceBackend::ownApplication()
{
    if (own_)
        return own_;
    ApplicationInfo info;
    info.bundleIdentifier = Bundle::mainBundle()->bundleIdentifier();
    info.executablePath = sysworkspace_detail::executableOf(::getpid());
    info.localizedName = ProcessInfo::processInfo().processName();
    own_ = make<ProcessApplication>(std::move(info), ::getpid(), false, -1, true);
    return own_;
}

// Looks for this process first, then among the tracked ones, and reads /proc last, so repeated
// calls for a live id give the same object. Null for ids below 1, for processes that are gone and
// for zombies.
Ref<RunningApplication> SystemWorkspaceBackend::runningApplicationWithProcessIdentifier(int processIdentifier,
                                                                                       const ApplicationResolver& resolve)
{
    if (processIdentifier <= 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    const pid_t pid = pid_t(processIdentifier);
    if (pid == ::getpid())
        return ownApplication();
    if (auto tracked = trackedApplication(pid))
        return tracked;

    bool zombie = false;
    // Taken before the other reads, so that the comparison after openPidfd() covers all of them:
    // name, path and environment then come from one process.
    const unsigned long long started = sysworkspace_detail::processStartTime(pid, &zombie);
    if (started == 0 || zombie)
        return nullptr;
    const auto process = SystemProcessTableBackend().process(processIdentifier);
    if (!process)
        return nullptr;
    ApplicationInfo info;
    // The resolver may be empty, and it may not know the executable; both lead to the fallback
    // below.
    if (auto registered = resolve ? resolve(process->executablePath) : std::nullopt) {
        info = std::move(*registered);
    } else {
        // The desktop names the entry it launched from; its id is the
        // application's identifier there. Display data only: never opened.
        const auto environment = SystemProcessTableBackend::environmentOfProcess(processIdentifier);
        if (auto entry = environmentValue(environment, "GIO_LAUNCHED_DESKTOP_FILE")) {
            std::string id = entry->substr(entry->find_last_of('/') + 1);
            // "org.example.Editor.desktop" has 26 characters and is cut to the 18 of
            // "org.example.Editor". A name that is nothing but ".desktop" is left whole, so the
            // identifier does not become empty.
            if (id.size() > 8 && id.compare(id.size() - 8, 8, ".desktop") == 0)
                id.resize(id.size() - 8);
            info.bundleIdentifier = id;
        }
        info.localizedName = process->name;
    }
    // Set for both cases: the path of the running program replaces the registered one.
    info.executablePath = process->executablePath;
    const int pidfd = openPidfd(pid);
    // The id could have been recycled while /proc was read.
    if (pidfd >= 0 && sysworkspace_detail::processStartTime(pid, nullptr) != started) {
        ::close(pidfd);
        return nullptr;
    }
    auto app = make<ProcessApplication>(std::move(info), pid, false, pidfd);
    observed_.push_back(app);
    ProcessApplication::watchForEnd(app);
    return app;
}

// Empty both when no entry is associated with the type and when the entry's program is missing.
std::optional<ApplicationInfo> SystemWorkspaceBackend::defaultApplicationForContentType(const std::string& mimeType)
{
    auto entry = DesktopApplications().defaultApplicationForMIMEType(mimeType);
    return entry ? sysworkspace_detail::applicationOf(*entry) : std::nullopt;
}

std::optional<ApplicationInfo> SystemWorkspaceBackend::applicationWithIdentifier(const std::string& identifier)
{
    auto entry = DesktopApplications().applicationWithIdentifier(identifier);
    return entry ? sysworkspace_detail::applicationOf(*entry) : std::nullopt;
}

bool SystemWorkspaceBackend::showInFileViewer(const std::string& folder, const std::vector<std::string>&, Error* error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reapOpeners();
    pid_t pid = 0;
    if (!spawn({opener_, folder}, {}, &pid, error))
        return false;
    openers_.push_back(pid);
    return true;
}

} // namespace ns
