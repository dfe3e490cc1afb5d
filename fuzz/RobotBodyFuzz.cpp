// Decodes random message bodies as the message adapter shows them: for a
// bot message, the text between the first "<robot>" and the last
// "</robot>" (any case) read as Base64 of UTF-8. Whatever the core sends,
// the shown body is valid UTF-8 text when the core's was, a decoded body
// keeps its markers, and the fixed kinds show their fixed texts.
#include "im_bridge/KLMessageAdapter.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t type = int32_t(int8_t(data[0]));
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::string> shown = KLMessageAdapter::bodyForType(type, body);
    if (body.empty()) {
        if (shown)
            __builtin_trap();
        return 0;
    }
    if (!shown)
        __builtin_trap();
    if (type == KLMessageAdapter::kTypeRobot && *shown != body) {
        if (!ns::str::isValidUtf8(*shown) || !ns::str::hasPrefix(*shown, "<robot>", ns::str::Literal) ||
            !ns::str::hasSuffix(*shown, "</robot>", ns::str::Literal))
            __builtin_trap();
    }
    if ((type == 1 || type == 5 || type == 6) && *shown != "[Image]")
        __builtin_trap();
    return 0;
}
