// Feeds arbitrary bytes to the flat RTFD reader and the package's RTF, then
// checks that a package written from what was read reads back whole.
#include "ns/AttributedString.h"
#include "ns/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ns::Data bytes(data, data + size);
    auto package = ns::RichText::unflatten(bytes);
    if (!package)
        return 0;
    auto text = ns::RichText::fromRTFD(*package);
    if (!text)
        return 0;
    const ns::Data flat = ns::RichText::flatten(ns::RichText::toRTFD(*text, {0, text->length()}));
    auto again = ns::RichText::unflatten(flat);
    if (!again)
        std::abort();
    auto read = ns::RichText::fromRTFD(*again);
    if (!read || read->utf16() != text->utf16())
        std::abort();
    return 0;
}
