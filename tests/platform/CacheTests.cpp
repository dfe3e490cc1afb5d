#include "ns/Cache.h"
#include "ns/StringObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the cache said was leaving, by the object's text.
class EvictionLog : public ns::Object, public ns::CacheDelegate {
public:
    void cacheWillEvictObject(ns::Cache* cache, ns::Object* object) override
    {
        // Still in the cache while the delegate hears of it.
        stillThere.push_back(cache->count());
        evicted.push_back(object->description());
        if (onEvict)
            onEvict(cache);
    }
    std::vector<std::string> evicted;
    std::vector<size_t> stillThere;
    std::function<void(ns::Cache*)> onEvict;
};

ns::Ref<ns::Object> text(const std::string& s)
{
    return ns::make<ns::StringObject>(s);
}

struct CacheTest : ::testing::Test {
    void SetUp() override { cache->setDelegate(log.get()); }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> present;
        for (const char* key : {"a", "b", "c", "d", "e"})
            if (cache->containsKey(key))
                present.push_back(key);
        return present;
    }
    ns::Ref<ns::Cache> cache = ns::make<ns::Cache>();
    ns::Ref<EvictionLog> log = ns::make<EvictionLog>();
};

TEST_F(CacheTest, TheCountLimitEvictsTheLeastRecentlyUsedAndTellsTheDelegateFirst)
{
    cache->setCountLimit(3);
    cache->setObject(text("A"), "a");
    cache->setObject(text("B"), "b");
    cache->setObject(text("C"), "c");
    // Reading "a" makes "b" the oldest.
    ASSERT_NE(cache->objectForKey("a"), nullptr);
    cache->setObject(text("D"), "d");
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(log->evicted, std::vector<std::string>{"B"});
    EXPECT_EQ(log->stillThere, std::vector<size_t>{4});
    EXPECT_EQ(cache->objectForKey("b"), nullptr);
}

TEST_F(CacheTest, TheCostLimitEvictsUntilTheTotalFits)
{
    cache->setTotalCostLimit(10);
    cache->setObject(text("A"), "a", 4);
    cache->setObject(text("B"), "b", 4);
    cache->setObject(text("C"), "c", 7);
    EXPECT_EQ(keys(), std::vector<std::string>{"c"});
    EXPECT_EQ(cache->totalCost(), 7u);
    // Replacing an entry counts its new cost only, and the old object is told.
    cache->setObject(text("C2"), "c", 2);
    EXPECT_EQ(cache->totalCost(), 2u);
    EXPECT_EQ(log->evicted, (std::vector<std::string>{"A", "B", "C"}));
    // Lowering a limit evicts at once.
    cache->setObject(text("D"), "d", 5);
    cache->setTotalCostLimit(6);
    EXPECT_EQ(keys(), std::vector<std::string>{"d"});
}

TEST_F(CacheTest, TheObjectALatestReadReturnedIsNeverEvicted)
{
    cache->setCountLimit(2);
    cache->setObject(text("A"), "a");
    cache->setObject(text("B"), "b");
    auto held = cache->objectForKey("a");
    // Storing more after the read evicts around it, however many come.
    cache->setObject(text("C"), "c");
    cache->setObject(text("D"), "d");
    cache->setObject(text("E"), "e");
    EXPECT_EQ(keys(), (std::vector<std::string>{"a", "e"}));
    // Alone over a limit of one it stays, the cache one over its limit.
    cache->setCountLimit(1);
    EXPECT_EQ(keys(), std::vector<std::string>{"a"});
    // Once another read is the latest, it may go.
    cache->setCountLimit(2);
    cache->setObject(text("B"), "b");
    ASSERT_NE(cache->objectForKey("b"), nullptr);
    cache->setObject(text("C"), "c");
    EXPECT_EQ(keys(), (std::vector<std::string>{"b", "c"}));
    cache->setCountLimit(1);
    EXPECT_EQ(keys(), std::vector<std::string>{"b"});
}

TEST_F(CacheTest, RemovalsTellTheDelegateAndANullObjectRemovesTheKey)
{
    cache->setObject(text("A"), "a");
    cache->setObject(text("B"), "b");
    cache->setObject(text("C"), "c");
    cache->removeObjectForKey("b");
    cache->removeObjectForKey("missing");
    cache->setObject(nullptr, "a");
    EXPECT_EQ(keys(), std::vector<std::string>{"c"});
    cache->removeAllObjects();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(log->evicted, (std::vector<std::string>{"B", "A", "C"}));
    // No limits: nothing is ever evicted.
    for (int i = 0; i < 1000; ++i)
        cache->setObject(text("x"), std::to_string(i), 1000);
    EXPECT_EQ(cache->count(), 1000u);
}

TEST_F(CacheTest, ADelegateThatChangesTheCacheWhileToldLeavesItConsistent)
{
    cache->setCountLimit(2);
    cache->setObject(text("A"), "a");
    cache->setObject(text("B"), "b");
    // While "a" is evicted the delegate removes "b" too and drops itself.
    log->onEvict = [this](ns::Cache* c) {
        log->onEvict = nullptr;
        c->removeObjectForKey("b");
    };
    cache->setObject(text("C"), "c");
    EXPECT_EQ(keys(), std::vector<std::string>{"c"});
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(log->evicted, (std::vector<std::string>{"A", "B"}));
}

} // namespace
