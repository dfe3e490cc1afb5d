/*
 * Checks requests to open URLs and files, launch applications and show files, then hands them to a
 * replaceable WorkspaceBackend. Input is validated here first, so a refused request fills in the
 * error and never reaches the backend. The application registry, the URL scheme handlers and the
 * backend reference share mutex_, which is not recursive: code holding it must not call backend()
 * or applicationForBundleIdentifier(). Backend calls are made after the lock is released. Icons
 * for file types are drawn here and kept, one per family.
 */
#include "ns/Workspace.h"

#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/ScreenReader.h"
#include "ns/SystemWorkspaceBackend.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace ns {

namespace workspace_detail {

bool hasControlOrNul(const std::string& text)
{
    // Read as unsigned char so that the bytes of UTF-8 text, 0x80 and above, do not turn negative
    // where char is signed and pass for control characters.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

std::string fileNameOf(const std::string& path)
{
    // "/opt/tools/edit" gives "edit", a name without a slash comes back whole, and a path ending
    // in a slash gives an empty string.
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
        // This backend stays in place until setBackend or resetForTesting replaces it.
        w->backend_ = make<RecordingWorkspaceBackend>();
        return w;
    }());
    return *workspace;
}

void Workspace::setBackend(Ref<WorkspaceBackend> backend)
{
    // Null is ignored and the current backend kept, so the methods here can use backend() without
    // a null check.
    if (!backend)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = std::move(backend);
}

// Hands out a counted reference, so a backend replaced by another thread in the middle of a call
// stays alive until that call is done with it.
Ref<WorkspaceBackend> Workspace::backend() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return backend_;
}

// Makes a new backend without installing it; the caller passes it to setBackend for it to take
// effect.
Ref<WorkspaceBackend> Workspace::makeSystemBackend()
{
    return make<SystemWorkspaceBackend>();
}

// Backend, registry and handlers change under one lock, so no other thread sees a half-reset
// workspace. The icons kept by iconForFileType are not cleared.
void Workspace::resetForTesting()
{
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = make<RecordingWorkspaceBackend>();
    registry_.clear();
    schemeHandlers_.clear();
}

// Adds the application, or replaces the entry already held under the same identifier. One without
// an identifier is ignored, as the registry would have no key for it.
void Workspace::registerApplication(ApplicationInfo info)
{
    if (info.bundleIdentifier.empty())
        return;
    if (info.localizedName.empty())
        info.localizedName = workspace_detail::fileNameOf(info.executablePath);
    std::lock_guard<std::mutex> lock(mutex_);
    // std::move is just a cast here: the key is looked up before the assignment moves the fields
    // out, so it is still intact when read.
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
    // Returned as a copy, which stays valid once the lock is gone and the entry is changed or
    // erased.
    return it->second;
}

// Consults the registry alone, without the fallback to the backend that resolveApplication has.
// The answer is the executable's path as registered.
std::optional<std::string> Workspace::urlForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const
{
    auto info = applicationForBundleIdentifier(bundleIdentifier);
    if (!info)
        return std::nullopt;
    return info->executablePath;
}

namespace {

// Maps the ASCII letters and nothing else, so the result does not depend on the locale.
// MIMETypeForType uses it for MIME types too.
std::string lowercasedScheme(const std::string& scheme)
{
    std::string lower = scheme;
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower;
}

} // namespace

// Replaces the scheme's whole list; an empty one removes the scheme. The identifiers need not be
// registered yet, since applicationsToOpenURL looks them up at each call.
void Workspace::setHandlersForURLScheme(const std::string& scheme, std::vector<std::string> bundleIdentifiers)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (bundleIdentifiers.empty())
        schemeHandlers_.erase(lowercasedScheme(scheme));
    else
        schemeHandlers_[lowercasedScheme(scheme)] = std::move(bundleIdentifiers);
}

