/*
 * Builds in-memory file objects, from bytes the caller hands over or from a path. The path route
 * opens the file once, checks type and size on that descriptor, reads to the end, then passes the
 * bytes to regularFile and adds name and path. A failure returns a null Ref through
 * wrapperFailure, after closing any open descriptor.
 */
#include "ns/FileWrapper.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

constexpr uint64_t kMaxWrappedFileBytes = 256ull << 20;

// Trailing slashes go first, so "/a/b/" gives "b"; "/", "." and ".." give an empty name.
std::string lastPathComponent(const std::string& name)
{
    std::string last = name;
    while (!last.empty() && last.back() == '/')
        last.pop_back();
    const size_t slash = last.find_last_of('/');
    if (slash != std::string::npos)
        last = last.substr(slash + 1);
    return last == "." || last == ".." ? std::string() : last;
}

Ref<FileWrapper> wrapperFailure(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return {};
}

} // namespace

Ref<FileWrapper> FileWrapper::regularFile(Data contents, std::string preferredFilename)
{
    auto wrapper = make<FileWrapper>();
    wrapper->contents_ = std::move(contents);
    wrapper->setPreferredFilename(std::move(preferredFilename));
    return wrapper;
}

Ref<FileWrapper> FileWrapper::fromPath(const std::string& path, std::string* error)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return wrapperFailure(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return wrapperFailure(error, path + " is not a regular file");
    }
    if (uint64_t(info.st_size) > kMaxWrappedFileBytes) {
        ::close(fd);
        return wrapperFailure(error, path + " is larger than 256 MB");
    }
    Data contents;
    contents.reserve(size_t(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // The reason is taken before close, which may change errno.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            return wrapperFailure(error, "cannot read " + path + ": " + reason);
        }
        if (got == 0)
            break;
        // Checked again while reading, because the file can grow after fstat or hold more than the
        // size it reported.
        if (contents.size() + size_t(got) > kMaxWrappedFileBytes) {
            ::close(fd);
            return wrapperFailure(error, path + " is larger than 256 MB");
        }
        contents.insert(contents.end(), buffer, buffer + got);
    }
    ::close(fd);
    auto wrapper = regularFile(std::move(contents), lastPathComponent(path));
    wrapper->filename_ = wrapper->preferredFilename_;
    wrapper->path_ = path;
    return wrapper;
}

} // namespace ns
