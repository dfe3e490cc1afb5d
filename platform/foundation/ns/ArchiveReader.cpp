/*
 * Lists a ZIP archive's entries and extracts them into a folder, refusing names, links, types and
 * sizes that break its rules. Extraction runs in two passes: the first lists and checks the
 * headers without writing, the second reads the archive afresh, compares each header with the list
 * and writes into a private work folder beside the destination. Links are made after the files and
 * folders, then followed to see where they really lead. Only then is the work folder renamed to
 * the destination, or merged into one that exists; a failure before that leaves only the work
 * folder, which its destructor removes.
 */
#include "ns/ArchiveReader.h"

#include "ns/FileSystemInternal.h"

#include <archive.h>
#include <archive_entry.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace ns {

namespace archive_detail {

constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxPathBytes = 4095;
// Deeper paths only cost time: every entry's folders are walked one by one.
constexpr size_t kMaxDepth = 128;
// As the kernel's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
constexpr size_t kCopyBuffer = 64 * 1024;

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

using fm_detail::FdGuard;

Error archiveError(ArchiveError code, std::string message)
{
    return Error{std::string(kArchiveErrorDomain), int64_t(code), std::move(message)};
}

Error entryError(ArchiveError code, std::string_view name, std::string_view why)
{
    return archiveError(code, "The archive entry \"" + std::string(name) + "\" cannot be extracted: " + std::string(why));
}

Error unreadable(archive* a)
{
    const char* why = a ? archive_error_string(a) : nullptr;
    return archiveError(ArchiveError::Unreadable,
                        std::string("The archive cannot be read: ") + (why && *why ? why : "it is damaged"));
}

// Empty parts are kept: "a//b" gives "a", "", "b", "a/" gives "a", "", and an empty path gives one
// empty part. Callers that take raw paths or link targets have to skip them.
std::vector<std::string> split(std::string_view path)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count && i < parts.size(); ++i) {
        if (i)
            out += '/';
        out += parts[i];
    }
    return out;
}

std::string parentOf(const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string leafOf(const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// The entry's path made relative and plain ("./a//b/" gives "a/b"), or the
// refusal.
std::optional<std::string> normalisedPath(std::string_view raw, Error* error)
{
    if (raw.empty()) {
        setError(error, entryError(ArchiveError::BadName, raw, "it has no name"));
        return std::nullopt;
    }
    if (raw.front() == '/') {
        setError(error, entryError(ArchiveError::AbsolutePath, raw, "its path is absolute"));
        return std::nullopt;
    }
    std::vector<std::string> kept;
    for (std::string& part : split(raw)) {
        if (part.empty() || part == ".")
            continue;
        // Refused rather than resolved, even where it would stay inside, as in "a/../b".
        if (part == "..") {
            setError(error, entryError(ArchiveError::ParentComponent, raw, "its path climbs out with \"..\""));
            return std::nullopt;
        }
        if (part.size() > kMaxNameBytes) {
            setError(error, entryError(ArchiveError::BadName, raw, "a name in its path is too long"));
            return std::nullopt;
        }
        kept.push_back(std::move(part));
    }
    // A name made only of "." and empty parts, such as "./", leaves nothing here and counts as no
    // name. The length is measured on the plain path, not on the raw one.
    std::string path = join(kept, kept.size());
    if (path.empty() || path.size() > kMaxPathBytes || kept.size() > kMaxDepth) {
        setError(error, entryError(ArchiveError::BadName, raw, path.empty() ? "it has no name" : "its path is too long"));
        return std::nullopt;
    }
    return path;
}

// A name as a case-insensitive file system would compare it: compatibility
// forms and case folded. A name that is not UTF-8 keeps its bytes, with only
// ASCII letters folded, under a prefix no UTF-8 key has.
std::string collisionKey(const std::string& name)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    std::string roundTrip;
    text.toUTF8String(roundTrip);
    // Bytes that are not UTF-8 come out of ICU as U+FFFD, so the text no longer matches the name;
    // without this test, different broken names could share one key.
    if (roundTrip != name) {
        std::string key = "\xFF";
        for (char c : name)
            key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return key;
    }
    UErrorCode status = U_ZERO_ERROR;
    // NFKC with case folding gives "README" and "readme" one key, and likewise a precomposed
    // accented letter and its combining form. If ICU fails, the name serves as its own key.
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || !fold)
        return name;
    const icu::UnicodeString folded = fold->normalize(text, status);
    if (U_FAILURE(status))
        return name;
    std::string key;
    folded.toUTF8String(key);
    return key;
}

