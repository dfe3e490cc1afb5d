#pragma once
// ns::RecordingList: the subview slots of a ViewRecording, kept so that a
// change to a few slots of a view with very many subviews costs the slots
// changed, not the number of subviews.
//
// An immutable tree of fixed fan-out over the slots, each node knowing the
// union of its slots' extents: with() shares every node it does not touch,
// and collect() skips whole nodes whose extents miss the area asked about.
// A value type; copies share the tree. A list can also be edited where it
// is (exchange): only the nodes it alone holds change, the ones it shares
// are copied first, so other lists never see the edit.

#include "ns/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ns {

// The union of two extents, either of which may be missing.
inline std::optional<Rect> uniteExtents(const std::optional<Rect>& a, const std::optional<Rect>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return unionRect(*a, *b);
}

struct ViewRecording;

class RecordingList {
public:
    using Item = std::shared_ptr<const ViewRecording>;

    RecordingList() = default;
    // One slot per item, in order; null items are empty slots.
    explicit RecordingList(const std::vector<Item>& items);

    size_t size() const { return size_; }
    // The slot at `index` (null when empty or out of range).
    Item at(size_t index) const;
    // A copy with the slots at the given indices (ascending, each in range)
    // replaced; the slots not touched are shared.
    RecordingList with(const std::vector<std::pair<size_t, Item>>& changes) const;
    // Replaces the slot at `index` and returns what it held (nothing is
    // changed when the index is out of range). The extents are brought up to
    // date by settle(), which must come before the list is read or copied.
    Item exchange(size_t index, Item item);
    void settle();
    // The union of the items' extents; nullopt when none has one.
    std::optional<Rect> extent() const;
    // Appends the non-empty slots to `out` in order, leaving out those whose
    // extent misses `area` (none left out when area is nullopt).
    void collect(const std::optional<Rect>& area, std::vector<const ViewRecording*>& out) const;

private:
    struct Node;
    std::shared_ptr<Node> root_;
    size_t size_ = 0;
    int height_ = 0;  // levels above the leaves
};

} // namespace ns
