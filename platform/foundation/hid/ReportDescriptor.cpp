/*
 * Turns a HID report descriptor into a list of fields with bit positions, and uses that list to
 * measure and decode reports. parse() walks the items once: global items set state that lasts,
 * local items gather usages, and a main item combines both into a field placed after the earlier
 * fields of the same report. reportLength() finds where the last field of a report ends, and
 * values() relies on that length before it reads bits. Malformed or oversized descriptors are
 * refused as a whole.
 */
#include "hid/ReportDescriptor.h"

#include <algorithm>
#include <map>

namespace hid {

namespace {

// The state set by global items. It carries over from one main item to the next, and push and pop
// save and restore all of it, the report id included.
struct Globals {
    uint32_t usagePage = 0;
    int32_t logicalMinimum = 0;
    int32_t logicalMaximum = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportID = 0;
};

// Stores the reason when the caller asked for one; error may be null.
bool fail(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return false;
}

// Bits of a report, by type and id, so far.
using Offsets = std::map<std::pair<int, uint8_t>, uint32_t>;

// Sign-extends an item's data from its encoded size: FF in one byte is -1, while FF 00 in two
// bytes is 255. An item without data gives 0.
int32_t signedValue(uint32_t raw, size_t size)
{
    if (size == 1)
        return int8_t(raw);
    if (size == 2)
        return int16_t(raw);
    return int32_t(raw);
}

} // namespace

// Answers nullopt at the first fault, with the reason in error. Empty input is no fault and gives
// a descriptor without fields.
std::optional<ReportDescriptor> ReportDescriptor::parse(const std::vector<uint8_t>& bytes, std::string* error)
{
    ReportDescriptor descriptor;
    Globals globals;
    std::vector<Globals> stack;
    std::vector<uint32_t> usages;
    uint32_t usageMinimum = 0;
    bool haveMinimum = false;
    // A separate running offset for each report type and id, so fields of different reports may be
    // interleaved.
    Offsets offsets;
    size_t depth = 0;
    bool sawApplication = false;
    size_t at = 0;
    while (at < bytes.size()) {
        const uint8_t prefix = bytes[at++];
        if (prefix == 0xFE) {  // a long item: size, tag, data
            // The first test guarantees the size and tag bytes exist, which keeps the unsigned
            // subtraction in the second from wrapping. FE 03, a tag and three data bytes then
            // advance at by 5 past the prefix.
            if (bytes.size() - at < 2 || bytes.size() - at - 2 < bytes[at]) {
                fail(error, "a long item runs past the end");
                return std::nullopt;
            }
            at += 2 + size_t(bytes[at]);
            continue;
        }
        // The low two bits encode the data size, with 3 standing for four bytes. Prefix 0x75
        // splits into size 1, type 1 (global) and tag 7, the report size.
        const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (bytes.size() - at < size) {
            fail(error, "an item runs past the end");
            return std::nullopt;
        }
        uint32_t raw = 0;
        // Data is little-endian: 00 FF reads as 0xFF00.
        for (size_t i = 0; i < size; ++i)
            raw |= uint32_t(bytes[at + i]) << (8 * i);
        at += size;
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        if (type == 0) {  // main
            if (tag == 0x8 || tag == 0x9 || tag == 0xB) {
                const ReportType reportType = tag == 0x8 ? ReportType::Input
                                             : tag == 0x9 ? ReportType::Output
                                                          : ReportType::Feature;
                // values() assembles a value in 32 bits, so a wider field could not be decoded,
                // and its shifts need at least one bit.
                if (globals.reportSize == 0 || globals.reportSize > 32) {
                    fail(error, "a field " + std::to_string(globals.reportSize) + " bits wide");
                    return std::nullopt;
                }
                // Checked before the count is multiplied by the width below, because that product
                // is computed in 32 bits.
                if (globals.reportCount > kMaxReportBytes * 8) {
                    fail(error, "a field of " + std::to_string(globals.reportCount) + " values");
                    return std::nullopt;
                }
                // Starts at 0 for a report not seen before. It is a reference, so the addition
                // below moves the next field of this report along.
                uint32_t& offset = offsets[{int(reportType), globals.reportID}];
                ReportField field;
                field.type = reportType;
                field.reportID = globals.reportID;
                field.usagePage = globals.usagePage;
                field.bitOffset = offset;
                field.bitSize = globals.reportSize;
                field.count = globals.reportCount;
                field.logicalMinimum = globals.logicalMinimum;
                field.logicalMaximum = globals.logicalMaximum;
                // Bit 0 marks padding and bit 1 one value per control: 0x02 is a variable data
                // field, 0x03 a constant one. Padding is kept as a field because it takes up room
                // in the report.
                field.constant = (raw & 1) != 0;
                field.variable = (raw & 2) != 0;
                field.usages = usages;
                offset += globals.reportSize * globals.reportCount;
                if (offset > kMaxReportBytes * 8) {
                    fail(error, "a report longer than " + std::to_string(kMaxReportBytes) + " bytes");
                    return std::nullopt;
                }
                if (descriptor.fields_.size() >= kMaxFields) {
                    fail(error, "more than " + std::to_string(kMaxFields) + " fields");
                    return std::nullopt;
                }
                descriptor.fields_.push_back(std::move(field));
            } else if (tag == 0xA) {  // collection
                if (++depth > kMaxDepth * 4) {
                    fail(error, "collections nested too deep");
                    return std::nullopt;
                }
                // The first application collection supplies the device's primary usage; later ones
                // leave it alone.
                if (raw == 1 && !sawApplication) {
                    sawApplication = true;
                    descriptor.primaryUsagePage_ = globals.usagePage;
                    descriptor.primaryUsage_ = usages.empty() ? 0 : usages.front() & 0xFFFF;
                }
            } else if (tag == 0xC) {  // end collection
                // A surplus end is ignored, so depth cannot wrap below zero.
                if (depth > 0)
                    --depth;
            }
            // Local state belongs to one main item. Without this, usages naming a collection would
            // leak into its first field.
            usages.clear();
            haveMinimum = false;
        } else if (type == 1) {  // global
            switch (tag) {
            case 0x0: globals.usagePage = raw; break;
            case 0x1: globals.logicalMinimum = signedValue(raw, size); break;
            case 0x2: globals.logicalMaximum = signedValue(raw, size); break;
            case 0x7: globals.reportSize = raw; break;
            case 0x8:
                // Id 0 is refused because it stands here for reports without an id.
                if (raw == 0 || raw > 0xFF) {
                    fail(error, "report id " + std::to_string(raw));
                    return std::nullopt;
                }
                globals.reportID = uint8_t(raw);
                descriptor.usesReportIDs_ = true;
                break;
            case 0x9: globals.reportCount = raw; break;
            case 0xA:  // push
                // Bounds the memory that a run of push items can claim.
                if (stack.size() >= kMaxDepth) {
                    fail(error, "the global stack is deeper than " + std::to_string(kMaxDepth));
                    return std::nullopt;
                }
                stack.push_back(globals);
                break;
            case 0xB:  // pop
                if (stack.empty()) {
                    fail(error, "a pop without a push");
                    return std::nullopt;
                }
                globals = stack.back();
                stack.pop_back();
                break;
            default: break;
            }
        } else if (type == 2) {  // local
            // A short usage is stored without a page; values() adds the page in force when the
            // field was made.
            if (tag == 0x0 || tag == 0x1 || tag == 0x2) {
                // An extended usage (4 bytes) names its page in its high half.
                const uint32_t usage = size == 4 ? raw : raw & 0xFFFF;
                if (tag == 0x0) {
                    if (usages.size() < kMaxUsages)
                        usages.push_back(usage);
                } else if (tag == 0x1) {
                    usageMinimum = usage;
                    haveMinimum = true;
                } else if (haveMinimum) {
                    // Expands a range into single usages: 0xE0 to 0xE7 adds eight. A minimum above
                    // the maximum adds none, and the cap on usages also ends a huge range.
                    for (uint32_t u = usageMinimum; u <= usage && usages.size() < kMaxUsages; ++u)
                        usages.push_back(u);
                    haveMinimum = false;
                }
            }
        }
    }
    return descriptor;
}

// Length in bytes of a whole report, counting the id byte if the descriptor uses ids; 0 when the
// report is not declared. Fields ending at bit 20 need 3 bytes, or 4 with an id.
size_t ReportDescriptor::reportLength(ReportType type, uint8_t reportID) const
{
    uint32_t bits = 0;
    bool declared = false;
    for (const auto& field : fields_) {
        if (field.type != type || field.reportID != reportID)
            continue;
        declared = true;
        bits = std::max(bits, field.bitOffset + field.bitSize * field.count);
    }
    if (!declared)
        return 0;
    return (bits + 7) / 8 + (usesReportIDs_ ? 1 : 0);
}

// Decodes one report into usages and values. An empty, undeclared or too short report gives an
// empty list; extra bytes at the end are ignored.
std::vector<ReportValue> ReportDescriptor::values(ReportType type, const std::vector<uint8_t>& report) const
{
    std::vector<ReportValue> out;
    if (report.empty())
        return out;
    const uint8_t reportID = usesReportIDs_ ? report[0] : 0;
    const size_t length = reportLength(type, reportID);
    if (length == 0 || report.size() < length)
        return out;
    // Field offsets do not count the id byte, so reading starts after it.
    const size_t start = usesReportIDs_ ? 1 : 0;
    // Reads bits from the lowest upwards, across byte borders where needed. Offset 12 with size 4
    // is the upper half of the second data byte. The length check above keeps the index inside the
    // report.
    auto bitsAt = [&](uint32_t offset, uint32_t size) {
        uint32_t value = 0;
        for (uint32_t i = 0; i < size; ++i) {
            const uint32_t bit = offset + i;
            if (report[start + bit / 8] & (1u << (bit % 8)))
                value |= 1u << i;
        }
        return value;
    };
    for (const auto& field : fields_) {
        if (field.type != type || field.reportID != reportID || field.constant)
            continue;
        for (uint32_t i = 0; i < field.count; ++i) {
            const uint32_t raw = bitsAt(field.bitOffset + i * field.bitSize, field.bitSize);
            int32_t value = int32_t(raw);
            // Values are signed only if the logical minimum is negative: 0xFE in 8 bits then
            // becomes -2, otherwise it stays 254. A 32-bit field needs no extension, and shifting
            // by 32 would be undefined.
            if (field.logicalMinimum < 0 && field.bitSize < 32 && (raw & (1u << (field.bitSize - 1))))
                value = int32_t(raw | ~((1u << field.bitSize) - 1));
            // A usage above 0xFFFF carries its own page in the high half; a shorter one takes the
            // field's page.
            auto usageOf = [&](uint32_t usage) {
                return usage > 0xFFFF ? ReportValue{usage >> 16, usage & 0xFFFF, 0}
                                      : ReportValue{field.usagePage, usage, 0};
            };
            if (field.variable) {
                if (field.usages.empty())
                    continue;
                // When there are fewer usages than values, the last usage repeats: with two usages
                // and three values, the third value gets the second usage.
                ReportValue v = usageOf(field.usages[std::min<size_t>(i, field.usages.size() - 1)]);
                v.value = value;
                out.push_back(v);
                continue;
            }
            // An array: the value indexes the usages from the logical minimum.
            const int64_t index = int64_t(value) - field.logicalMinimum;
            // With a logical minimum of 1, a value of 3 selects usages[2]. Values outside the
            // range or past the usage list select nothing and are skipped.
            if (index < 0 || size_t(index) >= field.usages.size() || value < field.logicalMinimum ||
                value > field.logicalMaximum)
                continue;
            ReportValue v = usageOf(field.usages[size_t(index)]);
            // An array lists the controls that are on, so a control that is off is absent from the
            // result instead of appearing with 0.
            v.value = 1;
            out.push_back(v);
        }
    }
    return out;
}

} // namespace hid
