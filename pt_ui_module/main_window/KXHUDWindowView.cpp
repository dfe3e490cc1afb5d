/*
 * Draws a notice's background and passes clicks on it to the window controller, which it holds as
 * a plain pointer. awakeFromNib loads the three image pieces and sets the starting fade,
 * fadeOutView changes the fade later, and drawRect paints with the opacity that drawingOpacity
 * picks. A hover change refreshes both the close button and the drawing.
 */
#include "main_window/KXHUDWindowView.h"

#include "main_window/KXHUDWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ThreePartImage.h"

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
    // Applied at once, so a new button does not wait for the next hover change to get its right
    // state.
    updateCloseButton();
}

void KXHUDWindowView::updateCloseButton()
{
    if (closeButton_)
        closeButton_->setHidden(!hovered());
}

double KXHUDWindowView::drawingOpacity() const
{
    // Hovering overrides the fade: a notice faded to 0.2 is drawn at 0.6 while the pointer is over
    // it.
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
    // One vertical three-part image: the top cap, the stretched middle and
    // the bottom cap.
    ns::drawThreePartImage(ns::insetRect(bounds(), kBackgroundInset, kBackgroundInset), backgroundImageLeft_.get(),
                           backgroundImageMiddle_.get(), backgroundImageRight_.get(), true,
                           ns::CompositingOperation::SourceOver, drawingOpacity(), isFlipped());
    context->restoreGraphicsState();
}

void KXHUDWindowView::mouseUp(ns::Event& event)
{
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // Releasing the button outside the view cancels the click.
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
    // At 0 the background is invisible unless hovered; awakeFromNib brings back both the images
    // and the fade.
    fadeValue_ = 0;
}
