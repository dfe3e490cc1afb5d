/*
 * Implements an ordered tree whose child lists are split into blocks, so that a change in a long
 * list shifts few entries. Children maps an index to a block through starts_, the index of each
 * block's first entry, and splits or joins blocks as they grow and shrink. List entries point to
 * nodes without owning them; the owning reference sits in the child's own heldByParent_ and must
 * be taken out or reset when the child leaves. Changes go through mayAdopt and adopt, which keep
 * the tree free of cycles and each node under one parent. indexHint_ is only a guess that
 * indexOfChild checks.
 */
#include "ns/TreeNode.h"

#include "ns/Range.h"

#include <algorithm>
#include <unordered_set>

namespace ns {

namespace treenode {

// The single block case also covers an empty list, where the division by size_ below would have no
// meaning.
std::pair<size_t, size_t> Children::locate(size_t index) const
{
    if (blocks_.size() == 1)
        return {0, index};
    // Blocks hold alike numbers of entries, so the index's share of the
    // whole names its block or a near one; the walk from there is short.
    const size_t count = blocks_.size();
    // With 1000 entries in 4 blocks, index 600 guesses block 2 (0.6 * 4 = 2.4); the loops then
    // correct the guess by the real starts.
    size_t number = std::min(count - 1, size_t(double(index) / double(size_) * double(count)));
    while (number > 0 && starts_[number] > index)
        --number;
    while (number + 1 < count && starts_[number + 1] <= index)
        ++number;
    return {number, index - starts_[number]};
}

// An index equal to size_ appends to the last block, and blocks after the changed one start one
// later.
void Children::insert(size_t index, const Entry& entry)
{
    ++version_;
    size_t number = blocks_.size() - 1;
    size_t offset = index - starts_[number];
    if (index < size_) {
        const auto place = locate(index);
        number = place.first;
        offset = place.second;
    }
    std::vector<Entry>& block = blocks_[number];
    block.insert(block.begin() + long(offset), entry);
    for (size_t later = number + 1; later < starts_.size(); ++later)
        ++starts_[later];
    ++size_;
    if (block.size() <= kBlockMax)
        return;
    // A full block splits in halves, so the next rows put there move half.
    const size_t half = block.size() / 2;
    std::vector<Entry> tail(block.begin() + long(half), block.end());
    block.resize(half);
    blocks_.insert(blocks_.begin() + long(number) + 1, std::move(tail));
    // If a block starting at 20 splits at 9 entries, it keeps 4 and the new one, with 5, starts at
    // 24. Later starts stay right, as the total before them is unchanged.
    starts_.insert(starts_.begin() + long(number) + 1, starts_[number] + half);
}

void Children::erase(size_t index)
{
    ++version_;
    const auto [number, offset] = locate(index);
    std::vector<Entry>& block = blocks_[number];
    block.erase(block.begin() + long(offset));
    for (size_t later = number + 1; later < starts_.size(); ++later)
        --starts_[later];
    --size_;
    if (blocks_.size() == 1)
        return;
    // A small block joins a neighbour while the two fit in half a block, so
    // removals never leave a long list of short blocks.
    const size_t partner = number + 1 < blocks_.size() ? number + 1 : number - 1;
    const size_t first = std::min(number, partner);
    // An emptied block is always joined, so no empty block stays in a list of several. Joining
    // only up to half of kBlockMax leaves room before the result must split again.
    if (!block.empty() && blocks_[first].size() + blocks_[first + 1].size() > kBlockMax / 2)
        return;
    std::vector<Entry>& into = blocks_[first];
    const std::vector<Entry>& from = blocks_[first + 1];
    into.insert(into.end(), from.begin(), from.end());
    blocks_.erase(blocks_.begin() + long(first) + 1);
    starts_.erase(starts_.begin() + long(first) + 1);
    // Block numbers have shifted, so a remembered one may no longer exist.
    lastBlock_ = 0;
}

// The target is the entry's final index, counted with the entry already taken out. Moving 2 to 5
// in a b c d e f gives a b d e f c.
void Children::move(size_t from, size_t to)
{
    const auto [number, offset] = locate(from);
    std::vector<Entry>& block = blocks_[number];
    // Within one block only the entries between the two places shift.
    if (to >= starts_[number] && to < starts_[number] + block.size()) {
        ++version_;
        const auto first = block.begin();
        const size_t target = to - starts_[number];
        if (offset < target)
            std::rotate(first + long(offset), first + long(offset) + 1, first + long(target) + 1);
        else
            std::rotate(first + long(target), first + long(offset), first + long(offset) + 1);
        return;
    }
    // Copied first, because erase removes the entry and may join its block with another.
    const Entry moved = block[offset];
    erase(from);
    insert(to, moved);
}

void Children::clear()
{
    ++version_;
    blocks_.assign(1, {});
    starts_.assign(1, 0);
    size_ = 0;
    lastBlock_ = 0;
}

std::vector<Entry> Children::flat() const
{
    std::vector<Entry> out;
    out.reserve(size_);
    for (const std::vector<Entry>& block : blocks_)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace treenode

TreeNode::TreeNode(Value representedObject) : representedObject_(std::move(representedObject)) {}

TreeNode::~TreeNode()
{
    // Children held elsewhere outlive us as roots.
    const std::vector<treenode::Entry> children = children_.flat();
    // Emptied before a child is released, so code run by a dying child finds no stale entries
    // here.
    children_.clear();
    for (const treenode::Entry& child : children) {
        child.node->parent_ = nullptr;
        child.node->heldByParent_.reset();
    }
}

Ref<TreeNode> TreeNode::treeNodeWithRepresentedObject(Value representedObject)
{
    return make<TreeNode>(std::move(representedObject));
}

// Collects indexes from the node up to the root and then reverses them. The second child of the
// root's first child collects 1, 0 and returns 0, 1; a root returns an empty path.
IndexPath TreeNode::indexPath() const
{
    std::vector<size_t> indexes;
    for (const TreeNode* node = this; node->parent_; node = node->parent_)
        indexes.push_back(node->parent_->indexOfChild(node));
    std::reverse(indexes.begin(), indexes.end());
    return IndexPath(indexes);
}

TreeNode* TreeNode::childAt(size_t index) const
{
    return index < children_.size() ? children_[index].node : nullptr;
}

// Searches outwards from the child's last known index, which goes stale when siblings are inserted
// or removed before it. With hint 5 among 8 children it tries 5, 6, 4, 7, 3 and so on down to 0,
// so a small shift is found in a few steps. A hit updates the hint.
size_t TreeNode::indexOfChild(const TreeNode* child) const
{
    if (!child || child->parent_ != this)
        return NotFound;
    const size_t count = children_.size();
    if (count == 0)
        return NotFound;
    const size_t hint = std::min(child->indexHint_, count - 1);
    const NodeList children = childNodes();
    for (size_t distance = 0; distance < count; ++distance) {
        const bool after = hint + distance < count;
        const bool before = distance > 0 && distance <= hint;
        if (!after && !before)
            break;
        if (after && children[hint + distance] == child) {
            child->indexHint_ = hint + distance;
            return hint + distance;
        }
        if (before && children[hint - distance] == child) {
            child->indexHint_ = hint - distance;
            return hint - distance;
        }
    }
    return NotFound;
}

TreeNode* TreeNode::descendantNodeAtIndexPath(const IndexPath& path) const
{
    auto* node = const_cast<TreeNode*>(this);
    for (size_t position = 0; node && position < path.length(); ++position)
        node = node->childAt(path.indexAtPosition(position));
    return node;
}

// Refuses this node itself and its ancestors, since adopting one of them would close a cycle and
// the walks up parent_ would never end.
bool TreeNode::mayAdopt(const TreeNode* child) const
{
    if (!child)
        return false;
    for (const TreeNode* node = this; node; node = node->parent_)
        if (node == child)
            return false;
    return true;
}

// Leaves the old parent first, while the child argument keeps the node alive. The caller must have
// asked mayAdopt and must add the list entry right after, as parent_ is already set here.
void TreeNode::adopt(Ref<TreeNode> child)
{
    if (auto* old = child->parent_)
        old->removeChild(child.get());
    TreeNode* node = child.get();
    node->parent_ = this;
    node->heldByParent_ = std::move(child);
}

bool TreeNode::insertChild(Ref<TreeNode> child, size_t index)
{
    if (!mayAdopt(child.get()))
        return false;
    // For a child already in this list, the index counts without it: in A B C D, inserting A at 3
    // gives B C D A, and 4 is refused. Checking before adopt leaves a refused child where it was.
    const size_t count = children_.size() - (child->parent_ == this ? 1 : 0);
    if (index > count)
        return false;
    TreeNode* node = child.get();
    adopt(std::move(child));
    children_.insert(index, {node, node->representedObject_.objectPointer(), node->sortKey_});
    node->indexHint_ = index;
    return true;
}

bool TreeNode::addChild(Ref<TreeNode> child)
{
    if (!mayAdopt(child.get()))
        return false;
    TreeNode* node = child.get();
    adopt(std::move(child));
    // Read after adopt, which shortens this list when the child was already in it; such a child
    // moves to the end.
    node->indexHint_ = children_.size();
    children_.insert(children_.size(), {node, node->representedObject_.objectPointer(), node->sortKey_});
    return true;
}

// Hands the owning reference to the caller. If it is dropped, the child may die, but only after
// the list and parent_ no longer refer to each other.
Ref<TreeNode> TreeNode::removeChildAtIndex(size_t index)
{
    if (index >= children_.size())
        return {};
    TreeNode* node = children_[index].node;
    children_.erase(index);
    node->parent_ = nullptr;
    return std::move(node->heldByParent_);
}

bool TreeNode::removeChild(const TreeNode* child)
{
    const size_t index = indexOfChild(child);
    if (index == NotFound)
        return false;
    removeChildAtIndex(index);
    return true;
}

void TreeNode::removeAllChildren()
{
    const std::vector<treenode::Entry> children = children_.flat();
    children_.clear();
    std::vector<Ref<TreeNode>> released;
    released.reserve(children.size());
    for (const treenode::Entry& child : children) {
        child.node->parent_ = nullptr;
        released.push_back(std::move(child.node->heldByParent_));
    }
    // Released last: a child that dies here may be watched by code that
    // looks at this node again.
}

// The parent's list entry holds a copy of the key, so both are updated. The child's position does
// not change; sorting is a separate step.
void TreeNode::setSortKey(const SortKey& key)
{
    sortKey_ = key;
    if (parent_)
        if (const size_t index = parent_->indexOfChild(this); index != NotFound)
            parent_->children_.at(index).key = key;
}

// Unlike insertChild, the target must be an existing index, so the list's size is refused.
bool TreeNode::moveChild(size_t from, size_t to)
{
    if (from >= children_.size() || to >= children_.size())
        return false;
    if (from != to)
        children_.move(from, to);
    children_[to].node->indexHint_ = to;
    return true;
}

// Checks the whole list before changing anything, so a null, a repeated node or an ancestor leaves
// the old children in place. The references in the argument keep children alive that are in both
// the old and the new list.
bool TreeNode::setChildNodes(std::vector<Ref<TreeNode>> children)
{
    std::unordered_set<const TreeNode*> seen;
    for (const auto& child : children)
        if (!mayAdopt(child.get()) || !seen.insert(child.get()).second)
            return false;
    removeAllChildren();
    for (auto& child : children)
        addChild(std::move(child));
    return true;
}

// The sort is stable, so children that compare equal keep their order.
void TreeNode::sortChildren(const Comparator& less, bool recursively)
{
    if (!less)
        return;
    auto protect = ns::protect(this);
    // Sorting a copy keeps the nodes alive and the list whole whatever the
    // comparator does; its result is taken only if the children are still
    // the ones it sorted.
    std::vector<Ref<TreeNode>> alive;
    alive.reserve(children_.size());
    std::vector<TreeNode*> original;
    original.reserve(children_.size());
    for (TreeNode* child : childNodes()) {
        alive.push_back(ns::protect(child));
        original.push_back(child);
    }
    auto sorted = original;
    std::stable_sort(sorted.begin(), sorted.end(), [&less](const TreeNode* a, const TreeNode* b) { return less(*a, *b); });
    const NodeList now = childNodes();
    // If the comparator changed the list, the sorted order is dropped and the current one stays.
    // Otherwise each child's hint is set to its new index, so the next lookup hits at once.
    if (std::equal(now.begin(), now.end(), original.begin(), original.end())) {
        children_.assign(sorted.size(), [&sorted](size_t index) {
            TreeNode* child = sorted[index];
            child->indexHint_ = index;
            return treenode::Entry{child, child->representedObject_.objectPointer(), child->sortKey_};
        });
    }
    if (!recursively)
        return;
    // Goes through the kept references, not the live list, and skips children that have since left
    // this node.
    for (const auto& child : alive)
        if (child->parent_ == this)
            child->sortChildren(less, true);
}

std::string TreeNode::description() const
{
    return "<TreeNode " + representedObject_.description() + ", " + std::to_string(children_.size()) +
           (children_.size() == 1 ? " child>" : " children>");
}

} // namespace ns