// Every name the extraction will create, folders the entries imply
// included: a tree of names under their collision keys, so that each entry
// costs one look-up per component.
class NameTable {
public:
    // Walks the tree one component at a time, adding the nodes that are missing. After "Docs/a",
    // the entry "docs/b" finds the node "Docs" under the same key with another spelling and is
    // refused.
    bool add(const std::string& path, bool directory, Error* error)
    {
        const std::vector<std::string> parts = split(path);
        Node* at = &root_;
        std::string sofar;
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            // Each component but the last must be a folder; the last is one only if the entry
            // itself is. With "a/b" as a file, "a" is entered as a folder even if the archive has
            // no entry for it.
            const bool folder = i + 1 < parts.size() || directory;
            const std::string parent = sofar;
            sofar += (i ? "/" : "") + part;
            auto [it, inserted] = at->children.try_emplace(collisionKey(part), nullptr);
            if (inserted) {
                it->second = std::make_unique<Node>();
                it->second->spelling = part;
                it->second->directory = folder;
            }
            const Node& item = *it->second;
            if (item.spelling != part) {
                const std::string other = parent.empty() ? item.spelling : parent + "/" + item.spelling;
                setError(error, entryError(ArchiveError::NameCollision, path,
                                           "\"" + sofar + "\" and \"" + other + "\" differ only in letter case"));
                return false;
            }
            // A folder may turn up again, since entries inside it imply it and its own entry may
            // come before or after them. A file or link may not: the same path twice, or once as a
            // file and once as a folder, is refused.
            if (!inserted && (!folder || !item.directory)) {
                const bool twice = !folder && !item.directory;
                setError(error, entryError(ArchiveError::NameCollision, path,
                                           twice ? "the archive holds it twice"
                                                 : "\"" + sofar + "\" is both a file and a folder in the archive"));
                return false;
            }
            at = it->second.get();
        }
        return true;
    }

private:
    struct Node {
        std::string spelling;
        bool directory = true;
        std::unordered_map<std::string, std::unique_ptr<Node>> children;
    };

    Node root_;
};

// Whether target, read from the link at linkPath, stays inside the archive's
// folder when taken by its words alone.
bool targetStaysInside(const std::string& linkPath, const std::string& target)
{
    // The target must not be empty, as its first character is read; describe() refuses empty
    // targets before calling.
    if (target.front() == '/')
        return false;
    // A relative target starts from the folder that holds the link. From "a/l", "../b" gives "b"
    // and stays inside, while "../../b" climbs past the top and is refused.
    std::vector<std::string> where = split(parentOf(linkPath));
    // split() gives one empty part for a link at the top level; left in, it would count as a
    // folder and let one ".." too many through.
    if (where.size() == 1 && where.front().empty())
        where.clear();
    for (const std::string& part : split(target)) {
        if (part.empty() || part == ".")
            continue;
        if (part != "..") {
            where.push_back(part);
            continue;
        }
        if (where.empty())
            return false;
        where.pop_back();
    }
    return true;
}

// How many bytes the archive may expand to: its size times the ratio, or the floor if that is
// larger, so that small archives of well-packed data are not refused. With a ratio of 100 and a
// floor of 1000000, 5000 bytes in allow 1000000 out and 50000 allow 5000000.
uint64_t allowedOutput(const ArchiveLimits& limits, uint64_t inputSize)
{
    // The division tests for overflow before multiplying, and an overflowing product counts as no
    // limit. A ratio of 0 is replaced by 1 there only to avoid dividing by zero; the product is
    // then 0 and the floor applies.
    const uint64_t byRatio =
        inputSize > UINT64_MAX / (limits.maxCompressionRatio ? limits.maxCompressionRatio : 1)
            ? UINT64_MAX
            : inputSize * limits.maxCompressionRatio;
    return byRatio > limits.ratioFloor ? byRatio : limits.ratioFloor;
}