std::vector<ApplicationInfo> Workspace::applicationsToOpenURL(const std::string& url) const
{
    if (!isValidURL(url))
        return {};
    const std::string scheme = lowercasedScheme(url.substr(0, url.find(':')));
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ApplicationInfo> applications;
    auto handlers = schemeHandlers_.find(scheme);
    if (handlers == schemeHandlers_.end())
        return applications;
    for (const std::string& identifier : handlers->second) {
        // Looked up in the registry directly because applicationForBundleIdentifier would lock
        // mutex_ a second time. Handlers that are not registered are skipped, and the rest keep
        // their order.
        auto known = registry_.find(identifier);
        if (known != registry_.end())
            applications.push_back(known->second);
    }
    return applications;
}

// Checks the form only: a letter, then letters, digits, '+', '-' or '.' up to the first colon, and
// something after it. "mailto:a" passes while "http:" and "1x:a" do not. As the first character
// must be a letter, text starting with '-' is refused.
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
    // The space needs its own test because 0x20 lies just above the control range.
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

// Turns an absolute path or a bundle identifier into an application. A path is taken as given,
// without checking that it exists. For an identifier, a registered entry with an executable wins
// over the backend's answer.
std::optional<ApplicationInfo> Workspace::resolveApplication(const std::string& application, Error* error) const
{
    if (application.empty() || application.find('\0') != std::string::npos) {
        setError(error, Error::fromErrno(EINVAL, "No application given"));
        return std::nullopt;
    }
    {
        // The block ends before backend() is called below, since that locks the same mutex and
        // would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        if (application[0] == '/') {
            // A path launch still carries the identifier when the registry
            // knows the executable.
            for (const auto& [identifier, info] : registry_) {
                if (info.executablePath == application)
                    return info;
            }
            // An unregistered "/opt/tools/edit" becomes an application with no identifier, that
            // path, and the name "edit".
            return ApplicationInfo{"", application, workspace_detail::fileNameOf(application)};
        }
        auto it = registry_.find(application);
        // An entry registered without an executable cannot be launched, so the backend is asked
        // instead.
        if (it != registry_.end() && !it->second.executablePath.empty())
            return it->second;
    }
    // Asked outside the lock: the backend may read the disk.
    auto known = backend()->applicationWithIdentifier(application);
    if (!known || known->executablePath.empty()) {
        setError(error, Error::fromErrno(ENOENT, "No application with identifier " + application));
        return std::nullopt;
    }
    return known;
}

// Accepts a MIME type, a type identifier or a filename extension; an empty string means that no
// MIME type was found. Text with a slash is tidied and checked without consulting UTType.
std::string Workspace::MIMETypeForType(const std::string& type)
{
    if (type.find('/') != std::string::npos) {
        // Parameters are cut off and case is folded: "Text/HTML ; charset=utf-8" becomes
        // "text/html " and, once the trailing space is trimmed, "text/html".
        std::string mime = lowercasedScheme(type.substr(0, type.find(';')));
        while (!mime.empty() && mime.back() == ' ')
            mime.pop_back();
        const auto slash = mime.find('/');
        // Refuses "/html", "text/" and "a/b/c".
        if (slash == 0 || slash + 1 >= mime.size() || mime.find('/', slash + 1) != std::string::npos)
            return {};
        for (char c : mime) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            std::string_view("/!#$&^_.+-").find(c) != std::string_view::npos;
            if (!ok)
                return {};
        }
        return mime;
    }
    // The identifier is tried first, and the text is read as an extension only when no type has
    // that identifier.
    auto uti = UTType::typeWithIdentifier(type);
    if (!uti)
        uti = UTType::typeWithFilenameExtension(type);
    return uti ? uti->preferredMIMEType() : std::string();
}

std::optional<ApplicationInfo> Workspace::applicationToOpenContentType(const std::string& type) const
{
    const std::string mime = MIMETypeForType(type);
    if (mime.empty())
        return std::nullopt;
    return backend()->defaultApplicationForContentType(mime);
}

