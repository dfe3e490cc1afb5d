/*
 * Presents an image as a control by passing image, scaling, alignment and frame style on to its
 * cell, which stores them. The image goes through whatever cell is set, while the other three need
 * an ImageCell: without one, their setters change nothing in the cell and their getters give
 * defaults. When editable, the view hands key events to interpretKeyEvents, and a delete command
 * reaching doCommandBySelector clears the image.
 */
#include "ns/ImageView.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/WindowTreeDump.h"

namespace ns {

ImageView::ImageView(Rect frame) : Control(frame)
{
    setCell(make<ImageCell>());
}

Ref<ImageView> ImageView::imageViewWithImage(Ref<Image> image)
{
    auto view = make<ImageView>();
    view->setImage(std::move(image));
    // The view starts with an empty frame. The size is read after setImage because cellSize
    // depends on the image.
    view->setFrameSize(view->imageCell()->cellSize());
    return view;
}

ImageCell* ImageView::imageCell() const
{
    // Null both when there is no cell and when the cell is of another class, so callers test the
    // result.
    return dynamic_cast<ImageCell*>(cell());
}

Ref<Image> ImageView::image() const
{
    return cell() ? cell()->image() : nullptr;
}

void ImageView::setImage(Ref<Image> image)
{
    if (cell())
        cell()->setImage(std::move(image));
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

ImageScaling ImageView::imageScaling() const
{
    // The fallback equals the initial value of a new ImageCell.
    return imageCell() ? imageCell()->imageScaling() : ImageScaling::ProportionallyDown;
}

void ImageView::setImageScaling(ImageScaling scaling)
{
    if (ImageCell* c = imageCell())
        c->setImageScaling(scaling);
}

ImageAlignment ImageView::imageAlignment() const
{
    return imageCell() ? imageCell()->imageAlignment() : ImageAlignment::Center;
}

void ImageView::setImageAlignment(ImageAlignment alignment)
{
    if (ImageCell* c = imageCell())
        c->setImageAlignment(alignment);
}

ImageFrameStyle ImageView::imageFrameStyle() const
{
    return imageCell() ? imageCell()->imageFrameStyle() : ImageFrameStyle::None;
}

void ImageView::setImageFrameStyle(ImageFrameStyle style)
{
    if (ImageCell* c = imageCell())
        c->setImageFrameStyle(style);
    // The style changes the cell's insets, so the natural size changes too: from None to Photo
    // adds 8 to width and height. Scaling and alignment do not enter cellSize and need no such
    // call.
    invalidateIntrinsicContentSize();
}

void ImageView::setContentTintColor(Ref<Color> color)
{
    tintColor_ = std::move(color);
    setNeedsDisplay(true);
}

Size ImageView::intrinsicContentSize() const
{
    // Without an image the cell would still report its insets as a size, so the base class answers
    // instead.
    if (!image() || !cell())
        return View::intrinsicContentSize();
    return cell()->cellSize();
}

bool ImageView::acceptsFirstResponder() const
{
    return editable_ && isEnabled();
}

void ImageView::mouseDown(Event& event)
{
    // Only an editable image view is a target of clicks.
    if (!editable_)
        Responder::mouseDown(event);
}

void ImageView::mouseUp(Event& event)
{
    if (!editable_)
        Responder::mouseUp(event);
}

void ImageView::keyDown(Event& event)
{
    if (!editable_) {
        Control::keyDown(event);
        return;
    }
    interpretKeyEvents(event);
}

void ImageView::doCommandBySelector(const std::string& selector)
{
    if (editable_ && isEnabled() && (selector == "deleteBackward:" || selector == "deleteForward:")) {
        // The action is sent just when an image was really removed; on an empty view the command
        // is consumed without effect.
        if (image()) {
            setImage(nullptr);
            sendAction();
        }
        return;
    }
    Control::doCommandBySelector(selector);
}

std::string ImageView::dumpSummary() const
{
    Ref<Image> shown = image();
    std::string summary = "image=";
    if (!shown)
        summary += "none";
    else if (!shown->name().empty())
        summary += dumpQuoted(shown->name());
    else
        summary += dumpSize(shown->size());
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
