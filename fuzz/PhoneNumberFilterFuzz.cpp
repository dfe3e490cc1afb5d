// The Phone tab's number filter on any bytes: what it keeps holds only the
// characters a dialler understands, keeps every one of them in its order
// (inner ones too, not only at the ends), and filtering again changes
// nothing. No letter can reach the core's dialler.
#include "home/KLInviteCalloutInput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool allowed(char c)
{
    return c != '\0' && std::strchr(KLInviteCalloutInput::kPhoneNumberCharacters, c) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string filtered = KLInviteCalloutInput::filterPhoneNumber(text);
    std::string expected;
    for (char c : text) {
        if (allowed(c))
            expected += c;
    }
    check(filtered == expected);
    for (char c : filtered)
        check(allowed(c) && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')));
    check(KLInviteCalloutInput::filterPhoneNumber(filtered) == filtered);
    return 0;
}
