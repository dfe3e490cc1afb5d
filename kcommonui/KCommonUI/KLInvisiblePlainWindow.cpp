/*
 * Builds a window without a system title bar that carries its own three buttons and can show an
 * alert overlay, an alert window and a mask. The overlay and the mask are subviews filling a view
 * of the window, while the alert window is a child window. Each is held in a member that also
 * tells whether it is showing, so the setters return early when nothing changes. Changes of key
 * status refresh the shadow through the shadowParameters hook.
 */
#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/NotificationCenter.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"

namespace kcommonui_window_detail {

ns::Ref<KLButton> makeWidgetButton(const char* identifier, uint32_t colour, void (*act)(ns::Window*))
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, KLWindowWidgets::kButtonSize, KLWindowWidgets::kButtonSize));
    button->setIdentifier(identifier);
    button->setBackgroundColor(NSColorFromHex(colour));
    button->setCornerRadius(KLWindowWidgets::kButtonSize / 2);
    // The button stores this handler, so capturing a strong reference would make the button keep
    // itself alive. The window is looked up at the click, and a button outside a window does
    // nothing.
    KLButton* raw = button.get();
    button->setActionHandler([raw, act](ns::Object*) {
        if (auto* window = raw->window())
            act(window);
    });
    return button;
}

} // namespace kcommonui_window_detail

KLWindowWidgets::KLWindowWidgets()
    : ns::View(ns::Rect(0, 0, 3 * kButtonSize + 2 * kSpacing, kButtonSize))
{
    namespace d = kcommonui_window_detail;
    close_ = d::makeWidgetButton("close", 0xFF5F57, [](ns::Window* w) { w->performClose(); });
    miniaturize_ = d::makeWidgetButton("miniaturize", 0xFEBC2E, [](ns::Window* w) { w->miniaturize(); });
    maximize_ = d::makeWidgetButton("maximize", 0x28C840, [](ns::Window* w) { w->zoom(); });
}

ns::Ref<KLWindowWidgets> KLWindowWidgets::create()
{
    auto widgets = ns::make<KLWindowWidgets>();
    double x = 0;
    // The buttons are added here and not in the constructor, because a view takes subviews only
    // once it is owned. They land at x 0, 20 and 40.
    for (const auto& button : {widgets->close_, widgets->miniaturize_, widgets->maximize_}) {
        button->setFrameOrigin({x, 0});
        widgets->addSubview(button);
        x += kButtonSize + kSpacing;
    }
    return widgets;
}

bool KLWindowWidgets::isMaximizeEnabled() const
{
    return maximize_->isEnabled();
}

void KLWindowWidgets::setMaximizeEnabled(bool enabled)
{
    maximize_->setEnabled(enabled);
}

KLInvisiblePlainWindow::KLInvisiblePlainWindow(ns::Rect contentRect, uint64_t styleMask)
    : ns::Window(contentRect, styleMask & ~ns::WindowStyleMask::Titled)
{
    if (!contentView())
        setContentView(ns::make<ns::View>(ns::Rect(0, 0, contentRect.size.width, contentRect.size.height)));
    widgets_ = KLWindowWidgets::create();
    // The space below and to the right stretches, which holds the buttons at the top left of an
    // unflipped content view as it resizes.
    widgets_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxXMargin);
    placeWidgets();
    contentView()->addSubview(widgets_);
}

KLInvisiblePlainWindow::~KLInvisiblePlainWindow()
{
    // Unlike setAlertWindow, this detaches the child without ordering it out.
    if (alertWindow_)
        removeChildWindow(alertWindow_.get());
}

void KLInvisiblePlainWindow::reinstallWidgets()
{
    ns::View* content = contentView();
    if (!content)
        return;
    // Taking the view out and adding it again puts it in front; widgets_ keeps it alive in
    // between.
    widgets_->removeFromSuperview();
    placeWidgets();
    content->addSubview(widgets_);
}

void KLInvisiblePlainWindow::placeWidgets()
{
    ns::Rect bounds = contentView()->bounds();
    ns::Size size = widgets_->frame().size;
    // In an unflipped view 600 high, y is 600 - 8 - 12 = 580; in a flipped one it is simply 8.
    double y = contentView()->isFlipped() ? kWidgetsInset : bounds.size.height - kWidgetsInset - size.height;
    widgets_->setFrameOrigin({kWidgetsInset, y});
}

