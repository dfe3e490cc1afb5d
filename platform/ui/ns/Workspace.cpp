#include "ns/Workspace.h"

#include "ns/FileManager.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SystemWorkspaceBackend.h"

#include <cerrno>

namespace ns {

namespace workspace_detail {

bool hasControlOrNul(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::string fileNameOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace workspace_detail

Workspace& Workspace::shared()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Ref<Workspace>& workspace = *new Ref<Workspace>([] {
        auto w = make<Workspace>();
        w->backend_ = make<RecordingWorkspaceBackend>();
        return w;
    }());
    return *workspace;
}

void Workspace::setBackend(Ref<WorkspaceBackend> backend)
{
    if (!backend)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = std::move(backend);
}

Ref<WorkspaceBackend> Workspace::backend() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return backend_;
}

Ref<WorkspaceBackend> Workspace::makeSystemBackend()
{
    return make<SystemWorkspaceBackend>();
}

void Workspace::resetForTesting()
{
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = make<RecordingWorkspaceBackend>();
    registry_.clear();
}

void Workspace::registerApplication(ApplicationInfo info)
{
    if (info.bundleIdentifier.empty())
        return;
    if (info.localizedName.empty())
        info.localizedName = workspace_detail::fileNameOf(info.executablePath);
    std::lock_guard<std::mutex> lock(mutex_);
    registry_[info.bundleIdentifier] = std::move(info);
}

void Workspace::unregisterApplication(const std::string& bundleIdentifier)
{
    std::lock_guard<std::mutex> lock(mutex_);
    registry_.erase(bundleIdentifier);
}

std::optional<ApplicationInfo> Workspace::applicationForBundleIdentifier(const std::string& bundleIdentifier) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = registry_.find(bundleIdentifier);
    if (it == registry_.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> Workspace::urlForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const
{
    auto info = applicationForBundleIdentifier(bundleIdentifier);
    if (!info)
        return std::nullopt;
    return info->executablePath;
}

bool Workspace::isValidURL(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isAlpha(url[0]))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    if (colon + 1 == url.size())
        return false;
    return !workspace_detail::hasControlOrNul(url) && url.find(' ') == std::string::npos;
}

bool Workspace::checkFile(const std::string& path, Error* error) const
{
    // Only absolute paths: a relative one could start with '-' and be taken
    // as an option by the program that opens it.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
        setError(error, Error::fromErrno(EINVAL, "Not an absolute file path: " + path));
        return false;
    }
    if (!FileManager::defaultManager().fileExists(path)) {
        setError(error, Error::fromErrno(ENOENT, "No such file: " + path));
        return false;
    }
    return true;
}

std::optional<ApplicationInfo> Workspace::resolveApplication(const std::string& application, Error* error) const
{
    if (application.empty() || application.find('\0') != std::string::npos) {
        setError(error, Error::fromErrno(EINVAL, "No application given"));
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (application[0] == '/') {
        // A path launch still carries the identifier when the registry knows
        // the executable.
        for (const auto& [identifier, info] : registry_) {
            if (info.executablePath == application)
                return info;
        }
        return ApplicationInfo{"", application, workspace_detail::fileNameOf(application)};
    }
    auto it = registry_.find(application);
    if (it == registry_.end() || it->second.executablePath.empty()) {
        setError(error, Error::fromErrno(ENOENT, "No application with identifier " + application));
        return std::nullopt;
    }
    return it->second;
}

bool Workspace::openURL(const std::string& url, Error* error)
{
    if (!isValidURL(url)) {
        setError(error, Error::fromErrno(EINVAL, "Not a URL: " + url));
        return false;
    }
    return backend()->openURL(url, error);
}

bool Workspace::openFile(const std::string& path, Error* error)
{
    if (!checkFile(path, error))
        return false;
    return backend()->openFile(path, nullptr, error);
}

bool Workspace::openFile(const std::string& path, const std::string& application, Error* error)
{
    if (!checkFile(path, error))
        return false;
    auto info = resolveApplication(application, error);
    if (!info)
        return false;
    return backend()->openFile(path, &*info, error);
}

Ref<RunningApplication> Workspace::launchApplication(const std::string& application,
                                                     const std::vector<std::string>& arguments,
                                                     const std::map<std::string, std::string>& environment,
                                                     Error* error)
{
    auto info = resolveApplication(application, error);
    if (!info)
        return nullptr;
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            setError(error, Error::fromErrno(EINVAL, "An argument contains a NUL character"));
            return nullptr;
        }
    }
    for (const auto& [name, value] : environment) {
        if (name.empty() || name.find_first_of(std::string("=\0", 2)) != std::string::npos
            || value.find('\0') != std::string::npos) {
            setError(error, Error::fromErrno(EINVAL, "Invalid environment variable: " + name));
            return nullptr;
        }
    }
    LaunchRequest request{std::move(*info), arguments, environment};
    return backend()->launchApplication(request, error);
}

std::vector<Ref<RunningApplication>> Workspace::runningApplicationsWithBundleIdentifier(const std::string& bundleIdentifier)
{
    if (bundleIdentifier.empty())
        return {};
    auto info = applicationForBundleIdentifier(bundleIdentifier).value_or(ApplicationInfo{bundleIdentifier, "", ""});
    return backend()->runningApplications(info);
}

Ref<RunningApplication> Workspace::frontmostApplication()
{
    return backend()->frontmostApplication();
}

} // namespace ns
