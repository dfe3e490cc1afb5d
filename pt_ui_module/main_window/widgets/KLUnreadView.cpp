#include "main_window/widgets/KLUnreadView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kUnreadViewMaxShownCount = 99;
constexpr double kUnreadViewFontSize = 11;
constexpr double kUnreadViewSmallDotSide = 8;
// The ring's outer corners are this much rounder than the badge's.
constexpr double kUnreadViewRingExtraRadius = 2;

ns::Ref<ns::AttributedString> unreadViewText(const std::string& text)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::boldSystemFont(kUnreadViewFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
    return ns::AttributedString::create(text, std::move(attributes));
}

} // namespace

KLUnreadView::KLUnreadView(ns::Rect frame) : KLAccessibleView(frame)
{
}

void KLUnreadView::setUnreadCount(uint64_t count)
{
    if (count == unreadCount_)
        return;
    unreadCount_ = count;
    calculateSize();
    setNeedsDisplay(true);
}

void KLUnreadView::setStyle(uint64_t style)
{
    if (style == style_)
        return;
    style_ = style;
    calculateSize();
    setNeedsDisplay(true);
}

void KLUnreadView::setInsetSize(ns::Size size)
{
    if (size == insetSize_)
        return;
    insetSize_ = size;
    calculateSize();
    setNeedsDisplay(true);
}

void KLUnreadView::setCornerRadius(double radius)
{
    if (radius == badgeCornerRadius_)
        return;
    badgeCornerRadius_ = radius;
    setNeedsDisplay(true);
}

void KLUnreadView::setBorderColor(ns::Ref<ns::Color> color)
{
    if (color == borderColor_)
        return;
    borderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLUnreadView::setBorderWidth(double width)
{
    borderWidth_ = width;
    setNeedsDisplay(true);
}

bool KLUnreadView::needDrawBorder() const
{
    return borderWidth_ != 0 && borderColor_;
}

std::string KLUnreadView::label() const
{
    switch (style_) {
    case kStyleCount:
        return unreadCount_ > kUnreadViewMaxShownCount ? "99+" : std::to_string(unreadCount_);
    case kStyleDot:
    case kStyleExclamation:
        return "!";
    default:
        return {};
    }
}

std::string KLUnreadView::measuredLabel() const
{
    return style_ == kStyleCount ? label() : std::string("!");
}

void KLUnreadView::calculateSize()
{
    ns::Size size;
    if (intrinsicWidth_ > 0 && intrinsicHeight_ > 0) {
        size = {intrinsicWidth_, intrinsicHeight_};
    } else if (style_ == kStyleSmallDot) {
        size = {kUnreadViewSmallDotSide, kUnreadViewSmallDotSide};
    } else {
        ns::Size text = unreadViewText(measuredLabel())->size();
        double w = intrinsicWidth_ > 0 ? intrinsicWidth_ : text.width + insetSize_.width;
        double h = intrinsicHeight_ > 0 ? intrinsicHeight_ : text.height + insetSize_.height;
        if (style_ == kStyleCount)
            size = {std::max(minWidth_, std::ceil(w)), std::ceil(h)};
        else
            size = {std::ceil(h), std::ceil(h)};
    }
    intrinsicSize_ = size;
    setFrameSize(size);
    invalidateIntrinsicContentSize();
}

void KLUnreadView::drawRect(ns::Rect dirtyRect)
{
    KLAccessibleView::drawRect(dirtyRect);
    const ns::Rect b = bounds();
    const double w = b.size.width;
    const double h = b.size.height;
    ns::Rect badge = b;
    if (needDrawBorder())
        badge = ns::Rect(borderWidth_, borderWidth_, w - 2 * borderWidth_, h - 2 * borderWidth_);

    ns::Ref<ns::BezierPath> badgePath;
    if (style_ == kStyleCount || style_ == kStyleExclamation) {
        if (style_ == kStyleCount && unreadCount_ == 0)
            return;
        badgePath = ns::BezierPath::withRoundedRect(badge, badgeCornerRadius_, badgeCornerRadius_);
        NSColorFromHex(kBadgeColorHex)->setFill();
        badgePath->fill();
        auto text = unreadViewText(label());
        ns::Size size = text->size();
        text->drawAtPoint({std::ceil((w - std::ceil(size.width)) / 2), std::ceil((h - std::ceil(size.height)) / 2)});
    } else {
        badgePath = ns::BezierPath::withRoundedRect(badge, w / 2, h / 2);
        NSColorFromHex(kBadgeColorHex)->setFill();
        badgePath->fill();
    }

    if (!needDrawBorder())
        return;
    const double ringRadius = badgeCornerRadius_ + kUnreadViewRingExtraRadius;
    auto ring = ns::BezierPath::withRoundedRect(b, ringRadius, ringRadius);
    ring->appendPath(*badgePath->reversed());
    borderColor_->setFill();
    ring->fill();
}

std::string KLUnreadView::dumpSummary() const
{
    return "style=" + std::to_string(style_) + (label().empty() ? "" : " \"" + label() + "\"");
}
