/*
 * Turns a tree of recorded view drawings back into one list of ops in window coordinates. replay()
 * walks the nodes from parent to child, carrying transform, clip and alpha downwards, and
 * appendPlacedOps() applies them to copies of a node's ops. The recordings are shared and stay
 * untouched. computeExtent() works out beforehand the area by which a parent's child list can
 * leave a subtree out.
 */
#include "ns/ViewRecording.h"

#include "ns/BezierPath.h"
#include "ns/GraphicsContext.h"

#include <utility>

namespace ns {

namespace {

void placeOp(DrawOp& op, const RecordingPlacement& placement)
{
    AffineTransform transform = op.state.transform;
    op.state.transform = transform.append(placement.toBase);
    std::vector<Ref<BezierPath>> clip = placement.clip;
    for (const auto& path : op.state.clip) {
        if (!path)
            continue;
        // The path is shared with the recording, so a copy is transformed, not the original.
        auto inBase = path->copy();
        inBase->transform(placement.toBase);
        clip.push_back(std::move(inBase));
    }
    op.state.clip = std::move(clip);
    // The old bounds were in the view's coordinates. They are rebuilt as the intersection of the
    // placed paths' bounds, and stay unset when there are no paths.
    op.state.clipBounds.reset();
    for (const auto& path : op.state.clip)
        op.state.clipBounds = op.state.clipBounds ? intersectionRect(*op.state.clipBounds, path->bounds()) : path->bounds();
    op.state.alpha *= placement.alpha;
    if (auto* group = op.as<DrawOp::Group>())
        for (auto& child : group->children)
            placeOp(child, placement);
}

} // namespace

void appendPlacedOps(GraphicsContext& context, const std::vector<DrawOp>& ops, const RecordingPlacement& placement)
{
    // With nothing to change, the ops go in without being copied.
    if (placement.toBase.isIdentity() && placement.clip.empty() && placement.alpha == 1.0) {
        context.appendOps(ops);
        return;
    }
    std::vector<DrawOp> placed = ops;
    for (auto& op : placed)
        placeOp(op, placement);
    context.appendOps(placed);
}

// With bounds 100 wide and children reaching 150, the extent is 150 wide, or 100 if clip is the
// bounds. The union is then carried into the superview's coordinates.
void ViewRecording::computeExtent(const Rect& bounds)
{
    std::optional<Rect> inner;
    if (!isEmpty(bounds))
        inner = bounds;
    std::optional<Rect> below = children.extent();
    if (below && clip) {
        below = intersectionRect(*below, *clip);
        if (isEmpty(*below))
            below.reset();
    }
    inner = uniteExtents(inner, below);
    extent = inner ? std::optional<Rect>(placement.transformRect(*inner)) : std::nullopt;
}

void ViewRecording::replay(GraphicsContext& context) const
{
    // An explicit stack: view trees can be far deeper than the call stack.
    struct Level {
        RecordingPlacement placement;  // for the children
        std::vector<const ViewRecording*> children;
        size_t next = 0;
        std::optional<Rect> cull;  // in this node's coordinates
    };
    std::vector<Level> stack;
    auto enter = [&](const ViewRecording& node, const RecordingPlacement* parent, const std::optional<Rect>& parentCull) {
        RecordingPlacement placement;
        placement.toBase = node.placement;
        if (parent) {
            placement.toBase.append(parent->toBase);
            placement.clip = parent->clip;
            placement.alpha = parent->alpha;
        }
        placement.alpha *= node.alpha;
        // Drawn before the node's clip is added below, so the clip cuts the subviews and not the
        // view's own drawing.
        if (node.own)
            appendPlacedOps(context, *node.own, placement);
        std::optional<Rect> cull;
        if (parentCull) {
            // The parent's visible area is brought into this node's coordinates. A transform that
            // cannot be inverted leaves cull unset, so the parent's area hides nothing here.
            AffineTransform back = node.placement;
            if (back.invert())
                cull = back.transformRect(*parentCull);
        }
        if (node.clip) {
            cull = cull ? intersectionRect(*cull, *node.clip) : *node.clip;
            auto path = BezierPath::withRect(*node.clip);
            path->transform(placement.toBase);
            placement.clip.push_back(std::move(path));
        }
        Level level;
        level.placement = std::move(placement);
        level.cull = cull;
        node.children.collect(cull, level.children);
        stack.push_back(std::move(level));
    };
    enter(*this, nullptr, std::nullopt);
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next == level.children.size()) {
            stack.pop_back();
            continue;
        }
        const ViewRecording* child = level.children[level.next++];
        // enter() may grow the stack: take what it needs first.
        const RecordingPlacement parent = level.placement;
        const std::optional<Rect> cull = level.cull;
        enter(*child, &parent, cull);
    }
}

} // namespace ns
