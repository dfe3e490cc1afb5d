/*
 * Builds and runs small borderless notice windows: toasts attached to a parent window, and a
 * tooltip at a screen point. Showing a toast, refreshing it and each tick of a timing toast go
 * through buildWindow, which makes a new window from the stored state. Delayed calls drive ticks
 * and dismissal; close cancels them, drops the window and runs the closed handler, through which
 * the coordinator lets go of the toast. The coordinator needs initWithWindow before addToast,
 * since without a window it ignores the toast. The tooltip shares the label window builder but has
 * its own window and close timer.
 */
#include "KCommonUI/KLNotices.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AnimationContext.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Date.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Perform.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace kcommonui_notices_detail {

constexpr const char* kToastDismissName = "KLToastDismiss";
constexpr const char* kToastTickName = "KLToastTick";
constexpr const char* kToastWindowClass = "KLToastWindow";
constexpr const char* kTooltipCloseName = "KLTooltipClose";
constexpr int kPopUpLevel = 27;
constexpr double kPadding = 10;
constexpr double kToastBottomInset = 40;

// The rounded background of a plain toast; with a click handler, a click
// anywhere on it (released inside) calls the handler.
class ToastBackgroundView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    std::function<void()> onClick;
    void mouseDown(ns::Event& event) override
    {
        if (!onClick)
            KLBaseView::mouseDown(event);
    }
    void mouseUp(ns::Event& event) override
    {
        if (!onClick) {
            KLBaseView::mouseUp(event);
            return;
        }
        // The handler may close or rebuild the toast, which drops this view's window, so the view
        // is held and the function copied before the call.
        auto protect = ns::protect(this);
        if (auto click = onClick)
            click();
    }
};

// A borderless window holding a label on a rounded background. It lets
// clicks through unless the toast has a click action.
ns::Ref<ns::Window> makeLabelWindow(const std::string& text, ns::Ref<ns::Color> background, ns::Ref<ns::Color> textColor,
                                    std::function<void()> onClick = {})
{
    auto label = ns::TextField::labelWithString(text);
    label->setIdentifier("toastText");
    label->setTextColor(std::move(textColor));
    label->sizeToFit();
    ns::Size textSize = label->frame().size;
    // Padding goes on both sides: a label of 100 by 15 gives a window of 120 by 35, with the label
    // at 10, 10.
    ns::Rect content(0, 0, textSize.width + 2 * kPadding, textSize.height + 2 * kPadding);
    auto window = ns::make<ns::Window>(content, ns::WindowStyleMask::Borderless);
    window->setReleasedWhenClosed(false);
    window->setOpaque(false);
    // This must come before onClick is moved into the background view below; a moved-from function
    // may be empty, and a clickable toast would then let clicks through.
    window->setIgnoresMouseEvents(!onClick);
    window->setLevel(kPopUpLevel);
    window->setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces);
    auto backgroundView = ns::make<ToastBackgroundView>(content);
    backgroundView->setIdentifier("toastBackground");
    backgroundView->onClick = std::move(onClick);
    backgroundView->setBackgroundColor(std::move(background));
    backgroundView->setCornerRadius(6);
    label->setFrameOrigin({kPadding, kPadding});
    backgroundView->addSubview(label);
    window->setContentView(backgroundView);
    return window;
}

// A timing toast's window: its text, then its action and close buttons in
// one row. It takes clicks, unlike a plain toast.
ns::Ref<ns::Window> makeTimingWindow(const std::string& text, const std::string& actionName,
                                     ns::Button::ActionHandler action, ns::Button::ActionHandler close)
{
    auto label = ns::TextField::labelWithString(text);
    label->setIdentifier("toastText");
    label->setTextColor(ns::Color::white());
    label->sizeToFit();
    auto actionButton = ns::Button::buttonWithTitle(actionName, std::move(action));
    actionButton->setIdentifier("toastAction");
    actionButton->sizeToFit();
    auto closeButton = ns::Button::buttonWithTitle("\u00D7", std::move(close));
    closeButton->setIdentifier("toastClose");
    closeButton->setAccessibilityLabel("Close");
    closeButton->sizeToFit();
    const ns::Size t = label->frame().size, a = actionButton->frame().size, c = closeButton->frame().size;
    const double height = std::max({t.height, a.height, c.height}) + 2 * kPadding;
    // Four paddings: the two edges and the two gaps. Widths of 100, 60 and 20 give 220, and the
    // loop below places the views at x 10, 120 and 190.
    const double width = t.width + a.width + c.width + 4 * kPadding;
    ns::Rect content(0, 0, width, height);
    auto window = ns::make<ns::Window>(content, ns::WindowStyleMask::Borderless);
    window->setClassName(kToastWindowClass);
    window->setReleasedWhenClosed(false);
    window->setOpaque(false);
    window->setLevel(kPopUpLevel);
    window->setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces);
    auto backgroundView = ns::make<KLBaseView>(content);
    backgroundView->setBackgroundColor(NSColorFromHexWithAlpha(0x222222, 0.9));
    backgroundView->setCornerRadius(6);
    double x = kPadding;
    for (ns::View* view : {static_cast<ns::View*>(label.get()), static_cast<ns::View*>(actionButton.get()),
                           static_cast<ns::View*>(closeButton.get())}) {
        view->setFrameOrigin({x, std::floor((height - view->frame().size.height) / 2)});
        x += view->frame().size.width + kPadding;
    }
    backgroundView->addSubview(label);
    backgroundView->addSubview(actionButton);
    backgroundView->addSubview(closeButton);
    window->setContentView(backgroundView);
    return window;
}

} // namespace kcommonui_notices_detail

