/*
 * Lays out and draws an image with its optional frame, and steps an animated image through its
 * frames. Sizing and drawing meet in imageRectForBounds, which scales the image to the available
 * room and then places it by the alignment. setImage refreshes the frame index, the frame count
 * and the timer together; after that the timer's callback advances the frame and schedules the
 * next tick. The index kept here is written back to the image as the animation moves on.
 */
#include "ns/ImageCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Timer.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

ImageCell::ImageCell() : ActionCell(Ref<Image>()) {}

ImageCell::ImageCell(Ref<Image> image) : ActionCell(std::move(image))
{
    // The parameter has the accessor's name and has already been moved from, so the image must be
    // read back through this->image().
    if (this->image())
        frameCount_ = this->image()->frameCount();
}

ImageCell::~ImageCell()
{
    // The timer's callback holds the cell weakly, so a timer left running would find no cell;
    // invalidating it here ends the schedule with its owner.
    if (animationTimer_)
        animationTimer_->invalidate();
}

void ImageCell::setImage(Ref<Image> image)
{
    ActionCell::setImage(std::move(image));
    // The index is taken before the count, because setAnimationFrameCount resets an index outside
    // the new count to 0. The timer comes last, since it reads both.
    currentFrame_ = this->image() ? this->image()->currentFrame() : 0;
    setAnimationFrameCount(this->image() ? this->image()->frameCount() : 1);
    scheduleAnimationTick();
}

void ImageCell::setImageScaling(ImageScaling scaling)
{
    scaling_ = scaling;
    updateControlView();
}

void ImageCell::setImageAlignment(ImageAlignment alignment)
{
    alignment_ = alignment;
    updateControlView();
}

void ImageCell::setImageFrameStyle(ImageFrameStyle style)
{
    frameStyle_ = style;
    updateControlView();
}

Value ImageCell::objectValue() const
{
    return image() ? Value(image()) : Value();
}

void ImageCell::setObjectValue(Value value)
{
    // Going through setImage keeps the frame count and the timer in step with the new value.
    setImage(value.objectAs<Image>());
}

double ImageCell::borderInset() const
{
    switch (frameStyle_) {
    case ImageFrameStyle::None:
        return 0;
    case ImageFrameStyle::Photo:
        return 4;
    case ImageFrameStyle::GrayBezel:
    case ImageFrameStyle::Groove:
    case ImageFrameStyle::Button:
        break;
    }
    return 2;
}

Size ImageCell::cellSize() const
{
    const Size size = image() ? image()->size() : Size{};
    const double inset = borderInset();
    // The inset counts once on each side: a 100 by 50 image in a photo frame gives 108 by 58.
    return {size.width + 2 * inset, size.height + 2 * inset};
}

Rect ImageCell::imageRectForBounds(Rect bounds) const
{
    if (!image())
        return Rect(bounds.origin, Size{});
    const Rect room = drawingRectForBounds(bounds);
    const Size size = scaledImageSize(image()->size(), room.size, scaling_);
    // In a flipped view y grows downward, so the top edge has the smaller y. With a room from y 0
    // to 100 and an image 20 high, top is 0 when flipped and 80 when not. A cell without a control
    // view is laid out as flipped.
    const bool flipped = controlView() ? controlView()->isFlipped() : true;
    // Both axes start centred, so the cases below set just the axis they move; Left, for instance,
    // keeps the centred y.
    double x = midX(room) - size.width / 2;
    double y = midY(room) - size.height / 2;
    const double top = flipped ? room.origin.y : maxY(room) - size.height;
    const double bottom = flipped ? maxY(room) - size.height : room.origin.y;
    switch (alignment_) {
    case ImageAlignment::Center:
        break;
    case ImageAlignment::Top:
        y = top;
        break;
    case ImageAlignment::TopLeft:
        x = room.origin.x;
        y = top;
        break;
    case ImageAlignment::TopRight:
        x = maxX(room) - size.width;
        y = top;
        break;
    case ImageAlignment::Left:
        x = room.origin.x;
        break;
    case ImageAlignment::Bottom:
        y = bottom;
        break;
    case ImageAlignment::BottomLeft:
        x = room.origin.x;
        y = bottom;
        break;
    case ImageAlignment::BottomRight:
        x = maxX(room) - size.width;
        y = bottom;
        break;
    case ImageAlignment::Right:
        x = maxX(room) - size.width;
        break;
    }
    return Rect(x, y, size.width, size.height);
}

void ImageCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    if (frameStyle_ != ImageFrameStyle::None) {
        // A stroke straddles its path, so the half-unit inset keeps a line of width 1 inside the
        // frame: for an edge at 0 the path runs at 0.5 and the line covers 0 to 1.
        auto outline = BezierPath::withRect(insetRect(frame, 0.5, 0.5));
        if (frameStyle_ == ImageFrameStyle::Photo || frameStyle_ == ImageFrameStyle::Button) {
            context->setFillColor(frameStyle_ == ImageFrameStyle::Photo ? Color::white() : Color::controlColor());
            context->fillPath(*outline);
        }
        outline->setLineWidth(1);
        context->setStrokeColor(frameStyle_ == ImageFrameStyle::Photo ? Color::black() : Color::gray());
        context->strokePath(*outline);
    }
    // The image comes after the outline and its fill, which would otherwise cover it.
    drawInteriorWithFrame(frame, view);
}

void ImageCell::drawInteriorWithFrame(Rect frame, View*)
{
    if (!GraphicsContext::current() || !image())
        return;
    image()->drawInRect(imageRectForBounds(frame), Rect(), CompositingOperation::SourceOver, isEnabled() ? 1.0 : 0.5,
                        true, std::nullopt);
}

} // namespace ns

namespace ns {

void ImageCell::setAnimationFrameCount(int count)
{
    // Counts below 1 are stored as 1. An index left outside the range starts over: on frame 4, a
    // new count of 3 goes back to frame 0. The timer is not touched here.
    frameCount_ = count < 1 ? 1 : count;
    if (currentFrame_ >= frameCount_)
        currentFrame_ = 0;
}

void ImageCell::animationTimerCallback()
{
    View* view = controlView();
    Window* window = view ? view->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    if (frameCount_ <= 1)
        return;
    // The switch belongs to ImageView; a cell in another kind of view advances without asking.
    if (auto* imageView = dynamic_cast<ImageView*>(view); imageView && !imageView->animates())
        return;
    // Wraps after the last frame: with 3 frames, frame 2 is followed by (2 + 1) % 3 = 0.
    currentFrame_ = (currentFrame_ + 1) % frameCount_;
    if (image())
        image()->setCurrentFrame(currentFrame_);
    view->setNeedsDisplay(true);
}

bool ImageCell::isAnimating() const
{
    return animationTimer_ && animationTimer_->isValid();
}

void ImageCell::scheduleAnimationTick()
{
    // Dropping the old timer first leaves the cell with one pending tick at most, and clearing the
    // pointer makes isAnimating false if the next check returns early.
    if (animationTimer_) {
        animationTimer_->invalidate();
        animationTimer_ = nullptr;
    }
    if (frameCount_ <= 1 || !image())
        return;
    // A frame without a delay of its own shows as long as a GIF's shortest
    // sensible one.
    double delay = image()->frameDuration(currentFrame_);
    // The negated test also catches a NaN delay, which delay <= 0 would let through.
    if (!(delay > 0))
        delay = 0.1;
    // The cell owns the timer, so a strong reference in the callback would form a cycle and keep
    // both alive.
    Weak<ImageCell> weak = weakRef(this);
    animationTimer_ = Timer::scheduledTimer(delay, false, this, [weak](Timer&) {
        auto cell = weak.lock();
        if (!cell)
            return;
        // The frame advances first, so the next delay is that of the frame now shown. Scheduling
        // goes on even when the callback returned early, for example in a hidden window, which
        // lets the animation resume once the window is visible.
        cell->animationTimerCallback();
        cell->scheduleAnimationTick();
    });
}

} // namespace ns
