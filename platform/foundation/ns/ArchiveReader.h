#pragma once
// ns::ArchiveReader reads zip archives that came from outside (downloads,
// received messages) and lists or extracts them without trusting them.
//
// An archive is refused as a whole, with an error naming the entry and the
// rule, when any entry has an absolute path or a ".." component, is a device,
// pipe or socket, is a link whose target (followed through the archive's
// other links) leaves the archive's folder, is encrypted, or has a name that
// differs from another entry's only in letter case or Unicode form, or when
// the archive breaks a limit (entries, bytes of one entry, bytes of all,
// bytes written per byte of archive). Sizes an entry declares are checked when
// listing; the bytes actually written are counted while extracting.
//
// Extraction writes into a fresh folder beside the destination and moves the
// result into place only when every entry was written and checked, so a
// refusal or a failure leaves the destination as it was. Files are written
// with their owner's read and write rights, plus execute for all where the
// entry had any execute bit; no set-id bit and no owner is ever applied. No
// link is ever followed while writing.
//
// A reader holds its source (a file path or a copy of the bytes) and no
// other state: each call reads the archive afresh, and distinct readers may
// be used on distinct threads.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ns {

inline constexpr std::string_view kArchiveErrorDomain = "CorvaneArchiveErrorDomain";

// Codes of kArchiveErrorDomain. Failures of the file system while writing
// are POSIX errors instead.
enum class ArchiveError : int64_t {
    Unreadable = 1,        // not a zip archive, or damaged
    AbsolutePath = 2,
    ParentComponent = 3,   // a ".." in the entry's path
    BadName = 4,           // empty, too long, or not a usable file name
    SpecialFile = 5,       // device, pipe, socket or hard link
    LinkOutside = 6,       // a link that resolves outside the archive's folder
    NameCollision = 7,     // equal names ignoring case, or a file where a folder is
    Encrypted = 8,
    TooManyEntries = 9,
    EntryTooLarge = 10,
    TotalTooLarge = 11,
    CompressionRatio = 12,
    DestinationExists = 13,  // a new folder was asked for and one is there
    DestinationConflict = 14,  // merging: a file where the archive has a folder, or the reverse
};

enum class ArchiveEntryType { File, Directory, SymbolicLink };

struct ArchiveEntry {
    std::string path;        // relative, "/"-separated, no "." or ".." component, no trailing slash
    ArchiveEntryType type = ArchiveEntryType::File;
    uint64_t size = 0;       // as the archive declares it (0 for folders and links)
    std::string linkTarget;  // for links
    uint32_t permissions = 0644;  // as extracted (see above)
    double modificationDate = 0;  // seconds since the Unix epoch; 0 when the archive has none
};

struct ArchiveLimits {
    size_t maxEntries = 10'000;
    uint64_t maxEntrySize = uint64_t(256) << 20;
    uint64_t maxTotalSize = uint64_t(1) << 30;
    // Bytes written per byte of archive; checked once the output passes
    // ratioFloor, so that a small archive of a few well-compressed files passes.
    uint64_t maxCompressionRatio = 100;
    uint64_t ratioFloor = uint64_t(1) << 20;
};

// What extraction does with a destination that exists.
enum class ArchiveDestination {
    // The destination must not exist; the whole result appears at once.
    NewFolder,
    // The destination is created when missing (as NewFolder); otherwise the
    // archive's items are moved into it, replacing files and links of the same
    // name and merging into folders of the same name. A file of the archive
    // where the destination has a folder (or the reverse) refuses the whole
    // archive before anything moves.
    MergeIntoFolder,
};

class ArchiveReader : public Object {
public:
    // The archive in the file at path (read again by each call).
    static Ref<ArchiveReader> readerWithPath(const std::string& path);
    // The archive in bytes (copied).
    static Ref<ArchiveReader> readerWithData(Data bytes);

    const ArchiveLimits& limits() const { return limits_; }
    void setLimits(const ArchiveLimits& limits) { limits_ = limits; }

    // The entries in archive order, folders the archive only implies left
    // out; nullopt with the error when the archive is refused or unreadable.
    std::optional<std::vector<ArchiveEntry>> entries(Error* error = nullptr) const;

    // Extracts every entry under destination (its parent folder must exist);
    // false with the error, and the destination untouched, on any refusal or
    // failure. See ArchiveDestination for an existing destination.
    bool extractTo(const std::string& destination, ArchiveDestination mode, Error* error = nullptr) const;

    // Constructors only set fields; use the factories above.
    ArchiveReader(std::string path, Data bytes, bool fromFile)
        : path_(std::move(path)), bytes_(std::move(bytes)), fromFile_(fromFile)
    {
    }

private:
    std::string path_;
    Data bytes_;
    bool fromFile_;
    ArchiveLimits limits_;
};

} // namespace ns
