/*
 * Implements file operations on POSIX and Linux calls, reporting failures through an optional
 * Error. The helpers in fm_detail do the recursive work and leave the cause in errno or in the
 * Error, and the FileManager methods check arguments, call them and clean up. New content goes to
 * a name that this call itself created, so a failure can remove it without touching anyone else's
 * file. Moving falls back on copying and removing when the two paths lie on different volumes. The
 * folder lookups at the end take environment variables first and then fixed defaults.
 */
#include "ns/FileManager.h"
#include "ns/FileSystemInternal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace ns {

namespace fm_detail {

// A date near 1.7e9 seconds leaves a double steps of about 0.24 microseconds, so a time read this
// way and written back may differ in its last nanosecond digits.
double timespecSeconds(const struct timespec& ts)
{
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double statxSeconds(const struct statx_timestamp& ts)
{
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct timespec secondsTimespec(double seconds)
{
    struct timespec ts {};
    double whole = 0;
    double frac = std::modf(seconds, &whole);
    // tv_nsec must lie between 0 and 999999999 also for dates before 1970. For -1.25, modf gives
    // -1 and -0.25, which become -2 and 0.75: the same instant with a positive fraction.
    if (frac < 0) {
        frac += 1;
        whole -= 1;
    }
    ts.tv_sec = time_t(whole);
    ts.tv_nsec = long(frac * 1e9);
    // A tiny negative fraction plus 1 can round to exactly 1.0, which would give an nsec value the
    // system refuses.
    if (ts.tv_nsec >= 1000000000L)
        ts.tv_nsec = 999999999L;
    return ts;
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". Trailing slashes must be stripped first:
// "a/" would give "a" itself.
std::string parentOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string lastComponentOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stripTrailingSlashes(std::string path)
{
    // Stops at one character, so "/" and "///" both end as "/" rather than as an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Goes on after partial writes and interruptions. On failure errno still holds the cause, which
// the callers read at once.
bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

std::string randomSuffix()
{
    // One engine per thread needs no lock. The names only have to be unlikely to clash: createFile
    // opens with O_EXCL and tries another when one is taken.
    static thread_local std::mt19937_64 engine{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(8, 'x');
    // sizeof counts the terminating null, hence the - 1, which leaves 36 characters to pick from.
    for (auto& c : out)
        c = kAlphabet[engine() % (sizeof kAlphabet - 1)];
    return out;
}

// Syncing the folder makes a new or renamed entry in it durable; syncing the file covers its
// contents but not its name.
bool fsyncDirectoryOf(const std::string& path)
{
    FdGuard dir(::open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.valid() && ::fsync(dir.get()) == 0;
}

// Removes the entry name of the folder dirfd, descending into folders
// without following links.
bool removeAt(int dirfd, const char* name)
{
    // Tries the plain unlink first, which handles files and links without asking for the type.
    // Linux answers EISDIR for a folder and POSIX names EPERM, so either one leads on to the
    // folder branch.
    if (::unlinkat(dirfd, name, 0) == 0)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    int unlinkError = errno;
    // Opening relative to dirfd with O_NOFOLLOW keeps the descent inside the tree, even if a
    // folder is swapped for a link meanwhile.
    int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Not a folder after all: the unlink's own failure is the cause.
        if (errno == ENOTDIR || errno == ELOOP)
            errno = unlinkError;
        return false;
    }
    // On success the stream owns fd and closedir closes it; only a failed fdopendir leaves it to
    // be closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!removeAt(::dirfd(dir), entry->d_name)) {
            ok = false;
            break;
        }
    }
    // closedir may change errno, and removeItem builds its message from it, so the cause is
    // carried across.
    int saved = errno;
    ::closedir(dir);
    if (!ok) {
        errno = saved;
        return false;
    }
    return ::unlinkat(dirfd, name, AT_REMOVEDIR) == 0;
}

// Carries over contents, permission bits and the access and modification times, but not ownership
// or extended attributes. O_EXCL makes an existing destination an error, and *created stays unset
// in that case.
bool copyFileContents(const std::string& source, const std::string& destination, const struct stat& st, bool* created,
                      Error* error)
{
    FdGuard in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!in.valid()) {
        setError(error, Error::fromLastErrno("Cannot open " + source));
        return false;
    }
    // Owner-only until the copy is complete, so nobody reads a partial file
    // with the source's wider permissions.
    FdGuard out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.valid()) {
        setError(error, Error::fromLastErrno("Cannot create " + destination));
        return false;
    }
    *created = true;
    std::vector<uint8_t> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, Error::fromLastErrno("Cannot read " + source));
            return false;
        }
        if (n == 0)
            break;
        if (!writeAll(out.get(), buffer.data(), size_t(n))) {
            setError(error, Error::fromLastErrno("Cannot write " + destination));
            return false;
        }
    }
    // These values come from the lstat made before reading, since reading may move the access
    // time. They are applied after the last write, which would otherwise reset the modification
    // time.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(out.get(), st.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0) {
        setError(error, Error::fromLastErrno("Cannot set attributes of " + destination));
        return false;
    }
    // release gives up the guard's ownership, so the descriptor is not closed twice. The result is
    // checked because some file systems, NFS among them, report a delayed write error only at
    // close.
    if (::close(out.release()) != 0) {
        setError(error, Error::fromLastErrno("Cannot write " + destination));
        return false;
    }
    return true;
}

