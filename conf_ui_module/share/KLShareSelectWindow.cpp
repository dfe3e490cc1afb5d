#include "share/KLShareSelectWindow.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/View.h"

namespace {
constexpr double kWidgetsInset = 12;
constexpr const char* kCancelOperation = "cancelOperation:";
}

KLShareSelectWindow::KLShareSelectWindow(ns::Rect contentRect)
    : KLInvisibleWindow(contentRect, ns::WindowStyleMask::Closable | ns::WindowStyleMask::Miniaturizable)
{
    widges_ = KLWindowWidgets::create();
    widges_->setMaximizeEnabled(false);
    ns::View* content = contentView();
    const ns::Size size = widges_->frame().size;
    widges_->setFrameOrigin({kWidgetsInset, content->bounds().size.height - kWidgetsInset - size.height});
    widges_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxXMargin);
    content->addSubview(widges_);
}

KLShareSelectWindow::~KLShareSelectWindow() = default;

ns::Button* KLShareSelectWindow::standardWindowButtonOfKind(int kind) const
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

void KLShareSelectWindow::doCommandBySelector(const std::string& selector)
{
    if (selector == kCancelOperation) {
        performClose();
        return;
    }
    KLInvisibleWindow::doCommandBySelector(selector);
}

void KLShareSelectWindow::keyDown(ns::Event& event)
{
    const bool modified = event.modifierFlags() & (ns::EventModifier::Command | ns::EventModifier::Control);
    if (!modified && event.keyCode() == ns::KeyCode::Escape) {
        performClose();
        return;
    }
    KLInvisibleWindow::keyDown(event);
}

void KLShareSelectWindow::performClose()
{
    auto protect = ns::protect(this);
    if (ns::Button* button = widges_->closeButton())
        button->performClick();
}

void KLShareSelectWindow::performMiniaturize()
{
    auto protect = ns::protect(this);
    if (ns::Button* button = widges_->miniaturizeButton())
        button->performClick();
}

void KLShareSelectWindow::toggleFullScreen()
{
    auto protect = ns::protect(this);
    if (ns::Button* button = widges_->maximizeButton())
        button->performClick();
}

void KLShareSelectWindow::becomeKeyWindow()
{
    KLInvisibleWindow::becomeKeyWindow();
    widges_->setNeedsDisplay(true);
}

void KLShareSelectWindow::resignKeyWindow()
{
    KLInvisibleWindow::resignKeyWindow();
    widges_->setNeedsDisplay(true);
}