KLInvisiblePlainWindow* KLInvisiblePlainWindow::hostWindow(ns::Window* window)
{
    for (ns::Window* w = window; w; w = w->parentWindow()) {
        if (auto* host = dynamic_cast<KLInvisiblePlainWindow*>(w))
            return host;
    }
    return nullptr;
}

void KLInvisiblePlainWindow::dismissAlertView(ns::View* view)
{
    if (!view)
        return;
    // The comparison keeps a late dismissal from removing an overlay that has since taken this
    // view's place.
    if (KLInvisiblePlainWindow* host = hostWindow(view->window()); host && host->alertView() == view)
        host->setAlertView(nullptr);
}

void KLInvisiblePlainWindow::setAlertView(ns::Ref<ns::View> view)
{
    if (view == alertView_)
        return;
    if (alertView_ && view) {
        // The one going may take itself away while it hears of it.
        auto protect = ns::protect(this);
        // Holds the old overlay through the notification, even if an observer clears alertView_.
        ns::Ref<ns::View> going = alertView_;
        ns::NotificationCenter::defaultCenter().postNotificationName(kNSWindowAlertViewWillBeReplace, going.get());
        // An observer may have called setAlertView itself. If it already installed this view there
        // is nothing left to do; otherwise the code below removes whatever overlay is there now.
        if (view == alertView_)
            return;
    }
    if (alertView_)
        alertView_->removeFromSuperview();
    alertView_ = std::move(view);
    if (alertView_)
        addSubview(contentView(), alertView_, KLLayoutPolicy::Fill);
}

void KLInvisiblePlainWindow::setAlertWindow(ns::Ref<ns::Window> window)
{
    if (window == alertWindow_)
        return;
    if (alertWindow_) {
        removeChildWindow(alertWindow_.get());
        alertWindow_->orderOut();
    }
    alertWindow_ = std::move(window);
    if (!alertWindow_)
        return;
    ns::Rect mine = frame();
    ns::Rect theirs = alertWindow_->frame();
    // An alert 300 wide over a window 800 wide at x 100 goes to x 100 + 250 = 350. This is worked
    // out once, on attaching.
    alertWindow_->setFrameOrigin({mine.origin.x + (mine.size.width - theirs.size.width) / 2,
                                  mine.origin.y + (mine.size.height - theirs.size.height) / 2});
    addChildWindow(alertWindow_, ns::WindowOrderingMode::Above);
}

ns::View* KLInvisiblePlainWindow::maskContentView() const
{
    return contentView();
}

void KLInvisiblePlainWindow::setMasked(bool masked)
{
    if (masked == isMasked())
        return;
    if (!masked) {
        maskView_->removeFromSuperview();
        maskView_.reset();
        return;
    }
    ns::View* target = maskContentView();
    // With no view to cover, maskView_ stays null and isMasked goes on answering false.
    if (!target)
        return;
    auto mask = ns::make<KLBaseView>();
    mask->setBackgroundColor(NSColorFromHexWithAlpha(0x000000, 0.3));
    maskView_ = mask;
    addSubview(target, maskView_, KLLayoutPolicy::Fill);
}

ns::Dict KLInvisiblePlainWindow::shadowParameters() const
{
    return {};
}

void KLInvisiblePlainWindow::updateShadow()
{
    appliedShadow_ = shadowParameters();
    invalidateShadow();
}

ns::Rect KLInvisiblePlainWindow::startRectForSheet(ns::Window*) const
{
    ns::Rect bounds = contentView() ? contentView()->bounds() : ns::Rect();
    // A rect of no height at y = height, which is the top edge in unflipped coordinates.
    return ns::Rect(0, bounds.size.height, bounds.size.width, 0);
}

bool KLInvisiblePlainWindow::canBecomeKeyWindow() const
{
    return canBecomeKey_;
}

void KLInvisiblePlainWindow::becomeKeyWindow()
{
    ns::Window::becomeKeyWindow();
    // Asked again on each change of key status, so a subclass may give different shadows for the
    // two states.
    updateShadow();
}

void KLInvisiblePlainWindow::resignKeyWindow()
{
    ns::Window::resignKeyWindow();
    updateShadow();
}