// --- KLToast ----------------------------------------------------------------

KLToast::KLToast(int type, std::string information) : type_(type), information_(std::move(information))
{
}

KLToast::~KLToast()
{
    ns::cancelPerforms(this);
    if (window_) {
        if (auto parent = parent_.lock())
            parent->removeChildWindow(window_.get());
        window_->orderOut();
    }
}

ns::Ref<KLToast> KLToast::toastWithType(int type, std::string information)
{
    return ns::make<KLToast>(type, std::move(information));
}

ns::Ref<KLToast> KLToast::timingToastWithType(int type, InformationTiming timing)
{
    auto toast = ns::make<KLToast>(type, std::string());
    toast->timing_ = std::move(timing);
    toast->autoDisappear_ = false;
    return toast;
}

ns::Ref<KLToast> KLToast::temporaryToastWithType(int type, std::string information)
{
    auto toast = ns::make<KLToast>(type, std::move(information));
    toast->autoDisappear_ = true;
    return toast;
}

// The duration is read when the toast is shown, so a later change does not move a dismissal
// already scheduled. NaN fails the comparison and gives the default too.
void KLToast::setDuration(double seconds)
{
    duration_ = seconds > 0 ? seconds : kDefaultDuration;
}

// Replaces the whole window, because its size follows from the current text and action name. With
// the parent gone it returns and leaves window_ as it was, which is why showInWindow tests window_
// afterwards.
void KLToast::buildWindow()
{
    namespace d = kcommonui_notices_detail;
    ns::Ref<ns::Window> parent = parent_.lock();
    if (!parent)
        return;
    if (window_) {
        parent->removeChildWindow(window_.get());
        window_->orderOut();
    }
    if (timing_) {
        // The toast owns the window, whose buttons hold these handlers, so a strong reference here
        // would form a cycle and keep the toast from being freed.
        ns::Weak<KLToast> weak = std::static_pointer_cast<KLToast>(shared_from_this());
        window_ = d::makeTimingWindow(
            information_, actionName_,
            [weak](ns::Object*) {
                if (auto self = weak.lock())
                    self->performAction();
            },
            [weak](ns::Object*) {
                if (auto self = weak.lock())
                    self->performClose();
            });
    } else {
        auto background =
            type_ == Error ? NSColorFromHexWithAlpha(0xE02828, 0.95) : NSColorFromHexWithAlpha(0x222222, 0.9);
        std::function<void()> click;
        if (clickAction_) {
            ns::Weak<KLToast> weak = std::static_pointer_cast<KLToast>(shared_from_this());
            click = [weak] {
                if (auto self = weak.lock())
                    self->performClick();
            };
        }
        window_ = d::makeLabelWindow(information_, std::move(background), ns::Color::white(), std::move(click));
    }
    ns::Rect p = parent->frame();
    ns::Size s = window_->frame().size;
    // A toast 201 wide over a parent 800 wide at x 100 lands at 100 + floor(599 / 2) = 399.
    // relayout repeats this formula, so the two must change together.
    window_->setFrameOrigin({p.origin.x + std::floor((p.size.width - s.width) / 2), p.origin.y + d::kToastBottomInset});
    parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    window_->orderFrontRegardless();
}

