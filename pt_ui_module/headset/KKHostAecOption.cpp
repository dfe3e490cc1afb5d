#include "headset/KKHostAecOption.h"

#include <cctype>

namespace {

// Conference devices that cancel echo themselves; the model number follows
// the family name.
constexpr const char* kConferenceDevices[] = {"Speakerphone", "Conference Speaker", "Room Kit", "Desk Hub"};

// The first run of digits after the family name; empty when none.
std::string leadingNumberAfter(const std::string& name, size_t position)
{
    size_t start = position;
    while (start < name.size() && !std::isdigit(static_cast<unsigned char>(name[start])))
        ++start;
    size_t end = start;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])))
        ++end;
    return name.substr(start, end - start);
}

} // namespace

void KKHost_GetRecommendAecOption(const std::string& firstName, const std::string& secondName, bool* option)
{
    if (!option)
        return;
    *option = true;
    for (const char* device : kConferenceDevices) {
        const size_t first = firstName.find(device);
        const size_t second = secondName.find(device);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string length(device);
        if (leadingNumberAfter(firstName, first + length.size()) ==
            leadingNumberAfter(secondName, second + length.size())) {
            *option = false;
            return;
        }
    }
}
