#include "main_window/KXHUDWindowView.h"

#include "main_window/KXHUDWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>

KXHUDWindowView::KXHUDWindowView(ns::Rect frame) : KLTrackingBaseView(frame)
{
    setHoverHandler([this](bool) {
        updateCloseButton();
        setNeedsDisplay(true);
    });
}

void KXHUDWindowView::awakeFromNib()
{
    backgroundImageLeft_ = KXBundleHelper::resBundleImageForResource("noti_bk_full_top", "png");
    backgroundImageMiddle_ = KXBundleHelper::resBundleImageForResource("noti_bk_full_middle", "png");
    backgroundImageRight_ = KXBundleHelper::resBundleImageForResource("noti_bk_full_bottom", "png");
    fadeValue_ = kInitialFadeValue;
    updateCloseButton();
}

void KXHUDWindowView::setCloseButton(ns::Button* button)
{
    closeButton_ = button;
    updateCloseButton();
}

void KXHUDWindowView::updateCloseButton()
{
    if (closeButton_)
        closeButton_->setHidden(!hovered());
}

double KXHUDWindowView::drawingOpacity() const
{
    return hovered() ? kHoveredOpacity : static_cast<double>(fadeValue_);
}

void KXHUDWindowView::drawRect(ns::Rect)
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(ns::Color::clear());
    context->fillRect(bounds());
    context->saveGraphicsState();
    const ns::Rect inner = ns::insetRect(bounds(), kBackgroundInset, kBackgroundInset);
    const double opacity = drawingOpacity();
    // The three pieces stacked vertically: top, stretched middle, bottom.
    const ns::Image* top = backgroundImageLeft_.get();
    const ns::Image* middle = backgroundImageMiddle_.get();
    const ns::Image* bottom = backgroundImageRight_.get();
    const double topHeight = top ? top->size().height : 0;
    const double bottomHeight = bottom ? bottom->size().height : 0;
    const ns::Rect topRect(inner.origin.x, ns::maxY(inner) - topHeight, inner.size.width, topHeight);
    const ns::Rect bottomRect(inner.origin.x, inner.origin.y, inner.size.width, bottomHeight);
    const ns::Rect middleRect(inner.origin.x, inner.origin.y + bottomHeight, inner.size.width,
                              std::max(0.0, inner.size.height - topHeight - bottomHeight));
    const auto draw = [&](const ns::Image* image, const ns::Rect& rect) {
        if (image)
            image->drawInRect(rect, {}, ns::CompositingOperation::SourceOver, opacity);
    };
    draw(top, topRect);
    draw(middle, middleRect);
    draw(bottom, bottomRect);
    context->restoreGraphicsState();
}

void KXHUDWindowView::mouseUp(ns::Event& event)
{
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (ns::pointInRect(point, bounds()))
        clickView();
}

void KXHUDWindowView::clickView()
{
    if (windowController_)
        windowController_->clickView();
}

void KXHUDWindowView::fadeOutView(float value)
{
    fadeValue_ = value;
    setNeedsDisplay(true);
}

void KXHUDWindowView::cleanup()
{
    KLTrackingBaseView::cleanup();
    backgroundImage_.reset();
    backgroundImageLeft_.reset();
    backgroundImageMiddle_.reset();
    backgroundImageRight_.reset();
    fadeValue_ = 0;
}
