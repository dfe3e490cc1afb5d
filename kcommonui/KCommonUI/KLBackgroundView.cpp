#include "KCommonUI/KLBackgroundView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KLBackgroundView::setBackgroundColor(ns::Ref<ns::Color> color)
{
    background_ = std::move(color);
    setNeedsDisplay(true);
}

void KLBackgroundView::drawRect(ns::Rect)
{
    if (!background_)
        return;
    background_->setFill();
    ns::rectFill(bounds());
}