// Sets *created once destination exists because of this call, so a failed
// copy removes only what it made.
bool copyRecursive(const std::string& source, const std::string& destination, bool* created, Error* error)
{
    // lstat looks at the link itself, so links are copied as links and are not followed.
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) {
        setError(error, Error::fromLastErrno("Cannot read " + source));
        return false;
    }
    if (S_ISREG(st.st_mode))
        return copyFileContents(source, destination, st, created, error);
    if (S_ISLNK(st.st_mode)) {
        // Some links, such as those in /proc, report size 0; 255 is the guess for them. readlink
        // writes no terminating null, so the string is cut to the count it returns.
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(source.c_str(), target.data(), target.size());
        if (n < 0) {
            setError(error, Error::fromLastErrno("Cannot read link " + source));
            return false;
        }
        target.resize(size_t(n));
        if (::symlink(target.c_str(), destination.c_str()) != 0) {
            setError(error, Error::fromLastErrno("Cannot create link " + destination));
            return false;
        }
        *created = true;
        return true;
    }
    // Pipes, sockets and devices end the whole copy with ENOTSUP; they are not skipped.
    if (!S_ISDIR(st.st_mode)) {
        setError(error, Error::fromErrno(ENOTSUP, "Cannot copy special file " + source));
        return false;
    }
    if (::mkdir(destination.c_str(), 0700) != 0) {
        setError(error, Error::fromLastErrno("Cannot create " + destination));
        return false;
    }
    *created = true;
    auto names = FileManager::defaultManager().contentsOfDirectory(source, error);
    if (!names)
        return false;
    for (const auto& name : *names) {
        // The nested flag is not passed up: this folder already set *created, so copyItem removes
        // the whole tree after a failure.
        bool inner = false;
        if (!copyRecursive(source + "/" + name, destination + "/" + name, &inner, error))
            return false;
    }
    // Permissions last, so a read-only source folder can still be filled.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Adding entries changes a folder's modification time, so the times too have to wait until it
    // is filled.
    if (::chmod(destination.c_str(), st.st_mode & 07777) != 0
        || ::utimensat(AT_FDCWD, destination.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        setError(error, Error::fromLastErrno("Cannot set attributes of " + destination));
        return false;
    }
    return true;
}

bool removePath(const std::string& path)
{
    return removeAt(AT_FDCWD, path.c_str());
}

