#include "ns/PlugInLibrary.h"

#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/SignatureVerifier.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

Error plugInError(PlugInError code, const std::string& path, const std::string& reason)
{
    return Error{std::string(kPlugInErrorDomain), int64_t(code), "cannot load the plug-in " + path + ": " + reason};
}

std::optional<std::string> resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer))
        return std::nullopt;
    return std::string(buffer);
}

bool inside(const std::string& path, const std::optional<std::string>& folder)
{
    return folder && path.size() > folder->size() + 1 && path.compare(0, folder->size(), *folder) == 0 &&
           path[folder->size()] == '/';
}

// Closes the descriptor whatever path the load takes.
struct FileDescriptor {
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::string PlugInLibrary::downloadedPlugInsFolder()
{
    const auto support = FileManager::defaultManager().urlForDirectory(SearchPathDirectory::ApplicationSupport, false);
    return (support ? *support : FileManager::dataDirectory()) + "/" + kDownloadedPlugInsName;
}

Ref<PlugInLibrary> PlugInLibrary::open(const std::string& path, Error* error)
{
    if (path.empty() || path[0] != '/') {
        setError(error, plugInError(PlugInError::NotConfined, path, "the path is not absolute"));
        return nullptr;
    }
    const auto frameworks = resolved(Bundle::mainBundle()->privateFrameworksPath());
    const auto downloads = resolved(downloadedPlugInsFolder());
    const auto real = resolved(path);
    if (!real) {
        setError(error, plugInError(PlugInError::NotAFile, path, Error::fromLastErrno().message));
        return nullptr;
    }
    const bool downloaded = inside(*real, downloads);
    if (!downloaded && !inside(*real, frameworks)) {
        setError(error, plugInError(PlugInError::NotConfined, path,
                                    "it resolves to " + *real +
                                        ", outside the install's frameworks and the downloaded plug-ins folders"));
        return nullptr;
    }

    FileDescriptor file{::open(real->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        setError(error, plugInError(PlugInError::NotAFile, path, Error::fromLastErrno().message));
        return nullptr;
    }
    // A folder on the way swapped for a link after the path was resolved
    // would show here: the open file must be the one that was checked.
    const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
    if (resolved(self) != real) {
        setError(error, plugInError(PlugInError::NotConfined, path, "it moved while it was being opened"));
        return nullptr;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, plugInError(PlugInError::NotAFile, path, "it is not a regular file"));
        return nullptr;
    }
    if ((info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        setError(error, plugInError(PlugInError::UnsafePermissions, path,
                                    "it is owned by another user or writable by others"));
        return nullptr;
    }
    if (downloaded) {
        Error why;
        const auto verifier = SignatureVerifier::product(&why);
        if (!verifier || !verifier->verifyOpenFile(file.fd, SignatureVerifier::signaturePath(*real), &why)) {
            setError(error, plugInError(PlugInError::SignatureRefused, path, why.message));
            return nullptr;
        }
    }

    // The loader maps the file checked above, through its descriptor.
    ::dlerror();
    void* handle = ::dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        setError(error, plugInError(PlugInError::LoadFailed, path, reason ? reason : "the loader refused it"));
        return nullptr;
    }
    return make<PlugInLibrary>(handle, *real, downloaded);
}

PlugInLibrary::PlugInLibrary(void* handle, std::string path, bool downloaded)
    : handle_(handle), path_(std::move(path)), downloaded_(downloaded)
{
}

PlugInLibrary::~PlugInLibrary()
{
    if (handle_)
        ::dlclose(handle_);
}

void* PlugInLibrary::symbol(const char* name) const
{
    return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

} // namespace ns
