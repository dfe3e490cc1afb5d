/*
 * Draws the text being composed in a single label that fills the view, and measures that text so
 * that the owning window can size itself. init must run before the other methods, since they use
 * the field it creates.
 */
#include "share/KLInputMethodView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/TextField.h"

#include <algorithm>

void KLInputMethodView::init()
{
    markedText_ = ns::make<ns::TextField>(ns::Rect(ns::Point(), frame().size));
    markedText_->setIdentifier("markedText");
    markedText_->setBezeled(false);
    markedText_->setDrawsBackground(true);
    markedText_->setEditable(false);
    markedText_->setSelectable(false);
    markedText_->setBordered(true);
    markedText_->setTextColor(ns::Color::green());
    markedText_->setBackgroundColor(ns::Color::gray());
    addSubview(markedText_);
}

// The window carries the origin; the view always fills it from its corner.
void KLInputMethodView::setFrame(ns::Point, ns::Size size)
{
    // Passing a Rect selects the inherited overload; the two-argument form would call itself
    // again.
    setFrame(ns::Rect(ns::Point(), size));
    markedText_->setFrame(ns::Rect(ns::Point(), size));
}

void KLInputMethodView::setMarkedText(const std::string& text)
{
    markedText_->setStringValue(text);
}

ns::Size KLInputMethodView::getMarkedTextSize() const
{
    const ns::AttributedString measured(markedText_->stringValue());
    const double width = measured.boundingRect(ns::Size(0, kHeight), 0).size.width;
    // Text measuring 30 wide gives 50 x 20, text measuring 120 gives 120 x 20.
    return ns::Size(std::max(kMinimumWidth, width), kHeight);
}
