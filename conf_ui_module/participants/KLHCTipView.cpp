/*
 * Draws a rounded pill and keeps a single centred label inside it. init builds the label once,
 * setTipString changes its text and cleanUp takes it away; without a label, setTipString does
 * nothing.
 */
#include "participants/KLHCTipView.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/TextField.h"

#include <cmath>

void KLHCTipView::init()
{
    if (tipTextField_)
        return;
    const ns::Rect bounds = this->bounds();
    // The origin is rounded up to a whole point: a view 28 high gives (28 - 17) / 2 = 5.5, so y is
    // 6. The flexible margins above and below keep the label centred when the view's height
    // changes.
    tipTextField_ = ns::make<ns::TextField>(
        ns::Rect(10, std::ceil((bounds.size.height - 17) / 2), bounds.size.width - 20, 17));
    tipTextField_->setStringValue(std::string());
    tipTextField_->setTextColor(ns::Color::white());
    tipTextField_->setBackgroundColor(ns::Color::controlColor());
    tipTextField_->setBordered(false);
    tipTextField_->setBezeled(false);
    tipTextField_->setDrawsBackground(false);
    tipTextField_->setAlignment(ns::TextAlignment::Center);
    tipTextField_->setEnabled(false);
    tipTextField_->setSelectable(false);
    tipTextField_->setEditable(false);
    tipTextField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin |
                                       ns::AutoresizingMask::MaxYMargin);
    addSubview(tipTextField_);
}

KLHCTipView::~KLHCTipView()
{
    cleanUp();
}

void KLHCTipView::setTipString(const std::optional<std::string>& text)
{
    if (tipTextField_)
        tipTextField_->setStringValue(text.value_or(std::string()));
}

void KLHCTipView::cleanUp()
{
    // The move empties the member first, so a second call, such as the destructor's, finds nothing
    // to remove.
    if (auto field = std::move(tipTextField_))
        field->removeFromSuperview();
}

void KLHCTipView::drawRect(ns::Rect)
{
    const ns::Rect bounds = this->bounds();
    const double radius = bounds.size.height / 2;
    ns::Color::deviceWhite(0.47, 0.9)->setFill();
    ns::BezierPath::withRoundedRect(bounds, radius, radius)->fill();
}
