#include "schedule/KLTimeZoneList.h"

#include "ns/Format.h"
#include "ns/String.h"
#include "ns/TimeZone.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string tzWithoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

std::vector<std::string> tzSplitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

ns::Dict tzRow(const std::string& title, const std::string& identifier)
{
    return ns::Dict{{title, ns::Value(identifier)}};
}

} // namespace

std::optional<std::string> KLTimeZoneList::readFile(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    // One open, one status and the reads: the form reads the file at every
    // opening, and the stream library costs more than the file. Opened
    // without blocking, so that a pipe at the path is refused, not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        uintmax_t(status.st_size) > kMaxFileBytes)
        return std::nullopt;
    // A file that changed size meanwhile reads as far as it goes, and no
    // further than its size when opened.
    std::string text(size_t(status.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += size_t(n);
    }
    text.resize(got);
    return text;
}

std::string KLTimeZoneList::offsetText(int secondsFromGMT)
{
    const std::string sign = secondsFromGMT > 0 ? "+" : "-";
    const int magnitude = std::abs(secondsFromGMT);
    const std::string hours =
        ns::str::formatv("%@%@%d", sign, std::string(magnitude < 36000 ? "0" : ""), int64_t(magnitude / 3600));
    const int rest = magnitude % 3600;
    const std::string minutes = ns::str::formatv("%@%d", std::string(rest < 600 ? "0" : ""), int64_t(rest / 60));
    return hours + ":" + minutes;
}

std::string KLTimeZoneList::localTitle(const ns::TimeZone& zone, ns::Date at)
{
    return "(GMT" + offsetText(zone.secondsFromGMT(at)) + ") " + zone.name();
}

bool KLTimeZoneList::build(const std::string& text, const ns::TimeZone& local, ns::Date at,
                           std::vector<ns::Dict>& rows, const Insert& insert)
{
    std::vector<ns::Dict> built, unknown;
    std::optional<ns::TimeZone> previous;
    bool first = true;
    for (const std::string& line : tzSplitAt(text, '\n')) {
        if (line.empty() || !ns::str::isValidUtf8(line))
            continue;
        const std::vector<std::string> parts = tzSplitAt(line, ';');
        if (parts.size() != 2)
            continue;
        const std::string& identifier = parts[0];
        if (first) {
            // Row 0 is the local zone, whatever the line names.
            first = false;
            built.push_back(tzRow(localTitle(local, at), local.name()));
            previous = local;
            continue;
        }
        const std::optional<ns::TimeZone> zone = ns::TimeZone::withName(identifier);
        const std::string label = tzWithoutCarriageReturns(parts[1]);
        std::string title = label;
        if (zone) {
            const std::string offset = offsetText(zone->secondsFromGMT(at));
            const size_t paren = label.find(')');
            title = paren != std::string::npos ? "(GMT" + offset + ")" + label.substr(paren + 1)
                                               : "(GMT" + offset + ") " + zone->name();
        }
        const std::string cleanIdentifier = tzWithoutCarriageReturns(identifier);
        if (title.empty() || cleanIdentifier.empty())
            continue;
        // A zone the system does not know has no offset to be ordered by:
        // such rows are kept apart and follow the ordered ones.
        if (!zone) {
            unknown.push_back(tzRow(title, cleanIdentifier));
            continue;
        }
        if (built.size() >= 2 && previous && zone->secondsFromGMT(at) < previous->secondsFromGMT(at)) {
            if (insert)
                insert(built, tzRow(title, cleanIdentifier));
            continue;
        }
        built.push_back(tzRow(title, cleanIdentifier));
        previous = zone;
    }
    if (!built.empty()) {
        built.insert(built.end(), unknown.begin(), unknown.end());
        rows = std::move(built);
        return true;
    }
    // The form never offers an empty list: the local zone at least.
    if (rows.empty())
        rows.push_back(tzRow(localTitle(local, at), local.name()));
    return false;
}

namespace {

struct KeptTimeZoneList {
    std::string text;
    std::optional<ns::TimeZone> local;
    // The rows hold for moments in [from, until); no until: no zone listed
    // changes its offset after from.
    ns::Date from;
    std::optional<ns::Date> until;
    std::vector<ns::Dict> rows;
    // Never 0; a new list, a new generation.
    uint64_t generation = 0;
};

uint64_t tzNextGeneration()
{
    static uint64_t last = 0;
    return ++last;
}

std::optional<KeptTimeZoneList>& keptTimeZoneList()
{
    static std::optional<KeptTimeZoneList> kept;
    return kept;
}

// The first moment after at when the local zone or a listed zone changes its
// offset, and with it a title or the order.
std::optional<ns::Date> tzNextChange(const ns::TimeZone& local, ns::Date at, const std::vector<ns::Dict>& rows)
{
    std::optional<ns::Date> first = local.nextDaylightSavingTimeTransition(at);
    for (const ns::Dict& row : rows) {
        if (row.size() != 1)
            continue;
        const std::optional<ns::TimeZone> zone = ns::TimeZone::withName(row.begin()->second.toString());
        if (!zone)
            continue;
        const std::optional<ns::Date> next = zone->nextDaylightSavingTimeTransition(at);
        if (next && (!first || *next < *first))
            first = next;
    }
    return first;
}

} // namespace

void KLTimeZoneList::buildKept(const std::string& text, const ns::TimeZone& local, ns::Date at,
                               std::vector<ns::Dict>& rows, const Insert& insert)
{
    uint64_t none = 0;
    buildKept(text, local, at, rows, insert, none);
}

void KLTimeZoneList::buildKept(const std::string& text, const ns::TimeZone& local, ns::Date at,
                               std::vector<ns::Dict>& rows, const Insert& insert, uint64_t& held)
{
    std::optional<KeptTimeZoneList>& kept = keptTimeZoneList();
    if (kept && kept->text == text && kept->local && *kept->local == local && !(at < kept->from) &&
        (!kept->until || at < *kept->until)) {
        if (held == kept->generation && rows.size() == kept->rows.size()) {
            // The holder's rows of this list: row 0 is all it may have changed.
            if (!rows.empty() && rows.front() != kept->rows.front())
                rows.front() = kept->rows.front();
        } else if (rows != kept->rows) {
            // Mostly the form's rows from its last opening: comparing them
            // costs less than copying the list again, and stops at a change.
            rows = kept->rows;
        }
        held = kept->generation;
        return;
    }
    kept.reset();
    held = 0;
    // A text without a usable line leaves the rows as they were: nothing of
    // its own to keep.
    if (!build(text, local, at, rows, insert))
        return;
    kept = KeptTimeZoneList{text, local, at, tzNextChange(local, at, rows), rows, tzNextGeneration()};
    held = kept->generation;
}

namespace {

// What a file was when it was read: a file replaced or rewritten since has
// another.
struct TzFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};

    bool operator==(const TzFileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::optional<TzFileStamp> tzStampOf(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return TzFileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

struct KeptTimeZoneFile {
    std::string place;
    std::string path;
    std::optional<TzFileStamp> stamp;
    std::optional<std::string> text;
};

std::optional<KeptTimeZoneFile>& keptTimeZoneFile()
{
    static std::optional<KeptTimeZoneFile> kept;
    return kept;
}

} // namespace

std::optional<std::string> KLTimeZoneList::keptFileText(const std::string& place,
                                                        const std::function<std::string()>& find)
{
    std::optional<KeptTimeZoneFile>& kept = keptTimeZoneFile();
    // Only a path whose file was there, and is the same file now, answers
    // again: a missing file may appear, a found one may go.
    if (kept && kept->place == place && kept->stamp && tzStampOf(kept->path) == kept->stamp)
        return kept->text;
    KeptTimeZoneFile file{place, find(), std::nullopt, std::nullopt};
    // Stamped before reading: a file rewritten while being read is read
    // again next time.
    file.stamp = tzStampOf(file.path);
    file.text = readFile(file.path);
    kept = std::move(file);
    return kept->text;
}

void KLTimeZoneList::forgetKept()
{
    keptTimeZoneList().reset();
    keptTimeZoneFile().reset();
}
