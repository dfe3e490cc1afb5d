/*
 * Stores and draws the boxes that paragraphs sit in, and converts between paragraph styles and
 * table cells. A cell is found through the paragraph style of a character: putParagraphsInBlock
 * writes blocks into styles, tableBlockOf reads them back, and tabSeparatedText uses that lookup
 * to turn cells into tabs and line breaks. Box measures keep their type, absolute or percentage,
 * and are resolved to points when drawing needs them.
 */
#include "ns/TextTable.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/String.h"

#include <algorithm>
#include <cmath>

namespace ns {

// The result is not owned and lives as long as the style holds the block. A cell without a table
// counts as no cell, so callers can use table() without a check.
TextTableBlock* tableBlockOf(const ParagraphStyle* style, size_t level)
{
    if (!style || level >= style->textBlocks.size())
        return nullptr;
    auto* cell = dynamic_cast<TextTableBlock*>(style->textBlocks[level].get());
    return cell && cell->table() ? cell : nullptr;
}

size_t TextBlock::index(TextBlockDimension d)
{
    // The enum's numbers skip 3, so they are mapped to dense slots instead of being used directly:
    // Height is 4 but lives in slot 3, MaximumHeight is 6 but lives in slot 5.
    switch (d) {
    case TextBlockDimension::Width: return 0;
    case TextBlockDimension::MinimumWidth: return 1;
    case TextBlockDimension::MaximumWidth: return 2;
    case TextBlockDimension::Height: return 3;
    case TextBlockDimension::MinimumHeight: return 4;
    case TextBlockDimension::MaximumHeight: return 5;
    }
    return 0;
}

void TextBlock::setValue(double value, TextBlockValueType type, TextBlockDimension dimension)
{
    // Negative and non-finite sizes mean nothing a box can have.
    dimension_[index(dimension)] = {std::isfinite(value) ? std::max(value, 0.0) : 0.0, type};
}

void TextBlock::setWidth(double value, TextBlockValueType type, TextBlockLayer layer, RectEdge edge)
{
    // Cleans the value as setValue does: -3 and NaN are both stored as 0. The type is kept even
    // then, and a percentage has no upper limit here.
    layers_[layerIndex(layer)][edgeIndex(edge)] = {std::isfinite(value) ? std::max(value, 0.0) : 0.0, type};
}

void TextBlock::setWidth(double value, TextBlockValueType type, TextBlockLayer layer)
{
    for (int edge = 0; edge < 4; ++edge)
        setWidth(value, type, layer, RectEdge(edge));
}

void TextBlock::setBorderColor(const Ref<Color>& color)
{
    for (auto& c : borderColors_)
        c = color;
}

void TextBlock::copyBoxFrom(const TextBlock& other)
{
    // The colours are references, so both blocks share the same colour objects afterwards.
    dimension_ = other.dimension_;
    layers_ = other.layers_;
    background_ = other.background_;
    borderColors_ = other.borderColors_;
    verticalAlignment_ = other.verticalAlignment_;
}

void TextBlock::drawBackgroundWithFrame(Rect frame, View*, Range, LayoutManager*)
{
    auto* context = GraphicsContext::current();
    if (!context || frame.size.width <= 0 || frame.size.height <= 0)
        return;
    // The background fills the whole frame first, and the borders are painted over its rim.
    if (background_) {
        context->setFillColor(background_);
        context->fillRect(frame);
    }
    // The frame's top is at its minimum y in a flipped context only.
    const bool flipped = context->isFlipped();
    // Percentages count against the frame's width for all four edges, top and bottom included: 10
    // percent of a frame 200 wide and 50 high gives a top border of 20.
    auto border = [&](RectEdge edge) { return layerMeasure(TextBlockLayer::Border, edge).resolve(frame.size.width); };
    // A border wider than the frame is cut to it, so nothing is painted outside the box.
    const double left = std::min(border(RectEdge::MinX), frame.size.width);
    const double right = std::min(border(RectEdge::MaxX), frame.size.width);
    const double top = std::min(border(RectEdge::MinY), frame.size.height);
    const double bottom = std::min(border(RectEdge::MaxY), frame.size.height);
    const struct {
        RectEdge edge;
        Rect rect;
    } edges[] = {
        {RectEdge::MinX, Rect(minX(frame), minY(frame), left, frame.size.height)},
        {RectEdge::MaxX, Rect(maxX(frame) - right, minY(frame), right, frame.size.height)},
        {RectEdge::MinY, Rect(minX(frame), flipped ? minY(frame) : maxY(frame) - top, frame.size.width, top)},
        {RectEdge::MaxY, Rect(minX(frame), flipped ? maxY(frame) - bottom : minY(frame), frame.size.width, bottom)},
    };
    // The side strips come first and the top and bottom strips after them, all at full length, so
    // the corners show the top and bottom colours.
    for (const auto& e : edges) {
        const auto& color = borderColorForEdge(e.edge);
        if (!color || e.rect.size.width <= 0 || e.rect.size.height <= 0)
            continue;
        context->setFillColor(color);
        context->fillRect(e.rect);
    }
}

std::string TextTable::description() const
{
    return "<TextTable columns=" + std::to_string(columns_) +
           (algorithm_ == TextTableLayoutAlgorithm::Fixed ? " fixed" : " automatic") +
           (collapses_ ? " collapses" : "") + (hidesEmpty_ ? " hidesEmpty" : "") + ">";
}

std::string TextTableBlock::description() const
{
    return "<TextTableBlock row=" + std::to_string(row_) + "+" + std::to_string(rowSpan_) +
           " column=" + std::to_string(column_) + "+" + std::to_string(columnSpan_) + ">";
}

namespace {

bool tableTextIsLineBreak(char16_t u)
{
    return u == '\n' || u == '\r' || u == 0x2028 || u == 0x2029;
}

} // namespace

void putParagraphsInBlock(AttributedString& text, Range range, const Ref<TextBlock>& block)
{
    const auto& units = text.utf16();
    const size_t end = std::min(range.end(), units.size());
    size_t start = range.location;
    // Takes one paragraph per turn, its line break included: "ab\ncd" gives the ranges {0, 3} and
    // {3, 2}. Adding an attribute leaves the characters alone, so units and end hold for the whole
    // loop.
    while (start < end) {
        size_t stop = start;
        while (stop < end && !tableTextIsLineBreak(units[stop]))
            ++stop;
        stop = std::min(stop + 1, end);
        auto existing = text.attributeAt(ParagraphStyleAttributeName, start).objectAs<ParagraphStyle>();
        // An existing style may be shared with text outside the range, so the block goes into a
        // copy.
        auto style = existing ? existing->copy() : ParagraphStyle::defaultStyle();
        // Blocks already there move one level inwards, so nested tables are built by wrapping the
        // inner one first.
        style->textBlocks.insert(style->textBlocks.begin(), block);
        text.addAttribute(ParagraphStyleAttributeName, Value(style), Range{start, stop - start});
        start = stop;
    }
}

std::string tabSeparatedText(const AttributedString& text)
{
    // Copies ordinary characters and decides at each line break what to write instead. With cells
    // "a" and "b" in row 0 and "c" in row 1, the text "a\nb\nc\n" becomes "a\tb\nc\n".
    const std::u16string& units = text.utf16();
    const size_t n = units.size();
    auto cellAt = [&](size_t index) {
        return tableBlockOf(text.attributeAt(ParagraphStyleAttributeName, index).objectAs<ParagraphStyle>().get());
    };
    std::u16string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!tableTextIsLineBreak(units[i])) {
            out += units[i];
            continue;
        }
        size_t next = i + 1;
        // A carriage return and line feed pair counts as one break; otherwise one paragraph end
        // would write two separators.
        if (units[i] == '\r' && next < n && units[next] == '\n')
            ++next;
        TextTableBlock* here = cellAt(i);
        // A break outside a table is copied unchanged, both characters of a pair included.
        if (!here) {
            out.append(units, i, next - i);
            i = next - 1;
            continue;
        }
        // Null at the end of the text, which makes the last cell's break end its row.
        TextTableBlock* there = next < n ? cellAt(next) : nullptr;
        // A cell's paragraphs stay on its line; the next cell of its row
        // follows a tab; a row ends with a line break.
        if (there == here)
            out += u' ';
        else if (there && there->table() == here->table() && there->startingRow() == here->startingRow())
            out += u'\t';
        else
            out += u'\n';
        // Stops one short of the next paragraph because the loop's own increment adds the last
        // step.
        i = next - 1;
    }
    return str::fromUtf16(out);
}

} // namespace ns
