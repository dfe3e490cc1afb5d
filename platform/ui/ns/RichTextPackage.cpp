// RTFD packages on disk. Every file is opened relative to the package's
// folder with O_NOFOLLOW, so neither a link planted in the folder nor a
// name with a path makes the reader or the writer touch anything outside.
#include "ns/RichText.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// Ceiling for the contents of all files in one package together, 268,435,456 bytes, not for each
// file.
constexpr size_t kMaxPackageBytes = size_t(256) << 20;

// Always returns false, so a caller can store the reason and fail in one return statement. A null
// error pointer just drops the reason.
bool failWith(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

std::string systemReason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Appends to out until end of file. On failure errno holds the cause and out may hold a partial
// file.
bool readAll(int fd, Data& out, size_t budget)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Checked before appending, so out never grows past the budget: with a budget of 100 and
        // 90 bytes held, 10 more fit and 11 fail. The read itself succeeded here, so errno has to
        // be set by hand for the caller's message.
        if (out.size() + size_t(got) > budget) {
            errno = EFBIG;
            return false;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
}

bool writeAll(int fd, const Data& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write may take only part of the data, hence the loop. Zero counts as failure, since
        // retrying it could spin forever.
        if (wrote <= 0)
            return false;
        done += size_t(wrote);
    }
    return true;
}

} // namespace

bool RichText::isPackageFileName(std::string_view name)
{
    // The length of 3 is given so that the NUL counts as one of the refused characters. A name
    // with a NUL inside would be cut short by c_str() and reach a different file.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                               std::string_view::npos;
}

std::optional<RichText::Package> RichText::readRTFDPackage(const std::string& folder, std::string* error)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        failWith(error, systemReason("cannot open the package " + folder));
        return std::nullopt;
    }
    // The directory stream takes over the descriptor it is given and closes it in closedir, so it
    // gets a duplicate. dirFd stays usable for the lookups by name.
    const int listFd = ::dup(dirFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        failWith(error, systemReason("cannot list the package " + folder));
        if (listFd >= 0)
            ::close(listFd);
        ::close(dirFd);
        return std::nullopt;
    }
    Package package;
    size_t total = 0;
    std::optional<std::string> problem;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isPackageFileName(name))
            continue;
        struct stat info {};
        // Links and sub-folders are not files of this package.
        if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            problem = systemReason("cannot read " + name);
            break;
        }
        Data contents;
        // Each file gets what the earlier ones left: after 200 MiB the next may use 56. total
        // never passes the ceiling, so the subtraction can't wrap.
        const bool ok = readAll(fd, contents, kMaxPackageBytes - total);
        ::close(fd);
        if (!ok) {
            problem = systemReason("cannot read " + name);
            break;
        }
        total += contents.size();
        package[name] = std::move(contents);
    }
    ::closedir(dir);
    ::close(dirFd);
    if (problem) {
        failWith(error, *problem);
        return std::nullopt;
    }
    return package;
}

bool RichText::writeRTFDPackage(const Package& package, const std::string& folder, std::string* error)
{
    // All names are checked before anything is created, so a bad one leaves no trace on disk.
    for (const auto& [name, contents] : package)
        if (!isPackageFileName(name))
            return failWith(error, "the package names a file outside itself: " + name);
    // Fails if the path exists, so an existing package is never overwritten and the clean-up below
    // removes only a folder made here.
    if (::mkdir(folder.c_str(), 0777) != 0)
        return failWith(error, systemReason("cannot create the package " + folder));
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        // Built before rmdir, which may change errno.
        const std::string reason = systemReason("cannot open the package " + folder);
        ::rmdir(folder.c_str());
        return failWith(error, reason);
    }
    std::vector<std::string> written;
    std::optional<std::string> problem;
    for (const auto& [name, contents] : package) {
        const int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            problem = systemReason("cannot create " + name);
            break;
        }
        // Noted before the contents are written, so a half-written file is removed too.
        written.push_back(name);
        const bool ok = writeAll(fd, contents) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok) {
            problem = systemReason("cannot write " + name);
            break;
        }
    }
    if (problem) {
        // rmdir works only on an empty folder, so the files go first.
        for (const auto& name : written)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(dirFd);
        ::rmdir(folder.c_str());
        return failWith(error, *problem);
    }
    ::close(dirFd);
    return true;
}

} // namespace ns
