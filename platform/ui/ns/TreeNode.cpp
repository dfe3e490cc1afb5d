#include "ns/TreeNode.h"

#include "ns/Range.h"

#include <algorithm>
#include <unordered_set>

namespace ns {

TreeNode::TreeNode(Value representedObject) : representedObject_(std::move(representedObject)) {}

TreeNode::~TreeNode()
{
    // Children held elsewhere outlive us as roots.
    auto children = std::move(children_);
    childObjects_.clear();
    childKeys_.clear();
    for (TreeNode* child : children) {
        child->parent_ = nullptr;
        child->heldByParent_.reset();
    }
}

Ref<TreeNode> TreeNode::treeNodeWithRepresentedObject(Value representedObject)
{
    return make<TreeNode>(std::move(representedObject));
}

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
    return index < children_.size() ? children_[index] : nullptr;
}

size_t TreeNode::indexOfChild(const TreeNode* child) const
{
    if (!child || child->parent_ != this)
        return NotFound;
    const size_t count = children_.size();
    if (count == 0)
        return NotFound;
    const size_t hint = std::min(child->indexHint_, count - 1);
    for (size_t distance = 0; distance < count; ++distance) {
        const bool after = hint + distance < count;
        const bool before = distance > 0 && distance <= hint;
        if (!after && !before)
            break;
        if (after && children_[hint + distance] == child) {
            child->indexHint_ = hint + distance;
            return hint + distance;
        }
        if (before && children_[hint - distance] == child) {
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

bool TreeNode::mayAdopt(const TreeNode* child) const
{
    if (!child)
        return false;
    for (const TreeNode* node = this; node; node = node->parent_)
        if (node == child)
            return false;
    return true;
}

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
    const size_t count = children_.size() - (child->parent_ == this ? 1 : 0);
    if (index > count)
        return false;
    TreeNode* node = child.get();
    adopt(std::move(child));
    children_.insert(children_.begin() + long(index), node);
    childObjects_.insert(childObjects_.begin() + long(index), node->representedObject_.objectPointer());
    childKeys_.insert(childKeys_.begin() + long(index), node->sortKey_);
    node->indexHint_ = index;
    return true;
}

bool TreeNode::addChild(Ref<TreeNode> child)
{
    if (!mayAdopt(child.get()))
        return false;
    TreeNode* node = child.get();
    adopt(std::move(child));
    node->indexHint_ = children_.size();
    children_.push_back(node);
    childObjects_.push_back(node->representedObject_.objectPointer());
    childKeys_.push_back(node->sortKey_);
    return true;
}

Ref<TreeNode> TreeNode::removeChildAtIndex(size_t index)
{
    if (index >= children_.size())
        return {};
    TreeNode* node = children_[index];
    children_.erase(children_.begin() + long(index));
    childObjects_.erase(childObjects_.begin() + long(index));
    childKeys_.erase(childKeys_.begin() + long(index));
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
    auto children = std::move(children_);
    children_.clear();
    childObjects_.clear();
    childKeys_.clear();
    std::vector<Ref<TreeNode>> released;
    released.reserve(children.size());
    for (TreeNode* child : children) {
        child->parent_ = nullptr;
        released.push_back(std::move(child->heldByParent_));
    }
    // Released last: a child that dies here may be watched by code that
    // looks at this node again.
}

void TreeNode::setSortKey(const SortKey& key)
{
    sortKey_ = key;
    if (parent_)
        if (const size_t index = parent_->indexOfChild(this); index != NotFound)
            parent_->childKeys_[index] = key;
}

bool TreeNode::moveChild(size_t from, size_t to)
{
    if (from >= children_.size() || to >= children_.size())
        return false;
    // Only the children between the two places shift.
    const auto rotate = [from, to](auto& list) {
        const auto first = list.begin();
        if (from < to)
            std::rotate(first + long(from), first + long(from) + 1, first + long(to) + 1);
        else if (to < from)
            std::rotate(first + long(to), first + long(from), first + long(from) + 1);
    };
    rotate(children_);
    rotate(childObjects_);
    rotate(childKeys_);
    children_[to]->indexHint_ = to;
    return true;
}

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
    for (TreeNode* child : children_)
        alive.push_back(ns::protect(child));
    auto original = children_;
    auto sorted = original;
    std::stable_sort(sorted.begin(), sorted.end(), [&less](const TreeNode* a, const TreeNode* b) { return less(*a, *b); });
    if (children_ == original) {
        children_ = std::move(sorted);
        for (size_t index = 0; index < children_.size(); ++index) {
            childObjects_[index] = children_[index]->representedObject_.objectPointer();
            childKeys_[index] = children_[index]->sortKey_;
        }
    }
    if (!recursively)
        return;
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
