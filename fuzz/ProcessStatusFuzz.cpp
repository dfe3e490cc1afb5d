// Feeds arbitrary bytes as a process's /proc status file to the process
// table's reader: a process picks its own name, so the text is outside
// input. Besides not crashing, a read status has a positive id, and
// reading the same text twice gives the same answer.
#include "ns/ProcessTableParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto status = ns::parseProcessStatus(text);
    if (status && (status->processIdentifier <= 0 || status->threadGroupIdentifier <= 0 || status->parentProcessIdentifier < 0))
        std::abort();
    if (status && status->name.size() > size)
        std::abort();
    const auto again = ns::parseProcessStatus(text);
    if (status.has_value() != again.has_value() || (status && status->name != again->name))
        std::abort();
    return 0;
}
