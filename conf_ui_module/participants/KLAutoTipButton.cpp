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
    refreshToolTip();
    KLButton::drawRect(dirtyRect);
}