// One entry's header made into what the caller sees, with every check that
// needs only the header; the name table and running totals are the caller's.
std::optional<ArchiveEntry> describe(archive_entry* header, const ArchiveLimits& limits, Error* error)
{
    const char* utf8 = archive_entry_pathname_utf8(header);
    const char* raw = utf8 ? utf8 : archive_entry_pathname(header);
    if (!raw) {
        setError(error, archiveError(ArchiveError::BadName, "An entry of the archive has a name that cannot be read"));
        return std::nullopt;
    }
    std::optional<std::string> path = normalisedPath(raw, error);
    if (!path)
        return std::nullopt;
    ArchiveEntry entry;
    entry.path = std::move(*path);
    if (archive_entry_is_encrypted(header)) {
        setError(error, entryError(ArchiveError::Encrypted, entry.path, "it is encrypted"));
        return std::nullopt;
    }
    const mode_t mode = archive_entry_mode(header);
    switch (archive_entry_filetype(header)) {
    case AE_IFREG:
        // A hard link can carry the type of a regular file, so it has to be told apart here; it
        // names another file instead of being one of its own.
        if (archive_entry_hardlink(header)) {
            setError(error, entryError(ArchiveError::SpecialFile, entry.path, "it is a hard link"));
            return std::nullopt;
        }
        entry.type = ArchiveEntryType::File;
        // The size may be absent from a header and then counts as 0, so a listed size is no
        // promise; extractTo() counts the bytes that really come out. A negative size is also
        // taken as 0.
        entry.size = archive_entry_size_is_set(header) ? uint64_t(std::max<la_int64_t>(0, archive_entry_size(header))) : 0;
        // Of the archive's mode only the question of an execute bit survives: 0700 becomes 0755
        // and 0600 becomes 0644. Set-user-id bits and the like are dropped.
        entry.permissions = (mode & 0111) ? 0755 : 0644;
        break;
    case AE_IFDIR:
        entry.type = ArchiveEntryType::Directory;
        entry.permissions = 0755;
        break;
    case AE_IFLNK: {
        const char* target8 = archive_entry_symlink_utf8(header);
        const char* target = target8 ? target8 : archive_entry_symlink(header);
        entry.type = ArchiveEntryType::SymbolicLink;
        entry.permissions = 0777;
        entry.linkTarget = target ? target : "";
        if (entry.linkTarget.empty()) {
            setError(error, entryError(ArchiveError::BadName, entry.path, "it is a link to nothing"));
            return std::nullopt;
        }
        if (!targetStaysInside(entry.path, entry.linkTarget)) {
            setError(error, entryError(ArchiveError::LinkOutside, entry.path,
                                       "it links to \"" + entry.linkTarget + "\", outside the archive's folder"));
            return std::nullopt;
        }
        break;
    }
    default:
        setError(error, entryError(ArchiveError::SpecialFile, entry.path, "it is a device, pipe or socket"));
        return std::nullopt;
    }
    if (entry.size > limits.maxEntrySize) {
        setError(error, entryError(ArchiveError::EntryTooLarge, entry.path, "it is larger than allowed"));
        return std::nullopt;
    }
    if (archive_entry_mtime_is_set(header))
        entry.modificationDate = double(archive_entry_mtime(header)) + archive_entry_mtime_nsec(header) / 1e9;
    return entry;
}

// Checks the running total of bytes out against the limits.
bool withinTotals(const ArchiveLimits& limits, uint64_t inputSize, uint64_t total, const std::string& path,
                  Error* error)
{
    // entries() calls this with the declared sizes and extractTo() with the bytes unpacked so far,
    // so an archive that understates its sizes is stopped while it unpacks.
    if (total > limits.maxTotalSize) {
        setError(error, entryError(ArchiveError::TotalTooLarge, path, "the archive's contents are larger than allowed"));
        return false;
    }
    if (total > allowedOutput(limits, inputSize)) {
        setError(error, entryError(ArchiveError::CompressionRatio, path,
                                   "the archive expands to far more than its own size"));
        return false;
    }
    return true;
}