// True when inner names the same item as outer or lies inside it, after
// resolving both (inner need not exist yet; its parent must).
bool isInside(const std::string& outer, const std::string& inner)
{
    char outerBuf[PATH_MAX];
    char parentBuf[PATH_MAX];
    // If either path cannot be resolved the answer is false, and the operation that follows
    // reports the problem itself.
    if (!::realpath(outer.c_str(), outerBuf) || !::realpath(parentOf(inner).c_str(), parentBuf))
        return false;
    std::string o = outerBuf;
    std::string i = std::string(parentBuf) + "/" + lastComponentOf(inner);
    if (o == "/")
        return true;
    // The slash test keeps siblings apart: with outer "/a/b", "/a/b/c" is inside, while "/a/bc"
    // has a 'c' at index 4 and is not.
    return i == o || (i.size() > o.size() && i.compare(0, o.size(), o) == 0 && i[o.size()] == '/');
}

bool accessCheck(const std::string& path, int mode)
{
    // AT_EACCESS tests the effective user, as open does; plain access would test the real one. The
    // answer can be out of date by the time the file is used, so callers still need to handle a
    // failing open.
    return !path.empty() && ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Fills a file just created as `created` (the destination `path` names it
// in errors) with the contents and the permissions, durably, and closes it;
// on a failure it removes the file and says why.
bool fillNewFile(FdGuard& fd, const std::string& created, const std::string& path, const Data& contents,
                 std::optional<uint32_t> permissions, Error* error)
{
    // The error is recorded first, because closing and unlinking can overwrite errno.
    auto fail = [&](const std::string& what) {
        setError(error, Error::fromLastErrno(what + " " + path));
        fd.reset();
        ::unlink(created.c_str());
        return false;
    };
    if (!writeAll(fd.get(), contents.data(), contents.size()))
        return fail("Cannot write");
    // fchmod is not subject to the umask, so the file gets exactly these bits. Without permissions
    // it keeps the mode it was created with.
    if (permissions && ::fchmod(fd.get(), *permissions & 07777) != 0)
        return fail("Cannot set permissions of");
    if (::fsync(fd.get()) != 0)
        return fail("Cannot write");
    if (::close(fd.release()) != 0)
        return fail("Cannot write");
    return true;
}

} // namespace fm_detail

FileManager& FileManager::defaultManager()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static FileManager& manager = *new FileManager;
    return manager;
}

// Follows links, so a link whose target is missing counts as not existing. *isDirectory is set on
// every path, also when the result is false.
bool FileManager::fileExists(const std::string& path, bool* isDirectory) const
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (isDirectory)
            *isDirectory = false;
        return false;
    }
    if (isDirectory)
        *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

bool FileManager::isReadableFile(const std::string& path) const
{
    return fm_detail::accessCheck(path, R_OK);
}

bool FileManager::isWritableFile(const std::string& path) const
{
    return fm_detail::accessCheck(path, W_OK);
}

bool FileManager::isExecutableFile(const std::string& path) const
{
    // The superuser passes X_OK for folders and for files with any x bit, so
    // a folder is not "executable" here either.
    bool isDirectory = false;
    return fileExists(path, &isDirectory) && !isDirectory && fm_detail::accessCheck(path, X_OK);
}

