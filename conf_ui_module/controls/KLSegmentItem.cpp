/*
 * Paints one segment of a segmented control in two layers: the background and border first, then
 * the content that imagePosition selects. The outline depends on the item's index in the
 * KLSegmentView above it, so the item has to be a direct subview of one to get a background. End
 * segments round their outer corners and middle ones are square. Neighbours share an edge that
 * only the left one strokes.
 */
#include "controls/KLSegmentItem.h"

#include "controls/KLSegmentView.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

namespace conf_segment_item_detail {
constexpr double kRadius = 4;
constexpr double kContentX = 12;
constexpr double kImageGap = 10;
constexpr double kTitleLineHeight = 17;

// Shapes of a segment of width w and height h; the y axis is the item's.
ns::Ref<ns::BezierPath> firstSegmentPath(double w, double h)
{
    auto path = ns::BezierPath::create();
    path->moveTo({w, 0});
    path->lineTo({kRadius, 0});
    // Runs clockwise around the centre (4, 4), from (4, 0) at 270 degrees to (0, 4) at 180, which
    // rounds the corner between the two straight edges.
    path->appendArc({kRadius, kRadius}, kRadius, 270, 180, true);
    path->lineTo({0, h - kRadius});
    path->appendArc({kRadius, h - kRadius}, kRadius, 180, 90, true);
    path->lineTo({w, h});
    // Closing adds the right edge, which the next segment leaves out of its own path.
    path->closePath();
    return path;
}

// Open on the left, so that its stroke leaves the shared edge to the
// segment before it.
ns::Ref<ns::BezierPath> lastSegmentPath(double w, double h)
{
    auto path = ns::BezierPath::create();
    path->moveTo({0, 0});
    path->lineTo({w - kRadius, 0});
    path->appendArc({w - kRadius, kRadius}, kRadius, 270, 360);
    path->lineTo({w, h - kRadius});
    path->appendArc({w - kRadius, h - kRadius}, kRadius, 0, 90);
    path->lineTo({0, h});
    return path;
}

ns::Ref<ns::BezierPath> middleSegmentPath(double w, double h)
{
    // Also left open, so stroking skips the left edge. Filling still covers the whole rectangle,
    // because a fill closes open paths implicitly.
    auto path = ns::BezierPath::create();
    path->moveTo({0, 0});
    path->lineTo({w, 0});
    path->lineTo({w, h});
    path->lineTo({0, h});
    return path;
}
} // namespace conf_segment_item_detail

KLSegmentItem::KLSegmentItem(ns::Rect frame) : KLButton(frame)
{
}

void KLSegmentItem::drawRect(ns::Rect /*dirtyRect*/)
{
    drawBackground();
    switch (imagePosition()) {
    case ns::CellImagePosition::NoImage:
        drawRectWithTitleOnly();
        break;
    case ns::CellImagePosition::ImageOnly:
        drawRectWithImageOnly();
        break;
    case ns::CellImagePosition::ImageRight:
        drawRectWithImageRight();
        break;
    default:
        // Other positions show the background alone.
        break;
    }
}

void KLSegmentItem::drawBackground()
{
    namespace d = conf_segment_item_detail;
    auto* segments = dynamic_cast<KLSegmentView*>(superview());
    if (!segments)
        return;
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const long count = segments->getSegmentCount();
    const long index = segments->indexForItem(this);

    ns::Ref<ns::BezierPath> path;
    // Tested before the index, because a lone segment is first and last at once and needs all four
    // corners rounded.
    if (count == 1) {
        path = ns::BezierPath::withRoundedRect(bounds(), d::kRadius, d::kRadius);
        path->setLineWidth(1);
    } else if (index == 0) {
        path = d::firstSegmentPath(w, h);
    } else if (index == count - 1) {
        path = d::lastSegmentPath(w, h);
    } else {
        path = d::middleSegmentPath(w, h);
    }
    // The fill comes before the stroke, as it would otherwise cover the inner half of the border.
    // Either colour may be null, and that step is then left out.
    if (auto fill = getDisplayBgColor()) {
        fill->setFill();
        path->fill();
    }
    if (auto border = borderColor()) {
        border->setStroke();
        path->stroke();
    }
}

void KLSegmentItem::drawRectWithImageRight()
{
    namespace d = conf_segment_item_detail;
    const double h = bounds().size.height;
    // Without a title the image starts at 12. A title 40 wide moves it to 12 + 40 + 10 = 62.
    double imageX = d::kContentX;
    if (!title().empty()) {
        auto text = displayTitle();
        const double width = text->size().width;
        text->drawInRect(ns::Rect(d::kContentX, (h - d::kTitleLineHeight) / 2, width, d::kTitleLineHeight));
        imageX = d::kContentX + width + d::kImageGap;
    }
    auto shown = getDisplayImage();
    if (!shown)
        return;
    // The image keeps its own size and is centred vertically: 16 high in a segment of 26 starts at
    // 5.
    const ns::Size size = shown->size();
    shown->drawInRect(ns::Rect(imageX, (h - size.height) / 2, size.width, size.height), ns::Rect(),
                      ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
}
