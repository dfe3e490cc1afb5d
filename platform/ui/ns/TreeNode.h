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

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace ns {

class TreeNode;

namespace treenode {

// A key the tree's owner gives a node for ordering it among its siblings.
struct SortKey {
    uint64_t rank = 0;
    double value = 0;
};

// One child as its parent keeps it: the node, its represented object and
// its key side by side, so that a search over thousands of siblings reads
// one list.
struct Entry {
    TreeNode* node = nullptr;
    Object* object = nullptr;
    SortKey key;
};

// A parent's children in order, in blocks of at most kBlockMax: a row put
// among thousands of siblings moves only the rest of its block, and the
// blocks after it learn their new start. Up to kBlockMax children are one
// plain block.
class Children {
public:
    static constexpr size_t kBlockMax = 1024;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The block holding index (less than size()) and the index's place in it.
    std::pair<size_t, size_t> locate(size_t index) const;
    const std::vector<Entry>& block(size_t number) const { return blocks_[number]; }
    size_t blockStart(size_t number) const { return starts_[number]; }
    size_t blockCount() const { return blocks_.size(); }
    // Changes with every insertion or removal: a reader's remembered block
    // is good only while this stays.
    uint64_t version() const { return version_; }
    const Entry& operator[](size_t index) const
    {
        if (blocks_.size() == 1)
            return blocks_[0][index];
        // Rows are mostly read in runs: the block read last is tried first.
        if (index - starts_[lastBlock_] >= blocks_[lastBlock_].size())
            lastBlock_ = locate(index).first;
        return blocks_[lastBlock_][index - starts_[lastBlock_]];
    }
    Entry& at(size_t index) { return const_cast<Entry&>(static_cast<const Children&>(*this)[index]); }

    void insert(size_t index, const Entry& entry);
    void erase(size_t index);
    // Moves the entry at from so that it ends at to (both less than size()).
    void move(size_t from, size_t to);
    void clear();
    // The children in order, as one list.
    std::vector<Entry> flat() const;
    // Replaces the entries with count new ones, entryAt(i) the ith, written
    // straight into their blocks.
    template <class EntryAt>
    void assign(size_t count, EntryAt&& entryAt)
    {
        clear();
        size_ = count;
        if (count > kBlockMax) {
            blocks_.clear();
            starts_.clear();
        }
        const size_t step = count > kBlockMax ? kBlockMax / 2 : kBlockMax;
        for (size_t start = 0; start < count; start += step) {
            if (count > kBlockMax) {
                starts_.push_back(start);
                blocks_.emplace_back();
            }
            std::vector<Entry>& block = blocks_.back();
            const size_t end = std::min(count, start + step);
            block.reserve(end - start);
            for (size_t index = start; index < end; ++index)
                block.push_back(entryAt(index));
        }
    }

private:
    std::vector<std::vector<Entry>> blocks_{1};
    // starts_[b]: the index of block b's first child.
    std::vector<size_t> starts_{0};
    size_t size_ = 0;
    uint64_t version_ = 0;
    // The block operator[] read last; always a valid block number.
    mutable size_t lastBlock_ = 0;
};

// A read-only view of one field of a parent's children, indexed and
// iterated like a vector; it reads the children as they are now, so it
// stays valid as long as its parent lives.
template <class T, T Entry::*Field>
class ChildList {
public:
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        iterator(const Children* children, size_t index) : children_(children), index_(index) {}
        reference operator*() const
        {
            // The block found last serves the next steps of a walk.
            if (version_ != children_->version() || index_ - start_ >= length_)
                refill();
            return data_[index_ - start_].*Field;
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() { ++index_; return *this; }
        iterator operator++(int) { iterator old = *this; ++index_; return old; }
        iterator& operator--() { --index_; return *this; }
        iterator operator--(int) { iterator old = *this; --index_; return old; }
        iterator& operator+=(difference_type n) { index_ = size_t(difference_type(index_) + n); return *this; }
        iterator& operator-=(difference_type n) { index_ = size_t(difference_type(index_) - n); return *this; }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b)
        {
            return difference_type(a.index_) - difference_type(b.index_);
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.index_ <=> b.index_; }
        size_t index() const { return index_; }

    private:
        void refill() const
        {
            const auto [number, offset] = children_->locate(index_);
            data_ = children_->block(number).data();
            length_ = children_->block(number).size();
            start_ = index_ - offset;
            version_ = children_->version();
        }
        const Children* children_ = nullptr;
        size_t index_ = 0;
        mutable const Entry* data_ = nullptr;
        mutable size_t start_ = 0;
        mutable size_t length_ = 0;
        mutable uint64_t version_ = 0;
    };
    using const_iterator = iterator;
    using value_type = T;
    using size_type = size_t;

    explicit ChildList(const Children& children) : children_(&children) {}
    size_t size() const { return children_->size(); }
    bool empty() const { return children_->empty(); }
    const T& operator[](size_t index) const
    {
        // A search's later steps fall in the block its earlier ones found.
        if (version_ != children_->version() || index - start_ >= length_) {
            const auto [number, offset] = children_->locate(index);
            data_ = children_->block(number).data();
            length_ = children_->block(number).size();
            start_ = index - offset;
            version_ = children_->version();
        }
        return data_[index - start_].*Field;
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }
    iterator begin() const { return iterator(children_, 0); }
    iterator end() const { return iterator(children_, size()); }
    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }
    // The blocks the children are kept in, so that a search over thousands
    // can first narrow to one block by reading only the blocks' first entries.
    size_t blockCount() const { return children_->blockCount(); }
    size_t blockStart(size_t number) const { return children_->blockStart(number); }
    const T& blockFront(size_t number) const { return children_->block(number).front().*Field; }
    // Reads from now on start in that block, without looking for it.
    void startIn(size_t number) const
    {
        data_ = children_->block(number).data();
        length_ = children_->block(number).size();
        start_ = children_->blockStart(number);
        version_ = children_->version();
    }

private:
    const Children* children_;
    // The block read last, while the children are unchanged.
    mutable const Entry* data_ = nullptr;
    mutable size_t start_ = 0;
    mutable size_t length_ = 0;
    mutable uint64_t version_ = 0;
};

} // namespace treenode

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
    // be protected first. The lists read the children as they are when read.
    using NodeList = treenode::ChildList<TreeNode*, &treenode::Entry::node>;
    NodeList childNodes() const { return NodeList(children_); }
    size_t childCount() const { return children_.size(); }
    // Changes with every change of the children (added, removed, moved,
    // sorted), so an owner can tell whether what it derived from them is current.
    uint64_t childrenVersion() const { return children_.version(); }
    // The children's represented objects in the children's order, held by
    // the children (null for a value that is no object). A search over
    // thousands of siblings reads this one list instead of every child.
    using ObjectList = treenode::ChildList<Object*, &treenode::Entry::object>;
    ObjectList childObjects() const { return ObjectList(children_); }
    // A key the tree's owner gives a node for ordering it among its
    // siblings; the parent keeps its children's keys side by side in the
    // children's order, so that a search over thousands of siblings reads
    // one short list. The tree gives no meaning to a key: a new node's is
    // all zeros, and an owner that lets one go stale must check on the
    // objects whatever a search of the keys found.
    using SortKey = treenode::SortKey;
    const SortKey& sortKey() const { return sortKey_; }
    void setSortKey(const SortKey& key);
    using KeyList = treenode::ChildList<SortKey, &treenode::Entry::key>;
    KeyList childSortKeys() const { return KeyList(children_); }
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
    // of plain entries that move as blocks of memory.
    Ref<TreeNode> heldByParent_;
    treenode::Children children_;
    SortKey sortKey_;
    // Where this node stood in its parent's list when last placed or found.
    mutable size_t indexHint_ = 0;
};

} // namespace ns
