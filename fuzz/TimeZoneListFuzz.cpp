// Random time-zone files through the schedule form's list build: lines of
// any bytes, ";" and ")" anywhere, "\r", unknown zone identifiers and
// invalid UTF-8. Row 0 is always the local zone, every row is one non-empty
// UTF-8 title for a non-empty identifier, and a file without a usable line
// leaves the list as it was (the local zone alone when it was empty).
#include "FuzzBytes.h"

#include "schedule/KLTimeZoneList.h"

#include "ns/Date.h"
#include "ns/String.h"
#include "ns/TimeZone.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void timeZoneCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kLocals[] = {"UTC", "Asia/Kolkata", "America/St_Johns", "Pacific/Chatham",
                                          "Europe/London"};
    const ns::TimeZone local = *ns::TimeZone::withName(kLocals[in.pick(5)]);
    const ns::Date at(1.6e9 + double(in.pick(256)) * 86400 * 7);
    // The pieces a file is made of, and raw bytes.
    static const char* const kPieces[] = {";", ")", "(", "\r", "\n", "Asia/Tokyo", "Europe/Paris", "Nowhere/Zone",
                                          "(GMT+05:30) ", "Label", "\xff", "\xe2\x82", "", "UTC"};
    std::string file;
    while (!in.empty() && file.size() < 4096) {
        if (in.pick(4) == 0)
            file += in.text();
        else
            file += kPieces[in.pick(sizeof(kPieces) / sizeof(kPieces[0]))];
    }
    std::vector<ns::Dict> rows;
    if (in.pick(2) == 1)
        rows.push_back(ns::Dict{{"(GMT) kept", ns::Value("Kept/Zone")}});
    const std::vector<ns::Dict> before = rows;
    int inserted = 0;
    KLTimeZoneList::build(file, local, at, rows, [&](std::vector<ns::Dict>& r, const ns::Dict& row) {
        ++inserted;
        r.push_back(row);
    });
    timeZoneCheck(!rows.empty());
    for (const ns::Dict& row : rows) {
        timeZoneCheck(row.size() == 1);
        timeZoneCheck(!row.begin()->first.empty() && ns::str::isValidUtf8(row.begin()->first));
        timeZoneCheck(!row.begin()->second.toString().empty());
    }
    if (rows != before || before.empty()) {
        timeZoneCheck(rows.front().begin()->second.toString() == local.name());
        timeZoneCheck(rows.front().begin()->first == KLTimeZoneList::localTitle(local, at));
    }
    // Every row inserted out of order is still in the list.
    timeZoneCheck(rows == before || size_t(inserted) < rows.size());
    return 0;
}
