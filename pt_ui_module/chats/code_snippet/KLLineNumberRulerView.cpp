/*
 * Draws line numbers beside a text view from an index of where its lines start. Drawing asks the
 * layout manager for the visible characters, finds the line of the first one by binary search, and
 * walks on until a line reaches the visible end; drawLineNumber places the number and notes which
 * ones were in sight. The index is in UTF-16 units like the text's length, and drawing rebuilds it
 * when the two lengths differ. New text of the same length does not show up that way, so replacing
 * the contents calls for reloadLineIndex.
 */
#include "chats/code_snippet/KLLineNumberRulerView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"

#include <algorithm>
#include <cstdio>
#include <utility>

KLLineNumberRulerView::KLLineNumberRulerView(ns::ScrollView* scrollView, ns::RulerOrientation orientation)
    : ns::RulerView(scrollView, orientation)
{
    // The numbers take the whole width: no band for markers.
    setReservedThicknessForMarkers(0);
}

void KLLineNumberRulerView::reloadLineIndex()
{
    lineStarts_.assign(1, 0);
    indexedLength_ = 0;
    auto* text = dynamic_cast<ns::TextView*>(clientView());
    if (!text)
        return;
    const std::u16string& units = text->textStorage().utf16();
    // A line starts at the unit after a line feed: "a\nbc\n" gives 0, 2 and 5. The last one equals
    // the length and stands for the empty line at the end.
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == u'\n')
            lineStarts_.push_back(i + 1);
    indexedLength_ = units.size();
}

size_t KLLineNumberRulerView::lineNumberForCharacterIndex(size_t index) const
{
    // The line feeds before index are the starts after 0 at or before it.
    return size_t(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index) - lineStarts_.begin());
}

void KLLineNumberRulerView::drawRect(ns::Rect dirtyRect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(NSColorFromHex(kBackgroundColor));
    context->fillRect(dirtyRect);
    // A ruler without a text view still gets its background, painted just above.
    if (!dynamic_cast<ns::TextView*>(clientView()))
        return;
    drawHashMarksAndLabelsInRect(dirtyRect);
}

void KLLineNumberRulerView::drawHashMarksAndLabelsInRect(ns::Rect)
{
    auto* text = dynamic_cast<ns::TextView*>(clientView());
    ns::LayoutManager* layout = text ? text->layoutManager() : nullptr;
    ns::TextContainer* container = text ? text->textContainer() : nullptr;
    if (!layout || !container)
        return;
    // drawLineNumber fills both again during this pass; the old values are kept to tell at the end
    // whether the range shown has changed.
    const std::string wasFirst = std::exchange(firstDrawn_, {}), wasLast = std::exchange(lastDrawn_, {});
    const size_t length = text->length();
    // Contents replaced without a reload (never by the preview itself).
    if (length != indexedLength_)
        reloadLineIndex();
    // The text view's origin in the ruler's coordinates; added to a row's y, it makes the numbers
    // follow the scrolling.
    const ns::Point relative = convertPointFromView(ns::Point(0, 0), text);
    const ns::Point origin = text->textContainerOrigin();
    ns::Rect visible = text->visibleRect();
    // The layout manager works in the container's coordinates, so the container's origin is taken
    // off here and added back to the y of a row.
    visible.origin.x -= origin.x;
    visible.origin.y -= origin.y;
    const ns::Range glyphs = layout->glyphRangeForBoundingRect(visible, container);
    const ns::Range characters = layout->characterRangeForGlyphRange(glyphs);
    const size_t visibleEnd = characters.location + characters.length;

    // Begins with the line that holds the first visible character, even if its first row lies
    // above the view. Subtracting 1 turns the line number into an index.
    size_t line = lineNumberForCharacterIndex(characters.location) - 1;
    // A start equal to length is the empty last line; it has no glyphs to enumerate and is drawn
    // after the loop.
    for (; line < lineStarts_.size() && lineStarts_[line] < length; ++line) {
        const size_t start = lineStarts_[line];
        const size_t next = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : length;
        const ns::Range lineGlyphs = layout->glyphRangeForCharacterRange(ns::Range{start, next - start});
        const std::string number = std::to_string(line + 1);
        bool first = true;
        // Wrapped rows of the line are left without a number.
        layout->enumerateLineFragments(lineGlyphs, [&](ns::Rect rect, ns::Rect, ns::Range, bool&) {
            drawLineNumber(first ? number : std::string(), rect.origin.y + origin.y, relative);
            first = false;
        });
        if (next >= visibleEnd)
            break;
    }
    // The empty line after a final line end has a row of its own.
    if (length > 0 && lineStarts_.back() == length) {
        const ns::Rect extra = layout->insertionPointRect(length);
        drawLineNumber(std::to_string(lineStarts_.size()), extra.origin.y + origin.y, relative);
    }
    if (firstDrawn_ != wasFirst || lastDrawn_ != wasLast)
        dumpDidChange();
}

void KLLineNumberRulerView::drawLineNumber(const std::string& number, double y, ns::Point relativePoint)
{
    if (number.empty())
        return;
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Right;
    const ns::AttributedString label(number, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kLabelFontSize))},
                                                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())},
                                                       {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}});
    const ns::Size size = label.size();
    // Right alignment is worked out by hand: at a thickness of 35, a label 14 wide starts at 35 -
    // 14 - 5 = 16.
    const ns::Point at(ruleThickness() - size.width - kLabelRightInset, y + relativePoint.y - 1);
    label.drawAtPoint(at);
    // What the window shows: the rows a line above or below only touches
    // are drawn out of sight.
    if (at.y + size.height > 0 && at.y < bounds().size.height) {
        if (firstDrawn_.empty())
            firstDrawn_ = number;
        lastDrawn_ = number;
    }
}

std::string KLLineNumberRulerView::dumpSummary() const
{
    char thickness[32];
    std::snprintf(thickness, sizeof thickness, "%g", ruleThickness());
    const std::string numbers = firstDrawn_.empty() ? "none" : firstDrawn_ + "-" + lastDrawn_;
    return std::string("thickness=") + thickness + " numbers=" + numbers;
}