// Describes a link itself, not its target. statx is used because plain stat does not give a
// creation time.
std::optional<FileAttributes> FileManager::attributesOfItem(const std::string& path, Error* error) const
{
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        setError(error, Error::fromLastErrno("Cannot read attributes of " + path));
        return std::nullopt;
    }
    FileAttributes attributes;
    attributes.size = sx.stx_size;
    attributes.modificationDate = fm_detail::statxSeconds(sx.stx_mtime);
    // The mask says whether the file system supplied a creation time. If not, the earlier of the
    // modification and status change times stands in for it.
    attributes.creationDate = (sx.stx_mask & STATX_BTIME)
        ? fm_detail::statxSeconds(sx.stx_btime)
        : std::min(attributes.modificationDate, fm_detail::statxSeconds(sx.stx_ctime));
    attributes.posixPermissions = sx.stx_mode & 07777;
    // Pipes, sockets and devices match no branch and keep the type that FileAttributes starts
    // with.
    if (S_ISREG(sx.stx_mode))
        attributes.type = FileType::Regular;
    else if (S_ISDIR(sx.stx_mode))
        attributes.type = FileType::Directory;
    else if (S_ISLNK(sx.stx_mode))
        attributes.type = FileType::SymbolicLink;
    attributes.ownerAccountID = sx.stx_uid;
    attributes.groupOwnerAccountID = sx.stx_gid;
    return attributes;
}

// The changes are applied in turn, permissions first. If the date then fails, the result is false
// but the new permissions stay. With no change requested it returns true without looking at the
// path.
bool FileManager::setAttributes(const FileAttributeChanges& changes, const std::string& path, Error* error) const
{
    if (changes.posixPermissions && ::chmod(path.c_str(), *changes.posixPermissions & 07777) != 0) {
        setError(error, Error::fromLastErrno("Cannot change permissions of " + path));
        return false;
    }
    if (changes.modificationDate) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        // Tells utimensat to leave the access time alone; the seconds beside it are then ignored.
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = fm_detail::secondsTimespec(*changes.modificationDate);
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
            setError(error, Error::fromLastErrno("Cannot change modification date of " + path));
            return false;
        }
    }
    return true;
}

std::optional<FileSystemAttributes> FileManager::attributesOfFileSystem(const std::string& path, Error* error) const
{
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) {
        setError(error, Error::fromLastErrno("Cannot read the volume of " + path));
        return std::nullopt;
    }
    FileSystemAttributes attributes;
    // Block counts are in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. Widening
    // before the multiplication avoids overflow where the count type is narrower.
    attributes.totalSize = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    // f_bavail leaves out the blocks reserved for the superuser, so this is the space an ordinary
    // process can fill.
    attributes.freeSize = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    return attributes;
}

bool FileManager::isLocalFileSystemType(int64_t type)
{
    // statfs's numbers for the network, cluster and user-space file systems
    // (the kernel's <linux/magic.h> and the file systems' own sources).
    static constexpr uint32_t kNotLocal[] = {
        0x6969,      // NFS
        0x517B,      // SMB
        0xFF534D42,  // CIFS
        0xFE534D42,  // SMB2
        0x73757245,  // Coda
        0x5346414F,  // AFS
        0x6B414653,  // kernel AFS
        0x564C,      // NCP
        0x01021997,  // 9P
        0x00C36400,  // Ceph
        0x7461636F,  // OCFS2
        0x01161970,  // GFS2
        0x0BD00BD0,  // Lustre
        0x47504653,  // GPFS
        0x20030528,  // OrangeFS
        0x786F4256,  // VirtualBox shared folders
        0x65735546,  // FUSE (sshfs, cloud drives and the rest)
    };
    // A type with the top bit set can arrive sign-extended in the 64-bit argument. Keeping the low
    // 32 bits makes it equal to the table's entry again. Types not in the table count as local.
    const uint32_t magic = uint32_t(type);
    for (uint32_t notLocal : kNotLocal) {
        if (magic == notLocal)
            return false;
    }
    return true;
}

// Has three outcomes: no value means the volume could not be read, which is not the same as false.
// Callers must test for a value before using the answer.
std::optional<bool> FileManager::isOnLocalVolume(const std::string& path, Error* error) const
{
    struct statfs fs {};
    if (path.empty() || ::statfs(path.c_str(), &fs) != 0) {
        setError(error, Error::fromErrno(path.empty() ? ENOENT : errno, "Cannot read the volume of " + path));
        return std::nullopt;
    }
    return isLocalFileSystemType(int64_t(fs.f_type));
}