std::optional<ApplicationInfo> Workspace::applicationToOpenFile(const std::string& path) const
{
    // The reason for a failure is dropped, as this method has no error to report it through.
    if (!checkFile(path, nullptr))
        return std::nullopt;
    auto type = UTType::typeOfFile(path);
    if (!type)
        return std::nullopt;
    return applicationToOpenContentType(type->identifier());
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
    // The null application means that the caller named none.
    return backend()->openFile(path, nullptr, error);
}

bool Workspace::openFile(const std::string& path, const std::string& application, Error* error)
{
    // The file is checked before the application is resolved, so when both are bad the error is
    // about the file.
    if (!checkFile(path, error))
        return false;
    auto info = resolveApplication(application, error);
    if (!info)
        return false;
    // The pointer is to this function's local and is valid only for the duration of the call.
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
        // The length of 2 puts the NUL into the search set; without it the literal would end at
        // '='. A '=' in a name would move the split in a "name=value" string: name "A=B" with
        // value "c" would read as A set to "B=c".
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
    // An unregistered identifier is still searched for, with a description that holds the
    // identifier and no path or name.
    auto info = applicationForBundleIdentifier(bundleIdentifier).value_or(ApplicationInfo{bundleIdentifier, "", ""});
    return backend()->runningApplications(info);
}

Ref<RunningApplication> Workspace::frontmostApplication()
{
    return backend()->frontmostApplication();
}

Ref<RunningApplication> Workspace::runningApplicationWithProcessIdentifier(int processIdentifier)
{
    // Zero and negative numbers stand for process groups in POSIX calls, not for a single process.
    if (processIdentifier <= 0)
        return nullptr;
    // Handed to the backend to match a process's executable with a registered application. It
    // locks mutex_ itself, so the backend has to be called without that lock held.
    const auto resolve = [this](const std::string& executablePath) -> std::optional<ApplicationInfo> {
        if (executablePath.empty())
            return std::nullopt;
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [identifier, info] : registry_) {
            char resolved[PATH_MAX];
            // A registered path may be a symbolic link while the process reports the real file, so
            // the resolved form is compared as well. When realpath fails, the entry simply does
            // not match.
            if (info.executablePath == executablePath ||
                (::realpath(info.executablePath.c_str(), resolved) && executablePath == resolved))
                return info;
        }
        return std::nullopt;
    };
    return backend()->runningApplicationWithProcessIdentifier(processIdentifier, resolve);
}

bool Workspace::activateFileViewerSelectingURLs(const std::vector<std::string>& paths, Error* error)
{
    if (paths.empty()) {
        setError(error, Error::fromErrno(EINVAL, "No files to show"));
        return false;
    }
    // Every path is checked before anything is shown, so one bad path fails the whole request.
    for (const auto& path : paths)
        if (!checkFile(path, error))
            return false;
    const auto slash = paths.front().find_last_of('/');
    // The first path decides the folder: "/a/b.txt" gives "/a". For "/b" the slash is at 0 and the
    // substring would be empty, so the root is spelled out.
    const std::string folder = slash == 0 ? "/" : paths.front().substr(0, slash);
    std::vector<std::string> selection;
    // Paths outside that folder are left out without an error. The added slash keeps "/a" from
    // matching "/ab/c". For the root it would make "//", which "/b" does not start with, so there
    // a path counts when it has no second slash.
    for (const auto& path : paths)
        if (path.rfind(folder + "/", 0) == 0 || (folder == "/" && path.find('/', 1) == std::string::npos))
            selection.push_back(path);
    return backend()->showInFileViewer(folder, selection, error);
}

// With a path given, rootedAtPath is ignored and the file is shown in its own folder. With an
// empty path, the folder rootedAtPath is shown with nothing selected.
bool Workspace::selectFile(const std::string& path, const std::string& rootedAtPath, Error* error)
{
    if (!path.empty())
        return activateFileViewerSelectingURLs({path}, error);
    bool isDirectory = false;
    if (!checkFile(rootedAtPath, error))
        return false;
    FileManager::defaultManager().fileExists(rootedAtPath, &isDirectory);
    if (!isDirectory) {
        setError(error, Error::fromErrno(ENOTDIR, "Not a folder: " + rootedAtPath));
        return false;
    }
    return backend()->showInFileViewer(rootedAtPath, {}, error);
}

