/*
 * Two indexes move in step: an ordered map from (time, arrival) to message id, and a hash map from
 * id to that entry's iterator. Adding fills both, and removal goes through the hash map straight
 * to the ordered entry. The stored iterators hold because a map's iterators survive changes to
 * other entries.
 */
#include "chats/message_view/KLChatAtMessageList.h"

bool KLChatAtMessageList::insert(const std::string& messageId, int64_t timeMs)
{
    if (messageId.empty() || contains(messageId))
        return false;
    // Two ids at time 100 get keys such as (100, 0) and (100, 1), so neither displaces the other.
    auto placed = ordered_.emplace(Key{timeMs, arrivals_++}, messageId).first;
    byId_.emplace(messageId, placed);
    return true;
}

bool KLChatAtMessageList::remove(const std::string& messageId)
{
    auto found = byId_.find(messageId);
    if (found == byId_.end())
        return false;
    ordered_.erase(found->second);
    byId_.erase(found);
    return true;
}

void KLChatAtMessageList::clear()
{
    ordered_.clear();
    byId_.clear();
}

std::string KLChatAtMessageList::oldest() const
{
    return ordered_.empty() ? std::string() : ordered_.begin()->second;
}

std::vector<std::string> KLChatAtMessageList::ids() const
{
    std::vector<std::string> out;
    out.reserve(ordered_.size());
    for (const auto& [key, id] : ordered_)
        out.push_back(id);
    return out;
}

void KLChatAtMessageList::keepNewestFirst(const std::function<bool(const std::string& messageId)>& keep)
{
    std::vector<Ordered::iterator> dropped;
    for (auto it = ordered_.end(); it != ordered_.begin();) {
        --it;
        if (!keep(it->second))
            dropped.push_back(it);
    }
    for (Ordered::iterator it : dropped) {
        // This erase comes first because its key is the string stored in the ordered entry.
        byId_.erase(it->second);
        ordered_.erase(it);
    }
}
