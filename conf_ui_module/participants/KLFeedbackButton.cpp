/*
 * Draws an image button whose border reflects selection and hover, and reports pointer movement to
 * a delegate. The setters store a value and request a redraw; drawRect then combines the border
 * type, selection, hover, fill colour and image. Subclasses change the geometry through
 * frameForBorder and frameForImage and add content in drawAfterImage. Title changes go out through
 * a hook, so another view can mirror them.
 */
#include "participants/KLFeedbackButton.h"

#include "ns/BezierPath.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Image.h"

KLFeedbackButton::KLFeedbackButton(ns::Rect frame) : KXTrackingButton(frame)
{
    setBordered(false);
    setImagePosition(ns::CellImagePosition::ImageOnly);
    setButtonType(ns::ButtonType::OnOff);
}

ns::Ref<KLFeedbackButton> KLFeedbackButton::feedbackButtonWithFrame(ns::Rect frame)
{
    return ns::make<KLFeedbackButton>(frame);
}

void KLFeedbackButton::setBorderType(unsigned type)
{
    borderType_ = type;
    setNeedsDisplay(true);
}

void KLFeedbackButton::setFillColor(ns::Ref<ns::Color> color)
{
    fillColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLFeedbackButton::setImageDrawingPadding(double padding)
{
    imageDrawingPadding_ = padding;
    setNeedsDisplay(true);
}

void KLFeedbackButton::setSelected(bool selected)
{
    selected_ = selected;
    setState(selected ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    setNeedsDisplay(true);
}

ns::Image* KLFeedbackButton::hoveredImage()
{
    ns::Image* base = image().get();
    if (!base)
        return nullptr;
    // The tinted copy is rebuilt when the button's image is no longer the one it was made from, so
    // a new image never shows the old tint.
    if (!hoveredImage_ || hoveredImageSource_ != base) {
        hoveredImage_ = base->tinted(ns::Color::rgb(0, 0, 0, 0.2));
        hoveredImageSource_ = base;
    }
    return hoveredImage_.get();
}

ns::Image* KLFeedbackButton::displayingImage()
{
    return isHighlighted() ? hoveredImage() : image().get();
}

ns::Rect KLFeedbackButton::frameForBorder() const
{
    // Half of a 1 point stroke falls outside its path, so the inset keeps the border within the
    // bounds.
    return ns::insetRect(bounds(), 1, 1);
}

ns::Rect KLFeedbackButton::frameForImage() const
{
    return ns::insetRect(bounds(), imageDrawingPadding_, imageDrawingPadding_);
}

// The hook runs after the base has stored the title and receives that stored value. It also runs
// when the new title equals the old one.
void KLFeedbackButton::setTitle(std::string title)
{
    ns::Button::setTitle(std::move(title));
    if (titleHook_)
        titleHook_(ns::Button::title());
}

void KLFeedbackButton::mouseEntered(ns::Event& event)
{
    // The delegate may drop the last reference to the button during its callback.
    auto protect = ns::protect(this);
    KXTrackingButton::mouseEntered(event);
    if (KLFeedbackButtonDelegate* d = delegate())
        d->feedbackButtonBeginHover(this);
}

void KLFeedbackButton::mouseExited(ns::Event& event)
{
    auto protect = ns::protect(this);
    KXTrackingButton::mouseExited(event);
    if (KLFeedbackButtonDelegate* d = delegate())
        d->feedbackButtonEndHover(this);
}

void KLFeedbackButton::drawRect(ns::Rect)
{
    // A disabled button gets no border, even when selected, but its image is still drawn. An
    // unknown border type leaves the path null, which also means no border.
    if (isEnabled()) {
        const ns::Rect border = frameForBorder();
        ns::Ref<ns::BezierPath> path;
        switch (borderType_) {
        case RoundedRectangle:
            path = ns::BezierPath::withRoundedRect(border, 3, 3);
            break;
        case Rectangle:
            path = ns::BezierPath::withRect(border);
            break;
        case Oval:
            path = ns::BezierPath::withOvalInRect(border);
            break;
        default:
            break;
        }
        // Selection wins over hover: with a fill colour the shape is filled, without one it is
        // outlined in light grey.
        if (path && selected_) {
            if (fillColor_) {
                fillColor_->setFill();
                path->fill();
            } else {
                ns::Color::lightGray()->setStroke();
                path->setLineWidth(1);
                path->stroke();
            }
        } else if (path && hovered()) {
            ns::Color::white(0.85)->setStroke();
            path->setLineWidth(1);
            path->stroke();
        }
    }
    if (ns::Image* shown = displayingImage())
        shown->drawInRect(frameForImage());
    drawAfterImage();
}

void KLFeedbackButton::cleanUp()
{
    // Going first, this keeps the delegate from hearing of anything the later steps set off.
    setDelegate(nullptr);
    hoveredImage_.reset();
    hoveredImageSource_ = nullptr;
    fillColor_.reset();
    titleHook_ = {};
    setTarget(nullptr);
    setAction({});
    setActionHandler({});
}
