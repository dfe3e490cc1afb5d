// Feeds arbitrary bytes to the drawing layer's parsers of outside text: hex
// colour strings, PNG headers, and text layout of arbitrary UTF-8 (message
// texts reach layout unfiltered) under every line-break mode and width.
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ns::Color::fromHexString(bytes.substr(2));
    int w = 0, h = 0;
    ns::Image::readPngSize(bytes, w, h);

    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode(data[0] % 6);
    style->alignment = ns::TextAlignment(data[1] % 5);
    auto text = ns::AttributedString::create(bytes.substr(2), {{ns::FontAttributeName, ns::Font::systemFont(10)},
                                                               {ns::ParagraphStyleAttributeName, style}});
    if (text->length() > 2)
        text->addAttribute(ns::KernAttributeName, 1.0, {1, 1});
    ns::TextLayout::Options options;
    options.width = data[0] / 2.0;
    options.maximumNumberOfLines = data[1] % 4;
    options.truncatesLastVisibleLine = (data[1] & 0x80) != 0;
    ns::TextLayout layout(*text, options);
    layout.shownText();
    layout.characterIndexAt({double(data[1]), double(data[0])});
    layout.insertionIndexAt({double(data[0]), double(data[1])});
    layout.rectForRange({data[0] % (text->length() + 1), data[1]});
    ns::TextLayout::truncate(bytes.substr(2), *ns::Font::systemFont(10), data[0] / 4.0,
                             ns::LineBreakMode(data[1] % 6));
    return 0;
}