bool FileManager::createDirectory(const std::string& rawPath, bool withIntermediates,
                                  std::optional<uint32_t> permissions, Error* error) const
{
    std::string path = fm_detail::stripTrailingSlashes(rawPath);
    if (path.empty()) {
        setError(error, Error::fromErrno(ENOENT, "Cannot create a folder with an empty path"));
        return false;
    }
    // Permissions go on last, so a folder made read-only can still receive
    // the intermediate folders below it.
    std::vector<std::string> created;
    // Applies only to folders this call created, leaving existing ones as they were. It goes from
    // the deepest up, because a parent that lost its search permission would block the chmod of
    // what lies below it. chmod also bypasses the umask that mkdir applied.
    auto finish = [&]() {
        if (!permissions)
            return true;
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            if (::chmod(it->c_str(), *permissions & 07777) != 0) {
                setError(error, Error::fromLastErrno("Cannot set permissions of " + *it));
                return false;
            }
        }
        return true;
    };
    // In this mode an existing folder is an error (EEXIST); with intermediates it counts as
    // success.
    if (!withIntermediates) {
        if (::mkdir(path.c_str(), 0777) != 0) {
            setError(error, Error::fromLastErrno("Cannot create folder " + path));
            return false;
        }
        created.push_back(path);
        return finish();
    }
    // Walk down from the first component, creating what is missing.
    size_t pos = path[0] == '/' ? 1 : 0;
    // For "/a/b" pos starts at 1: the first pass takes "/a" and moves pos to 3, the second takes
    // "/a/b" and moves it to 5, past the size of 4. A doubled slash yields a prefix ending in '/',
    // which is skipped.
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string prefix = path.substr(0, next);
        pos = next + 1;
        if (prefix.empty() || prefix.back() == '/')
            continue;
        if (::mkdir(prefix.c_str(), 0777) == 0) {
            created.push_back(prefix);
            continue;
        }
        // Saved because fileExists makes a system call that may change errno.
        int saved = errno;
        bool isDirectory = false;
        if (saved == EEXIST && fileExists(prefix, &isDirectory) && isDirectory)
            continue;
        // Something other than a folder holds the name, so the caller is told ENOTDIR rather than
        // that the folder exists.
        if (saved == EEXIST)
            saved = ENOTDIR;
        setError(error, Error::fromErrno(saved, "Cannot create folder " + prefix));
        return false;
    }
    return finish();
}

// Writes beside the path and renames over it, so a reader finds either the old file or the whole
// new one. The result is a new file: it does not take over the old one's permissions, and a link
// at path is itself replaced.
bool FileManager::createFile(const std::string& path, const Data& contents,
                             std::optional<uint32_t> permissions, Error* error) const
{
    if (path.empty() || path.back() == '/') {
        setError(error, Error::fromErrno(EISDIR, "Cannot create file " + path));
        return false;
    }
    std::string folder = fm_detail::parentOf(path);
    std::string base = fm_detail::lastComponentOf(path);
    std::string temporary;
    fm_detail::FdGuard fd;
    // Only a clash of names is worth another try; any other error ends the loop. The temporary
    // name takes at most 1 + 200 + 5 + 8 = 214 bytes, below the usual limit of 255.
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        // Shortened so that a name near the length limit still has room.
        temporary = folder + "/." + base.substr(0, 200) + ".tmp-" + fm_detail::randomSuffix();
        fd.reset(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.valid() && errno != EEXIST)
            break;
    }
    if (!fd.valid()) {
        setError(error, Error::fromLastErrno("Cannot create file " + path));
        return false;
    }
    // On failure the temporary is already gone and the error already set.
    if (!fm_detail::fillNewFile(fd, temporary, path, contents, permissions, error))
        return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        setError(error, Error::fromLastErrno("Cannot replace " + path));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is durable only once the folder is synced; the file
    // is in place either way, so a failure here is not reported.
    fm_detail::fsyncDirectoryOf(path);
    return true;
}

