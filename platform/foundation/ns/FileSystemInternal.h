#pragma once
// File-system helpers shared by the foundation's sources. Internal: include
// it from .cpp files only.

#include <unistd.h>

namespace ns::fm_detail {

// A file descriptor closed on scope exit; moving hands it on.
class FdGuard {
public:
    explicit FdGuard(int fd = -1) : fd_(fd) {}
    FdGuard(FdGuard&& other) noexcept : fd_(other.release()) {}
    FdGuard& operator=(FdGuard&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    ~FdGuard() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Removes name (relative to dirfd, or a path with AT_FDCWD): a file, a link
// (never its target) or a folder with everything in it, never following a
// link on the way down. False with errno set on the first failure.
bool removeAt(int dirfd, const char* name);

} // namespace ns::fm_detail
