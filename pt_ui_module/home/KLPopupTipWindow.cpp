/*
 * Builds a borderless window filled by one centred label and keeps its text in two places, the
 * label for display and the window title for reading back.
 */
#include "home/KLPopupTipWindow.h"

#include "ns/Color.h"
#include "ns/TextField.h"
#include "ns/View.h"

KLPopupTipWindow::KLPopupTipWindow(ns::Rect frame) : ns::Window(frame, ns::WindowStyleMask::Borderless)
{
    setClassName("KLPopupTipWindow");
    setBackgroundColor(ns::Color::srgb(0.14, 0.14, 0.2, 0.9));
    label_ = ns::TextField::labelWithString({});
    label_->setIdentifier("tip");
    label_->setTextColor(ns::Color::white());
    label_->setAlignment(ns::TextAlignment::Center);
    label_->setFrame(ns::Rect(0, 0, frame.size.width, frame.size.height));
    // Lets the label grow with the window, so the text stays centred after a resize.
    label_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    contentView()->addSubview(label_);
}

KLPopupTipWindow::~KLPopupTipWindow() = default;

void KLPopupTipWindow::setTipText(const std::string& text)
{
    // tipText reads the title, so both have to be set together.
    setTitle(text);
    label_->setStringValue(text);
}

const std::string& KLPopupTipWindow::tipText() const
{
    return title();
}
