/*
 * Keeps a floating panel and its text view in step: each new text is stored in the view, measured,
 * applied as the panel's size, and then decides whether the panel shows. init must come first,
 * because it creates the view.
 */
#include "share/KLInputMethodWindow.h"

#include "share/KLInputMethodView.h"

KLInputMethodWindow::KLInputMethodWindow() : ns::Panel(ns::Rect(), ns::WindowStyleMask::NonactivatingPanel) {}

void KLInputMethodWindow::init()
{
    setLevel(kLevel);
    imView_ = ns::make<KLInputMethodView>(frame());
    imView_->init();
    if (ns::View* content = contentView())
        content->addSubview(imView_);
}

void KLInputMethodWindow::setPosition(ns::Point point)
{
    setFrame(point, frame().size);
}

void KLInputMethodWindow::setMarkedText(const std::string& text)
{
    auto protect = ns::protect(this);
    imView_->setMarkedText(text);
    // Measured only after the view has the new text, and resized before ordering front, so the
    // panel does not appear at the old size.
    setFrame(frame().origin, imView_->getMarkedTextSize());
    if (text.empty())
        orderOut();
    else
        orderFront();
}

void KLInputMethodWindow::setFrame(ns::Point origin, ns::Size size)
{
    setFrame(ns::Rect(origin, size), true);
    imView_->setFrame(origin, size);
}
