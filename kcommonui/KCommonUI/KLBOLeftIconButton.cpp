/*
 * Draws a button's background, border, icon and title in that order. iconRect() decides where the
 * icon goes, and drawRect places the title from that same rectangle, so the two methods must agree
 * on sizes and gaps. The side arrows are centred together with the title as one group, while the
 * drop arrow is pinned to an edge and has its own drawing method. Icon and border colours are
 * picked afresh from the button's state at each draw.
 */
#include "KCommonUI/KLBOLeftIconButton.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Cell.h"
#include "ns/Color.h"

#include <cmath>

namespace {

// Shared by iconRect and drawRect: a gap changed in only one of them would put the icon and title
// group off centre.
constexpr double kLeftIconSide = 12;
constexpr double kLeftIconGap = 4;

// The first colour set of the state, else the normal one.
ns::Ref<ns::Color> leftIconStateColor(const KLBOLeftIconButton& button, const ns::Ref<ns::Color>& normal,
                                      const ns::Ref<ns::Color>& hover, const ns::Ref<ns::Color>& press,
                                      const ns::Ref<ns::Color>& disabled)
{
    // The order of the tests is the priority: a disabled button under the pointer shows its
    // disabled colour, and a pressed one its press colour although it is also hovered. The result
    // is null when neither the state's colour nor the normal one is set.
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

double KLBOLeftIconButton::iconWidth() const
{
    if (iconType_ == kIconTypeArrowRight || iconType_ == kIconTypeArrowLeft)
        return kLeftIconSide;
    return iconType_ == kIconTypeDropArrow ? kDropArrowWidth : 0;
}

ns::Rect KLBOLeftIconButton::iconRect() const
{
    const ns::Rect b = bounds();
    if (iconType_ == kIconTypeDropArrow) {
        if (isDropDown())
            return {};
        // The margin on the icon's outer side sets its place. In a button 100 wide with a right
        // margin of 10, a flipped arrow starts at 100 - 10 - 8 = 82; unflipped, it starts at the
        // left margin.
        const double x = flippedToRight_ ? b.size.width - iconRightMargin_ - kDropArrowWidth : iconLeftMargin_;
        // Rounded down to a whole point: a height of 24 gives 9, not 9.5.
        return ns::Rect(x, std::floor((b.size.height - kDropArrowHeight) / 2), kDropArrowWidth, kDropArrowHeight);
    }
    if (iconType_ != kIconTypeArrowRight && iconType_ != kIconTypeArrowLeft)
        return {};
    const double titleWidth = title().empty() ? 0 : std::ceil(displayTitle()->size().width);
    // Without a title there is no gap either, so a lone arrow sits in the exact middle.
    const double gap = titleWidth > 0 ? kLeftIconGap : 0;
    // Icon, gap and title are centred as one block. With a width of 100 and a title of 40, x is
    // (100 - 12 - 4 - 40) / 2 = 22, and drawRect then starts the title at 22 + 12 + 4 = 38.
    const double x = std::floor((b.size.width - kLeftIconSide - gap - titleWidth) / 2);
    return ns::Rect(x, std::floor((b.size.height - kLeftIconSide) / 2), kLeftIconSide, kLeftIconSide);
}

void KLBOLeftIconButton::drawRect(ns::Rect)
{
    drawBackground();
    // With no colour for the state, no border is drawn.
    if (auto border = displayBorderColor()) {
        border->setStroke();
        auto path = getBezierPath();
        path->setLineWidth(1);
        path->stroke();
    }
    const ns::Rect icon = iconRect();
    if (iconType_ == kIconTypeDropArrow) {
        drawDropArrowAndTitle(icon);
        return;
    }
    // An empty rectangle means no icon, and the title is then centred alone below.
    if (icon.size.width > 0) {
        if (auto color = displayIconColor())
            color->setStroke();
        auto arrow = ns::BezierPath::create();
        // Insetting 3 points on each side makes the arrow 6 wide and 12 high: an icon at x 22 runs
        // from 25 to 31.
        const double left = icon.origin.x + 3;
        const double right = icon.origin.x + icon.size.width - 3;
        const double top = icon.origin.y;
        const double bottom = icon.origin.y + icon.size.height;
        const double middle = icon.origin.y + icon.size.height / 2;
        const bool pointsRight = iconType_ == kIconTypeArrowRight;
        // An open line of two strokes meeting at the tip; swapping left and right mirrors it for
        // the left arrow.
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

void KLBOLeftIconButton::drawDropArrowAndTitle(ns::Rect icon)
{
    if (icon.size.width > 0) {
        if (auto color = displayIconColor())
            color->setFill();
        const bool flipped = isFlipped();
        // Down on the screen whichever way the view counts y.
        const bool pointsDown = downState_ == flipped;
        const double tipY = pointsDown ? icon.origin.y + icon.size.height : icon.origin.y;
        const double baseY = pointsDown ? icon.origin.y : icon.origin.y + icon.size.height;
        ns::BezierPath::withPolygon({{icon.origin.x, baseY},
                                     {icon.origin.x + icon.size.width, baseY},
                                     {icon.origin.x + icon.size.width / 2, tipY}})
            ->fill();
    }
    if (title().empty())
        return;
    // The title is centred in the room the icon and its margins leave.
    const ns::Rect b = bounds();
    double left = 0;
    double right = b.size.width;
    // With no icon drawn, the title is centred over the full width and the margins don't count.
    if (icon.size.width > 0) {
        if (flippedToRight_)
            right = icon.origin.x - iconLeftMargin_;
        else
            left = icon.origin.x + icon.size.width + iconRightMargin_;
    }
    const double titleWidth = std::ceil(displayTitle()->size().width);
    // Take a width of 100, a title of 40 and an icon at 82 after flipping, with a left margin of
    // 4: right becomes 78 and x is (78 - 40) / 2 = 19.
    const double x = left + (right - left - titleWidth) / 2;
    displayTitle()->drawInRect(ns::Rect(x, (b.size.height - 17) / 2, titleWidth, 17));
}
