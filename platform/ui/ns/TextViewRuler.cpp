// The text view as the client of its scroll view's ruler: the indents of
// the paragraph at the selection are markers, and moving one sets it.
#include "ns/TextView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/ScrollView.h"
#include "ns/TextContainer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace ns {

namespace {

// What each marker stands for (its represented object).
constexpr std::string_view kRulerFirstLineIndent = "firstLineHeadIndent";
constexpr std::string_view kRulerHeadIndent = "headIndent";
constexpr std::string_view kRulerTailIndent = "tailIndent";

bool textRulerIsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

Ref<Image> textRulerMarkerImage(bool pointsDown)
{
    // The closure may be called long after this function returns, so it holds pointsDown by value.
    // It returns false when there is no context to draw into.
    return Image::withSize(Size(9, 8), true, [pointsDown](const Rect& destination) {
        auto* context = GraphicsContext::current();
        if (!context)
            return false;
        context->setFillColor(Color::white(0.3));
        // A small wedge: a bar at the rule and a narrower one below it.
        const double y = pointsDown ? minY(destination) : maxY(destination) - 4;
        context->fillRect(Rect(minX(destination), y, destination.size.width, 4));
        context->fillRect(Rect(minX(destination) + 3, pointsDown ? y + 4 : y - 4, 3, 4));
        return true;
    });
}

} // namespace

void TextView::setUsesRuler(bool on)
{
    if (usesRuler_ == on)
        return;
    usesRuler_ = on;
    updateRuler();
}

bool TextView::isRulerVisible() const
{
    ScrollView* scroll = enclosingScrollView();
    return scroll && scroll->rulersVisible() && scroll->hasHorizontalRuler();
}

void TextView::setRulerVisible(bool visible)
{
    ScrollView* scroll = enclosingScrollView();
    if (!scroll || !usesRuler_)
        return;
    auto protect = ns::protect(this);
    // Both calls come before updateRuler, which returns early unless the scroll view has a
    // horizontal ruler and shows its rulers.
    scroll->setHasHorizontalRuler(true);
    scroll->setRulersVisible(visible);
    updateRuler();
}

// Rebuilds the whole marker set from the paragraph style at the start of the selection. It also
// serves to put a dragged marker back when a move changes no text.
void TextView::updateRuler()
{
    if (!usesRuler_ || !isRulerVisible())
        return;
    RulerView* ruler = enclosingScrollView()->horizontalRulerView();
    ruler->setClientView(this);
    // A caret at the very end has no character after it, so the last one is read: with length 10
    // and location 10, index 9. Empty text gives a null style, and the first two markers then sit
    // at the line start.
    auto style = storage_->length() ? storage_->attributeAt(ParagraphStyleAttributeName,
                                                            std::min(selection_.location, storage_->length() - 1))
                                          .objectAs<ParagraphStyle>()
                                    : nullptr;
    // Indents count from the container's line start: the inset and padding.
    const double lineStart = textContainerOrigin().x + textContainer_->lineFragmentPadding();
    std::vector<Ref<RulerMarker>> markers;
    auto add = [&](std::string_view name, double indent, bool pointsDown) {
        auto marker = make<RulerMarker>(ruler, lineStart + indent, textRulerMarkerImage(pointsDown), Point(4, 0));
        marker->setMovable(editable_);
        marker->setRepresentedObject(Value(std::string(name)));
        markers.push_back(std::move(marker));
    };
    add(kRulerFirstLineIndent, style ? style->firstLineHeadIndent : 0, true);
    add(kRulerHeadIndent, style ? style->headIndent : 0, false);
    // A tail indent of zero or less gets no marker.
    if (style && style->tailIndent > 0)
        add(kRulerTailIndent, style->tailIndent, false);
    ruler->setMarkers(std::move(markers));
}

bool TextView::rulerViewShouldMoveMarker(RulerView*, RulerMarker*)
{
    return editable_;
}

double TextView::rulerViewWillMoveMarker(RulerView*, RulerMarker*, double location)
{
    // Within the line: from its start to the container's width.
    const double lineStart = textContainerOrigin().x + textContainer_->lineFragmentPadding();
    const double width = textContainer_->lineWidth();
    // With a line start of 5 and a width of 200, location 2 gives indent 0 and returns 5, while
    // location 250 gives 245, is cut to 200 and returns 205. A width of zero or less sets no upper
    // limit.
    const double indent = std::max(0.0, location - lineStart);
    return lineStart + (width > 0 ? std::min(indent, width) : indent);
}

// Turns the marker's place back into an indent, widens the selection to whole paragraphs, edits a
// copy of that text and puts it back as one ruler edit. The represented object set in updateRuler
// tells which indent moved.
void TextView::rulerViewDidMoveMarker(RulerView*, RulerMarker* marker)
{
    auto protect = ns::protect(this);
    const std::string which = marker->representedObject().toString();
    const double indent =
        std::max(0.0, marker->markerLocation() - textContainerOrigin().x - textContainer_->lineFragmentPadding());
    // The paragraphs the selection touches, whole.
    const std::u16string& units = storage_->utf16();
    const size_t n = units.size();
    // In "ab\ncd\nef" with the caret at 4, from moves back to 3 and to moves forward to the break
    // at 5; the step past the break makes it 6, so the range holds "cd\n". At the end of the text
    // the clamp to n stops that step.
    size_t from = std::min(selection_.location, n);
    size_t to = std::min(selection_.end(), n);
    while (from > 0 && !textRulerIsLineBreak(units[from - 1]))
        --from;
    while (to < n && !textRulerIsLineBreak(units[to]))
        ++to;
    to = std::min(to + 1, n);
    // The range is empty when the text is empty or the caret follows a final line break. No
    // character is there to carry a style, so the markers are just rebuilt from the text.
    if (to <= from) {
        updateRuler();
        return;
    }
    auto before = storage_->attributedSubstring(Range{from, to - from});
    // Permission is asked before anything is altered; on refusal the rebuilt markers drop the
    // dragged position.
    if (!shouldChangeTextInRange(Range{from, to - from}, before->string())) {
        updateRuler();
        return;
    }
    auto after = before->copy();
    // Each paragraph keeps its own style, with the one indent changed.
    size_t start = 0;
    const std::u16string& text = after->utf16();
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && !textRulerIsLineBreak(text[end]))
            ++end;
        // Stepping past the break makes end greater than start, so the loop advances even over an
        // empty paragraph. Adding attributes leaves the characters alone, so text stays valid as
        // the loop's guide.
        end = std::min(end + 1, text.size());
        auto old = after->attributeAt(ParagraphStyleAttributeName, start).objectAs<ParagraphStyle>();
        // An existing style is copied before it is changed, since other text may hold the same
        // object.
        auto style = old ? old->copy() : ParagraphStyle::defaultStyle();
        if (which == kRulerFirstLineIndent)
            style->firstLineHeadIndent = indent;
        else if (which == kRulerHeadIndent)
            style->headIndent = indent;
        else if (which == kRulerTailIndent)
            style->tailIndent = indent;
        after->addAttribute(ParagraphStyleAttributeName, Value(style), Range{start, end - start});
        start = end;
    }
    // The ranges are saved before the replacement, which may move the selection. They still fit
    // afterwards because the new text has the same characters.
    const std::vector<Range> kept = selectedRanges();
    replaceRangeAttributed(Range{from, to - from}, *after, EditKind::Ruler);
    changeSelection(kept, true, false);
    didChangeText();
    updateRuler();
}

} // namespace ns