// The block gets the minutes since timingStart_, so 90 seconds is passed as 1.5. A restart takes
// effect after the call: the text just returned is still used, and the next count begins from now.
void KLToast::askTiming()
{
    if (!timing_)
        return;
    // Whole microseconds: the minutes of a virtual minute are exact.
    const double seconds = std::round((ns::Date::now().timeIntervalSince1970() - timingStart_) * 1e6) / 1e6;
    bool restart = false;
    auto timing = timing_;
    std::string text = timing(this, &restart, seconds / 60);
    if (restart)
        timingStart_ = ns::Date::now().timeIntervalSince1970();
    information_ = std::move(text);
}

// Arms a single delayed call; the tick arms the next one after rebuilding the window, so the chain
// ends once the toast has closed.
void KLToast::scheduleTick()
{
    namespace d = kcommonui_notices_detail;
    ns::Weak<KLToast> weak = std::static_pointer_cast<KLToast>(shared_from_this());
    ns::perform(this, d::kToastTickName, kTimingInterval, [weak] {
        auto self = weak.lock();
        if (!self || !self->window_)
            return;
        self->askTiming();
        // Tested again because the timing block may have closed the toast during askTiming.
        if (self->window_) {
            self->buildWindow();
            self->scheduleTick();
        }
    });
}

void KLToast::refresh()
{
    // The timing block is not asked here, so a timing toast keeps its last text until the next
    // tick.
    if (window_)
        buildWindow();
}

void KLToast::performAction()
{
    // The action may replace itself through setAction or drop the last reference to the toast, so
    // the toast is held and the function copied first.
    auto protect = ns::protect(this);
    if (auto action = action_)
        action(this);
}

void KLToast::performClick()
{
    auto protect = ns::protect(this);
    if (auto click = clickAction_)
        click(this);
}

void KLToast::performClose()
{
    auto protect = ns::protect(this);
    if (auto close = closeAction_)
        close(this);
    // If the close action has already closed the toast, this finds no window and returns, so the
    // closed handler does not run twice.
    this->close();
}

void KLToast::showInWindow(ns::Window* parent)
{
    namespace d = kcommonui_notices_detail;
    if (!parent || window_)
        return;
    auto protect = ns::protect(this);
    parent_ = ns::refOf(parent);
    if (timing_) {
        timingStart_ = ns::Date::now().timeIntervalSince1970();
        askTiming();
        // The timing block can run code that lets go of the parent, so the weak reference is
        // tested again before building.
        if (!parent_.lock())
            return;
    }
    buildWindow();
    if (!window_)
        return;
    if (timing_)
        scheduleTick();
    if (autoDisappear_) {
        ns::Weak<KLToast> weak = std::static_pointer_cast<KLToast>(shared_from_this());
        ns::perform(this, d::kToastDismissName, duration_, [weak] {
            if (auto self = weak.lock())
                self->dismiss();
        });
    }
}

void KLToast::dismiss()
{
    if (!window_)
        return;
    // Stops the pending dismissal and the ticks, since a tick during the fade would put up a
    // fresh, opaque window.
    ns::cancelPerforms(this);
    ns::Weak<KLToast> weak = std::static_pointer_cast<KLToast>(shared_from_this());
    ns::Ref<ns::Window> fading = window_;
    ns::AnimationContext::runAnimationGroup(
        [fading](ns::AnimationContext& context) {
            context.setDuration(kFadeDuration);
            fading->animator().setAlphaValue(0);
        },
        [weak, fading] {
            auto self = weak.lock();
            // Closes only if the toast still has the window that was faded; it may have been
            // closed in the meantime, and even shown again with another.
            if (self && self->window_ == fading)
                self->close();
        });
}

void KLToast::close()
{
    ns::cancelPerforms(this);
    if (!window_)
        return;
    if (auto parent = parent_.lock())
        parent->removeChildWindow(window_.get());
    window_->orderOut();
    window_.reset();
    parent_.reset();
    // Window and parent are reset first, so the handler sees a toast that is not showing. It may
    // drop the last reference to the toast, so the function is copied and no member is touched
    // after the call.
    if (closed_) {
        auto handler = closed_;
        handler(this);
    }
}

// --- KLToastCoordinator -------------------------------------------------------

KLToastCoordinator::~KLToastCoordinator()
{
    for (auto& toast : toasts_)
        toast->setClosedHandler(nullptr);
}

void KLToastCoordinator::initWithWindow(ns::Window* window)
{
    window_ = ns::refOf(window);
}

ns::Window* KLToastCoordinator::window() const
{
    return window_.lock().get();
}

