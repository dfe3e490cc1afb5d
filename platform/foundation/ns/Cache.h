#pragma once
// ns::Cache: objects kept under string keys while they are worth keeping.
// A count limit and a total-cost limit (0: none) bound it; past either, the
// least recently used entries go first. A read (objectForKey) makes its
// entry the most recently used, and the object the latest read returned is
// never evicted while it stays the latest read, so a caller may store more
// right after reading without losing what it holds. The delegate hears of
// every object before it leaves: evicted by a limit, removed, replaced under
// its key or dropped with everything. Reads, stores and evictions cost O(1).
// Main thread only, as the caches of the modules are.

#include "ns/Delegate.h"
#include "ns/Object.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

namespace ns {

class Cache;

class CacheDelegate {
public:
    virtual ~CacheDelegate() = default;
    // The object is about to leave the cache; it is still in it.
    virtual void cacheWillEvictObject(Cache* /*cache*/, Object* /*object*/) {}
};

class Cache : public Object {
public:
    Cache() = default;
    ~Cache() override;

    std::string name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    CacheDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CacheDelegate* delegate) { delegate_.set(delegate); }

    // Limits (0: none). Lowering one evicts at once.
    uint64_t countLimit() const { return countLimit_; }
    void setCountLimit(uint64_t limit);
    uint64_t totalCostLimit() const { return totalCostLimit_; }
    void setTotalCostLimit(uint64_t limit);

    // The object under key, or null; the entry becomes the most recently
    // used and is kept while this stays the latest read.
    Ref<Object> objectForKey(const std::string& key);
    // Stores object under key (replacing what was there), then evicts down
    // to the limits. A null object removes the key.
    void setObject(Ref<Object> object, const std::string& key, uint64_t cost = 0);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();

    // Without touching the order of use (tests and diagnostics).
    size_t count() const { return entries_.size(); }
    uint64_t totalCost() const { return totalCost_; }
    bool containsKey(const std::string& key) const { return index_.count(key) != 0; }

private:
    struct Entry {
        std::string key;
        Ref<Object> object;
        uint64_t cost = 0;
    };
    using Entries = std::list<Entry>;  // most recently used first

    bool overLimit() const;
    void evictToLimits();
    // Tells the delegate, then erases the entry.
    void removeEntry(Entries::iterator entry);

    std::string name_;
    WeakDelegate<CacheDelegate> delegate_;
    uint64_t countLimit_ = 0;
    uint64_t totalCostLimit_ = 0;
    uint64_t totalCost_ = 0;
    Entries entries_;
    std::unordered_map<std::string, Entries::iterator> index_;
    // The entry the latest read returned; entries_.end() when none.
    Entries::iterator lastRead_ = entries_.end();
};

} // namespace ns
