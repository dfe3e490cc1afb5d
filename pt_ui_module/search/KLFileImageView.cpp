/*
 * Draws a thumbnail clipped to a rounded outline. drawRect insets the bounds to get the outline
 * and asks placementForImageSize which part of the image goes where, so the geometry stays a pure
 * calculation apart from the drawing.
 */
#include "search/KLFileImageView.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

// The destination starts as the whole outline and is narrowed only where the image is not cropped
// to fill it. In a 100 x 100 outline, a 400 x 200 image gives the source (100, 0, 200, 200),
// scaled to fill; a 60 x 40 image keeps its size and is drawn at an offset of (20, 30).
KLFileImageView::Placement KLFileImageView::placementForImageSize(ns::Size imageSize, ns::Rect r)
{
    const double iw = imageSize.width;
    const double ih = imageSize.height;
    const double w = r.size.width;
    const double h = r.size.height;
    Placement p{ns::Rect(), r};
    if (iw >= w && ih >= w) {
        // Fills the outline: a centred band of the image at the outline's shape.
        if (h > 0 && ih > 0 && w / h > iw / ih) {
            const double band = static_cast<float>(iw * h / w);
            p.source = ns::Rect(0, (ih - band) / 2, iw, band);
        } else {
            const double band = w > 0 ? static_cast<float>(ih * w / h) : 0;
            p.source = ns::Rect((iw - band) / 2, 0, band, ih);
        }
    } else if (iw >= w) {
        p.source = ns::Rect((iw - w) / 2, 0, w, ih);
        p.dest = ns::Rect(r.origin.x, r.origin.y + (h - ih) / 2, w, ih);
    } else if (ih >= w) {
        p.source = ns::Rect(0, (ih - h) / 2, iw, h);
        p.dest = ns::Rect(r.origin.x + (w - iw) / 2, r.origin.y, iw, h);
    } else {
        p.source = ns::Rect(0, 0, iw, ih);
        p.dest = ns::Rect((w - iw) / 2 + r.origin.x, (h - ih) / 2 + r.origin.y, iw, ih);
    }
    return p;
}

void KLFileImageView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    const ns::Rect b = bounds();
    const ns::Rect outline(b.origin.x + inset_.width, b.origin.y + inset_.height, b.size.width - 2 * inset_.width,
                           b.size.height - 2 * inset_.height);
    const ns::Ref<ns::BezierPath> path = ns::BezierPath::withRoundedRect(outline, radius_, radius_);
    context->saveGraphicsState();
    // The clip holds until the state is restored, so it rounds the fill, the image and the border
    // alike. Do not return between saving and restoring.
    path->addClip();
    if (!image_ || !image_->isValid()) {
        context->setFillColor(ns::Color::gray());
        ns::BezierPath::fillRect(b);
    } else {
        context->setFillColor(ns::Color::white());
        ns::BezierPath::fillRect(b);
        const Placement p = placementForImageSize(image_->size(), outline);
        image_->drawInRect(p.dest, p.source, ns::CompositingOperation::SourceOver, 1.0, true,
                           ns::ImageInterpolation::High);
    }
    if (border_) {
        context->setStrokeColor(NSColorFromHex(0xE4E4ED));
        path->stroke();
    }
    context->restoreGraphicsState();
}
