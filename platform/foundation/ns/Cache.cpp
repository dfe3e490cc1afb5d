/*
 * Keeps a list of entries, most recently used first, beside an index of iterators into it, so
 * finding and reordering need no search. Storing an object or changing a limit ends in
 * evictToLimits(), which drops entries through removeEntry(), as explicit removals do. The
 * delegate is called midway and may change the cache, so entries are found again by key
 * afterwards.
 */
#include "ns/Cache.h"

#include <utility>

namespace ns {

Cache::~Cache() = default;

void Cache::setCountLimit(uint64_t limit)
{
    countLimit_ = limit;
    evictToLimits();
}

void Cache::setTotalCostLimit(uint64_t limit)
{
    totalCostLimit_ = limit;
    evictToLimits();
}

Ref<Object> Cache::objectForKey(const std::string& key)
{
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    // Splicing relinks the node in place, so the iterators in index_ and lastRead_ stay valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    lastRead_ = found->second;
    return lastRead_->object;
}

void Cache::setObject(Ref<Object> object, const std::string& key, uint64_t cost)
{
    if (!object) {
        removeObjectForKey(key);
        return;
    }
    auto protect = ns::protect(this);
    if (const auto found = index_.find(key); found != index_.end()) {
        Entries::iterator entry = found->second;
        // Storing the same object again only updates its cost and position; nothing leaves, so the
        // delegate is not told.
        if (entry->object != object) {
            if (auto delegate = ns::protect(delegate_))
                delegate->cacheWillEvictObject(this, entry->object.get());
        }
        // The delegate may have changed the cache meanwhile.
        if (const auto again = index_.find(key); again != index_.end()) {
            entry = again->second;
            totalCost_ -= entry->cost;
            entry->object = std::move(object);
            entry->cost = cost;
            totalCost_ += cost;
            entries_.splice(entries_.begin(), entries_, entry);
            evictToLimits();
            return;
        }
    }
    entries_.push_front(Entry{key, std::move(object), cost});
    index_.emplace(key, entries_.begin());
    totalCost_ += cost;
    evictToLimits();
}

void Cache::removeObjectForKey(const std::string& key)
{
    if (const auto found = index_.find(key); found != index_.end())
        removeEntry(found->second);
}

void Cache::removeAllObjects()
{
    auto protect = ns::protect(this);
    while (!entries_.empty())
        removeEntry(std::prev(entries_.end()));
}

bool Cache::overLimit() const
{
    return (countLimit_ != 0 && entries_.size() > countLimit_) ||
           (totalCostLimit_ != 0 && totalCost_ > totalCostLimit_);
}

void Cache::evictToLimits()
{
    auto protect = ns::protect(this);
    while (overLimit()) {
        // The least recently used entry, passing over the latest read.
        auto victim = std::prev(entries_.end());
        if (victim == lastRead_) {
            // A sole entry that is the latest read stays, even over the cost limit.
            if (victim == entries_.begin())
                return;
            // With a count limit of 1 and A just read, storing B gives B, A: A is passed over and
            // B itself goes.
            --victim;
        }
        removeEntry(victim);
    }
}

void Cache::removeEntry(Entries::iterator entry)
{
    // Copied because the delegate may erase the entry, leaving the iterator dangling.
    const std::string key = entry->key;
    {
        auto protect = ns::protect(this);
        Ref<Object> leaving = entry->object;
        if (auto delegate = ns::protect(delegate_))
            delegate->cacheWillEvictObject(this, leaving.get());
    }
    // The delegate may have removed it already.
    const auto found = index_.find(key);
    if (found == index_.end())
        return;
    // Reset before the erase, or lastRead_ would point at a freed node.
    if (found->second == lastRead_)
        lastRead_ = entries_.end();
    totalCost_ -= found->second->cost;
    entries_.erase(found->second);
    index_.erase(found);
}

} // namespace ns
