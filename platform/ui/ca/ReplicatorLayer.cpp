/*
 * Draws the sublayers repeatedly by running the base class's sublayer drawing under a transform
 * that grows with each copy. The setters report a change, and the presentation copy carries the
 * whole replicator state.
 */
#include "ca/ReplicatorLayer.h"

#include "ns/GraphicsContext.h"

namespace ca {

void ReplicatorLayer::setInstanceCount(size_t count)
{
    replicator_.count = count;
    didChange();
}

void ReplicatorLayer::setInstanceTransform(const ns::AffineTransform& transform)
{
    replicator_.transform = transform;
    didChange();
}

ns::Ref<Layer> ReplicatorLayer::makePresentationCopy() const
{
    auto copy = ns::make<ReplicatorLayer>();
    copyLayerStateTo(*copy);
    copy->replicator_ = replicator_;
    return copy;
}

void ReplicatorLayer::renderSublayers(ns::GraphicsContext& context)
{
    ns::Rect b = bounds();
    ns::Point pivot{b.origin.x + anchorPoint().x * b.size.width, b.origin.y + anchorPoint().y * b.size.height};
    // About the pivot: move it to the origin, transform, move back.
    auto step = ns::AffineTransform::translation(pivot.x, pivot.y);
    // Points are first moved by minus the pivot, then transformed, then moved back, so a rotation
    // or scale leaves the pivot in place.
    step.prepend(replicator_.transform);
    step.translate(-pivot.x, -pivot.y);
    ns::AffineTransform accumulated;
    // The first copy uses the untouched accumulated transform: with a step of 10 along x, three
    // copies land at 0, 10 and 20. A count of 0 draws no sublayers.
    for (size_t i = 0; i < replicator_.count; ++i) {
        // Restoring after each copy matters because accumulated already holds the full transform;
        // without it the steps would compound from copy to copy.
        context.saveGraphicsState();
        context.concat(accumulated);
        Layer::renderSublayers(context);
        context.restoreGraphicsState();
        accumulated.prepend(step);
    }
}

} // namespace ca
