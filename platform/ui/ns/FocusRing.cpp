/*
 * Turns what a view paints as its focus ring mask into stroked outlines. The mask is recorded into
 * a scratch context, and its operations are copied out and cleared. The same context then records
 * the ring, which is what the caller gets.
 */
#include "ns/FocusRing.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/View.h"

namespace ns {

std::vector<DrawOp> FocusRing::recordFor(View& view)
{
    if (view.focusRingType() == FocusRingType::None)
        return {};
    const Rect maskBounds = view.focusRingMaskBounds();
    if (maskBounds.size.width <= 0 || maskBounds.size.height <= 0)
        return {};

    // Recorded as the view's own drawing is, so that it is placed the same way.
    auto context = GraphicsContext::create(view.bounds().size, view.isFlipped());
    context->setFlipped(view.isFlipped());
    GraphicsContext::Scope scope(context);
    view.drawFocusRingMask();
    const std::vector<DrawOp> mask = context->flattenedOps();
    context->clearOps();

    context->beginGroup("FocusRing");
    Color::keyboardFocusIndicatorColor()->setStroke();
    for (const DrawOp& op : mask) {
        Ref<BezierPath> outline;
        // Copied because the line width is changed below, which must not touch the recorded path.
        if (const auto* fill = op.as<DrawOp::FillPath>(); fill && fill->path)
            outline = fill->path->copy();
        else if (const auto* rect = op.as<DrawOp::FillRect>())
            outline = BezierPath::withRect(rect->rect);
        if (!outline)
            continue;
        // Stroked along the edge, a width of 3 reaches 1.5 to either side.
        outline->setLineWidth(kWidth);
        context->strokePath(*outline);
    }
    context->endGroup();
    return context->takeOps();
}

} // namespace ns
