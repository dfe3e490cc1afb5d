/*
 * Takes in video frames, keeps the newest accepted one with a bounded history, and works out where
 * its picture lies within the bounds. A repaint is requested when the shown state, frame geometry
 * or display settings change, not for every frame; drawing itself paints only a black background.
 */
#include "ns/VideoSurfaceView.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"

#include <algorithm>
#include <string>

namespace ns {

VideoSurfaceView::VideoSurfaceView(Rect frame)
    : View(frame)
{
    registerAction(kResetForRecycleUseAction, [this](const Value&) { resetForRecycleUse(); });
}

void VideoSurfaceView::resetForRecycleUse()
{
    // Content mode and mirroring survive the reset; only what came from frames is forgotten.
    clear();
    current_ = VideoFrame();
    received_ = 0;
    dropped_ = 0;
    history_.clear();
}

void VideoSurfaceView::renderFrame(const VideoFrame& frame)
{
    // Counted before the checks, so received_ includes the dropped frames.
    ++received_;
    bool quarterTurn = frame.rotation == 0 || frame.rotation == 90 || frame.rotation == 180 || frame.rotation == 270;
    if (frame.width <= 0 || frame.height <= 0 || !quarterTurn) {
        ++dropped_;
        return;
    }
    // Must be compared before current_ is overwritten. The first frame after clear() counts as
    // moved even if identical, since showing_ is false.
    bool moved = !showing_ || frame.sourceID != current_.sourceID || frame.width != current_.width ||
                 frame.height != current_.height || frame.rotation != current_.rotation ||
                 frame.mirrored != current_.mirrored;
    current_ = frame;
    showing_ = true;
    history_.push_back(frame);
    if (history_.size() > kHistoryLength)
        history_.pop_front();
    if (moved)
        setNeedsDisplay(true);
}

std::string VideoSurfaceView::dumpSummary() const
{
    return showing_ ? "video=" + std::to_string(current_.sourceID) : std::string();
}

void VideoSurfaceView::clear()
{
    if (!showing_)
        return;
    showing_ = false;
    setNeedsDisplay(true);
}

void VideoSurfaceView::setContentMode(VideoContentMode mode)
{
    if (contentMode_ == mode)
        return;
    contentMode_ = mode;
    setNeedsDisplay(true);
}

void VideoSurfaceView::setMirrored(bool mirrored)
{
    if (mirrored_ == mirrored)
        return;
    mirrored_ = mirrored;
    setNeedsDisplay(true);
}

Rect VideoSurfaceView::pictureRect() const
{
    if (!showing_)
        return {};
    const Rect b = bounds();
    if (isEmpty(b))
        return {};
    // A quarter turn swaps the sides: 640x480 at 90 becomes 480x640. In 240x240 bounds, fit scales
    // by 0.375 to 180x240 with x offset 30; fill scales by 0.5 to 240x320 with y offset -40,
    // overflowing the bounds. Neither division meets a zero, because renderFrame refuses such
    // sizes.
    bool sideways = current_.rotation == 90 || current_.rotation == 270;
    double w = sideways ? current_.height : current_.width;
    double h = sideways ? current_.width : current_.height;
    double fitScale = std::min(b.size.width / w, b.size.height / h);
    double fillScale = std::max(b.size.width / w, b.size.height / h);
    double scale = contentMode_ == VideoContentMode::AspectFit ? fitScale : fillScale;
    double pw = w * scale;
    double ph = h * scale;
    return Rect(b.origin.x + (b.size.width - pw) / 2, b.origin.y + (b.size.height - ph) / 2, pw, ph);
}

void VideoSurfaceView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(Color::black());
    context->fillRect(bounds());
}

} // namespace ns