namespace {

// The families icons are drawn for, with the band colour each shows.
struct IconFamily {
    const char* conformsTo;
    double red, green, blue;
};

// The first family a type conforms to wins, so the order matters. UTTypeItem is the broadest and
// must stay last: earlier, it would claim types meant for the families after it, and
// iconForFileType uses the last entry as its default.
constexpr std::array<IconFamily, 7> kIconFamilies = {{
    {UTTypeFolder, 0.35, 0.65, 0.95},
    {UTTypeImage, 0.30, 0.75, 0.40},
    {UTTypeMovie, 0.85, 0.35, 0.30},
    {UTTypeAudio, 0.90, 0.55, 0.20},
    {UTTypeArchive, 0.55, 0.45, 0.35},
    {UTTypeText, 0.45, 0.45, 0.55},
    {UTTypeItem, 0.80, 0.80, 0.80},
}};

Ref<Image> drawnIcon(const IconFamily& family)
{
    // The family is captured by value, as the drawing code can run after this function has
    // returned.
    return Image::withSize(Size(32, 32), false, [family](const Rect& destination) {
        GraphicsContext* context = GraphicsContext::current();
        if (!context)
            return false;
        // The drawing is laid out on a 32 by 32 grid and stretched to the destination. At 64 by 64
        // both factors are 2, so the page at (6, 2), 20 by 28, lands at an offset of (12, 4), 40
        // by 56.
        const double sx = destination.size.width / 32;
        const double sy = destination.size.height / 32;
        auto at = [&](double x, double y, double w, double h) {
            return Rect(destination.origin.x + x * sx, destination.origin.y + y * sy, w * sx, h * sy);
        };
        Color::white()->setFill();
        context->fillRect(at(6, 2, 20, 28));
        Color::srgb(family.red, family.green, family.blue)->setFill();
        context->fillRect(at(6, 4, 20, 7));
        Color::black()->setStroke();
        // Stroked last because the band is as wide as the page and would otherwise paint over its
        // side edges.
        context->strokeRect(at(6, 2, 20, 28), 1);
        return true;
    });
}

} // namespace

Ref<Image> Workspace::iconForFileType(const std::string& type)
{
    auto uti = UTType::typeWithIdentifier(type);
    if (!uti)
        uti = UTType::typeWithFilenameExtension(type);
    // Holds one image per family, made on first use and never destroyed, like the shared
    // workspace. Callers asking for types of one family get the same Image object.
    static std::array<Ref<Image>, kIconFamilies.size()>& icons = *new std::array<Ref<Image>, kIconFamilies.size()>;
    // Starts at the last family, which stands when the type is unknown or conforms to none of
    // them.
    size_t index = kIconFamilies.size() - 1;
    for (size_t i = 0; uti && i < kIconFamilies.size(); ++i) {
        if (uti->conformsTo(kIconFamilies[i].conformsTo)) {
            index = i;
            break;
        }
    }
    // Guards the static array, so two threads cannot both fill the same slot.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!icons[index])
        icons[index] = drawnIcon(kIconFamilies[index]);
    return icons[index];
}

Ref<Image> Workspace::iconForFile(const std::string& path)
{
    auto type = UTType::typeOfFile(path);
    // A file whose type cannot be told is treated as UTTypeData, so it still gets an icon.
    return iconForFileType(type ? type->identifier() : std::string(UTTypeData));
}

} // namespace ns

namespace ns {

bool Workspace::isVoiceOverEnabled() const
{
    // Asked at each call, so the answer follows the reader as it starts and stops.
    return ScreenReader::shared().isRunning();
}

} // namespace ns
