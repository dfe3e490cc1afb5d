/*
 * Runs one tooltip that every caller shares. A typed show fills and sizes the view, places the
 * window, then arms a mouse-down monitor and a delayed close. Whichever fires first ends in
 * closeTooltipWindow, which disarms the other. After cleanUp has dropped the window and view, the
 * show methods return without doing anything.
 */
#include "main_window/widgets/KLChatToolTipMgr.h"

#include "main_window/widgets/KLChatToolTipWindow.h"
#include "main_window/widgets/KLToolTipView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Perform.h"

#include <utility>

namespace {
constexpr const char* kCloseTooltipWindow = "closeTooltipWindow";

// Never destroyed at exit (exit must not depend on destruction order), but
// freed when the module terminates (releaseSharedInstance).
ns::Ref<KLChatToolTipMgr>*& sharedBox()
{
    static ns::Ref<KLChatToolTipMgr>* box = nullptr;
    return box;
}

ns::Ref<KLChatToolTipMgr>& sharedSlot()
{
    auto*& box = sharedBox();
    if (!box)
        box = new ns::Ref<KLChatToolTipMgr>();
    return *box;
}
} // namespace

KLChatToolTipMgr* KLChatToolTipMgr::sharedInstance()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = ns::make<KLChatToolTipMgr>();
    return slot.get();
}

void KLChatToolTipMgr::releaseSharedInstance()
{
    auto*& box = sharedBox();
    if (!box)
        return;
    // The box is emptied and nulled before cleanUp runs, so a sharedInstance call made meanwhile
    // builds a new manager instead of returning the one being torn down. This local reference
    // keeps the old one alive until then.
    const ns::Ref<KLChatToolTipMgr> manager = std::move(*box);
    delete std::exchange(box, nullptr);
    if (manager)
        manager->cleanUp();
}

KLChatToolTipMgr::KLChatToolTipMgr()
{
    const ns::Rect initial(0, 0, 100, 22);
    window_ = ns::make<KLChatToolTipWindow>(initial);
    view_ = ns::make<KLToolTipView>(initial);
    view_->setAutoresizesSubviews(false);
    window_->setContentView(view_);
}

KLChatToolTipMgr::~KLChatToolTipMgr()
{
    removeMonitor();
}

void KLChatToolTipMgr::showToolTipAtPoint(ns::Point point, ns::Window* parent, unsigned type)
{
    if (!view_)
        return;
    auto protect = ns::protect(this);
    view_->updateTextStorageWithType(type);
    // Sizing must come after the text is filled in and before placement, which centres the window
    // by its current width.
    view_->updateViewSize();
    showToolTipAtPoint(point, parent);
    scheduleToCloseTip();
}

void KLChatToolTipMgr::showToolTipAtPoint(ns::Point point, ns::Window* parent)
{
    if (!window_ || !view_)
        return;
    const double width = window_->frame().size.width;
    view_->setNeedsDisplay(true);
    // With a width of 100, the point (300, 200) gives the origin (250, 206).
    window_->setFrameOrigin({point.x - width / 2, point.y + kGapAbovePoint});
    // A null parent leaves the present attachment as it is. A new parent takes the window only
    // after the old one has let it go.
    if (parent && window_->parentWindow() != parent) {
        if (ns::Window* old = window_->parentWindow())
            old->removeChildWindow(window_.get());
        parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    }
    window_->orderFront();
    window_->invalidateShadow();
}

void KLChatToolTipMgr::scheduleToCloseTip()
{
    removeMonitor();
    namespace mask = ns::EventMask;
    // The manager owns the monitor, so a strong capture in its handler would form a cycle and keep
    // both alive.
    ns::Weak<KLChatToolTipMgr> weak = std::static_pointer_cast<KLChatToolTipMgr>(shared_from_this());
    monitor_ = ns::Application::shared().addLocalMonitorForEvents(
        mask::LeftMouseDown | mask::RightMouseDown | mask::OtherMouseDown,
        [weak](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
            auto self = weak.lock();
            if (!self)
                return event;
            const bool onTooltip = event->window() && event->window() == self->window_.get();
            // The view must get the click before the close below.
            if (onTooltip && self->view_)
                self->view_->mouseDownAt(event->locationInWindow());
            self->closeTooltipWindow();
            // A click on the tooltip itself was handled here; passing it on
            // would reach the view again and open the article twice.
            return onTooltip ? nullptr : event;
        });
    // Without this, the close of an earlier show would cut a new one short: shown at 0 s and again
    // at 1.5 s, the tooltip should last until 3.5 s, not 2 s.
    ns::cancelPerforms(this, kCloseTooltipWindow);
    ns::perform(this, kCloseTooltipWindow, kCloseDelay, [weak] {
        if (auto self = weak.lock())
            self->closeTooltipWindow();
    });
}

void KLChatToolTipMgr::removeMonitor()
{
    if (!monitor_)
        return;
    ns::Application::shared().removeMonitor(monitor_.get());
    monitor_.reset();
}

void KLChatToolTipMgr::closeTooltipWindow()
{
    ns::cancelPerforms(this);
    removeMonitor();
    if (!window_)
        return;
    // Detached before hiding, so the next show finds no parent and attaches afresh.
    if (ns::Window* parent = window_->parentWindow())
        parent->removeChildWindow(window_.get());
    window_->orderOut();
}

void KLChatToolTipMgr::tryToCloseTipWindow(ns::Window* window)
{
    // The parent check keeps one window from closing a tooltip that now belongs to another.
    if (window_ && window_->isVisible() && window && window_->parentWindow() == window)
        closeTooltipWindow();
}

void KLChatToolTipMgr::cleanUp()
{
    // Goes first because it needs window_ to detach and hide. A second cleanUp finds both members
    // null and does no harm.
    closeTooltipWindow();
    if (view_) {
        if (view_->superview())
            view_->removeFromSuperview();
        view_->cleanUp();
        view_.reset();
    }
    window_.reset();
}