// Creates the file under its final name, without a rename, so others can see it while it is being
// filled. O_EXCL refuses whatever is already there, a dangling link included.
bool FileManager::createFileExclusively(const std::string& path, const Data& contents,
                                        std::optional<uint32_t> permissions, Error* error) const
{
    if (path.empty() || path.back() == '/') {
        setError(error, Error::fromErrno(EISDIR, "Cannot create file " + path));
        return false;
    }
    fm_detail::FdGuard fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        setError(error, Error::fromLastErrno("Cannot create file " + path));
        return false;
    }
    // Passing path as the file to remove on failure is right only because O_EXCL proved that this
    // call created it.
    return fm_detail::fillNewFile(fd, path, path, contents, permissions, error);
}

namespace {

// "stem (n).ext" within the file system's 255 bytes a name: the stem is
// shortened by whole UTF-8 characters, the extension kept while it leaves
// room for one.
std::string numberedName(const std::string& stem, const std::string& extension, int number)
{
    constexpr size_t kMaxNameBytes = 255;
    const std::string numbered = " (" + std::to_string(number) + ")";
    if (stem.size() + numbered.size() + extension.size() <= kMaxNameBytes)
        return stem + numbered + extension;
    const bool keepsExtension = numbered.size() + extension.size() < kMaxNameBytes;
    const std::string base = keepsExtension ? stem : stem + extension;
    const std::string tail = keepsExtension ? extension : "";
    // With a 251-byte stem, ".txt" and number 2, the full name would take 251 + 4 + 4 = 259 bytes,
    // so the stem is cut to 255 - 4 - 4 = 247. Being here means the total is over the limit, so
    // base is longer than cut and base[cut] exists.
    size_t cut = kMaxNameBytes - numbered.size() - tail.size();
    // Back off continuation bytes (at most three: a longer run is no character).
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    return base.substr(0, cut) + numbered + tail;
}

} // namespace

// Claims a name by creating an empty file, so no other process can take it between the choice and
// its use. The caller gets the path of that file and has to fill or remove it.
std::optional<std::string> FileManager::reserveUniqueFile(const std::string& folder, const std::string& name,
                                                          Error* error) const
{
    if (folder.empty() || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        setError(error, Error::fromErrno(EINVAL, "\"" + name + "\" is not a plain file name"));
        return std::nullopt;
    }
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    const size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension: ".profile" becomes ".profile (2)".
    // Only the last dot splits, so "a.tar.gz" becomes "a.tar (2).gz".
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    for (int number = 1; number <= 9999; ++number) {
        const std::string candidate = number == 1 ? prefix + name : prefix + numberedName(stem, extension, number);
        Error attempt;
        if (createFileExclusively(candidate, {}, std::nullopt, &attempt))
            return candidate;
        // Only a taken name leads to the next number. A missing folder or a full disk would fail
        // the same way each time, so it is reported at once.
        if (!attempt.isPOSIX(EEXIST)) {
            setError(error, attempt);
            return std::nullopt;
        }
    }
    setError(error, Error::fromErrno(EEXIST, "No free name for " + name + " in " + folder));
    return std::nullopt;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path, Error* error) const
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        setError(error, Error::fromLastErrno("Cannot list folder " + path));
        return std::nullopt;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared before each call so that a leftover value does not look like a failure.
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    int saved = errno;
    ::closedir(dir);
    if (saved != 0) {
        setError(error, Error::fromErrno(saved, "Cannot list folder " + path));
        return std::nullopt;
    }
    // The system returns entries in no fixed order; sorting by bytes gives callers the same order
    // for the same contents.
    std::sort(names.begin(), names.end());
    return names;
}

