#pragma once
// KLChatFileRowList: the rows of one tab of a file list, newest first (by
// the time stamp each row's file had when it joined), with an index of the
// rows' web file ids. A file with a known web id joins once; rows with the
// same time stamp keep the order they joined in. Finding, adding or
// removing a row is a hash look-up plus a binary search, so a page of 30
// costs 30 x log N however long the list is. A plain value; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class KLChatFileItemInfo;

class KLChatFileRowList {
public:
    using Rows = std::vector<ns::Ref<KLChatFileItemInfo>>;

    const Rows& rows() const { return rows_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    KLChatFileItemInfo* at(size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }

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
    // The place of a row with that key and identity, by binary search.
    long find(int64_t key, const KLChatFileItemInfo* row) const;

    Rows rows_;
    // Each row's sort key (its file's time stamp when it joined), larger first.
    std::vector<int64_t> keys_;
    std::unordered_map<std::string, const KLChatFileItemInfo*> byWebId_;
    std::unordered_map<const KLChatFileItemInfo*, int64_t> keyOf_;
};
