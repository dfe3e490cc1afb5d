#include "KCommonUI/KLPopover.h"

#include "ns/Application.h"
#include "ns/Perform.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <utility>

namespace {
constexpr const char* kDisappear = "disappear";
} // namespace

KLPopover::~KLPopover()
{
    ns::cancelPerforms(this);
    if (popover_)
        popover_->setDelegate(nullptr);
}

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
    popover().showRelativeToRect(ns::Rect(), view, view->isFlipped() ? ns::RectEdge::MinY : ns::RectEdge::MaxY);
    if (makeKey && popover().popoverWindow())
        popover().popoverWindow()->makeKeyAndOrderFront();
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
    if (staysWhileMouseOver_ && ns::pointInRect(ns::Application::shared().mouseLocation(), shown->frame())) {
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
    if (auto delegate = ns::protect(delegate_))
        delegate->popoverWillShow(this);
}

void KLPopover::popoverDidClose(const ns::Notification&)
{
    ns::cancelPerforms(this, kDisappear);
    if (auto delegate = ns::protect(delegate_))
        delegate->popoverDidDisappeared(this);
}
