#pragma once
// KLTimeZoneList: the schedule form's list of time zones, read from the
// "timezones.txt" resource: UTF-8 lines of a zone identifier and a label
// separated by ";", the first standing for the local zone whatever it
// names, then ascending by offset. Each row is {title: identifier} with a
// title such as "(GMT+05:30) Chennai, Kolkata", its offset taken at the
// moment of building. The file is outside data: a missing, unreadable,
// oversized or empty file, lines that are not UTF-8 or not two fields, and
// unknown zones never lose the local zone's row 0. build is stateless;
// buildKept keeps its last list (below).

#include "ns/Date.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class TimeZone;
}

class KLTimeZoneList {
public:
    // Files larger than this are not read.
    static constexpr size_t kMaxFileBytes = 256 * 1024;
    using Insert = std::function<void(std::vector<ns::Dict>& rows, const ns::Dict& row)>;

    // The file's text; nullopt for an empty path or a missing, unreadable or
    // oversized file.
    static std::optional<std::string> readFile(const std::string& path);
    // "+05:30", "-03:30", "+10:00"; a zero offset reads "-00:00".
    static std::string offsetText(int secondsFromGMT);
    // "(GMT+05:30) Asia/Kolkata": the row title of a zone by its identifier.
    static std::string localTitle(const ns::TimeZone& zone, ns::Date at);
    // Rebuilds rows from the file's text. A text without a usable line
    // leaves the rows as they were, or, when there are none, the local zone
    // alone. A row whose offset is smaller than the previous zone's goes
    // through insert (the sorted insertion); the others are appended. Rows
    // of zones the system does not know have no offset to be ordered by:
    // they are kept apart and follow the ordered rows, in the file's order.
    // True when the rows were built from the text's lines.
    static bool build(const std::string& text, const ns::TimeZone& local, ns::Date at, std::vector<ns::Dict>& rows,
                      const Insert& insert);
    // As build, answering the list built last while the text and the local
    // zone are the same and no listed zone's offset has changed since: the
    // schedule form builds its list at every opening, and each build asks
    // the zone data about every zone. The insert must depend only on the
    // rows and the offsets. Main thread only.
    static void buildKept(const std::string& text, const ns::TimeZone& local, ns::Date at,
                          std::vector<ns::Dict>& rows, const Insert& insert);
    // As above for a holder that keeps the generation its rows were given
    // (held; 0 for none) and changes at most their row 0 after that: rows of
    // the kept list's generation have only row 0 set again, not the whole
    // list compared. held is then the rows' generation (0: not the kept
    // list's rows).
    static void buildKept(const std::string& text, const ns::TimeZone& local, ns::Date at,
                          std::vector<ns::Dict>& rows, const Insert& insert, uint64_t& held);
    // Lets go of the kept list and the kept file (module unload, tests).
    static void forgetKept();
    // The resource's text for a place (the language and bundle the path was
    // looked up for): the path that find answers and the file's text, kept
    // for the next call of the same place. Resources stay put while the
    // program runs, and looking the file up costs more than building the
    // list; a kept path whose file is gone, or was replaced or rewritten
    // (another file, size or modification time), is looked up and read
    // again. Main thread only.
    static std::optional<std::string> keptFileText(const std::string& place, const std::function<std::string()>& find);
};
