/*
 * Draws the panel's own title-bar buttons into the content view and sends closing through them.
 * The constructor creates and places the widgets; Escape, whether it arrives as the registered
 * action or as a command selector, ends in performClose, which clicks the drawn close button. Key
 * changes run the inherited handling first and then mark the widgets for redrawing.
 */
#include "frame/loader/KLWidgetsWindow.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Button.h"
#include "ns/View.h"

KLWidgetsWindow::KLWidgetsWindow(ns::Rect contentRect, uint64_t styleMask, double inset)
    : KLInvisibleWindow(contentRect, styleMask)
{
    widges_ = KLWindowWidgets::create();
    ns::View* content = contentView();
    const ns::Size size = widges_->frame().size;
    // y counts from the bottom, so inset and widget height are taken off the content height: 400
    // high, inset 8 and widgets 16 high give y = 376.
    widges_->setFrameOrigin({inset, content->bounds().size.height - inset - size.height});
    // The bottom and right margins stretch, so the widgets keep their distance from the top-left
    // corner when the window is resized.
    widges_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxXMargin);
    content->addSubview(widges_);
    // Escape that no view took reaches the window as this command.
    registerAction("cancelOperation:", [this](const ns::Value&) { performClose(); });
}

KLWidgetsWindow::~KLWidgetsWindow() = default;

ns::Button* KLWidgetsWindow::standardWindowButtonOfKind(int kind) const
{
    switch (kind) {
    case kCloseButton:
        return widges_->closeButton();
    case kMiniaturizeButton:
        return widges_->miniaturizeButton();
    case kFullSizeButton:
        return widges_->maximizeButton();
    default:
        return nullptr;
    }
}

void KLWidgetsWindow::doCommandBySelector(const std::string& selector)
{
    if (selector == "cancelOperation:") {
        performClose();
        return;
    }
    KLInvisibleWindow::doCommandBySelector(selector);
}

void KLWidgetsWindow::performClose()
{
    // The button's action may drop the last reference to this window, so it is held until the
    // click returns.
    auto protect = ns::protect(this);
    if (ns::Button* button = widges_->closeButton())
        button->performClick();
}

void KLWidgetsWindow::becomeKeyWindow()
{
    KLInvisibleWindow::becomeKeyWindow();
    widges_->setNeedsDisplay(true);
}

void KLWidgetsWindow::resignKeyWindow()
{
    KLInvisibleWindow::resignKeyWindow();
    widges_->setNeedsDisplay(true);
}