bool FileManager::copyItem(const std::string& rawSource, const std::string& rawDestination, Error* error) const
{
    std::string source = fm_detail::stripTrailingSlashes(rawSource);
    std::string destination = fm_detail::stripTrailingSlashes(rawDestination);
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) {
        setError(error, Error::fromLastErrno("Cannot copy " + source));
        return false;
    }
    // lstat also finds a dangling link at the destination, which stat would report as absent.
    if (::lstat(destination.c_str(), &st) == 0) {
        setError(error, Error::fromErrno(EEXIST, "Cannot copy to " + destination));
        return false;
    }
    struct stat sourceStat {};
    ::lstat(source.c_str(), &sourceStat);
    // The copy makes the destination folder before listing the source, so a destination inside the
    // source would be found and copied into itself without end.
    if (S_ISDIR(sourceStat.st_mode) && fm_detail::isInside(source, destination)) {
        setError(error, Error::fromErrno(EINVAL, "Cannot copy " + source + " into itself"));
        return false;
    }
    // Stays false when the copy fails before making anything, so an item another process put there
    // in the meantime is not removed.
    bool created = false;
    if (fm_detail::copyRecursive(source, destination, &created, error))
        return true;
    // Leave nothing half-copied behind.
    if (created)
        fm_detail::removePath(destination);
    return false;
}

bool FileManager::moveItem(const std::string& rawSource, const std::string& rawDestination, Error* error) const
{
    std::string source = fm_detail::stripTrailingSlashes(rawSource);
    std::string destination = fm_detail::stripTrailingSlashes(rawDestination);
    struct stat st {};
    if (::lstat(source.c_str(), &st) != 0) {
        setError(error, Error::fromLastErrno("Cannot move " + source));
        return false;
    }
    if (::lstat(destination.c_str(), &st) == 0) {
        setError(error, Error::fromErrno(EEXIST, "Cannot move to " + destination));
        return false;
    }
    // RENAME_NOREPLACE closes the gap between the check and the rename where
    // the file system supports it.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    int saved = errno;
    // EINVAL and ENOSYS are the answers of a file system or kernel without the flag. EINVAL also
    // comes from moving a folder into itself, but then the plain rename fails with it again and it
    // is reported below.
    if (saved == EINVAL || saved == ENOSYS) {
        if (::rename(source.c_str(), destination.c_str()) == 0)
            return true;
        saved = errno;
    }
    // EXDEV means the paths are on different volumes, where no rename is possible. Everything else
    // is final.
    if (saved != EXDEV) {
        setError(error, Error::fromErrno(saved, "Cannot move " + source + " to " + destination));
        return false;
    }
    // The source is removed only after the copy is complete, so a failed copy leaves it untouched.
    // If the removal then fails, the result is false although the full copy is in place.
    if (!copyItem(source, destination, error))
        return false;
    return removeItem(source, error);
}

// A link is removed itself and its target stays. A missing path is an error, and a folder goes
// with everything in it. A failure part-way leaves what was not yet removed.
bool FileManager::removeItem(const std::string& rawPath, Error* error) const
{
    std::string path = fm_detail::stripTrailingSlashes(rawPath);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        setError(error, Error::fromLastErrno("Cannot remove " + path));
        return false;
    }
    if (fm_detail::removePath(path))
        return true;
    setError(error, Error::fromLastErrno("Cannot remove " + path));
    return false;
}

std::string FileManager::homeDirectory() const
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return fm_detail::stripTrailingSlashes(home);
    struct passwd pw {};
    struct passwd* found = nullptr;
    // The strings in pw point into this buffer, so the folder is copied into the returned string
    // before the buffer goes.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return fm_detail::stripTrailingSlashes(found->pw_dir);
    return "/";
}

std::string FileManager::temporaryDirectory() const
{
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp)
        return fm_detail::stripTrailingSlashes(tmp);
    return "/tmp";
}

