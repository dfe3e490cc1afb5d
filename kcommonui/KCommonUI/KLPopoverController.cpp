/*
 * Shows a card in a transient popover, aligned to a rect by reshaping that rect before it is
 * passed on. The popover is created by the first setter or show that needs it, taking over the
 * arrow and content set so far. Later changes are stored in the fields and forwarded to it, so the
 * setters work in any order. Showing without a view or content does nothing.
 */
#include "KCommonUI/KLPopoverController.h"

#include "ns/Popover.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <utility>

KLPopoverController::~KLPopoverController()
{
    // Closes the card along with its controller, even if something else still holds the popover.
    if (popover_)
        popover_->close();
}

ns::Popover& KLPopoverController::popover()
{
    if (!popover_) {
        popover_ = ns::make<ns::Popover>();
        popover_->setBehavior(ns::PopoverBehavior::Transient);
        popover_->setShowsArrow(needShowArrow_);
        popover_->setContentView(content_);
    }
    return *popover_;
}

void KLPopoverController::setContentViewController(ns::Ref<KLBaseViewController> controller)
{
    // The controller is kept so that it lives as long as its view is on show; a null one clears
    // the content.
    controller_ = std::move(controller);
    setContentView(controller_ ? controller_->viewRef() : nullptr);
}

void KLPopoverController::setContentView(ns::Ref<ns::View> view)
{
    content_ = std::move(view);
    // A label set before the content is applied here; one set later is applied by
    // setTheAccessibilityLabel.
    if (content_ && !accessibilityLabel_.empty())
        content_->setAccessibilityLabel(accessibilityLabel_);
    popover().setContentView(content_);
}

ns::View* KLPopoverController::contentView() const
{
    return content_.get();
}

void KLPopoverController::setNeedShowArrow(bool show)
{
    needShowArrow_ = show;
    popover().setShowsArrow(show);
}

void KLPopoverController::setTheAccessibilityLabel(std::string label)
{
    accessibilityLabel_ = std::move(label);
    if (content_)
        content_->setAccessibilityLabel(accessibilityLabel_);
}

void KLPopoverController::showRelativeToRect(ns::Rect rect, ns::View* view, ns::RectEdge preferredEdge, long alignment)
{
    if (!view || !content_)
        return;
    auto protect = ns::protect(this);  // the popover's observers call out
    if (rect == ns::Rect())
        rect = view->bounds();
    // The popover centres the card on the rect it is given: a rect as long
    // as the card, starting or ending where this one does, aligns it.
    const ns::Size size = content_->frame().size;
    const bool alongX = preferredEdge == ns::RectEdge::MinY || preferredEdge == ns::RectEdge::MaxY;
    if (alignment == kAlignStart || alignment == kAlignEnd) {
        if (alongX) {
            // For a rect from x 100 to 140 and a card 200 wide, start gives x 100 and the card
            // spans 100 to 300; end gives 140 - 200 = -60 and it spans -60 to 140.
            rect.origin.x = alignment == kAlignStart ? ns::minX(rect) : ns::maxX(rect) - size.width;
            rect.size.width = size.width;
        } else {
            // On a left or right side the same shift is made along y with the card's height.
            rect.origin.y = alignment == kAlignStart ? ns::minY(rect) : ns::maxY(rect) - size.height;
            rect.size.height = size.height;
        }
    }
    popover().showRelativeToRect(rect, view, preferredEdge);
}

bool KLPopoverController::isVisible() const
{
    return popover_ && popover_->isShown();
}

ns::Window* KLPopoverController::window() const
{
    return popover_ ? popover_->popoverWindow() : nullptr;
}

void KLPopoverController::close()
{
    // Before the first use there is no popover, and closing does not create one.
    if (popover_)
        popover_->close();
}
