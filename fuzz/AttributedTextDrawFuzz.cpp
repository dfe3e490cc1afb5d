// Attributed text with attributes chosen by the input (fonts of any size,
// paragraph styles with any numbers, table cells of any grid and box,
// nested or not, colours, kerning, attachments with any bounds, temporary
// attributes) laid out by a layout manager at any width,
// queried, and drawn by a text view that is then edited and pasted into
// with the input's bytes as RTF: a message body or pasted rich text brings
// such attributes from outside.
#include "FuzzBytes.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/Pasteboard.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "ns/TextView.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// One byte decides the number. Values 0 to 7 pick a special one, and the rest give half steps from
// -60 (byte 8) through 0 (byte 128) to 63.5 (byte 255). Callers must therefore expect NaN,
// infinities and negatives wherever a size or spacing is set.
double fuzzNumber(fuzzbytes::FuzzBytes& in)
{
    static const double kSpecial[] = {0, -1, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN(), 0.5, 1000};
    const uint8_t b = in.byte();
    return b < 8 ? kSpecial[b] : (double(b) - 128) / 2;
}

// A cell that sizes itself from what it is told.
class FuzzCell : public ns::TextAttachmentCell {
public:
    explicit FuzzCell(double scale) : scale_(scale) {}
    // The height grows with the position in the line, so the same cell measures differently after
    // a rewrap, and at x = 0 a finite scale makes it zero high. The scale comes from fuzzNumber: a
    // negative one gives negative sizes, and infinity times a zero position gives NaN.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer*, ns::Rect proposed, ns::Point position,
                                       size_t) const override
    {
        return ns::Rect(0, 0, proposed.size.width * scale_, position.x * scale_);
    }
    std::string stringValue() const override { return "cell"; }

private:
    double scale_;
};

// Two tables per input, so that cells of both meet and nest.
struct FuzzTables {
    // Shared by every run of one input and by the temporary attributes, so cells made at different
    // times can belong to the same table.
    ns::Ref<ns::TextTable> tables[2] = {ns::make<ns::TextTable>(), ns::make<ns::TextTable>()};
};

// Bytes below 250 give 0 to 4, small enough for cells to collide or to fall outside the grid.
// Bytes from 250 up give values just under the largest size_t, so that a start plus a span wraps
// around if it is added unchecked.
size_t fuzzIndex(fuzzbytes::FuzzBytes& in)
{
    const uint8_t b = in.byte();
    return b >= 250 ? std::numeric_limits<size_t>::max() - b : b % 5;
}

// Each mask bit switches one setting on, and a clear bit reads no further input, so a short input
// can still reach the later settings.
void fuzzBox(fuzzbytes::FuzzBytes& in, ns::TextBlock& block)
{
    static const ns::TextBlockDimension kDimensions[] = {
        ns::TextBlockDimension::Width,  ns::TextBlockDimension::MinimumWidth,  ns::TextBlockDimension::MaximumWidth,
        ns::TextBlockDimension::Height, ns::TextBlockDimension::MinimumHeight, ns::TextBlockDimension::MaximumHeight};
    const uint8_t mask = in.byte();
    if (mask & 1)
        block.setValue(fuzzNumber(in), ns::TextBlockValueType(in.pick(2)), kDimensions[in.pick(6)]);
    // The layer is shifted by one because its values start at -1: picks 0, 1 and 2 become -1, 0
    // and 1.
    if (mask & 2)
        block.setWidth(fuzzNumber(in), ns::TextBlockValueType(in.pick(2)), ns::TextBlockLayer(int(in.pick(3)) - 1),
                       ns::RectEdge(in.pick(4)));
    if (mask & 4)
        block.setWidth(fuzzNumber(in), ns::TextBlockValueType(in.pick(2)), ns::TextBlockLayer(int(in.pick(3)) - 1));
    if (mask & 8)
        block.setBackgroundColor(ns::Color::green());
    if (mask & 16)
        block.setBorderColor(ns::Color::black());
    if (mask & 32)
        block.setVerticalAlignment(ns::TextBlockVerticalAlignment(in.pick(4)));
}

ns::Ref<ns::TextTableBlock> fuzzCell(fuzzbytes::FuzzBytes& in, FuzzTables& pool)
{
    auto& table = pool.tables[in.pick(2)];
    const uint8_t flags = in.byte();
    // The table is set up anew for each cell, even if earlier cells were made from it. A cell at
    // column 4 can thus end up in a table now told it has 0 columns.
    table->setNumberOfColumns(fuzzIndex(in));
    table->setLayoutAlgorithm(ns::TextTableLayoutAlgorithm(flags & 1));
    table->setCollapsesBorders(flags & 2);
    table->setHidesEmptyCells(flags & 4);
    if (flags & 8)
        fuzzBox(in, *table);
    auto cell = ns::TextTableBlock::create(table, fuzzIndex(in), fuzzIndex(in), fuzzIndex(in), fuzzIndex(in));
    fuzzBox(in, *cell);
    return cell;
}

