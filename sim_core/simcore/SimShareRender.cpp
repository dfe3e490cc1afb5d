// The simulated share renderer's drawing view: a believable picture of the
// shared screen, so that a window picture shows what a viewer would see.
#include "simcore/SimShareRender.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

#include <algorithm>

namespace simcore {

namespace {

// The one mode value that pictureRect() treats apart; any other mode number takes the factor and
// scrolling path, so a new mode needs no entry here to be drawn.
constexpr int32_t kModeFit = 2;

} // namespace

SimShareDrawingView::SimShareDrawingView(ns::Rect frame)
    : ns::View(frame)
{
    // Locks are counted rather than flagged, so nested pairs work: two lockVideo and one
    // unlockVideo leave the depth at 1. drawRect() does not look at the depth; it is only kept and
    // read back through lockDepth().
    registerAction("lockVideo", [this](const ns::Value&) { ++lockDepth_; });
    registerAction("unlockVideo", [this](const ns::Value&) {
        // An unlock without a lock is ignored, which keeps the depth from going below zero and
        // swallowing the next lock.
        if (lockDepth_ > 0)
            --lockDepth_;
    });
}

// The core hands the same picture again at every change of the share's
// placement or scale; only a change redraws.
void SimShareDrawingView::setShare(std::string sharer, uint32_t width, uint32_t height)
{
    if (sharer == sharer_ && width == width_ && height == height_)
        return;
    sharer_ = std::move(sharer);
    width_ = width;
    height_ = height;
    setNeedsDisplay(true);
}

void SimShareDrawingView::setMode(int32_t mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    setNeedsDisplay(true);
}

void SimShareDrawingView::setVisibleRect(ns::Rect rect)
{
    if (rect == visible_)
        return;
    visible_ = rect;
    setNeedsDisplay(true);
}

void SimShareDrawingView::setFactor(double factor)
{
    // Zero, negative and NaN factors are stored as 1.0. The comparison below uses the stored
    // value, so sending 0 twice redraws at most once, and pictureRect() can count on a positive
    // factor.
    const double kept = factor > 0 ? factor : 1.0;
    if (kept == factor_)
        return;
    factor_ = kept;
    setNeedsDisplay(true);
}

// Works in the view's own coordinates, which are flipped, so y grows downwards. Everything
// drawRect() paints over the black background is placed relative to this rect.
ns::Rect SimShareDrawingView::pictureRect() const
{
    const ns::Rect b = bounds();
    if (width_ == 0 || height_ == 0 || b.size.width <= 0 || b.size.height <= 0)
        return {};
    if (mode_ == kModeFit) {
        // The smaller ratio wins so that the whole share fits. A 1920x1080 share in an 800x600
        // view gives min(0.417, 0.556), so it is drawn 800x450 with 75 points of black above and
        // below.
        const double scale = std::min(b.size.width / width_, b.size.height / height_);
        const double w = width_ * scale;
        const double h = height_ * scale;
        return ns::Rect((b.size.width - w) / 2, (b.size.height - h) / 2, w, h);
    }
    const double w = width_ * factor_;
    const double h = height_ * factor_;
    // A share smaller than the view sits in its middle; a larger one is
    // scrolled to the part the module shows.
    const double x = w < b.size.width ? (b.size.width - w) / 2 : -visible_.origin.x;
    const double y = h < b.size.height ? (b.size.height - h) / 2 : -visible_.origin.y;
    return ns::Rect(x, y, w, h);
}

std::string SimShareDrawingView::dumpSummary() const
{
    if (width_ == 0 || height_ == 0)
        return {};
    return "share=" + sharer_ + " " + std::to_string(width_) + "x" + std::to_string(height_) + " mode=" +
           std::to_string(mode_);
}

void SimShareDrawingView::drawRect(ns::Rect)
{
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // Black goes over the whole bounds first, whatever part was asked for, so the margins around a
    // fitted or small share are painted and an old picture disappears when the size becomes zero.
    context->setFillColor(ns::Color::black());
    context->fillRect(bounds());
    const ns::Rect picture = pictureRect();
    if (picture.size.width <= 0)
        return;
    // The sharer's desktop: a blue background, a menu bar and one window.
    context->setFillColor(ns::Color::srgb(0.18, 0.36, 0.62, 1));
    context->fillRect(picture);
    // The bar is 3% of the picture's height but at least 2 points, so it still shows in a
    // thumbnail. The window's title band below is one and a half times as high.
    const double bar = std::max(2.0, picture.size.height * 0.03);
    context->setFillColor(ns::Color::srgb(0.93, 0.93, 0.95, 1));
    context->fillRect(ns::Rect(picture.origin.x, picture.origin.y, picture.size.width, bar));
    const ns::Rect window(picture.origin.x + picture.size.width * 0.15, picture.origin.y + picture.size.height * 0.18,
                          picture.size.width * 0.7, picture.size.height * 0.62);
    context->setFillColor(ns::Color::white());
    context->fillRect(window);
    context->setFillColor(ns::Color::srgb(0.85, 0.86, 0.88, 1));
    context->fillRect(ns::Rect(window.origin.x, window.origin.y, window.size.width, bar * 1.5));
    // The text follows the window's size within 6 to 28 points: a picture 450 high has a window
    // 279 high and a title of about 19.5 points.
    const double fontSize = std::clamp(window.size.height * 0.07, 6.0, 28.0);
    const auto title = ns::AttributedString::create(
        sharer_ + "'s screen", {{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(fontSize))},
                                {ns::ForegroundColorAttributeName, ns::Value(ns::Color::srgb(0.2, 0.2, 0.25, 1))}});
    const ns::Size size = title->size();
    title->drawAtPoint(ns::Point(window.origin.x + (window.size.width - size.width) / 2,
                                 window.origin.y + window.size.height * 0.4));
    const auto detail = ns::AttributedString::create(
        std::to_string(width_) + " × " + std::to_string(height_),
        {{ns::FontAttributeName, ns::Value(ns::Font::systemFont(fontSize * 0.6))},
         {ns::ForegroundColorAttributeName, ns::Value(ns::Color::srgb(0.4, 0.4, 0.45, 1))}});
    const ns::Size detailSize = detail->size();
    detail->drawAtPoint(ns::Point(window.origin.x + (window.size.width - detailSize.width) / 2,
                                  window.origin.y + window.size.height * 0.4 + size.height * 1.4));
}

} // namespace simcore
