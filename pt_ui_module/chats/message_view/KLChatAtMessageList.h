#pragma once
// KLChatAtMessageList: the unread messages of a list that mention the user
// or everyone, by message id, oldest first (by the message's time; equal
// times in the order they came). The mention reminder reads it newest
// first and drops the ids the user has seen, and a click on the reminder
// takes the oldest. Adding costs the logarithm of the pending mentions,
// dropping one a constant, so a check walks them in their number. Owned
// by its message list; main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class KLChatAtMessageList {
public:
    // NO for an empty id or one already held.
    bool insert(const std::string& messageId, int64_t timeMs);
    bool contains(const std::string& messageId) const { return byId_.count(messageId) != 0; }
    // NO when the id was not held.
    bool remove(const std::string& messageId);
    void clear();
    size_t size() const { return byId_.size(); }
    bool empty() const { return byId_.empty(); }
    // The oldest id; "" when empty.
    std::string oldest() const;
    // The ids, oldest first.
    std::vector<std::string> ids() const;
    // Visits the ids newest first; those the visitor answers NO for are
    // dropped once the walk is done, so the visitor may look the rest up.
    void keepNewestFirst(const std::function<bool(const std::string& messageId)>& keep);

private:
    // (time, arrival) keeps equal times in the order they came.
    using Key = std::pair<int64_t, uint64_t>;
    using Ordered = std::map<Key, std::string>;
    Ordered ordered_;
    std::unordered_map<std::string, Ordered::iterator> byId_;
    uint64_t arrivals_ = 0;
};
