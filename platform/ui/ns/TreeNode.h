#pragma once
// ns::TreeNode: one node of a tree of objects, as outline views and their
// controllers hold them. A node stands for its represented object (a row
// model, or a plain string for a root), owns its ordered children and knows
// its parent weakly: a tree lives as long as its root is held, and a subtree
// taken out of it keeps its own children.
//
// Nodes are compared by identity, never by their represented objects, so a
// node is an outline item as it is. A node has at most one parent: giving
// a child to another node (or to another place of the same node) takes it
// from where it was first. A change that would make a cycle, or that names
// a place off the list, is refused and changes nothing.

#include "ns/IndexPath.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <string>
#include <cstdint>
#include <vector>

namespace ns {

class TreeNode : public Object {
public:
    explicit TreeNode(Value representedObject = {});
    ~TreeNode() override;
    static Ref<TreeNode> treeNodeWithRepresentedObject(Value representedObject);

    const Value& representedObject() const { return representedObject_; }

    // Place in the tree -----------------------------------------------------------------
    // Null for a root.
    TreeNode* parentNode() const { return parent_; }
    // The index at each level from the root down to this node; empty for a
    // root.
    IndexPath indexPath() const;
    // True when the node has no children.
    bool isLeaf() const { return children_.empty(); }

    // Children ----------------------------------------------------------------------------
    // The parent owns its children; a node taken from the list to keep must
    // be protected first.
    const std::vector<TreeNode*>& childNodes() const { return children_; }
    size_t childCount() const { return children_.size(); }
    // The children's represented objects in the children's order, held by
    // the children (null for a value that is no object). A search over
    // thousands of siblings reads this one list instead of every child.
    const std::vector<Object*>& childObjects() const { return childObjects_; }
    // A key the tree's owner gives a node for ordering it among its
    // siblings; the parent keeps its children's keys side by side in the
    // children's order, so that a search over thousands of siblings reads
    // one short list. The tree gives no meaning to a key: a new node's is
    // all zeros, and an owner that lets one go stale must check on the
    // objects whatever a search of the keys found.
    struct SortKey {
        uint64_t rank = 0;
        double value = 0;
    };
    const SortKey& sortKey() const { return sortKey_; }
    void setSortKey(const SortKey& key);
    const std::vector<SortKey>& childSortKeys() const { return childKeys_; }
    // Null past the end.
    TreeNode* childAt(size_t index) const;
    // NotFound when the node is not a child of this one. Searched outward
    // from where the child was last placed or found: a row moves a step or
    // two between look-ups, so a look-up in thousands of siblings reads a
    // few of them.
    size_t indexOfChild(const TreeNode* child) const;
    // The node at that path below this one (this node for an empty path),
    // null when the path leaves the tree.
    TreeNode* descendantNodeAtIndexPath(const IndexPath& path) const;

    // Changing the children ----------------------------------------------------------------
    // Puts the child at index (0 to the count, counted once the child has
    // left its old place). False, and nothing changed, for a null child, an
    // index past the end, or this node or one of its ancestors as the child.
    bool insertChild(Ref<TreeNode> child, size_t index);
    bool addChild(Ref<TreeNode> child);
    // The removed child, now a root; null when the index is past the end.
    Ref<TreeNode> removeChildAtIndex(size_t index);
    // False when the node is not a child of this one.
    bool removeChild(const TreeNode* child);
    void removeAllChildren();
    // Moves a child so that it ends at index `to`; false when either index
    // is past the end.
    bool moveChild(size_t from, size_t to);
    // Replaces the children; refused as insertChild refuses a child (and
    // for a node given twice).
    bool setChildNodes(std::vector<Ref<TreeNode>> children);

    // Orders the children by `less` (a strict weak ordering; equal children
    // keep their order), and with recursively every level below too. A
    // comparator that changes the children leaves them as it made them.
    using Comparator = std::function<bool(const TreeNode&, const TreeNode&)>;
    void sortChildren(const Comparator& less, bool recursively = false);

    std::string description() const override;

private:
    bool mayAdopt(const TreeNode* child) const;
    void adopt(Ref<TreeNode> child);

    Value representedObject_;
    TreeNode* parent_ = nullptr;  // cleared by the parent when it lets go or dies
    // The parent's hold on this node, kept here so that the parent's list is
    // of plain pointers: a row inserted on top of thousands of siblings then
    // moves them as one block of memory.
    Ref<TreeNode> heldByParent_;
    std::vector<TreeNode*> children_;
    std::vector<Object*> childObjects_;  // kept beside children_, index for index
    std::vector<SortKey> childKeys_;     // likewise, the children's sortKey_
    SortKey sortKey_;
    // Where this node stood in its parent's list when last placed or found.
    mutable size_t indexHint_ = 0;
};

} // namespace ns
