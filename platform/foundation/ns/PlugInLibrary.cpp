/*
 * Loads a shared library with dlopen after a fixed order of checks made on one open descriptor.
 * Both public open functions end in openChecked(), which resolves and confines the path, opens the
 * file, tests its identity, type, owner and mode, then its digest or signature where one applies.
 * A failed check fills the error and returns null before dlopen runs. On success the handle passes
 * to a PlugInLibrary, whose destructor closes it.
 */
#include "ns/PlugInLibrary.h"

#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/SHA256.h"
#include "ns/SignatureVerifier.h"

#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ns {

namespace {

Error plugInError(PlugInError code, const std::string& path, const std::string& reason)
{
    return Error{std::string(kPlugInErrorDomain), int64_t(code), "cannot load the plug-in " + path + ": " + reason};
}

// Null when any part of the path is missing, since realpath needs the whole path to exist.
std::optional<std::string> resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer))
        return std::nullopt;
    return std::string(buffer);
}

// Compares whole path components: with the folder /a/b, /a/b/x is inside, while /a/bc fails the
// slash test and the folder itself the length test. A folder that did not resolve holds nothing.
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

// The SHA-256 of the open file's bytes from its start, in lower-case
// hexadecimal; empty when it cannot be read.
std::string openFileDigest(int fd)
{
    SHA256 hash;
    char buffer[64 * 1024];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        hash.update(buffer, size_t(got));
        offset += got;
    }
    return hash.finishHex();
}

bool sameDigest(std::string_view actual, std::string_view expected)
{
    // An empty actual digest means the read failed, and it must not match an equally empty
    // expected one.
    if (actual.empty() || actual.size() != expected.size())
        return false;
    // Only the expected digest is folded to lower case ('B' becomes 'b'); the computed one already
    // is.
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != (expected[i] >= 'A' && expected[i] <= 'F' ? char(expected[i] - 'A' + 'a') : expected[i]))
            return false;
    return true;
}

Ref<PlugInLibrary> openChecked(const std::string& path, const std::optional<std::string_view>& expectedSHA256,
                               Error* error);

} // namespace

std::string PlugInLibrary::downloadedPlugInsFolder()
{
    const auto support = FileManager::defaultManager().urlForDirectory(SearchPathDirectory::ApplicationSupport, false);
    return (support ? *support : FileManager::dataDirectory()) + "/" + kDownloadedPlugInsName;
}

Ref<PlugInLibrary> PlugInLibrary::open(const std::string& path, Error* error)
{
    return openChecked(path, std::nullopt, error);
}

Ref<PlugInLibrary> PlugInLibrary::openWithDigest(const std::string& path, std::string_view expectedSHA256,
                                                 Error* error)
{
    return openChecked(path, expectedSHA256, error);
}

namespace {

// Whether the loaded object's dynamic section lies in a mapping of the file
// described by info.
bool isLoadedFrom(void* handle, const struct stat& info)
{
    struct link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(map->l_ld);
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    bool same = false;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0, inode = 0;
        unsigned major = 0, minor = 0;
        // Takes the address range, device and inode, skipping permissions and offset: 08:01 is
        // read as hexadecimal major 8 and minor 1, the inode as decimal.
        if (std::sscanf(line, "%lx-%lx %*s %*s %x:%x %lu", &from, &to, &major, &minor, &inode) != 5)
            continue;
        if (address >= from && address < to) {
            // Inode numbers are unique only within one device, so both must match.
            same = inode == info.st_ino && makedev(major, minor) == info.st_dev;
            break;
        }
    }
    std::fclose(maps);
    return same;
}

Ref<PlugInLibrary> openChecked(const std::string& path, const std::optional<std::string_view>& expectedSHA256,
                               Error* error)
{
    if (path.empty() || path[0] != '/') {
        setError(error, plugInError(PlugInError::NotConfined, path, "the path is not absolute"));
        return nullptr;
    }
    const auto frameworks = resolved(Bundle::mainBundle()->privateFrameworksPath());
    const auto downloads = resolved(PlugInLibrary::downloadedPlugInsFolder());
    // Resolved last of the three, so the errno read below is the one this call left.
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

    // O_NOFOLLOW refuses a link only as the last component; the comparison below covers the
    // folders before it. O_NONBLOCK keeps a FIFO from stalling the open, as the type is not known
    // until fstat.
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
    // Mode 0755 passes, while 0775 is refused for its group write bit.
    if ((info.st_uid != ::geteuid() && info.st_uid != 0) || (info.st_mode & (S_IWGRP | S_IWOTH))) {
        setError(error, plugInError(PlugInError::UnsafePermissions, path,
                                    "it is owned by another user or writable by others"));
        return nullptr;
    }
    if (expectedSHA256 && !sameDigest(openFileDigest(file.fd), *expectedSHA256)) {
        setError(error, plugInError(PlugInError::DigestMismatch, path, "its SHA-256 is not the expected one"));
        return nullptr;
    }
    // Only a download opened without a digest needs a signature; a library from the frameworks
    // folder reaches the loader without one. Either verifier call may fail, and why carries the
    // reason into the error.
    if (downloaded && !expectedSHA256) {
        Error why;
        const auto verifier = SignatureVerifier::product(&why);
        if (!verifier || !verifier->verifyOpenFile(file.fd, SignatureVerifier::signaturePath(*real), &why)) {
            setError(error, plugInError(PlugInError::SignatureRefused, path, why.message));
            return nullptr;
        }
    }

    // The loader maps the file checked above, through its descriptor.
    // A library that stays resident after it is closed keeps the name it was
    // opened under, and the loader answers a later open of that name with it:
    // what is opened must be this file, else it is opened again under another
    // descriptor number.
    std::string name = self;
    // Earlier duplicates stay open until the function returns, so their numbers are not reused.
    // They are held by pointer because a growing vector would copy the descriptors and close each
    // number when the old copies are destroyed.
    std::vector<std::unique_ptr<FileDescriptor>> renumbered;
    void* handle = nullptr;
    for (;;) {
        ::dlerror();
        // RTLD_NOW makes an unresolved function fail here rather than at its first call;
        // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
        handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle || isLoadedFrom(handle, info))
            break;
        ::dlclose(handle);
        handle = nullptr;
        const int last = renumbered.empty() ? file.fd : renumbered.back()->fd;
        // Yields the lowest free number above the last one tried: after descriptor 5 comes 6, or 7
        // if 6 is taken. At most 64 duplicates are made, so the loop ends.
        const int next = renumbered.size() < 64 ? ::fcntl(file.fd, F_DUPFD_CLOEXEC, last + 1) : -1;
        if (next < 0) {
            setError(error, plugInError(PlugInError::LoadFailed, path, "no free name to open it under"));
            return nullptr;
        }
        renumbered.push_back(std::unique_ptr<FileDescriptor>(new FileDescriptor{next}));
        name = "/proc/self/fd/" + std::to_string(next);
    }
    if (!handle) {
        const char* reason = ::dlerror();
        setError(error, plugInError(PlugInError::LoadFailed, path, reason ? reason : "the loader refused it"));
        return nullptr;
    }
    // The descriptors close on return, but the loader's mapping does not depend on them.
    return make<PlugInLibrary>(handle, *real, downloaded);
}

} // namespace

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
    // The address must not be used once this object is gone, because its destructor may unmap the
    // library.
    return handle_ && name ? ::dlsym(handle_, name) : nullptr;
}

} // namespace ns
