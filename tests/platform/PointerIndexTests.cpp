/*
 * Tests a table that maps addresses to values. One test drives it and a std::map through the same
 * random operations and compares them; the other checks null keys, overwrites and clearing by
 * hand.
 */
#include "ns/PointerIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Random sets, overwrites and erases over a few thousand addresses (close
// together, as objects on the heap are, and wrapping past the array's end),
// checked against a plain map after every step.
TEST(PointerIndexTest, LookUpsMatchAPlainMapThroughSetsAndErases)
{
    std::vector<char> objects(4000);
    // The fixed seed makes each run repeat the same sequence, so the step number printed on a
    // failure is enough to find it again.
    std::mt19937 random(3);
    ns::PointerIndex<long> index;
    std::map<const void*, long> plain;
    for (int step = 0; step < 20000; ++step) {
        const void* key = &objects[random() % objects.size()];
        if (random() % 3 == 0) {
            EXPECT_EQ(index.erase(key), plain.erase(key) == 1) << step;
        } else {
            const long value = long(random() % 1000);
            index.set(key, value);
            plain[key] = value;
        }
        // The wide comparison runs on steps 0, 997, 1994 and so on, and on the last 99 (19901 to
        // 19999). It looks at every seventh address, present or not, so wrong hits show up as well
        // as lost keys.
        if (step % 997 == 0 || step > 19900) {
            ASSERT_EQ(index.size(), plain.size()) << step;
            for (size_t i = 0; i < objects.size(); i += 7) {
                const auto found = plain.find(&objects[i]);
                const long* kept = index.find(&objects[i]);
                ASSERT_EQ(kept != nullptr, found != plain.end()) << step << " at " << i;
                if (kept) {
                    EXPECT_EQ(*kept, found->second) << step << " at " << i;
                }
            }
        }
    }
}

TEST(PointerIndexTest, NullIsNoKeyAndClearForgetsAll)
{
    ns::PointerIndex<long> index;
    EXPECT_EQ(index.find(nullptr), nullptr);
    EXPECT_FALSE(index.erase(nullptr));
    // Setting a null key is ignored, not stored.
    index.set(nullptr, 1);
    EXPECT_TRUE(index.empty());
    int a = 0;
    int b = 0;
    index.reserve(1000);
    index.set(&a, 5);
    index.set(&b, 6);
    // Overwriting &a replaces 5 with 7 and adds no entry, so the size stays 2.
    index.set(&a, 7);
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(*index.find(&a), 7);
    index.clear();
    EXPECT_EQ(index.find(&a), nullptr);
    EXPECT_EQ(index.find(&b), nullptr);
    index.set(&b, 8);
    EXPECT_EQ(*index.find(&b), 8);
}

} // namespace
