// Feeds arbitrary text to the reader of the stored scheduling parameters
// (the common library's property, a prefix, the separator and JSON), as it
// is read when the meeting process asks for a default topic. Besides not
// crashing on any JSON, an address comes only from text with the
// separator, and reading the same text twice gives the same address.
#include "frame/CCVPTUI.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string value(reinterpret_cast<const char*>(data), size);
    const std::string address = CCVPTUI::ScheduleForAddressFromParameters(value);
    if (!address.empty() && value.find(kScheduleParaSeparator) == std::string::npos)
        std::abort();
    if (CCVPTUI::ScheduleForAddressFromParameters(value) != address)
        std::abort();
    return 0;
}
