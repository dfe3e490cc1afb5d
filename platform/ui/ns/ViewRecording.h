#pragma once
// What a view subtree drew at its last display, kept so that a display pass
// rebuilds only the subtrees on the path of a change and shares the rest.
//
// A recording is immutable once made: a view replaces its node when its own
// drawing or one of its subviews' recordings changes, and the nodes of
// unchanged subviews are shared between the old and the new tree. Replaying
// a recording appends, in drawing order (a view before its subviews,
// subviews back to front), each view's own display list.

#include <memory>
#include <vector>

namespace ns {

class GraphicsContext;
struct DrawOp;

struct ViewRecording {
    // The view's own drawing; null when it has none.
    std::shared_ptr<const std::vector<DrawOp>> own;
    // One slot per subview, in subview order; null for a hidden subview or
    // one that has not drawn.
    std::vector<std::shared_ptr<const ViewRecording>> children;

    // Appends the whole subtree's drawing to context.
    void replay(GraphicsContext& context) const;
};

} // namespace ns