void KLToastCoordinator::addToast(ns::Ref<KLToast> toast)
{
    auto window = window_.lock();
    if (!toast || !window || std::find(toasts_.begin(), toasts_.end(), toast) != toasts_.end())
        return;
    // Stored and given its handler before it is shown, so a timing block asked during showInWindow
    // can already find the toast by identifier.
    toasts_.push_back(toast);
    ns::Weak<KLToastCoordinator> weak = std::static_pointer_cast<KLToastCoordinator>(shared_from_this());
    toast->setClosedHandler([weak](KLToast* closed) {
        if (auto self = weak.lock())
            self->forget(closed);
    });
    toast->showInWindow(window.get());
}

void KLToastCoordinator::updateExistToast(KLToast* toast)
{
    if (!toast || std::find_if(toasts_.begin(), toasts_.end(), [toast](const auto& t) { return t.get() == toast; }) ==
                      toasts_.end())
        return;
    toast->refresh();
}

ns::Ref<KLToast> KLToastCoordinator::fetchToastWithIdentifier(const std::string& identifier) const
{
    for (const auto& toast : toasts_) {
        if (toast->identifier() == identifier)
            return toast;
    }
    return nullptr;
}

void KLToastCoordinator::removeToast(KLToast* toast)
{
    if (!toast)
        return;
    // The vector may hold the last reference, which forget erases. With the handler taken off,
    // close does not call forget; the direct call below also covers a toast that has no window.
    auto keep = ns::refOf(toast);
    toast->setClosedHandler(nullptr);
    toast->close();
    forget(toast);
}

void KLToastCoordinator::forget(KLToast* toast)
{
    std::erase_if(toasts_, [toast](const ns::Ref<KLToast>& t) { return t.get() == toast; });
}

// --- KLTooltipMgr -------------------------------------------------------------

KLTooltipMgr& KLTooltipMgr::sharedMgr()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static ns::Ref<KLTooltipMgr>& shared = *new ns::Ref<KLTooltipMgr>(ns::make<KLTooltipMgr>());
    return *shared;
}

void KLTooltipMgr::showTooltipWithString(const std::string& text, ns::Point location)
{
    namespace d = kcommonui_notices_detail;
    // Cancels a scheduled close as well, so a timer started for the previous text cannot take down
    // the new tooltip early.
    closeToolTip();
    if (KLUtil::isEmptyString(text))
        return;
    text_ = text;
    window_ = d::makeLabelWindow(text, NSColorFromHex(0xFFFFFF), NSColorFromHex(0x222222));
    window_->setFrameTopLeftPoint(location);
    window_->orderFrontRegardless();
}

void KLTooltipMgr::showTooltipForView(ns::View* view, const std::string& text)
{
    if (!view || !view->window())
        return;
    ns::Rect r = view->convertRectToScreen(view->bounds());
    // The view's lower left corner becomes the tooltip's top left corner.
    showTooltipWithString(text, {r.origin.x, r.origin.y});
}

void KLTooltipMgr::scheduleToCloseToolTip()
{
    namespace d = kcommonui_notices_detail;
    // Without this an earlier request would still fire: requests at 0 and 1.5 seconds close the
    // tooltip at 3.5, not at 2.
    ns::cancelPerforms(this, d::kTooltipCloseName);
    ns::perform(this, d::kTooltipCloseName, kCloseDelay, [] { KLTooltipMgr::sharedMgr().closeToolTip(); });
}

void KLTooltipMgr::closeToolTip()
{
    ns::cancelPerforms(this);
    if (window_) {
        window_->orderOut();
        window_.reset();
    }
    text_.clear();
}

bool KLTooltipMgr::isShowing() const
{
    return window_ && window_->isVisible();
}

// Each toast's offset was worked out from the parent's width at the time. When the parent grows
// from 800 to 1000, a toast 200 wide moves from 300 to 400 from its left edge.
void KLToastCoordinator::relayout()
{
    ns::Window* parent = window();
    if (!parent)
        return;
    const ns::Rect p = parent->frame();
    for (const auto& toast : toasts_) {
        ns::Window* shown = toast->window();
        if (!shown)
            continue;
        const ns::Size s = shown->frame().size;
        shown->setFrameOrigin({p.origin.x + std::floor((p.size.width - s.width) / 2),
                               p.origin.y + kcommonui_notices_detail::kToastBottomInset});
    }
}

void KLToastCoordinator::relayoutIfNeededWhenWindowBecomeShowing()
{
    ns::Window* parent = window();
    if (parent && parent->isVisible())
        relayout();
}
