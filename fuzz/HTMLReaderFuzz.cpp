// Feeds arbitrary bytes to the HTML reader (pasted and received HTML is
// outside data), lays what it read out and draws it, then checks that its
// text survives being written as HTML and read again.
#include "ns/AttributedString.h"
#include "ns/GraphicsContext.h"
#include "ns/RichText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = ns::RichText::fromHTML(bytes);
    if (!text)
        return 0;
    {
        auto context = ns::GraphicsContext::create({200, 200}, true);
        ns::GraphicsContext::Scope scope(context);
        text->drawWithRect(ns::Rect(0, 0, 200, 200), ns::StringDrawingUsesLineFragmentOrigin);
    }
    const std::string html = ns::RichText::toHTML(*text, {0, text->length()});
    auto again = ns::RichText::fromHTML(html);
    if (!again || again->utf16() != text->utf16())
        std::abort();
    ns::RichText::toRTF(*text, {0, text->length()});
    return 0;
}
