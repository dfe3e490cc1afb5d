// A card's fields element as a two-column text table (KLCommonAppData):
// long fields take a row pair of their own, consecutive short fields share
// one, and a value that is my own name shows as a badge.
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextTable.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace gridKeys = KLCommonAppKeys;
constexpr char kGridParagraphEnd[] = "\u2029";

// The segments of a field's formatted runs; none without runs.
ns::Array gridValueSegments(KLCommonAppData& model, const KLCommonAppFieldItem& field)
{
    if (!field.markedTextArray)
        return {};
    return model.constructMarkdownStringArrayWithArray(*field.markedTextArray, &field);
}

int64_t gridNumber(const ns::Dict& info)
{
    // A cell without a number counts as 0, the left column of the first row.
    const auto it = info.find(gridKeys::kNumber);
    return it == info.end() ? 0 : it->second.toInt64();
}

bool gridFlag(const ns::Dict& info, const char* key)
{
    // A missing flag reads as false, so a caller that must tell absent from false has to look for
    // the key itself, as addCellWithInfo does for kIsItemFirstRow.
    const auto it = info.find(key);
    return it != info.end() && it->second.toBool();
}

} // namespace

// Turns the fields into numbered cells, column + row * 10, and returns them in the order of their
// numbers. Cells are made field by field, so a short pair in the first rows yields 0 and 10, then
// 1 and 11; sorting gives 0, 1, 10, 11, which is row by row.
ns::Array KLCommonAppData::sortedFieldArrayForFieldsItem(KLCommonAppFieldItems* item, bool)
{
    ns::Array cells;
    if (!item)
        return cells;
    const std::string myName = KLNewCommonAPI::myName();
    int64_t row = 0;
    int64_t column = 0;
    int64_t nextFreeRow = 0;
    int64_t rowSpan = 2;
    bool previousShort = false;
    ns::Array pairSegments;
    const auto& fields = item->fieldItems;
    for (size_t i = 0; i < fields.size(); ++i) {
        KLCommonAppFieldItem* field = fields[i].get();
        if (!field)
            continue;
        // Joins the row pair of the short field before it, if that one stands on the left. Three
        // short fields in a row get the columns 0, 1, 0: the third finds column at 1 and opens new
        // rows.
        if (field->isShort && previousShort && column == 0) {
            column = 1;
        } else {
            column = 0;
            row = nextFreeRow;
        }
        previousShort = field->isShort;
        const ns::Array segments = gridValueSegments(*this, *field);
        if (column == 0) {
            pairSegments.clear();
            // One row for the key plus one per value segment: three segments make 4. A plain value
            // takes the minimum of 2.
            rowSpan = segments.empty() ? 2 : int64_t(segments.size()) + 1;
            const KLCommonAppFieldItem* next = i + 1 < fields.size() ? fields[i + 1].get() : nullptr;
            // The right-hand field does not set rowSpan on its own turn, so its height must be
            // known now. With one segment on the left and three on the right, rowSpan goes from 2
            // to 4 and both columns cover the same rows.
            if (field->isShort && next && next->isShort && next->markedTextArray) {
                pairSegments = gridValueSegments(*this, *next);
                rowSpan = std::max(rowSpan, int64_t(pairSegments.size()) + 1);
            }
        }
        if (!field->key.empty()) {
            ns::Ref<ns::Font> font = ns::Font::withName("SFProText-Regular", 11);
            auto key = ns::make<ns::AttributedString>(
                field->key + kGridParagraphEnd,
                ns::Dict{{ns::FontAttributeName, font ? font : ns::Font::systemFont(11)},
                         {ns::ForegroundColorAttributeName, ns::Color::fromHex(0x6C6C7F)}});
            // The key stands in the field's first row and its value starts in the next: for row 2
            // in the right column the key is 21 and the value 31.
            cells.push_back(ns::Dict{{gridKeys::kNumber, column + row * 10},
                                     {gridKeys::kAttString, key},
                                     {gridKeys::kIsShort, field->isShort},
                                     {gridKeys::kIsKey, true}});
        }
        // A field without text gets no value cell, but its rows stay reserved through nextFreeRow.
        if (!field->text.empty()) {
            if (!segments.empty()) {
                for (size_t j = 0; j < segments.size(); ++j) {
                    const ns::Dict& segment = segments[j].dictValue();
                    auto text = segment.at(gridKeys::kString).objectAs<ns::AttributedString>();
                    // Skipping an empty segment does not shift the others, since the row is
                    // counted from j.
                    if (!text || text->length() == 0)
                        continue;
                    ns::Dict cell{{gridKeys::kNumber, column + (row + int64_t(j) + 1) * 10},
                                  {gridKeys::kAttString, text},
                                  {gridKeys::kIsQuote, segment.at(gridKeys::kIsQuote).toBool()},
                                  {gridKeys::kIsItemFirstRow, j == 0},
                                  {gridKeys::kIsShort, field->isShort}};
                    if (j + 1 == segments.size())
                        cell[gridKeys::kSpanRow] = int64_t(j) + 1 < rowSpan - 1 ? rowSpan - 1 - int64_t(j) : int64_t(1);
                    cells.push_back(std::move(cell));
                }
            } else {
                ns::Ref<ns::AttributedString> value;
                // Both must hold: the field is flagged as a name and its text equals my name
                // exactly. The badge is a single attachment, so its paragraph separator has to be
                // added by hand.
                if (field->isName && field->text == myName) {
                    auto badge = ns::make<KLPTCommonAppNameCell>();
                    badge->name = ns::make<ns::AttributedString>(
                        field->text, ns::Dict{{ns::FontAttributeName, fontForItem(field)},
                                              {ns::ForegroundColorAttributeName,
                                               field->color ? field->color : ns::Color::white()}});
                    auto attachment = ns::make<ns::TextAttachment>();
                    attachment->setAttachmentCell(badge);
                    value = ns::AttributedString::withAttachment(attachment);
                    value->append(ns::AttributedString(kGridParagraphEnd));
                } else {
                    value = ns::make<ns::AttributedString>(field->text);
                    checkEditableAndLinkWithAttributeString(*value, field);
                    // Applied after the link check and over the length read after it, so the
                    // field's font and colour cover the whole value, links included.
                    value->addAttributes(
                        ns::Dict{{ns::FontAttributeName, fontForItem(field)},
                                 {ns::ForegroundColorAttributeName,
                                  field->color ? field->color : ns::Color::fromHex(0x232333)}},
                        ns::makeRange(0, value->length()));
                }
                // A plain value fills the rows below its key: one row for rowSpan 2, three for
                // rowSpan 4.
                cells.push_back(ns::Dict{{gridKeys::kNumber, column + (row + 1) * 10},
                                         {gridKeys::kAttString, value},
                                         {gridKeys::kSpanRow, rowSpan < 3 ? int64_t(1) : rowSpan - 1},
                                         {gridKeys::kIsItemFirstRow, true},
                                         {gridKeys::kIsShort, field->isShort}});
            }
        }
        // Both fields of a pair give the same result here, so the next field starts below the
        // taller of the two.
        nextFreeRow = std::max(nextFreeRow, row + rowSpan);
    }
    // Stable: cells of one number (none are made) would keep their order.
    // The numbers are read once, and the cells moved once, in sorted order.
    std::vector<std::pair<int64_t, size_t>> order;
    order.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        order.emplace_back(gridNumber(cells[i].dictValue()), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ns::Array sorted;
    sorted.reserve(cells.size());
    // Moving empties the entries of cells, so sorted is the one to use from here on.
    for (const auto& [number, index] : order)
        sorted.push_back(std::move(cells[index]));
    return sorted;
}

// Appends one cell as text whose paragraph style holds a block of the shared table. It takes apart
// the number that sortedFieldArrayForFieldsItem made: 31 is row 3, column 1. That works because
// the column is 0 or 1, so it cannot run into the row's digits.
void KLCommonAppData::addCellWithInfo(const ns::Dict& info, ns::AttributedString& text,
                                      const ns::Ref<ns::TextTable>& table, bool isFirstItem)
{
    const int64_t number = gridNumber(info);
    const int64_t row = number / 10;
    const int64_t column = number % 10;
    const bool isShort = gridFlag(info, gridKeys::kIsShort);
    // The style is changed below and given this cell's block, so it has to be an object of its own
    // for each call; a shared one would pull earlier cells into this block.
    ns::Ref<ns::ParagraphStyle> style = paragraphStyleForType(KLCommonAppItemType::kField, gridFlag(info, gridKeys::kIsKey));
    // Once set, the flag is left alone here, so one short field on the right is enough for the
    // whole card.
    if (column == 1 && !hasShortField_)
        hasShortField_ = isShort;
    // The extra space goes to the cells of row 0 in both columns, which keeps a pair of keys
    // level.
    if (isFirstItem && row == 0)
        style->paragraphSpacingBefore = 16;
    if (gridFlag(info, gridKeys::kIsQuote)) {
        style->headIndent = 40;
        style->firstLineHeadIndent = 40;
    }
    // The key is looked for first because key cells do not carry it and must keep their spacing.
    // Just the segments after a value's first one hold false, and they close up to the line above.
    if (info.count(gridKeys::kIsItemFirstRow) && !gridFlag(info, gridKeys::kIsItemFirstRow))
        style->paragraphSpacingBefore = 0;
    const auto span = info.find(gridKeys::kSpanRow);
    // Keys and the segments before the last have no span entry and take one row; the lower bound
    // of 1 keeps a zero or negative number from becoming a huge size_t.
    const int64_t rowSpan = span == info.end() ? 1 : std::max<int64_t>(1, span->second.toInt64());
    auto block = ns::TextTableBlock::create(table, size_t(row), size_t(column), size_t(rowSpan), 1);
    // A short field takes half the width even when it has no partner beside it.
    block->setContentWidth(isShort ? 50 : 100, ns::TextBlockValueType::Percentage);
    block->setWidth(0, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Border);
    block->setVerticalAlignment(ns::TextBlockVerticalAlignment::Top);
    style->textBlocks = {block};
    style->alignment = ns::TextAlignment::Left;
    const auto cellText = info.find(gridKeys::kAttString);
    auto piece = cellText == info.end() ? nullptr : cellText->second.objectAs<ns::AttributedString>();
    if (!piece || piece->length() == 0)
        return;
    // The start is noted before appending so that the style covers exactly the new piece and
    // leaves the cells before it untouched.
    const size_t at = text.length();
    text.append(*piece);
    text.addAttribute(ns::ParagraphStyleAttributeName, style, ns::makeRange(at, piece->length()));
}

void KLCommonAppData::appendFieldsItem(KLCommonAppFieldItems* item, ns::AttributedString& target, bool isFirstItem)
{
    const ns::Array cells = sortedFieldArrayForFieldsItem(item, isFirstItem);
    // The blocks of all cells must refer to this one table object: that is what makes separate
    // paragraphs lay out as one grid. A second fields element gets its own table, so its rows
    // count from 0 again. A null item yields no cells and adds nothing.
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(2);
    table->setLayoutAlgorithm(ns::TextTableLayoutAlgorithm::Automatic);
    table->setCollapsesBorders(false);
    table->setHidesEmptyCells(false);
    for (const ns::Value& cell : cells)
        addCellWithInfo(cell.dictValue(), target, table, isFirstItem);
}
