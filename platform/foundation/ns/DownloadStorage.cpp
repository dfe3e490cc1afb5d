/*
 * Writes a download into a hidden temporary file and moves it to its final name once it is
 * complete. PosixDownloadStorage::create opens the temporary and hands its descriptor to a
 * PosixDownloadFile, which takes any number of writes and then one commit or discard. The storage
 * in use sits in one process-wide slot guarded by a mutex and is created on first use.
 */
#include "ns/DownloadStorage.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace {

// Owns both the descriptor and the temporary's name. fd_ is -1 once closed, and temporary_ is
// empty once there is nothing left to remove; discard and the destructor rely on these two marks.
class PosixDownloadFile : public DownloadFile {
public:
    PosixDownloadFile(int fd, std::string temporary, std::string destination, bool allowOverwrite)
        : fd_(fd), temporary_(std::move(temporary)), destination_(std::move(destination)), allowOverwrite_(allowOverwrite)
    {
    }
    ~PosixDownloadFile() override { discard(); }

    bool write(const char* bytes, size_t length, Error* error) override
    {
        if (fd_ < 0) {
            setError(error, Error::fromErrno(EBADF, "write"));
            return false;
        }
        // The system may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // failed write leaves the earlier bytes in the temporary, and removing it is left to
        // discard or the destructor.
        while (length > 0) {
            ssize_t written = ::write(fd_, bytes, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                // A write that returns 0 sets no errno, so it is reported as a full disk.
                setError(error, Error::fromErrno(written < 0 ? errno : ENOSPC, destination_));
                return false;
            }
            bytes += written;
            length -= size_t(written);
        }
        return true;
    }

    bool commit(Error* error) override
    {
        if (fd_ < 0) {
            setError(error, Error::fromErrno(EBADF, destination_));
            return false;
        }
        // mkostemp created the file readable by its owner only; it is opened to other readers once
        // complete. The sync comes before the file gets its final name, so that name does not
        // appear ahead of the data on disk.
        if (::fchmod(fd_, 0644) != 0 || ::fsync(fd_) != 0) {
            // The error is taken before discard, whose close and unlink may change errno.
            setError(error, Error::fromLastErrno(destination_));
            discard();
            return false;
        }
        ::close(fd_);
        // Cleared before place, so that discard after a failure does not close the same number
        // twice.
        fd_ = -1;
        if (!place(error)) {
            discard();
            return false;
        }
        temporary_.clear();
        return true;
    }

    void discard() override
    {
        // Both marks are reset, so a second call, or the destructor after commit, does nothing.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
        temporary_.clear();
    }

    std::string temporaryPath() const override { return temporary_; }

private:
    bool place(Error* error)
    {
        if (allowOverwrite_) {
            if (::rename(temporary_.c_str(), destination_.c_str()) == 0)
                return true;
            setError(error, Error::fromLastErrno(destination_));
            return false;
        }
        // A hard link never replaces an existing destination.
        if (::link(temporary_.c_str(), destination_.c_str()) == 0) {
            ::unlink(temporary_.c_str());
            return true;
        }
        setError(error, Error::fromLastErrno(destination_));
        return false;
    }

    int fd_ = -1;
    std::string temporary_;
    std::string destination_;
    bool allowOverwrite_ = false;
};

class PosixDownloadStorage : public DownloadStorage {
public:
    std::unique_ptr<DownloadFile> create(const std::string& destination, bool allowOverwrite, Error* error) override
    {
        size_t slash = destination.rfind('/');
        // Needs a folder part and a name: "file.zip" and "/tmp/" are both refused with EINVAL.
        if (destination.empty() || slash == std::string::npos || slash + 1 == destination.size()) {
            setError(error, Error::fromErrno(EINVAL, destination));
            return nullptr;
        }
        // For "/data/a.zip" this gives "/data/.a.zip.download-XXXXXX". mkostemp replaces the six X
        // in place, so the string then holds the real name.
        std::string temporary = destination.substr(0, slash + 1) + "." + destination.substr(slash + 1) + ".download-XXXXXX";
        int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            setError(error, Error::fromLastErrno(destination));
            return nullptr;
        }
        return std::make_unique<PosixDownloadFile>(fd, std::move(temporary), destination, allowOverwrite);
    }
};

std::mutex& storageMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Touch the slot only while holding storageMutex.
Ref<DownloadStorage>& storageSlot()
{
    static auto* slot = new Ref<DownloadStorage>;
    return *slot;
}

} // namespace

Ref<DownloadStorage> DownloadStorage::makePosix()
{
    return make<PosixDownloadStorage>();
}

Ref<DownloadStorage> DownloadStorage::shared()
{
    std::lock_guard lock(storageMutex());
    auto& slot = storageSlot();
    // Also runs after setShared was given null, which is how the POSIX storage comes back.
    if (!slot)
        slot = makePosix();
    return slot;
}

void DownloadStorage::setShared(Ref<DownloadStorage> storage)
{
    std::lock_guard lock(storageMutex());
    storageSlot() = std::move(storage);
}

} // namespace ns