std::string FileManager::dataDirectory()
{
    // The one place that decides the data folder: the defaults, the special
    // folders and the common library's stores all live under it.
    const char* dir = std::getenv("CORVANE_DATA_DIR");
    // Taken as given, even when relative, unlike the XDG variable after it. Set but empty counts
    // as not set.
    if (dir && *dir)
        return fm_detail::stripTrailingSlashes(dir);
    // A relative XDG_DATA_HOME is invalid and ignored, as the convention says.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/')
        return fm_detail::stripTrailingSlashes(xdg) + "/corvane";
    return defaultManager().homeDirectory() + "/.local/share/corvane";
}

namespace {

// XDG_DOWNLOAD_DIR of the user-dirs file: "$HOME/sub" or an absolute path,
// quoted; nullopt when absent or of another form.
std::optional<std::string> xdgDownloadDirectory(const std::string& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string file =
        (config && *config == '/' ? fm_detail::stripTrailingSlashes(config) : home + "/.config") + "/user-dirs.dirs";
    fm_detail::FdGuard fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::string text;
    char buffer[4096];
    // Stops at about 64 KiB, so a huge file cannot fill memory; lines beyond that are not seen.
    for (ssize_t got; text.size() < 65536 && (got = ::read(fd.get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        static constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
        // The key includes the opening quote, and the size test asks for one more byte, so a lone
        // opening quote is not taken for the closing one as well.
        if (line.compare(0, kKey.size(), kKey) != 0 || line.size() < kKey.size() + 1 || line.back() != '"')
            continue;
        // The key is 18 bytes. In XDG_DOWNLOAD_DIR="$HOME/Files" the line has 30, so 30 - 18 - 1 =
        // 11 bytes remain: $HOME/Files.
        std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        // Escapes are not decoded here, so a value containing a backslash is refused rather than
        // misread, and so is one that climbs through "..". The first line with the key decides;
        // later ones are not tried.
        if (value.find('\\') != std::string::npos || value.find("/../") != std::string::npos ||
            (value.size() >= 3 && value.compare(value.size() - 3, 3, "/..") == 0))
            return std::nullopt;
        // Dropping the five bytes of "$HOME" keeps the slash, so home "/home/u" gives
        // "/home/u/Files". "$HOME/" alone falls through to nullopt, and the caller uses its
        // default.
        if (value.compare(0, 6, "$HOME/") == 0 && value.size() > 6)
            return home + value.substr(5);
        if (!value.empty() && value[0] == '/')
            return fm_detail::stripTrailingSlashes(value);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::string FileManager::downloadsDirectory() const
{
    // An absolute XDG_DOWNLOAD_DIR wins over the user-dirs file; a relative
    // one is invalid and ignored, as for the data.
    const char* xdg = std::getenv("XDG_DOWNLOAD_DIR");
    if (xdg && *xdg == '/')
        return fm_detail::stripTrailingSlashes(xdg);
    const std::string home = homeDirectory();
    return xdgDownloadDirectory(home).value_or(home + "/Downloads");
}

std::optional<std::string> FileManager::urlForDirectory(SearchPathDirectory directory, bool create, Error* error) const
{
    // Handled first because it has no entry in kNames and does not live under the data folder. If
    // created, it gets the ordinary permissions left by the umask.
    if (directory == SearchPathDirectory::Downloads) {
        std::string path = downloadsDirectory();
        if (create && !createDirectory(path, true, std::nullopt, error))
            return std::nullopt;
        return path;
    }
    // Indexed by the enumerator's number, so the order must match SearchPathDirectory, and a new
    // enumerator needs an entry here or a branch of its own above.
    static constexpr const char* kNames[] = {"Application Support", "Caches", "Logs", "Preferences"};
    std::string path = dataDirectory() + "/" + kNames[int(directory)];
    // Owner-only permissions go to each folder made on the way, and folders that already exist
    // keep theirs. Without create the path is returned whether or not it exists.
    if (create && !createDirectory(path, true, 0700, error))
        return std::nullopt;
    return path;
}

} // namespace ns
