// Feeds arbitrary bytes, as a core string, through the bridge's one
// conversion of core text. The result is always well-formed UTF-8, never
// shorter than a valid input, equal to it when it was valid, and each
// malformed byte becomes exactly one U+FFFD.
#include "adapters/KXAppAdapterBase.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Rnx::CStringT<char> core{std::string(bytes)};
    const std::string text = KXAppAdapterBase::fromCoreString(core);
    if (!ns::str::isValidUtf8(text))
        __builtin_trap();
    if (ns::str::isValidUtf8(bytes) && text != bytes)
        __builtin_trap();
    // As many characters as the platform's reading of the bytes.
    if (ns::str::utf16Length(text) != ns::str::utf16Length(bytes))
        __builtin_trap();
    // Converting again changes nothing.
    if (KXAppAdapterBase::fromCoreString(Rnx::CStringT<char>(text)) != text)
        __builtin_trap();
    return 0;
}
