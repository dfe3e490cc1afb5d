// Feeds arbitrary bytes to the RTF reader (pasted and received rich text is
// outside data), then checks that what it read survives being written and
// read again: the same text, and the same tables, each paragraph in the
// cell of the same row, column and spans.
#include "ns/AttributedString.h"
#include "ns/RichText.h"
#include "ns/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Per paragraph: its cell's row, column, row span and column span (all
// zero outside tables) and whether it starts a table of its own.
using RTFCellPlace = std::tuple<size_t, size_t, size_t, size_t, bool>;

std::vector<RTFCellPlace> rtfCellPlaces(const ns::AttributedString& text)
{
    std::vector<RTFCellPlace> places;
    const std::u16string& units = text.utf16();
    const ns::TextTable* table = nullptr;
    for (size_t i = 0; i < units.size(); ++i) {
        if (i > 0 && units[i - 1] != u'\n')
            continue;
        auto style = text.attributeAt(ns::ParagraphStyleAttributeName, i).objectAs<ns::ParagraphStyle>();
        const ns::TextTableBlock* cell = ns::tableBlockOf(style.get());
        if (!cell) {
            places.emplace_back(0, 0, 0, 0, false);
            table = nullptr;
            continue;
        }
        places.emplace_back(cell->startingRow(), cell->startingColumn(), cell->rowSpan(), cell->columnSpan(),
                            cell->table().get() != table);
        table = cell->table().get();
    }
    return places;
}

} // namespace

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
    if (!again || again->utf16() != text->utf16() || rtfCellPlaces(*again) != rtfCellPlaces(*text))
        std::abort();
    ns::RichText::toHTML(*text, {0, text->length()});
    return 0;
}
