/*
 * Turns tracking events into a hover state, messages to the target and a tooltip shown by the
 * shared KLTooltipMgr. mouseEntered shows the tooltip and arms a delayed check, which
 * toolTipTimeOut renews while the pointer stays. As the manager is shared, the exit, timeout and
 * teardown paths compare texts before closing, to leave another button's tooltip alone.
 * updateTrackingAreas feeds the same enter and exit handlers, so the state also follows when the
 * button moves under a resting pointer.
 */
#include "main_window/widgets/KLIMBaseButton.h"

#include "KCommonUI/KLNotices.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace {
constexpr const char* kToolTipTimeOut = "toolTipTimeOut";
constexpr double kTooltipBelowGap = 30;
constexpr double kTooltipAboveGap = 10;
constexpr double kTooltipEdgeGap = 10;
} // namespace

KLIMBaseButton::KLIMBaseButton(ns::Rect frame) : KLRichKeyButton(frame)
{
}

KLIMBaseButton::~KLIMBaseButton()
{
    // A pending check would have kept the button alive, so only the tooltip
    // can still refer to it.
    if (customTooltip_ && KLTooltipMgr::sharedMgr().isTooltipShowingWith(*customTooltip_))
        KLTooltipMgr::sharedMgr().closeToolTip();
}

void KLIMBaseButton::setKlIntrinsicContentSize(ns::Size size)
{
    klIntrinsicContentSize_ = size;
    invalidateIntrinsicContentSize();
}

ns::Size KLIMBaseButton::intrinsicContentSize() const
{
    // Only a size with both sides zero counts as unset; {24, 0} is returned as it stands.
    if (klIntrinsicContentSize_.width == 0 && klIntrinsicContentSize_.height == 0)
        return KLRichKeyButton::intrinsicContentSize();
    return klIntrinsicContentSize_;
}

ns::Rect KLIMBaseButton::getRectInScreen() const
{
    ns::Rect r = bounds();
    ns::Window* win = window();
    if (!win)
        return r;
    r = convertRectToScreen(r);
    auto screen = win->screen();
    if (!screen)
        return r;
    const ns::Rect s = screen->frame();
    // On a screen whose bottom is y = 0, a button 24 high at y = 100 gives 70. At y = 20 it gives
    // -10, off the screen, so the result is 20 + 24 + 10 = 54.
    double y = static_cast<float>(r.origin.y - kTooltipBelowGap);
    if (s.origin.y > y)
        y = r.origin.y + r.size.height + kTooltipAboveGap;
    double x = r.origin.x;
    if (s.origin.x > x)
        x = s.origin.x + r.size.width + kTooltipEdgeGap;
    // On a screen from 0 to 1440, a button 40 wide at x = 1420 would end at 1460, so x becomes
    // 1440 - 40 - 10 = 1390.
    if (x + r.size.width > s.origin.x + s.size.width)
        x = s.origin.x + s.size.width - r.size.width - kTooltipEdgeGap;
    return ns::Rect(x, y, r.size.width, r.size.height);
}

ns::Point KLIMBaseButton::pointerInButton() const
{
    return convertPointFromScreen(ns::Event::mouseLocation());
}

bool KLIMBaseButton::pointerInside() const
{
    // A hidden button is never under the pointer.
    return window() && !isHiddenOrHasHiddenAncestor() && mouseInRect(pointerInButton(), bounds());
}

void KLIMBaseButton::updateTrackingAreas()
{
    // The base keeps exactly one entered/exited area over the visible rect.
    KLRichKeyButton::updateTrackingAreas();
    // The target called from the handlers may release the button; this holds it until the method
    // returns.
    auto protect = ns::protect(this);
    ns::Event* current = ns::Application::shared().currentEvent();
    // Tracking areas can be updated with no event in progress, so one is made up for the handlers
    // to pass on.
    ns::Ref<ns::Event> event = current ? ns::refOf(current)
                                       : ns::Event::mouseEvent(ns::EventType::MouseMoved, {}, window());
    // Runs on each update, even with the state unchanged, so a target can hear onMouseEntered
    // twice in a row and must tolerate it.
    if (pointerInside())
        mouseEntered(*event);
    else
        mouseExited(*event);
}

