/*
 * Restarts user services by running systemctl as a child task and turning its end into a
 * completion call. A request is first checked for units, for the tool and for the user instance; a
 * failed check returns at once through the error argument and leaves the completion uncalled. From
 * then on the task carries the request, and its termination handler hands the completion either no
 * error or one failure with the tool's own words. The environment taken at construction serves the
 * checks and the child alike, so both see the same PATH.
 */
#include "ns/SystemServiceManagerBackend.h"

#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/ServiceManager.h"
#include "ns/Task.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace sysservice_detail {

constexpr const char* kTool = "systemctl";
constexpr double kRestartTimeout = 30;

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file counts. The type check is needed because a
    // searchable folder also passes access with X_OK.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Error managerError(int64_t code, std::string message)
{
    return Error{std::string(kServiceManagerErrorDomain), code, std::move(message)};
}

} // namespace sysservice_detail

SystemServiceManagerBackend::SystemServiceManagerBackend(std::optional<std::map<std::string, std::string>> environment)
    : environment_(environment ? std::move(*environment) : ProcessInfo::processInfo().environment())
{
}

std::string SystemServiceManagerBackend::toolPath() const
{
    const auto it = environment_.find("PATH");
    if (it == environment_.end())
        return {};
    const std::string& path = it->second;
    size_t start = 0;
    while (start <= path.size()) {
        // After the last colon find returns npos, which min turns into the end of the text. In
        // "/usr/bin:/bin" the folders span 0 to 8 and 9 to 13; start then becomes 14, past the
        // size of 13, and the loop ends.
        const size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        // A relative entry would make the tool depend on the working folder.
        if (!folder.empty() && folder[0] == '/') {
            // "/usr/bin" and "/usr/bin/" both give "/usr/bin/systemctl".
            const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + sysservice_detail::kTool;
            if (sysservice_detail::isExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

bool SystemServiceManagerBackend::isUserManagerPresent() const
{
    const auto it = environment_.find("XDG_RUNTIME_DIR");
    return it != environment_.end() && !it->second.empty() && it->second[0] == '/' && sysservice_detail::isFolder(it->second + "/systemd");
}

bool SystemServiceManagerBackend::restartUserUnits(const std::vector<std::string>& units, Completion completion,
                                                   Error* error)
{
    if (units.empty()) {
        setError(error, sysservice_detail::managerError(ServiceManagerErrorFailed, "No service to restart"));
        return false;
    }
    const std::string tool = toolPath();
    if (tool.empty()) {
        setError(error, sysservice_detail::managerError(ServiceManagerErrorNoManager,
                                     "This session has no service manager: systemctl is not on PATH"));
        return false;
    }
    if (!isUserManagerPresent()) {
        setError(error, sysservice_detail::managerError(ServiceManagerErrorNoManager,
                                     "This session has no service manager: no user instance of systemd runs"));
        return false;
    }
    std::vector<std::string> arguments{"--user", "restart"};
    // Each unit stays an argument of its own, so a space in a name does not split it.
    arguments.insert(arguments.end(), units.begin(), units.end());
    auto task = make<Task>();
    task->setExecutablePath(tool);
    task->setArguments(arguments);
    task->setEnvironment(environment_);
    // Both streams go to pipes instead of this program's own output; only the error stream is read
    // back below.
    task->setStandardError(Pipe::pipe());
    task->setStandardOutput(Pipe::pipe());
    task->setTimeout(sysservice_detail::kRestartTimeout);
    // The ended task arrives as the argument, so the handler need not hold a reference to the task
    // that owns it.
    task->setTerminationHandler([completion = std::move(completion)](Task* ended) {
        if (!completion)
            return;
        // Status 0 means success only after a normal exit; when a signal ended the tool, the
        // status is the signal's number.
        if (ended->terminationReason() == TaskTerminationReason::Exit && ended->terminationStatus() == 0) {
            completion(std::nullopt);
            return;
        }
        // The task closes its pipes before it queues this handler, so the text no longer grows
        // here.
        const Data said = ended->standardError() ? ended->standardError()->availableData() : Data();
        std::string message = ended->didTimeOut() ? "systemctl did not finish in time"
                                                  : "systemctl ended with status " + std::to_string(ended->terminationStatus());
        if (!said.empty())
            message += ": " + std::string(said.begin(), said.end());
        // Cuts the line end that the tool's message usually carries, so the text can be shown
        // inline.
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        completion(sysservice_detail::managerError(ServiceManagerErrorFailed, message));
    });
    // True says only that the tool was started; whether the restart worked arrives later through
    // the completion.
    return task->launch(error);
}

} // namespace ns
