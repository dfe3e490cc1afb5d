/*
 * Keeps the tool tip in step with the button's text and width, and adds an own resting background
 * and selected title colour to KLButton. autoToolTip decides the tip, and refreshToolTip applies
 * it after a new custom tip, a resize or a draw.
 */
#include "participants/KLAutoTipButton.h"

#include "ns/Image.h"

#include <cmath>

void KLAutoTipButton::setCustomToolTip(const std::string& tip)
{
    customToolTip_ = tip;
    refreshToolTip();
}

int KLAutoTipButton::getFitWidth() const
{
    double width = leftTitleMargin() + rightTitleMargin() + getTitleStringWidth();
    if (auto shown = image())
        width += shown->size().width;
    // Rounded up so a fraction still counts as cut: a need of 96.2 gives 97, so a 96-wide button
    // shows its title as the tip and a 97-wide one does not.
    return int(std::ceil(width));
}

std::string KLAutoTipButton::autoToolTip() const
{
    if (!customToolTip_.empty())
        return customToolTip_;
    if (getFitWidth() > frame().size.width)
        return title();
    return std::string();
}

void KLAutoTipButton::refreshToolTip()
{
    setToolTip(autoToolTip());
}

void KLAutoTipButton::setFrame(ns::Rect frame)
{
    KLButton::setFrame(frame);
    refreshToolTip();
}

void KLAutoTipButton::drawRect(ns::Rect dirtyRect)
{
    // Catches changes of title or image that came without a resize.
    refreshToolTip();
    KLButton::drawRect(dirtyRect);
}

void KLAutoTipButton::setSelectTitleColor(ns::Ref<ns::Color> color)
{
    selectTitleColor_ = std::move(color);
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLAutoTipButton::getDisplayTitleColor() const
{
    // Pressed or disabled buttons keep the base class's colours even while selected.
    if (isEnabled() && isSelected() && !isHighlighted() && selectTitleColor_)
        return selectTitleColor_;
    return KLButton::getDisplayTitleColor();
}

void KLAutoTipButton::drawBackground()
{
    const bool atRest = isEnabled() && !isHighlighted() && !hovered() && !isSelected();
    if (!atRest || !backgroundDrawer_) {
        KLButton::drawBackground();
        return;
    }
    backgroundDrawer_(bounds().size);
}
