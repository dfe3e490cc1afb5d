// The bounded cache's hot paths at 1k to 100k entries: a hit (the read that
// moves its entry to the front) and a store into a full cache (which evicts
// the least recently used entry and tells the delegate). The work per
// operation is constant; reads spread over 100k entries also pay for memory
// the processor's caches no longer hold, which the recent-keys hit leaves
// out.
#include "ns/Cache.h"
#include "ns/StringObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class CountingDelegate : public ns::Object, public ns::CacheDelegate {
public:
    void cacheWillEvictObject(ns::Cache*, ns::Object*) override { ++evictions; }
    int64_t evictions = 0;
};

std::vector<std::string> keysFor(int64_t n)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(n));
    for (int64_t i = 0; i < n; ++i)
        keys.push_back("user" + std::to_string(i) + "@xmpp.corvane.example");
    return keys;
}

void BM_CacheHit(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const auto keys = keysFor(n);
    auto cache = ns::make<ns::Cache>();
    cache->setCountLimit(uint64_t(n));
    auto object = ns::make<ns::StringObject>("profile");
    for (const auto& key : keys)
        cache->setObject(object, key);
    // Reads spread over the whole cache so no one entry stays at the front.
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->objectForKey(keys[size_t(i)]));
        i = (i + 7919) % n;
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CacheHit)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// The same hit where the reads stay among 64 recently used keys, so what it
// costs is the cache's own work, not the memory the spread reads miss.
void BM_CacheHitRecentKeys(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const auto keys = keysFor(n);
    auto cache = ns::make<ns::Cache>();
    cache->setCountLimit(uint64_t(n));
    auto object = ns::make<ns::StringObject>("profile");
    for (const auto& key : keys)
        cache->setObject(object, key);
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache->objectForKey(keys[size_t(n - 1 - i)]));
        i = (i + 1) % 64;
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_CacheHitRecentKeys)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_CacheEviction(benchmark::State& state)
{
    const int64_t n = state.range(0);
    const auto keys = keysFor(2 * n);
    auto cache = ns::make<ns::Cache>();
    auto delegate = ns::make<CountingDelegate>();
    cache->setDelegate(delegate.get());
    cache->setCountLimit(uint64_t(n));
    auto object = ns::make<ns::StringObject>("avatar");
    for (int64_t k = 0; k < n; ++k)
        cache->setObject(object, keys[size_t(k)]);
    // Each store of a new key into the full cache evicts the oldest one;
    // the keys cycle through twice the limit, so every store is new.
    int64_t i = n;
    for (auto _ : state) {
        cache->setObject(object, keys[size_t(i)]);
        i = (i + 1) % (2 * n);
    }
    if (cache->count() != uint64_t(n) || delegate->evictions < int64_t(state.iterations()))
        state.SkipWithError("the cache did not evict one entry per store");
    state.SetComplexityN(n);
}
BENCHMARK(BM_CacheEviction)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

} // namespace
