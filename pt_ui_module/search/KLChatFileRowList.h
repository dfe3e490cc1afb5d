#pragma once
// KLChatFileRowList: the rows of one tab of a file list, newest first (by
// the time stamp each row's file had when it joined), with an index of the
// rows' web file ids. A file with a known web id joins once; rows with the
// same time stamp keep the order they joined in. The rows sit in a tree
// that counts each subtree, so finding, adding or removing a row, or the
// row at an index, is a hash look-up plus log N steps: a page of 30 costs
// 30 x log N however long the list is. A plain value; main thread only.

#include "ns/Object.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KLChatFileItemInfo;

class KLChatFileRowList {
public:
    using Rows = std::vector<ns::Ref<KLChatFileItemInfo>>;

    // Every row in order (O(N)).
    Rows rows() const;
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    KLChatFileItemInfo* at(size_t index) const;

    // Whether a row equal to this one (same file web id) is listed.
    bool containsRow(const KLChatFileItemInfo* row) const;
    bool containsWebId(const std::string& webId) const { return !webId.empty() && byWebId_.count(webId) > 0; }
    // The row's place; -1 when not listed.
    long indexOfWebId(const std::string& webId) const;

    // Adds a row in its place unless an equal one is listed; the index it
    // took, or -1 when it was dropped.
    long insertRow(ns::Ref<KLChatFileItemInfo> row);
    // Removes the row of that web id; its former index, or -1.
    long removeWebId(const std::string& webId);
    void clear();

private:
    // A row's place: its file's time stamp when it joined, larger first,
    // then the order of joining.
    struct Key {
        int64_t stamp = 0;
        uint64_t joined = 0;
    };
    struct KeyBefore {
        bool operator()(const Key& a, const Key& b) const
        {
            return a.stamp != b.stamp ? a.stamp > b.stamp : a.joined < b.joined;
        }
    };
    using Tree = __gnu_pbds::tree<Key, ns::Ref<KLChatFileItemInfo>, KeyBefore, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

    Tree rows_;
    uint64_t joins_ = 0;
    std::unordered_map<std::string, Key> byWebId_;
    std::unordered_map<const KLChatFileItemInfo*, Key> keyOf_;
};
