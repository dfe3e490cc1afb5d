/*
 * Wraps a transient popover that is created on first need and shared by the show and close
 * methods. Showing cancels a pending delayed close, and asking for a new delay replaces the old
 * one, so at most one is waiting. When the delay ends, the popover closes, or waits once more if
 * the pointer has to leave first. Its own delegate hears of showing and closing through the
 * underlying popover's notifications.
 */
#include "KCommonUI/KLPopover.h"

#include "ns/Application.h"
#include "ns/Perform.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr const char* kDisappear = "disappear";
} // namespace

KLPopover::~KLPopover()
{
    // The pending close and the popover's delegate both point back at this object, so both are
    // undone before it goes.
    ns::cancelPerforms(this);
    if (popover_)
        popover_->setDelegate(nullptr);
}

// Creates the popover on first use with the content known so far. Queries such as isShown test
// popover_ directly and so create nothing.
ns::Popover& KLPopover::popover()
{
    if (!popover_) {
        popover_ = ns::make<ns::Popover>();
        popover_->setBehavior(ns::PopoverBehavior::Transient);
        popover_->setContentView(content_);
        popover_->setDelegate(this);
    }
    return *popover_;
}

void KLPopover::setContentView(ns::Ref<ns::View> view)
{
    content_ = std::move(view);
    popover().setContentView(content_);
}

ns::View* KLPopover::contentView() const
{
    return content_.get();
}

void KLPopover::showAtView(ns::View* view, bool makeKey)
{
    if (!view || !content_)
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    ns::cancelPerforms(this, kDisappear);
    // The popover goes at the view's top edge, which is the minimum y in a flipped view and the
    // maximum y otherwise.
    popover().showRelativeToRect(ns::Rect(), view, view->isFlipped() ? ns::RectEdge::MinY : ns::RectEdge::MaxY);
    if (makeKey && popover().popoverWindow())
        popover().popoverWindow()->makeKeyAndOrderFront();
}

ns::Ref<KLPopover> KLPopover::initWithContent(const std::string& content, ns::TextAlignment alignment,
                                              double xMargin, double yMargin, double maxTextWidth)
{
    auto label = ns::TextField::wrappingLabelWithString(content);
    label->setAlignment(alignment);
    label->setPreferredMaxLayoutWidth(maxTextWidth);
    const ns::Size text = label->intrinsicContentSize();
    // Rounding up keeps a fractional width from wrapping the last word: 120.3 becomes 121, and
    // margins of 8 make the view 137 wide.
    const double width = std::min(maxTextWidth, std::ceil(text.width));
    const double height = std::ceil(text.height);
    label->setFrame(ns::Rect(xMargin, yMargin, width, height));
    auto view = ns::make<ns::View>(ns::Rect(0, 0, width + 2 * xMargin, height + 2 * yMargin));
    view->addSubview(label);
    auto popover = ns::make<KLPopover>();
    popover->setContentView(view);
    return popover;
}

void KLPopover::showRelativeToRect(ns::Rect rect, ns::View* view, ns::RectEdge preferredEdge)
{
    if (!view || !content_)
        return;
    auto protect = ns::protect(this);  // the delegate calls out
    ns::cancelPerforms(this, kDisappear);
    popover().showRelativeToRect(rect, view, preferredEdge);
}

bool KLPopover::isShown() const
{
    return popover_ && popover_->isShown();
}

ns::Window* KLPopover::window() const
{
    return popover_ ? popover_->popoverWindow() : nullptr;
}

void KLPopover::disappearWithDaley(double seconds)
{
    if (!isShown())
        return;
    ns::cancelPerforms(this, kDisappear);
    // The weak reference lets the popover be destroyed while the delay runs; the callback then
    // does nothing.
    ns::Weak<KLPopover> weak = ns::weakRef(this);
    ns::perform(this, kDisappear, seconds, [weak, seconds] {
        if (auto self = weak.lock())
            self->disappearUnlessPointerOver(seconds);
    });
}

void KLPopover::disappearUnlessPointerOver(double seconds)
{
    ns::Window* shown = window();
    if (!shown)
        return;
    // The pointer and the window's frame are both in screen coordinates, so they compare without
    // conversion.
    if (staysWhileMouseOver_ && ns::pointInRect(ns::Application::shared().mouseLocation(), shown->frame())) {
        // Starts the same delay again, so the popover closes at the first check that finds the
        // pointer outside.
        disappearWithDaley(seconds);
        return;
    }
    disappear();
}

void KLPopover::disappear()
{
    ns::cancelPerforms(this, kDisappear);
    if (popover_)
        popover_->close();
}

void KLPopover::popoverWillShow(const ns::Notification&)
{
    // The strong reference keeps the delegate alive during the call, and is null when the delegate
    // is gone or was never set.
    if (auto delegate = ns::protect(delegate_))
        delegate->popoverWillShow(this);
}

void KLPopover::popoverDidClose(const ns::Notification&)
{
    // This also runs when the user closes the popover, so a delayed close does not linger.
    ns::cancelPerforms(this, kDisappear);
    if (auto delegate = ns::protect(delegate_))
        delegate->popoverDidDisappeared(this);
}