// The folder at relative (made with its parents when missing), opened
// without following links; an empty relative opens root again.
FdGuard openFolder(int rootfd, const std::string& relative, const std::string& entry, Error* error)
{
    // Starts from a duplicate, so that replacing the folder handle at each step never closes the
    // caller's root.
    FdGuard folder(::fcntl(rootfd, F_DUPFD_CLOEXEC, 0));
    if (relative.empty() || !folder.valid())
        return folder;
    for (const std::string& part : split(relative)) {
        if (::mkdirat(folder.get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
            setError(error, Error::fromLastErrno("Cannot create the folder of \"" + entry + "\""));
            return FdGuard();
        }
        // Each part is opened relative to the one before and never through a link. O_NOFOLLOW
        // covers only the last component of a path, which is why the path is not opened in one go.
        FdGuard next(::openat(folder.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            if (errno == ELOOP || errno == ENOTDIR)
                setError(error, entryError(ArchiveError::NameCollision, entry, "its folder is not a folder"));
            else
                setError(error, Error::fromLastErrno("Cannot open the folder of \"" + entry + "\""));
            return FdGuard();
        }
        folder = std::move(next);
    }
    return folder;
}

bool writeAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        // write() may take fewer bytes than asked, so the rest is sent in further rounds. An
        // interrupted call is tried again; a result of 0 counts as failure, as the loop might
        // otherwise never end.
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
}

// Sets the modification time and leaves the access time alone. Dates of zero or before are
// skipped, so the file keeps the time it was written.
void setModificationDate(int fd, double date)
{
    if (date <= 0)
        return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(date);
    times[1].tv_nsec = long((date - double(time_t(date))) * 1e9);
    ::futimens(fd, times);
}

// Whether the link at linkPath, followed through every link the extraction
// made, ends inside root (a missing name ends the physical walk; the rest of
// the target is then taken by its words).
bool linkStaysInside(int rootfd, const std::string& linkPath, const std::string& target)
{
    // The path reached so far, from the root down; rest holds the parts still to go. An empty
    // where is the root itself.
    std::vector<std::string> where;
    for (std::string& part : split(parentOf(linkPath)))
        if (!part.empty())
            where.push_back(std::move(part));
    std::deque<std::string> rest;
    for (std::string& part : split(target))
        rest.push_back(std::move(part));
    int hops = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part.empty() || part == ".")
            continue;
        // With "d/l" linking to ".." and "m" to "d/l/../x", m stays inside by its words, as "d/x".
        // Walked here, l is replaced by "..", which leads to the root, and the next ".." finds
        // where empty: refused.
        if (part == "..") {
            if (where.empty())
                return false;
            where.pop_back();
            continue;
        }
        where.push_back(part);
        const std::string relative = join(where, where.size());
        struct stat st {};
        if (::fstatat(rootfd, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            continue;
        // Links that point at each other would keep the loop going for ever; the count ends it.
        if (++hops > kMaxLinkHops)
            return false;
        std::string next(kMaxPathBytes + 1, '\0');
        const ssize_t length = ::readlinkat(rootfd, relative.c_str(), next.data(), next.size());
        if (length <= 0 || size_t(length) > kMaxPathBytes || next.front() == '/')
            return false;
        next.resize(size_t(length));
        where.pop_back();
        // The link's own name has just been taken off where, and its target goes in front of the
        // parts still waiting, so it is resolved from the folder that holds the link.
        std::vector<std::string> parts = split(next);
        rest.insert(rest.begin(), parts.begin(), parts.end());
    }
    return true;
}

std::vector<std::string> namesIn(int dirfd)
{
    std::vector<std::string> names;
    // closedir() closes the descriptor given to fdopendir(), so it gets a duplicate and the
    // caller's stays open. The two share one read position, which is why the folder is rewound
    // before reading: mergeFits() and mergeInto() list the same root handle in turn.
    const int copy = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    // The whole list is gathered before it is used, so mergeInto() can move items out of the
    // folder without disturbing the reading.
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

// Merging: every item of `from` whose name the destination folder `to`
// already has must be of the same kind (folder or not).
bool mergeFits(int from, int to, const std::string& prefix, Error* error)
{
    for (const std::string& name : namesIn(from)) {
        struct stat mine {};
        struct stat theirs {};
        if (::fstatat(from, name.c_str(), &mine, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (::fstatat(to, name.c_str(), &theirs, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        // Links are not followed on either side, so a link in the destination counts as a file
        // even if it leads to a folder.
        const bool folder = S_ISDIR(mine.st_mode);
        if (folder != S_ISDIR(theirs.st_mode)) {
            setError(error, entryError(ArchiveError::DestinationConflict, path,
                                       folder ? "the destination has a file of that name"
                                              : "the destination has a folder of that name"));
            return false;
        }
        if (!folder)
            continue;
        FdGuard a(::openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        FdGuard b(::openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!a.valid() || !b.valid()) {
            setError(error, Error::fromLastErrno("Cannot open \"" + path + "\""));
            return false;
        }
        if (!mergeFits(a.get(), b.get(), path, error))
            return false;
    }
    return true;
}

// Runs only after mergeFits() has passed the whole tree, so a clash of kinds is looked for before
// the first item is moved. Folders present on both sides are merged by recursion, the rest is
// renamed.
bool mergeInto(int from, int to, const std::string& prefix, Error* error)
{
    for (const std::string& name : namesIn(from)) {
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        struct stat mine {};
        struct stat theirs {};
        const bool both = ::fstatat(from, name.c_str(), &mine, AT_SYMLINK_NOFOLLOW) == 0 &&
                          ::fstatat(to, name.c_str(), &theirs, AT_SYMLINK_NOFOLLOW) == 0;
        if (both && S_ISDIR(mine.st_mode) && S_ISDIR(theirs.st_mode)) {
            FdGuard a(::openat(from, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            FdGuard b(::openat(to, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!a.valid() || !b.valid() || !mergeInto(a.get(), b.get(), path, error)) {
                if (!a.valid() || !b.valid())
                    setError(error, Error::fromLastErrno("Cannot open \"" + path + "\""));
                return false;
            }
            continue;
        }
        // Replaces a file or link of that name in one step; a folder the destination lacks moves
        // with all its contents.
        if (::renameat(from, name.c_str(), to, name.c_str()) != 0) {
            setError(error, Error::fromLastErrno("Cannot move \"" + path + "\" into place"));
            return false;
        }
    }
    return true;
}

// The extraction's private folder beside the destination; removed with its
// contents unless it was moved into place.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& destination)
    {
        // Placed in the destination's own parent so that both normally lie on one file system,
        // which a rename needs. "/tmp/out" gives "/tmp/.out.partial-XXXXXX" and "out" gives
        // "./.out.partial-XXXXXX"; mkdtemp() fills in the X's.
        const size_t slash = destination.rfind('/');
        const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : destination.substr(0, slash);
        std::string pattern = parent + (parent == "/" ? "" : "/") + "." + leafOf(destination) + ".partial-XXXXXX";
        // A failed mkdtemp() leaves path_ empty, which extractTo() tests for and the destructor
        // takes as nothing to remove.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~WorkFolder()
    {
        if (!path_.empty())
            fm_detail::removeAt(AT_FDCWD, path_.c_str());
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

// The archive's size in bytes, the measure of its compression ratio.
std::optional<uint64_t> archiveSize(const std::string& path, const Data& bytes, bool fromFile, Error* error)
{
    if (!fromFile)
        return bytes.size();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        setError(error, Error::fromLastErrno("Cannot read the archive " + path));
        return std::nullopt;
    }
    return uint64_t(st.st_size);
}

// The archive, open for one pass.
ArchivePtr openArchive(const std::string& path, const Data& bytes, bool fromFile, Error* error)
{
    ArchivePtr a(archive_read_new());
    if (!a) {
        setError(error, Error::fromErrno(ENOMEM, "Cannot read the archive"));
        return nullptr;
    }
    // Only the ZIP reader is enabled, so an archive of another format is reported as unreadable.
    archive_read_support_format_zip(a.get());
    // The memory variant keeps a pointer to the bytes and makes no copy, so they must outlive the
    // handle.
    const int status = fromFile ? archive_read_open_filename(a.get(), path.c_str(), kCopyBuffer)
                                : archive_read_open_memory(a.get(), bytes.data(), bytes.size());
    if (status != ARCHIVE_OK) {
        setError(error, unreadable(a.get()));
        return nullptr;
    }
    return a;
}

// The next header; nullptr at the end (error untouched) or on a failure.
archive_entry* nextHeader(archive* a, bool* failed, Error* error)
{
    archive_entry* header = nullptr;
    const int status = archive_read_next_header(a, &header);
    *failed = false;
    if (status == ARCHIVE_EOF)
        return nullptr;
    // A warning still comes with a usable header; anything worse ends the pass. The failed flag
    // tells this nullptr from the one at the end of the archive.
    if (status < ARCHIVE_WARN || !header) {
        *failed = true;
        setError(error, unreadable(a));
        return nullptr;
    }
    return header;
}

} // namespace archive_detail

using namespace archive_detail;

Ref<ArchiveReader> ArchiveReader::readerWithPath(const std::string& path)
{
    return make<ArchiveReader>(path, Data(), true);
}

Ref<ArchiveReader> ArchiveReader::readerWithData(Data bytes)
{
    return make<ArchiveReader>(std::string(), std::move(bytes), false);
}

std::optional<std::vector<ArchiveEntry>> ArchiveReader::entries(Error* error) const
{
    const std::optional<uint64_t> size = archiveSize(path_, bytes_, fromFile_, error);
    ArchivePtr a = size ? openArchive(path_, bytes_, fromFile_, error) : nullptr;
    if (!a)
        return std::nullopt;
    std::vector<ArchiveEntry> listed;
    NameTable names;
    uint64_t total = 0;
    bool failed = false;
    while (archive_entry* header = nextHeader(a.get(), &failed, error)) {
        if (listed.size() >= limits_.maxEntries) {
            setError(error, archiveError(ArchiveError::TooManyEntries, "The archive holds more entries than allowed"));
            return std::nullopt;
        }
        std::optional<ArchiveEntry> entry = describe(header, limits_, error);
        if (!entry || !names.add(entry->path, entry->type == ArchiveEntryType::Directory, error))
            return std::nullopt;
        total += entry->size;
        if (!withinTotals(limits_, *size, total, entry->path, error))
            return std::nullopt;
        listed.push_back(std::move(*entry));
    }
    // The loop ends both at the archive's end and on a read failure; without this test a damaged
    // archive would give a shortened list.
    if (failed)
        return std::nullopt;
    return listed;
}

bool ArchiveReader::extractTo(const std::string& rawDestination, ArchiveDestination mode, Error* error) const
{
    std::string destination = rawDestination;
    // "out/" must become "out", or WorkFolder would take "out" as the parent and find an empty
    // name after the slash. A single "/" survives the loop and is refused below.
    while (destination.size() > 1 && destination.back() == '/')
        destination.pop_back();
    if (destination.empty() || destination == "/") {
        setError(error, Error::fromErrno(EINVAL, "Cannot extract into \"" + rawDestination + "\""));
        return false;
    }
    // Every name and declared size is checked before anything is written.
    const std::optional<std::vector<ArchiveEntry>> listed = entries(error);
    if (!listed)
        return false;
    struct stat st {};
    const bool exists = ::stat(destination.c_str(), &st) == 0;
    // stat() follows links, so a link to a folder counts as that folder. NewFolder refuses
    // whatever exists; otherwise an existing folder is merged into.
    if (exists && (mode == ArchiveDestination::NewFolder || !S_ISDIR(st.st_mode))) {
        setError(error, archiveError(ArchiveError::DestinationExists,
                                     "Cannot extract the archive: \"" + destination + "\" already exists"));
        return false;
    }
    const std::optional<uint64_t> sourceSize = archiveSize(path_, bytes_, fromFile_, error);
    if (!sourceSize)
        return false;

    // mkdtemp() makes the folder private to its owner; the fchmod() below widens it, since it may
    // become the destination itself.
    WorkFolder work(destination);
    if (work.path().empty()) {
        setError(error, Error::fromLastErrno("Cannot extract into \"" + destination + "\""));
        return false;
    }
    FdGuard root(::open(work.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    ArchivePtr a = root.valid() ? openArchive(path_, bytes_, fromFile_, error) : nullptr;
    if (!root.valid()) {
        setError(error, Error::fromLastErrno("Cannot extract into \"" + destination + "\""));
        return false;
    }
    if (!a)
        return false;
    ::fchmod(root.get(), 0755);

    // These point into listed, which must not change from here on.
    std::vector<const ArchiveEntry*> links;
    std::vector<char> buffer(kCopyBuffer);
    uint64_t total = 0;
    size_t index = 0;
    bool failed = false;
    while (archive_entry* header = nextHeader(a.get(), &failed, error)) {
        const std::optional<ArchiveEntry> again = describe(header, limits_, error);
        if (!again)
            return false;
        // The second pass relies on what the first one checked, such as name clashes, so entry n
        // must again have the same path and type. The count after the loop catches an archive that
        // now ends early.
        if (index >= listed->size() || again->path != (*listed)[index].path || again->type != (*listed)[index].type) {
            setError(error, archiveError(ArchiveError::Unreadable,
                                         "The archive cannot be read: its entries changed while it was read"));
            return false;
        }
        const ArchiveEntry& entry = (*listed)[index++];
        if (entry.type == ArchiveEntryType::SymbolicLink) {
            // Made last, so that no entry is ever written through one.
            links.push_back(&entry);
            continue;
        }
        if (entry.type == ArchiveEntryType::Directory) {
            if (!openFolder(root.get(), entry.path, entry.path, error).valid())
                return false;
            continue;
        }
        FdGuard folder = openFolder(root.get(), parentOf(entry.path), entry.path, error);
        if (!folder.valid())
            return false;
        // O_EXCL refuses a name that exists already, so an entry cannot overwrite another. This
        // also covers names the file system treats as equal but the name table does not.
        FdGuard file(::openat(folder.get(), leafOf(entry.path).c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, entry.permissions));
        if (!file.valid()) {
            setError(error, Error::fromLastErrno("Cannot create \"" + entry.path + "\""));
            return false;
        }
        uint64_t written = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                setError(error, unreadable(a.get()));
                return false;
            }
            // Counted before writing, so a block that passes a limit never reaches the disk.
            written += uint64_t(n);
            total += uint64_t(n);
            if (written > limits_.maxEntrySize) {
                setError(error, entryError(ArchiveError::EntryTooLarge, entry.path, "it is larger than allowed"));
                return false;
            }
            if (!withinTotals(limits_, *sourceSize, total, entry.path, error))
                return false;
            if (!writeAll(file.get(), buffer.data(), size_t(n))) {
                setError(error, Error::fromLastErrno("Cannot write \"" + entry.path + "\""));
                return false;
            }
        }
        // Set after the last write, which would otherwise put the current time back.
        setModificationDate(file.get(), entry.modificationDate);
    }
    if (failed)
        return false;
    if (index != listed->size()) {
        setError(error, archiveError(ArchiveError::Unreadable,
                                     "The archive cannot be read: its entries changed while it was read"));
        return false;
    }
    for (const ArchiveEntry* link : links) {
        // The parent may still be missing if it holds nothing but links, so openFolder() makes it
        // here.
        FdGuard folder = openFolder(root.get(), parentOf(link->path), link->path, error);
        if (!folder.valid())
            return false;
        if (::symlinkat(link->linkTarget.c_str(), folder.get(), leafOf(link->path).c_str()) != 0) {
            setError(error, Error::fromLastErrno("Cannot create the link \"" + link->path + "\""));
            return false;
        }
    }
    // A target that stays inside by its words may still leave through
    // another link of the archive.
    for (const ArchiveEntry* link : links) {
        if (!linkStaysInside(root.get(), link->path, link->linkTarget)) {
            setError(error, entryError(ArchiveError::LinkOutside, link->path,
                                       "its link \"" + link->linkTarget +
                                           "\" leads outside the archive's folder, or round in a loop"));
            return false;
        }
    }

    if (!exists) {
        // RENAME_NOREPLACE refuses a destination that appeared since the stat() above; a plain
        // rename would replace an empty folder.
        if (::renameat2(AT_FDCWD, work.path().c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                setError(error, archiveError(ArchiveError::DestinationExists,
                                             "Cannot extract the archive: \"" + destination + "\" already exists"));
            else
                setError(error, Error::fromLastErrno("Cannot move the archive's contents to \"" + destination + "\""));
            return false;
        }
        work.keep();
        return true;
    }
    // Opened with links followed, to match the stat() above. The work folder is not kept in this
    // case, so its destructor removes what the merge leaves of it.
    FdGuard target(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.valid()) {
        setError(error, Error::fromLastErrno("Cannot open \"" + destination + "\""));
        return false;
    }
    return mergeFits(root.get(), target.get(), std::string(), error) &&
           mergeInto(root.get(), target.get(), std::string(), error);
}

} // namespace ns
