// Feeds arbitrary bytes to the HID report descriptor parser and reads
// reports with what it gives. Input: the descriptor's length (one byte),
// the descriptor, then reports, each preceded by its length (one byte).
// What must hold: a parsed descriptor stays within its limits, declared
// report lengths are bounded, and reading any report (of any type, fitting
// or not) gives only values of fields the descriptor declares.

#include "hid/ReportDescriptor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t descriptorLength = std::min<size_t>(data[0], size - 1);
    const std::vector<uint8_t> bytes(data + 1, data + 1 + descriptorLength);
    std::string error;
    auto descriptor = hid::ReportDescriptor::parse(bytes, &error);
    if (!descriptor) {
        check(!error.empty());
        return 0;
    }
    check(descriptor->fields().size() <= hid::ReportDescriptor::kMaxFields);
    size_t values = 0;
    for (const auto& field : descriptor->fields()) {
        check(field.bitSize >= 1 && field.bitSize <= 32);
        check(field.usages.size() <= hid::ReportDescriptor::kMaxUsages);
        values += field.count;
    }
    for (size_t at = 1 + descriptorLength; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        const std::vector<uint8_t> report(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        for (auto type : {hid::ReportType::Input, hid::ReportType::Output, hid::ReportType::Feature}) {
            const uint8_t id = report.empty() ? 0 : report[0];
            check(descriptor->reportLength(type, id) <= hid::ReportDescriptor::kMaxReportBytes + 1);
            const auto read = descriptor->values(type, report);
            check(read.size() <= values);
            for (const auto& value : read)
                check(value.usage <= 0xFFFF);
        }
    }
    return 0;
}