// A mask of 0 returns no attributes, which leaves plain text between the styled runs.
ns::Dict fuzzAttributes(fuzzbytes::FuzzBytes& in, FuzzTables& pool)
{
    ns::Dict attributes;
    const uint8_t mask = in.byte();
    if (mask & 1)
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(fuzzNumber(in)));
    if (mask & 2) {
        auto style = ns::ParagraphStyle::defaultStyle();
        style->lineBreakMode = ns::LineBreakMode(in.pick(6));
        style->alignment = ns::TextAlignment(in.pick(5));
        style->lineSpacing = fuzzNumber(in);
        style->headIndent = fuzzNumber(in);
        style->firstLineHeadIndent = fuzzNumber(in);
        style->tailIndent = fuzzNumber(in);
        style->lineHeightMultiple = fuzzNumber(in);
        style->minimumLineHeight = fuzzNumber(in);
        style->maximumLineHeight = fuzzNumber(in);
        style->paragraphSpacing = fuzzNumber(in);
        // Up to three blocks are stacked, and with only two tables, three blocks always include
        // two cells of the same table, so a table can be nested in itself.
        for (uint32_t level = in.pick(4); level > 0; --level)
            style->textBlocks.push_back(fuzzCell(in, pool));
        attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
    }
    if (mask & 4)
        attributes[ns::KernAttributeName] = ns::Value(fuzzNumber(in));
    if (mask & 8)
        attributes[ns::BackgroundColorAttributeName] = ns::Value(ns::Color::red());
    if (mask & 16)
        attributes[ns::UnderlineStyleAttributeName] = ns::Value(int64_t(in.byte()));
    if (mask & 32)
        attributes[ns::BaselineOffsetAttributeName] = ns::Value(fuzzNumber(in));
    // The attribute is chosen apart from the attachment character the caller may append, so either
    // can occur without the other.
    if (mask & 64) {
        auto attachment = ns::make<ns::TextAttachment>();
        if (in.byte() & 1)
            attachment->setBounds(ns::Rect(fuzzNumber(in), fuzzNumber(in), fuzzNumber(in), fuzzNumber(in)));
        else
            attachment->setAttachmentCell(ns::make<FuzzCell>(fuzzNumber(in)));
        attributes[ns::AttachmentAttributeName] = ns::Value(attachment);
    }
    return attributes;
}

} // namespace

// No result is checked here: an input fails only by a crash, a sanitizer report or a timeout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    FuzzTables pool;
    auto storage = ns::TextStorage::create();
    // Ends early once the bytes run out, yet the code below goes on reading from the same input,
    // so it depends on reads past the end still returning values.
    for (int run = 0; run < 6 && !in.empty(); ++run) {
        std::string text = in.text();
        if (in.byte() & 1)
            text += "\xef\xbf\xbc";  // an attachment character
        ns::Dict attributes = fuzzAttributes(in, pool);
        storage->append(ns::AttributedString(text, std::move(attributes)));
    }
    auto manager = ns::make<ns::LayoutManager>();
    auto container = ns::make<ns::TextContainer>(ns::Size{fuzzNumber(in), 0});
    manager->addTextContainer(container);
    storage->addLayoutManager(manager);
    const size_t length = storage->length();
    // The location may equal the text's length and the count may exceed it by one, so with 10
    // characters {10, 11} is possible. Adding 1 and 2 also keeps pick from being asked for 0
    // choices when the text is empty.
    const ns::Range range{in.pick(uint32_t(length + 1)), in.pick(uint32_t(length + 2))};
    manager->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::blue()), range);
    // Drawing from the same pool again changes the tables after the stored text was given its
    // cells and before the queries below.
    manager->setTemporaryAttributes(fuzzAttributes(in, pool), ns::Range{in.pick(uint32_t(length + 1)), in.byte()});
    manager->usedRectForTextContainer(container.get());
    manager->characterIndexForPoint({fuzzNumber(in), fuzzNumber(in)}, container.get());
    manager->boundingRectForGlyphRange(range, container.get());
    {
        auto context = ns::GraphicsContext::create({200, 200}, true);
        // Makes the context current until the block ends, so both drawing calls must stay inside
        // it.
        ns::GraphicsContext::Scope scope(context);
        manager->drawBackgroundForGlyphRange(ns::Range{0, length}, {0, 0});
        manager->attributedStringForDrawing(range)->drawWithRect(ns::Rect(0, 0, 200, 200),
                                                                  ns::StringDrawingUsesLineFragmentOrigin);
    }

    // The same text in a view the user edits, pastes into and copies from.
    auto view = ns::make<ns::TextView>(ns::Rect(0, 0, 120, 80));
    view->textStorage().setAttributedString(*storage);
    // The two ranges may overlap, come in either order or run past the end, and the insertion that
    // follows has to cope with such a selection.
    view->setSelectedRanges({range, ns::Range{in.pick(uint32_t(length + 1)), 3}});
    view->insertText(in.text());
    ns::Pasteboard::general().clearContents();
    // After the clearing, RTF is the only type on offer, so the paste has to parse these arbitrary
    // bytes as RTF.
    ns::Pasteboard::general().setString(in.text(), ns::PasteboardTypeRTF);
    view->paste();
    view->selectAll();
    view->copy();
    view->complete();
    {
        auto context = ns::GraphicsContext::create({120, 80}, true);
        ns::GraphicsContext::Scope scope(context);
        // Drawn last, so that it meets the layout left by the insertion, the paste and the
        // completion.
        view->drawRect(view->bounds());
    }
    // The general pasteboard outlives this call. Without the reset, the next input in the same
    // process would start with this one's contents, and a failure might not repeat from its own
    // bytes.
    ns::Pasteboard::resetForTesting();
    return 0;
}