void KLIMBaseButton::mouseEntered(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLRichKeyButton::mouseEntered(event);
    // Set before the target is told, so that entered() is already true inside onMouseEntered.
    setHovered(true);
    notifyDelegateMouseEntered(true);
    if (!customTooltip_)
        return;
    KLTooltipMgr::sharedMgr().showTooltipWithString(*customTooltip_, getRectInScreen().origin);
    scheduleToCloseToolTip();
}

void KLIMBaseButton::mouseExited(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLRichKeyButton::mouseExited(event);
    setHovered(false);
    notifyDelegateMouseEntered(false);
    closeOwnTooltip();
}

void KLIMBaseButton::mouseDown(ns::Event& event)
{
    if (customTooltip_ && !customTooltip_->empty())
        KLTooltipMgr::sharedMgr().closeToolTip();
    KLRichKeyButton::mouseDown(event);
}

void KLIMBaseButton::mouseUp(ns::Event& event)
{
    if (customTooltip_)
        KLTooltipMgr::sharedMgr().closeToolTip();
    KLRichKeyButton::mouseUp(event);
}

void KLIMBaseButton::setHidden(bool hidden)
{
    // Cleared when showing as well as hiding: a button shown again counts as not hovered until
    // tracking reports the pointer. The target is not told.
    setHovered(false);
    KLRichKeyButton::setHidden(hidden);
}

void KLIMBaseButton::viewDidMoveToWindow()
{
    KLRichKeyButton::viewDidMoveToWindow();
    setHovered(false);
}

void KLIMBaseButton::notifyDelegateMouseEntered(bool entered)
{
    // No target and a target without the interface both give null here, and hovering then goes
    // unreported.
    auto* hoverTarget = dynamic_cast<KLIMButtonHoverTarget*>(target());
    if (!hoverTarget)
        return;
    if (entered)
        hoverTarget->onMouseEntered(this);
    else
        hoverTarget->onMouseExited(this);
}

void KLIMBaseButton::scheduleToCloseToolTip()
{
    // Without this, each entry would add another chain of checks beside the one already pending.
    ns::cancelPerforms(this);
    // shared_from_this() needs a shared pointer that already owns the button, so this must not be
    // reached from a constructor.
    ns::Weak<KLIMBaseButton> weak = std::static_pointer_cast<KLIMBaseButton>(shared_from_this());
    ns::perform(
        this, kToolTipTimeOut, kTooltipCheckInterval,
        [weak] {
            if (auto self = weak.lock())
                self->toolTipTimeOut();
        },
        {}, ns::RunLoopMode::Default | ns::RunLoopMode::ModalPanel | ns::RunLoopMode::EventTracking);
}

void KLIMBaseButton::toolTipTimeOut()
{
    KLTooltipMgr& mgr = KLTooltipMgr::sharedMgr();
    // Returning without a new check ends the cycle; the next mouseEntered starts another.
    if (!customTooltip_ || customTooltip_->empty() || !mgr.isShowing())
        return;
    const bool ours = mgr.isTooltipShowingWith(*customTooltip_);
    // Catches a pointer that left without an exit event: gone after 1.2 s, it passes the checks at
    // 0.5 and 1.0 s, and the one at 1.5 s closes the tooltip.
    if (ours && pointerInside()) {
        scheduleToCloseToolTip();
        return;
    }
    if (ours)
        mgr.closeToolTip();
}

void KLIMBaseButton::closeOwnTooltip()
{
    if (customTooltip_ && KLTooltipMgr::sharedMgr().isTooltipShowingWith(*customTooltip_))
        KLTooltipMgr::sharedMgr().closeToolTip();
}

void KLIMBaseButton::cleanup()
{
    // The target goes first, so that the rest of the teardown can no longer send it hover messages
    // or actions.
    setTarget(nullptr);
    setAction({});
    setActionHandler(nullptr);
    ns::cancelPerforms(this);
    // Must come before the reset below, because it compares the shown text with customTooltip_.
    closeOwnTooltip();
    customTooltip_.reset();
    KLRichKeyButton::cleanup();
}
