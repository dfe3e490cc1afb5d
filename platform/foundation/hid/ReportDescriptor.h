#pragma once
// hid::ReportDescriptor: a device's HID report descriptor, parsed into the
// fields of its input, output and feature reports (usage, bit position and
// size, logical range), so that a report's bytes can be read as values.
//
// Outside data, parsed defensively: a descriptor with more than kMaxFields
// fields, a global stack deeper than kMaxDepth, a field wider than 32 bits,
// a report longer than kMaxReportBytes or an item running past the end is
// refused with the reason. Long items are skipped.

#include "hid/HIDTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hid {

struct ReportField {
    ReportType type = ReportType::Input;
    uint8_t reportID = 0;
    uint32_t usagePage = 0;
    // The usages of the field's values, in order (one per value of a
    // variable field; the possible ones of an array field).
    std::vector<uint32_t> usages;
    uint32_t bitOffset = 0;  // from the start of the report's data (after its id)
    uint32_t bitSize = 0;
    uint32_t count = 0;
    int32_t logicalMinimum = 0;
    int32_t logicalMaximum = 0;
    bool variable = false;  // one value per usage; else an array of usage indexes
    bool constant = false;  // padding
};

// One value read from a report.
struct ReportValue {
    uint32_t usagePage = 0;
    uint32_t usage = 0;
    int32_t value = 0;
};

class ReportDescriptor {
public:
    static constexpr size_t kMaxFields = 1024;
    static constexpr size_t kMaxDepth = 16;
    static constexpr size_t kMaxReportBytes = 4096;
    static constexpr size_t kMaxUsages = 4096;  // of one field

    static std::optional<ReportDescriptor> parse(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    const std::vector<ReportField>& fields() const { return fields_; }
    // The usage page and usage of the first application collection (0 when none).
    uint32_t primaryUsagePage() const { return primaryUsagePage_; }
    uint32_t primaryUsage() const { return primaryUsage_; }
    bool usesReportIDs() const { return usesReportIDs_; }
    // Bytes of that report as sent, its id byte included when ids are used;
    // 0 for a report the descriptor does not declare.
    size_t reportLength(ReportType type, uint8_t reportID) const;
    // The values of a report's variable fields and the usages an array
    // field names; empty when the report's id or length does not fit.
    std::vector<ReportValue> values(ReportType type, const std::vector<uint8_t>& report) const;

private:
    std::vector<ReportField> fields_;
    uint32_t primaryUsagePage_ = 0;
    uint32_t primaryUsage_ = 0;
    bool usesReportIDs_ = false;
};

} // namespace hid
