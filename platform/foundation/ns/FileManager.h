#pragma once
// ns::FileManager is the file system of the stand-in frameworks, on POSIX.
//
// defaultManager() is one process-wide instance with no state of its own, so
// it may be used from any thread. Paths are UTF-8 strings; every call that can
// fail returns false or an empty optional and describes the cause in the
// optional Error (POSIX domain, errno as code). Nothing throws.
//
// Guarantees callers rely on:
// - createFile replaces a file atomically: readers see the old or the new
//   contents, never a mix, and the new contents are on disk when it returns.
// - copyItem and moveItem never overwrite: an existing destination is an
//   error (EEXIST), as on the platform.
// - attributesOfItem describes a symbolic link itself; fileExists and the
//   access checks follow links.
// - The special directories live under the data directory: env
//   CORVANE_DATA_DIR, else $HOME/.local/share/corvane; the user's Downloads
//   folder is the one the XDG user directories name.
// - createFileExclusively claims a name only when nothing has it, in one
//   step (O_EXCL), so two callers never both believe a name is theirs.

#include "ns/Error.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ns {

enum class FileType { Regular, Directory, SymbolicLink, Other };

struct FileAttributes {
    uint64_t size = 0;
    double modificationDate = 0;  // seconds since the Unix epoch
    // Birth time where the file system records it, else the earlier of the
    // modification and status-change times.
    double creationDate = 0;
    uint32_t posixPermissions = 0;  // the 12 mode bits (0777 plus set-id and sticky)
    FileType type = FileType::Other;
    uint32_t ownerAccountID = 0;
    uint32_t groupOwnerAccountID = 0;
};

// What setAttributes changes; fields left empty are kept.
struct FileAttributeChanges {
    std::optional<uint32_t> posixPermissions;
    std::optional<double> modificationDate;
};

struct FileSystemAttributes {
    uint64_t totalSize = 0;
    uint64_t freeSize = 0;  // available to this user, as statvfs's f_bavail
};

enum class SearchPathDirectory { ApplicationSupport, Caches, Logs, Preferences, Downloads };

class FileManager {
public:
    static FileManager& defaultManager();

    // Queries. All follow symbolic links; a dangling link does not exist.
    bool fileExists(const std::string& path, bool* isDirectory = nullptr) const;
    bool isReadableFile(const std::string& path) const;
    bool isWritableFile(const std::string& path) const;
    bool isExecutableFile(const std::string& path) const;

    std::optional<FileAttributes> attributesOfItem(const std::string& path, Error* error = nullptr) const;
    // Applies permissions, then the modification date (access time kept).
    bool setAttributes(const FileAttributeChanges& changes, const std::string& path, Error* error = nullptr) const;
    // Total and free space of the volume holding path.
    std::optional<FileSystemAttributes> attributesOfFileSystem(const std::string& path, Error* error = nullptr) const;
    // Whether the volume holding path (links followed) is on this machine:
    // false for network file systems and for FUSE ones (whatever they stand
    // on, their files may be anywhere); nullopt with the error when the
    // volume cannot be asked.
    std::optional<bool> isOnLocalVolume(const std::string& path, Error* error = nullptr) const;
    // The same decision for a file-system type as statfs names it (f_type).
    static bool isLocalFileSystemType(int64_t type);

    // Creation. permissions, when given, are applied exactly (not masked by
    // the umask) to every directory this call creates; an existing directory
    // is success only withIntermediates, as on the platform.
    bool createDirectory(const std::string& path, bool withIntermediates,
                         std::optional<uint32_t> permissions = std::nullopt, Error* error = nullptr) const;
    // Writes contents to a temporary file in the same folder, syncs it and
    // renames it over path, replacing any file there. Without permissions the
    // file gets 0666 less the umask.
    bool createFile(const std::string& path, const Data& contents,
                    std::optional<uint32_t> permissions = std::nullopt, Error* error = nullptr) const;

    // Creates path with contents only when no file, folder or link has that
    // name (EEXIST otherwise; a link is never followed); the contents are on
    // disk when it returns, and a half-written file is removed.
    bool createFileExclusively(const std::string& path, const Data& contents,
                               std::optional<uint32_t> permissions = std::nullopt, Error* error = nullptr) const;
    // Claims an empty file in folder for name, a plain file name: the name
    // itself, else "stem (2).ext", "stem (3).ext" ... (up to 9999), the stem
    // shortened by whole characters where the name would pass 255 bytes; its
    // path, or nullopt with the error (EINVAL for a name that is not plain).
    std::optional<std::string> reserveUniqueFile(const std::string& folder, const std::string& name,
                                                 Error* error = nullptr) const;

    // Names (not paths) of the entries of a folder, hidden ones included,
    // sorted bytewise; "." and ".." are left out.
    std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path, Error* error = nullptr) const;

    // Copies a file, a symbolic link (as a link) or a folder recursively,
    // keeping permissions and modification dates. Fails with EEXIST when
    // destination exists and with EINVAL when it lies inside source; a copy
    // that fails half-way is removed.
    bool copyItem(const std::string& source, const std::string& destination, Error* error = nullptr) const;
    // Renames, or copies and removes across volumes. Fails with EEXIST when
    // destination exists.
    bool moveItem(const std::string& source, const std::string& destination, Error* error = nullptr) const;
    // Removes a file, a link (never its target) or a folder with everything
    // in it. A missing item is an error (ENOENT).
    bool removeItem(const std::string& path, Error* error = nullptr) const;

    // Locations. None of these end in a slash.
    std::string homeDirectory() const;       // $HOME, else the password database
    std::string temporaryDirectory() const;  // $TMPDIR, else /tmp
    static std::string dataDirectory();      // CORVANE_DATA_DIR, else an absolute $XDG_DATA_HOME/corvane, else ~/.local/share/corvane
    // An absolute $XDG_DOWNLOAD_DIR, else the user-dirs file's, else ~/Downloads.
    std::string downloadsDirectory() const;
    // The special directory's path under the data directory, created (with
    // intermediates, 0700) when create is true. Downloads is the user's own
    // folder: XDG_DOWNLOAD_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (else
    // ~/.config/user-dirs.dirs) when it names one under $HOME or an absolute
    // path, else ~/Downloads; created with intermediates (0755 less the umask).
    std::optional<std::string> urlForDirectory(SearchPathDirectory directory, bool create,
                                               Error* error = nullptr) const;
};

} // namespace ns
