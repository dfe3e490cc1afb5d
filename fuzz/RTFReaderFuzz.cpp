// Feeds arbitrary bytes to the RTF reader (pasted and received rich text is
// outside data), then checks that what it read survives being written and
// read again.
#include "ns/AttributedString.h"
#include "ns/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = ns::RichText::fromRTF(bytes);
    if (!text)
        return 0;
    // Plain RTF drops attachments; everything else must come back.
    if (text->utf16().find(ns::AttachmentCharacter) != std::u16string::npos)
        return 0;
    const std::string rtf = ns::RichText::toRTF(*text, {0, text->length()});
    auto again = ns::RichText::fromRTF(rtf);
    if (!again || again->utf16() != text->utf16())
        std::abort();
    ns::RichText::toHTML(*text, {0, text->length()});
    return 0;
}
