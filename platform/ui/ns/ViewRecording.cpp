#include "ns/ViewRecording.h"

#include "ns/GraphicsContext.h"

#include <utility>

namespace ns {

void ViewRecording::replay(GraphicsContext& context) const
{
    // An explicit stack: view trees can be far deeper than the call stack.
    std::vector<std::pair<const ViewRecording*, size_t>> stack{{this, 0}};
    if (own)
        context.appendOps(*own);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (next == node->children.size()) {
            stack.pop_back();
            continue;
        }
        const ViewRecording* child = node->children[next++].get();
        if (!child)
            continue;
        if (child->own)
            context.appendOps(*child->own);
        stack.emplace_back(child, 0);
    }
}

} // namespace ns
