/*
 * Keeps the document view scrolled within its limits. A new document, a changed document frame,
 * new insets or a resize all lead to scrollToPoint, which constrains the origin, sets it and tells
 * the owning scroll view. A new document or document frame also makes the scroll view tile. Frame
 * changes arrive through NotificationCenter, so the observer has to be swapped along with
 * documentView_.
 */
#include "ns/ClipView.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"

#include <algorithm>
#include <utility>

namespace ns {

ClipView::ClipView(Rect frame) : View(frame)
{
    setClipsToBounds(true);
}

ClipView::~ClipView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ClipView::setDocumentView(Ref<View> view)
{
    if (view == documentView_)
        return;
    auto protect = ns::protect(this);  // removing the old document calls out
    // Observation stops before the old document leaves, so nothing that happens to its frame from
    // here on scrolls this view.
    if (documentView_) {
        NotificationCenter::defaultCenter().removeObserver(this, ViewFrameDidChangeNotification, documentView_.get());
        documentView_->removeFromSuperview();
    }
    documentView_ = std::move(view);
    if (documentView_) {
        addSubview(documentView_);
        // The observer holds a weak reference: a strong one would let the notification center keep
        // this view alive.
        Weak<ClipView> weak = weakRef(this);
        NotificationCenter::defaultCenter().addObserver(this, ViewFrameDidChangeNotification, documentView_.get(),
                                                        [weak](const Notification&) {
                                                            if (auto self = weak.lock())
                                                                self->documentFrameDidChange();
                                                        });
    }
    Rect doc = documentRect();
    scrollToPoint(doc.origin);
    if (ScrollView* scroll = owningScrollView())
        scroll->tile();
}

Rect ClipView::documentRect() const
{
    if (!documentView_)
        return Rect(Point{0, 0}, bounds().size);
    Rect doc = documentView_->frame();
    doc.size.width = std::max(doc.size.width, bounds().size.width);
    doc.size.height = std::max(doc.size.height, bounds().size.height);
    return doc;
}

Rect ClipView::documentVisibleRect() const
{
    if (!documentView_)
        return {};
    return documentView_->convertRectFromView(intersectionRect(bounds(), documentView_->frame()), this);
}

Rect ClipView::constrainBoundsRect(Rect proposed) const
{
    if (!documentView_)
        return Rect(Point{0, 0}, proposed.size);
    const Rect doc = documentView_->frame();
    const bool flipped = isFlipped();
    // The inset at the start of an axis lies at its minimum in flipped
    // coordinates (top) and at its maximum otherwise.
    const double startY = flipped ? contentInsets_.top : contentInsets_.bottom;
    const double endY = flipped ? contentInsets_.bottom : contentInsets_.top;
    // std::clamp is undefined when low exceeds high, which happens when document and insets are
    // smaller than the view; low then wins. With a flipped document 1000 high at 0, a top inset of
    // 20 and a view 300 high, y may run from -20 to 700.
    auto clamp = [](double value, double low, double high) { return high < low ? low : std::clamp(value, low, high); };
    Rect result = proposed;
    result.origin.x = clamp(proposed.origin.x, minX(doc) - contentInsets_.left,
                            maxX(doc) + contentInsets_.right - proposed.size.width);
    // An unflipped document 100 high at 0 in a view 300 high, without insets, gets y = 100 - 300 =
    // -200, so the bounds end at its top edge.
    if (flipped || doc.size.height + startY + endY >= proposed.size.height)
        result.origin.y = clamp(proposed.origin.y, minY(doc) - startY, maxY(doc) + endY - proposed.size.height);
    else
        // A short unflipped document shows its top at the top.
        result.origin.y = maxY(doc) + endY - proposed.size.height;
    return result;
}

void ClipView::setContentInsets(EdgeInsets insets)
{
    if (insets == contentInsets_)
        return;
    contentInsets_ = insets;
    // The current origin may lie outside the new limits, so it is constrained again.
    scrollToPoint(bounds().origin);
}

void ClipView::scrollToPoint(Point point)
{
    auto protect = ns::protect(this);  // bounds observers call out
    Rect target = constrainBoundsRect(Rect(point, bounds().size));
    setBoundsOrigin(target.origin);
    if (ScrollView* scroll = owningScrollView())
        scroll->reflectScrolledClipView(this);
}

bool ClipView::isFlipped() const
{
    return documentView_ ? documentView_->isFlipped() : View::isFlipped();
}

void ClipView::setFrame(Rect frame)
{
    const Size old = bounds().size;
    View::setFrame(frame);
    if (bounds().size == old)
        return;
    // Keep an unflipped view's top edge where it was when it changes height.
    Point origin = bounds().origin;
    // With y = 50 and the height going from 300 to 200, the origin becomes 150, and the top edge
    // stays at 350.
    if (!isFlipped())
        origin.y += old.height - bounds().size.height;
    scrollToPoint(origin);
}

ScrollView* ClipView::owningScrollView() const
{
    auto* scroll = dynamic_cast<ScrollView*>(superview());
    // Being a subview of a scroll view is not enough: it must also name this view as its content
    // view.
    return scroll && scroll->contentView() == this ? scroll : nullptr;
}

void ClipView::documentFrameDidChange()
{
    // A document that shrank may have left the origin past its end.
    scrollToPoint(bounds().origin);
    if (ScrollView* scroll = owningScrollView())
        scroll->tile();
}

} // namespace ns
