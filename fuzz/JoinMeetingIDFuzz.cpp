// The join dialog's ID check on any text: it never fails, a valid ID gives
// a non-empty text to join with, and a numeric ID joins with digits only.
#include "home/KLJoinMeetingViewController.h"
#include "home/KXMeetingNumberFormatter.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool valid = KLJoinMeetingViewController::isKeloIDValid(text);
    const std::string id = KLJoinMeetingViewController::joinIDFromText(text);
    if (valid && id.empty())
        std::abort();
    if (id.find(' ') != std::string::npos)
        std::abort();
    if (id.empty())
        return 0;
    size_t firstEnd = 0;
    ns::str::decodeUtf8(id, firstEnd);
    const bool numeric = !KXMeetingNumberFormatter::stripNonDigits(id.substr(0, firstEnd)).empty();
    if (numeric && KXMeetingNumberFormatter::stripNonDigits(id) != id)
        std::abort();
    return 0;
}
