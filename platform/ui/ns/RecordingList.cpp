/*
 * Stores the slots in the leaves of a tree with up to 32 branches per node, where the bits of a
 * slot's index spell the path down to it. Each node carries the union of the extents below it,
 * which collect uses to pass over whole subtrees. Edits come two ways: with copies the path to
 * each changed slot and finishes the extents at once, while exchange works in place and leaves
 * them for settle.
 */
#include "ns/RecordingList.h"

#include "ns/ViewRecording.h"

#include <functional>

namespace ns {

namespace {

constexpr size_t kFanOutBits = 5;
constexpr size_t kFanOut = size_t(1) << kFanOutBits;

} // namespace

// A node fills either items or kids, not both. Nodes may be shared between lists, so one that
// another list holds must not be changed.
struct RecordingList::Node {
    std::optional<Rect> box;
    std::vector<Item> items;                  // leaves
    std::vector<std::shared_ptr<Node>> kids;  // inner nodes
    bool stale = false;                       // box waits for settle()

    // Reads only the direct children, so the boxes of the kids must be up to date first.
    void updateBox()
    {
        box.reset();
        for (const auto& item : items)
            if (item)
                box = uniteExtents(box, item->extent);
        for (const auto& kid : kids)
            box = uniteExtents(box, kid->box);
    }
};

RecordingList::RecordingList(const std::vector<Item>& items) : size_(items.size())
{
    if (items.empty())
        return;
    std::vector<std::shared_ptr<Node>> level;
    for (size_t i = 0; i < items.size(); i += kFanOut) {
        auto leaf = std::make_shared<Node>();
        leaf->items.assign(items.begin() + long(i), items.begin() + long(std::min(items.size(), i + kFanOut)));
        leaf->updateBox();
        level.push_back(std::move(leaf));
    }
    // Each pass groups up to 32 nodes under one parent. 1000 items make 32 leaves and one level
    // above; 1025 make 33 leaves and need two.
    while (level.size() > 1) {
        std::vector<std::shared_ptr<Node>> up;
        for (size_t i = 0; i < level.size(); i += kFanOut) {
            auto inner = std::make_shared<Node>();
            inner->kids.assign(level.begin() + long(i), level.begin() + long(std::min(level.size(), i + kFanOut)));
            inner->updateBox();
            up.push_back(std::move(inner));
        }
        level = std::move(up);
        ++height_;
    }
    root_ = std::move(level.front());
}

RecordingList::Item RecordingList::at(size_t index) const
{
    if (index >= size_)
        return nullptr;
    const Node* node = root_.get();
    // Each level takes five bits, highest first. With height 1, index 1000 goes to kid 1000 >> 5 =
    // 31 and then to item 1000 & 31 = 8.
    for (int h = height_; h > 0; --h)
        node = node->kids[(index >> (kFanOutBits * size_t(h))) & (kFanOut - 1)].get();
    return node->items[index & (kFanOut - 1)];
}

RecordingList RecordingList::with(const std::vector<std::pair<size_t, Item>>& changes) const
{
    using Changes = std::vector<std::pair<size_t, Item>>;
    // Copies the nodes on the paths to the changed slots, bottom up.
    std::function<std::shared_ptr<Node>(const Node&, int, Changes::const_iterator, Changes::const_iterator)>
        update = [&](const Node& node, int height, Changes::const_iterator begin, Changes::const_iterator end) {
            auto copy = std::make_shared<Node>(node);
            if (height == 0) {
                for (auto it = begin; it != end; ++it)
                    copy->items[it->first & (kFanOut - 1)] = it->second;
            } else {
                const size_t shift = kFanOutBits * size_t(height);
                for (auto it = begin; it != end;) {
                    const size_t kid = (it->first >> shift) & (kFanOut - 1);
                    auto last = it;
                    while (last != end && ((last->first >> shift) & (kFanOut - 1)) == kid)
                        ++last;
                    // Starts from the original kid, not the copied one, so the changes for one kid
                    // must lie next to each other: a second run for it would discard the first.
                    // Ascending indices ensure that.
                    copy->kids[kid] = update(*node.kids[kid], height - 1, it, last);
                    it = last;
                }
            }
            copy->updateBox();
            return copy;
        };
    RecordingList out = *this;
    if (changes.empty() || !root_)
        return out;
    out.root_ = update(*root_, height_, changes.begin(), changes.end());
    return out;
}

RecordingList::Item RecordingList::exchange(size_t index, Item item)
{
    if (index >= size_)
        return nullptr;
    // A node another list shares is copied before it changes.
    auto own = [](std::shared_ptr<Node>& node) {
        // Copying a node makes its kids shared too, so their count rises above one and the rest of
        // the path is copied in turn.
        if (node.use_count() > 1)
            node = std::make_shared<Node>(*node);
        node->stale = true;
        return node.get();
    };
    Node* node = own(root_);
    for (int h = height_; h > 0; --h)
        node = own(node->kids[(index >> (kFanOutBits * size_t(h))) & (kFanOut - 1)]);
    std::swap(node->items[index & (kFanOut - 1)], item);
    return item;
}

void RecordingList::settle()
{
    auto fix = [](auto& self, Node& node) -> void {
        // exchange marks every node from the root down to the slot, so nothing below an unmarked
        // node can be waiting.
        if (!node.stale)
            return;
        for (const auto& kid : node.kids)
            self(self, *kid);
        node.updateBox();
        node.stale = false;
    };
    if (root_)
        fix(fix, *root_);
}

std::optional<Rect> RecordingList::extent() const
{
    return root_ ? root_->box : std::nullopt;
}

void RecordingList::collect(const std::optional<Rect>& area, std::vector<const ViewRecording*>& out) const
{
    auto misses = [&](const std::optional<Rect>& box) { return area && (!box || !intersectsRect(*box, *area)); };
    std::vector<std::pair<const Node*, size_t>> stack;
    if (root_ && !misses(root_->box))
        stack.emplace_back(root_.get(), 0);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        if (!node->items.empty() || node->kids.empty()) {
            for (const auto& item : node->items)
                if (item && !misses(item->extent))
                    out.push_back(item.get());
            stack.pop_back();
            continue;
        }
        if (next == node->kids.size()) {
            stack.pop_back();
            continue;
        }
        // The push below may move the stack's storage and leave node and next dangling, so next is
        // advanced beforehand and neither is used afterwards.
        const Node* kid = node->kids[next++].get();
        if (!misses(kid->box))
            stack.emplace_back(kid, 0);
    }
}

} // namespace ns
