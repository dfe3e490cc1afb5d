#include "KCommonUI/KLBOLeftIconButton.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"

#include <cmath>

namespace {

constexpr double kLeftIconSide = 12;
constexpr double kLeftIconGap = 4;

// The first colour set of the state, else the normal one.
ns::Ref<ns::Color> leftIconStateColor(const KLBOLeftIconButton& button, const ns::Ref<ns::Color>& normal,
                                      const ns::Ref<ns::Color>& hover, const ns::Ref<ns::Color>& press,
                                      const ns::Ref<ns::Color>& disabled)
{
    if (!button.isEnabled())
        return disabled ? disabled : normal;
    if (button.cell() && button.cell()->isHighlighted())
        return press ? press : normal;
    if (button.hovered())
        return hover ? hover : normal;
    return normal;
}

} // namespace

void KLBOLeftIconButton::setIconType(int type)
{
    iconType_ = type;
    setNeedsDisplay(true);
}

void KLBOLeftIconButton::setStateBorderColors(ns::Ref<ns::Color> normal, ns::Ref<ns::Color> hover,
                                              ns::Ref<ns::Color> press, ns::Ref<ns::Color> disabled)
{
    borderNormal_ = std::move(normal);
    borderHover_ = std::move(hover);
    borderPress_ = std::move(press);
    borderDisabled_ = std::move(disabled);
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLBOLeftIconButton::displayIconColor() const
{
    return leftIconStateColor(*this, iconColor_, hoverIconColor_, pressIconColor_, disableIconColor_);
}

ns::Ref<ns::Color> KLBOLeftIconButton::displayBorderColor() const
{
    return leftIconStateColor(*this, borderNormal_, borderHover_, borderPress_, borderDisabled_);
}

ns::Rect KLBOLeftIconButton::iconRect() const
{
    if (iconType_ != kIconTypeArrowRight && iconType_ != kIconTypeArrowLeft)
        return {};
    const ns::Rect b = bounds();
    const double titleWidth = title().empty() ? 0 : std::ceil(displayTitle()->size().width);
    const double gap = titleWidth > 0 ? kLeftIconGap : 0;
    const double x = std::floor((b.size.width - kLeftIconSide - gap - titleWidth) / 2);
    return ns::Rect(x, std::floor((b.size.height - kLeftIconSide) / 2), kLeftIconSide, kLeftIconSide);
}

void KLBOLeftIconButton::drawRect(ns::Rect)
{
    drawBackground();
    if (auto border = displayBorderColor()) {
        border->setStroke();
        auto path = getBezierPath();
        path->setLineWidth(1);
        path->stroke();
    }
    const ns::Rect icon = iconRect();
    if (icon.size.width > 0) {
        if (auto color = displayIconColor())
            color->setStroke();
        auto arrow = ns::BezierPath::create();
        const double left = icon.origin.x + 3;
        const double right = icon.origin.x + icon.size.width - 3;
        const double top = icon.origin.y;
        const double bottom = icon.origin.y + icon.size.height;
        const double middle = icon.origin.y + icon.size.height / 2;
        const bool pointsRight = iconType_ == kIconTypeArrowRight;
        arrow->moveTo(ns::Point(pointsRight ? left : right, top));
        arrow->lineTo(ns::Point(pointsRight ? right : left, middle));
        arrow->lineTo(ns::Point(pointsRight ? left : right, bottom));
        arrow->setLineWidth(2);
        arrow->stroke();
    }
    if (title().empty())
        return;
    const double titleWidth = std::ceil(displayTitle()->size().width);
    const double x = icon.size.width > 0 ? icon.origin.x + icon.size.width + kLeftIconGap
                                         : (bounds().size.width - titleWidth) / 2;
    displayTitle()->drawInRect(ns::Rect(x, (bounds().size.height - 17) / 2, titleWidth, 17));
}
