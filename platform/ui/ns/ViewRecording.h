#pragma once
// What a view subtree drew at its last display, kept so that a display pass
// rebuilds only the subtrees on the path of a change and shares the rest.
//
// A recording is immutable once made: a view replaces its node when its own
// drawing, its place or one of its subviews' recordings changes, and the
// nodes of unchanged subviews are shared between the old and the new tree.
// Each node holds its view's drawing in the view's own coordinates and the
// transform that places it in its superview, so that a view that moves (or
// whose superview scrolls) keeps its drawing and its subviews' as they are.
// Replaying a recording appends, in drawing order (a view before its
// subviews, subviews back to front), each view's own display list placed in
// the window, and leaves out subviews that a clipping ancestor hides.

#include "ns/AffineTransform.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/RecordingList.h"

#include <memory>
#include <optional>
#include <vector>

namespace ns {

class BezierPath;
class GraphicsContext;
struct DrawOp;

// Where recorded ops land: their transform is followed by toBase, the clip
// paths (in base space) are added to theirs and alpha multiplies theirs.
struct RecordingPlacement {
    AffineTransform toBase;
    std::vector<Ref<BezierPath>> clip;
    double alpha = 1.0;
};

// Appends ops (recorded in a view's own coordinates) to context, placed.
void appendPlacedOps(GraphicsContext& context, const std::vector<DrawOp>& ops, const RecordingPlacement& placement);

struct ViewRecording {
    // The view's own drawing, in its bounds coordinates; null when it has
    // none.
    std::shared_ptr<const std::vector<DrawOp>> own;
    // From the view's bounds coordinates to its superview's (to the
    // window's base coordinates for a content view).
    AffineTransform placement;
    // The view's own alpha; its subviews' drawing is multiplied by it too.
    double alpha = 1.0;
    // Set when the view clips its subviews to its bounds.
    std::optional<Rect> clip;
    // One slot per subview, in subview order; empty for a hidden subview or
    // one that has not drawn.
    RecordingList children;
    // Where the subtree may draw, in the superview's coordinates.
    std::optional<Rect> extent;

    // Sets extent from the view's bounds, the clip and the children.
    void computeExtent(const Rect& bounds);
    // Appends the whole subtree's drawing to context, in window
    // coordinates.
    void replay(GraphicsContext& context) const;
};

} // namespace ns
