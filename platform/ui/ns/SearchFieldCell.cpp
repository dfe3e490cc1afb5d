/*
 * Lays out and draws a rounded text field with a button square at either end, and keeps a bounded
 * list of recent searches. The geometry builds up in steps: the two button rects come from the
 * bounds, the text rect is what remains between them, and the title rect is that inset for the
 * text. cellSize reserves the same room, so a change to the margins must be made in both places.
 * The recents methods trim from the back, where the oldest entries are.
 */
#include "ns/SearchFieldCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/GraphicsContext.h"
#include "ns/TextView.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// Asks the live editor rather than the cell, for use while the text is being edited. A null view,
// a view that is no Control, or one without an editor counts as having no text.
bool searchFieldEditorHasText(View* view)
{
    auto* control = dynamic_cast<Control*>(view);
    TextView* editor = control ? control->currentEditor() : nullptr;
    return editor && editor->length() > 0;
}

} // namespace

SearchFieldCell::SearchFieldCell()
{
    setEditable(true);
    setBezeled(true);
    setBezelStyle(TextFieldBezelStyle::Rounded);
    setDrawsBackground(true);
    setScrollable(true);
    resetSearchButtonCell();
    resetCancelButtonCell();
}

void SearchFieldCell::resetSearchButtonCell()
{
    searchButton_ = make<ButtonCell>();
    searchButton_->setBordered(false);
}

void SearchFieldCell::resetCancelButtonCell()
{
    cancelButton_ = make<ButtonCell>();
    cancelButton_->setBordered(false);
}

Rect SearchFieldCell::searchButtonRectForBounds(Rect bounds) const
{
    // Clamped so that a field lower than 4 points gives an empty square, not a negative one.
    const double side = std::max(0.0, bounds.size.height - 4);
    return Rect(bounds.origin.x + 2, bounds.origin.y + 2, side, side);
}

Rect SearchFieldCell::cancelButtonRectForBounds(Rect bounds) const
{
    const double side = std::max(0.0, bounds.size.height - 4);
    return Rect(maxX(bounds) - 2 - side, bounds.origin.y + 2, side, side);
}

Rect SearchFieldCell::searchTextRectForBounds(Rect bounds) const
{
    const Rect search = searchButtonRectForBounds(bounds);
    const Rect cancel = cancelButtonRectForBounds(bounds);
    const double x = maxX(search) + 2;
    // For bounds of 200 by 22 at the origin, the buttons cover x 2 to 20 and 180 to 198, and the
    // text gets x 22 to 178. In a field too narrow for both buttons the width stops at 0.
    return Rect(x, bounds.origin.y, std::max(0.0, cancel.origin.x - 2 - x), bounds.size.height);
}

Rect SearchFieldCell::titleRectForBounds(Rect bounds) const
{
    return insetRect(searchTextRectForBounds(bounds), kTextPadding, borderInset());
}

Size SearchFieldCell::cellSize() const
{
    Size size = TextFieldCell::cellSize();
    const double side = std::max(0.0, size.height - 4);
    // Per button: its square, 2 points outside it and 2 between it and the text. At height 22 that
    // adds 2 * (18 + 4) = 44.
    size.width += 2 * (side + 4);
    return size;
}

void SearchFieldCell::setRecentSearches(std::vector<std::string> searches)
{
    recents_ = std::move(searches);
    if (recents_.size() > maximumRecents_)
        recents_.resize(maximumRecents_);
}

void SearchFieldCell::setMaximumRecents(size_t count)
{
    maximumRecents_ = count;
    if (recents_.size() > count)
        recents_.resize(count);
}

void SearchFieldCell::addRecentSearch(const std::string& search)
{
    if (search.empty() || maximumRecents_ == 0)
        return;
    // Removing the old entry first keeps the list free of a second copy: adding c to a, b, c gives
    // c, a, b. The match is exact, so a different case makes a new entry.
    recents_.erase(std::remove(recents_.begin(), recents_.end(), search), recents_.end());
    recents_.insert(recents_.begin(), search);
    if (recents_.size() > maximumRecents_)
        recents_.resize(maximumRecents_);
}

void SearchFieldCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    TextFieldCell::drawWithFrame(frame, view);
    // The magnifying glass: a ring and a handle, in a square centred on the
    // bezel's rounded left end so that neither reaches its border.
    const double side = std::max(0.0, std::floor(frame.size.height * 0.5));
    // At height 22 the side is 11, so the glass spans x 6.5 to 17.5 and y 5.5 to 16.5 within the
    // frame.
    const Rect glass(frame.origin.x + frame.size.height / 2 + 1 - side / 2,
                     frame.origin.y + (frame.size.height - side) / 2, side, side);
    const double ring = side * 0.7;
    auto lens = BezierPath::withOvalInRect(Rect(glass.origin.x, glass.origin.y, ring, ring));
    lens->setLineWidth(1.5);
    context->setStrokeColor(Color::secondaryLabelColor());
    context->strokePath(*lens);
    auto handle = BezierPath::create();
    // A circle's rim crosses its box's diagonal at about 0.854 of the side, so the handle starts
    // on the ring itself.
    handle->moveTo({glass.origin.x + ring * 0.85, glass.origin.y + ring * 0.85});
    handle->lineTo({maxX(glass) - 0.75, maxY(glass) - 0.75});
    handle->setLineWidth(1.5);
    context->strokePath(*handle);
    // The cancel button only while there is something to clear.
    const bool hasText = searchFieldEditorHasText(view) || (!isEditingIn(view) && !stringValue().empty());
    if (!hasText)
        return;
    const Rect cancel = cancelButtonRectForBounds(frame);
    context->setFillColor(Color::system("tertiaryLabelColor"));
    context->fillPath(*BezierPath::withOvalInRect(cancel));
    auto cross = BezierPath::create();
    // Leaves the middle 40 percent of the disc for the cross.
    const Rect x = insetRect(cancel, cancel.size.width * 0.3, cancel.size.height * 0.3);
    cross->moveTo(x.origin);
    cross->lineTo({maxX(x), maxY(x)});
    cross->moveTo({x.origin.x, maxY(x)});
    cross->lineTo({maxX(x), x.origin.y});
    cross->setLineWidth(1.5);
    context->setStrokeColor(Color::white());
    context->strokePath(*cross);
}

} // namespace ns
