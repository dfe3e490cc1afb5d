/*
 * Checks a set of indexes that is kept as ranges, and then index paths. The sets are edited and
 * mostly compared in their text form, where "(10-15 20-21)" names the first and last index of each
 * range. Two rules run through the tests: ranges that overlap or touch become one, and count()
 * agrees with the indexes held. Cases worked out by hand come first, then a long run of random
 * edits is compared with a std::set.
 */
#include "ns/IndexPath.h"
#include "ns/IndexSet.h"

#include <gtest/gtest.h>

#include <set>

using ns::IndexSet;
using ns::Range;

namespace {

// Adds the indexes singly, so neighbours merge on the way: 2, 3, 4, 8 end up as the ranges 2-4 and
// 8.
IndexSet of(std::initializer_list<size_t> indexes)
{
    IndexSet set;
    for (size_t i : indexes)
        set.add(i);
    return set;
}

} // namespace

TEST(IndexSetTest, AddingMergesTouchingRangesAndCountsIndexes)
{
    IndexSet set;
    EXPECT_EQ(set.firstIndex(), ns::NotFound);
    EXPECT_EQ(set.lastIndex(), ns::NotFound);
    set.addRange(Range{10, 5});  // 10-14
    set.addRange(Range{20, 2});  // 20-21
    set.add(15);                 // touches 10-14
    EXPECT_EQ(set.toString(), "(10-15 20-21)");
    // 16-19 touches 10-15 on one side and 20-21 on the other, so three ranges become one.
    set.addRange(Range{16, 4});  // closes the gap
    EXPECT_EQ(set.toString(), "(10-21)");
    EXPECT_EQ(set.rangeCount(), 1u);
    EXPECT_EQ(set.count(), 12u);
    // An empty range adds nothing, not even the index at its location.
    set.addRange(Range{0, 0});
    set.addRange(Range{5, 30});  // covers everything
    EXPECT_EQ(set.toString(), "(5-34)");
    EXPECT_EQ(set.count(), 30u);
    EXPECT_EQ(set.firstIndex(), 5u);
    EXPECT_EQ(set.lastIndex(), 34u);
}

TEST(IndexSetTest, RemovingSplitsRangesAndKeepsTheCount)
{
    IndexSet set(Range{0, 100});
    set.removeRange(Range{10, 10});
    set.remove(50);
    set.remove(0);
    EXPECT_EQ(set.toString(), "(1-9 20-49 51-99)");
    // 100 indexes less 10, 1 and 1.
    EXPECT_EQ(set.count(), 88u);
    set.remove(of({1, 2, 3, 99}));
    EXPECT_EQ(set.toString(), "(4-9 20-49 51-98)");
    EXPECT_EQ(set.count(), 84u);
    // The range may reach far past the last index; what lies beyond is ignored.
    set.removeRange(Range{5, 1000});
    EXPECT_EQ(set.toString(), "(4)");
    // Here the argument is the very set being changed, so removal must not rely on its argument
    // staying the same while it works.
    set.remove(set);
    EXPECT_TRUE(set.empty());
}

TEST(IndexSetTest, QueriesAndNeighbours)
{
    const IndexSet set = of({2, 3, 4, 8, 12});
    EXPECT_TRUE(set.contains(3));
    EXPECT_FALSE(set.contains(5));
    EXPECT_TRUE(set.containsRange(Range{2, 3}));
    EXPECT_FALSE(set.containsRange(Range{2, 4}));
    // An empty range counts as not contained, even at an index that is in the set.
    EXPECT_FALSE(set.containsRange(Range{2, 0}));
    EXPECT_TRUE(set.containsIndexes(of({3, 8})));
    EXPECT_FALSE(set.containsIndexes(of({3, 9})));
    // 5 with length 4 reaches 8, which is in the set. Length 3 stops at 7, inside the gap.
    EXPECT_TRUE(set.intersectsRange(Range{5, 4}));
    EXPECT_FALSE(set.intersectsRange(Range{5, 3}));
    // The range covers 3 to 12, which holds 3, 4, 8 and 12.
    EXPECT_EQ(set.countOfIndexesInRange(Range{3, 10}), 4u);
    EXPECT_EQ(set.indexGreaterThan(4), 8u);
    EXPECT_EQ(set.indexGreaterThan(2), 3u);
    EXPECT_EQ(set.indexGreaterThanOrEqualTo(8), 8u);
    EXPECT_EQ(set.indexGreaterThan(12), ns::NotFound);
    EXPECT_EQ(set.indexLessThan(8), 4u);
    EXPECT_EQ(set.indexLessThanOrEqualTo(7), 4u);
    EXPECT_EQ(set.indexLessThan(2), ns::NotFound);
    // Indexes are unsigned, so a plain 0 - 1 would wrap to the largest value instead of giving no
    // result.
    EXPECT_EQ(set.indexLessThan(0), ns::NotFound);
    EXPECT_EQ(set.intersectionWith(IndexSet(Range{3, 6})).toString(), "(3-4 8)");
    EXPECT_EQ(set.toVector(), (std::vector<size_t>{2, 3, 4, 8, 12}));
    std::vector<size_t> reversed;
    // The last argument makes the walk run downwards. Returning false ends it after the current
    // index, so 4 is still visited.
    set.forEach([&](size_t i) { reversed.push_back(i); return reversed.size() < 3; }, true);
    EXPECT_EQ(reversed, (std::vector<size_t>{12, 8, 4}));
}

// Shifting is how a table keeps its selection when rows come and go.
TEST(IndexSetTest, ShiftingOpensAndClosesGaps)
{
    struct Case {
        IndexSet start;
        size_t index;
        std::ptrdiff_t delta;
        const char* expected;
    };
    // A negative delta drops that many indexes just below the start and moves the rest down. For
    // 0-9 at 4 by -2, 2 and 3 go, and 4-9 become 2-7 and join 0-1. With 0 and 9 at 3 by -5, the
    // dropped stretch is cut off at zero, so 0 goes and 9 becomes 4.
    const Case cases[] = {
        {of({1, 5, 6, 9}), 5, 2, "(1 7-8 11)"},      // rows inserted at 5
        {IndexSet(Range{3, 5}), 5, 1, "(3-4 6-8)"},  // insert splits a range
        {of({1, 5, 6, 9}), 5, 0, "(1 5-6 9)"},
        {of({1, 3, 5, 6, 9}), 5, -2, "(1 3-4 7)"},   // rows 3 and 4 removed: 3 goes, 5-6 move to 3-4
        {IndexSet(Range{0, 10}), 4, -2, "(0-7)"},    // removal inside a range closes up
        {of({0, 1, 4}), 2, -5, "()"},                // removes below zero; 4 would go below zero too
        {of({0, 9}), 3, -5, "(4)"},
    };
    for (const Case& c : cases) {
        IndexSet set = c.start;
        set.shiftIndexesStartingAt(c.index, c.delta);
        EXPECT_EQ(set.toString(), c.expected) << c.start.toString() << " at " << c.index << " by " << c.delta;
        // Counted by walking the set, so a total that no longer fits the ranges shows up.
        size_t counted = 0;
        for (size_t i : set) {
            (void)i;
            ++counted;
        }
        EXPECT_EQ(set.count(), counted);
    }
}

// A brute-force check of every edit against a std::set on random data.
TEST(IndexSetTest, AgreesWithAPlainSetUnderRandomEdits)
{
    IndexSet set;
    std::set<size_t> model;
    // A fixed seed gives the same edits on each run, so a failing step can be reached again.
    unsigned seed = 12345;
    auto next = [&](unsigned bound) {
        // Unsigned overflow wraps by definition. The lowest eight bits are shifted out because in
        // this kind of generator they repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 4000; ++step) {
        const size_t location = next(200);
        // Gives 0 to 7, so empty ranges are tried too.
        const size_t length = next(8);
        switch (next(3)) {
        case 0:
            set.addRange(Range{location, length});
            for (size_t i = location; i < location + length; ++i)
                model.insert(i);
            break;
        case 1:
            set.removeRange(Range{location, length});
            for (size_t i = location; i < location + length; ++i)
                model.erase(i);
            break;
        default: {
            // 0 to 6 less 3 gives shifts from -3 to 3.
            const std::ptrdiff_t delta = std::ptrdiff_t(next(7)) - 3;
            set.shiftIndexesStartingAt(location, delta);
            std::set<size_t> shifted;
            for (size_t i : model) {
                if (i < location) {
                    // Drops the indexes just below location that a removal takes away. The shift
                    // is added to i, because location less the shift could wrap below zero: at
                    // location 1 with delta -3, 0 + 3 >= 1 drops index 0.
                    if (delta < 0 && i + size_t(-delta) >= location)
                        continue;
                    shifted.insert(i);
                } else if (delta >= 0 || i >= size_t(-delta)) {
                    shifted.insert(size_t(std::ptrdiff_t(i) + delta));
                }
            }
            model = shifted;
        }
        }
        ASSERT_EQ(set.toVector(), std::vector<size_t>(model.begin(), model.end())) << "step " << step;
        ASSERT_EQ(set.count(), model.size());
        // end() is one past the last index, so strictly less means at least one free index between
        // neighbours. The loop starts at 1 because each range is compared with the one before.
        for (size_t k = 1; k < set.ranges().size(); ++k)
            ASSERT_LT(set.ranges()[k - 1].end(), set.ranges()[k].location) << "ranges touch at step " << step;
    }
}

TEST(IndexPathTest, OrdersByIndexesThenLength)
{
    // The item is passed first but stored after the section, so this path is {1, 3}.
    const ns::IndexPath a = ns::IndexPath::forItem(3, 1);
    EXPECT_EQ(a.section(), 1u);
    EXPECT_EQ(a.item(), 3u);
    EXPECT_EQ(a.length(), 2u);
    EXPECT_EQ(a.indexAtPosition(2), ns::NotFound);
    // A path sorts before a longer one that begins with it: {1}, then {1, 3}, then {1, 3, 0}.
    // Otherwise the first differing index decides.
    EXPECT_LT(ns::IndexPath({1}), a);
    EXPECT_LT(a, ns::IndexPath({1, 4}));
    EXPECT_LT(a, ns::IndexPath({2, 0}));
    EXPECT_LT(a, a.byAddingIndex(0));
    const ns::IndexPath deep = a.byAddingIndex(7).byAddingIndex(9);
    EXPECT_EQ(deep.toString(), "{1, 3, 7, 9}");
    EXPECT_EQ(deep.byRemovingLastIndex().byRemovingLastIndex(), a);
    // Removing from an empty path gives an empty path, so the length does not wrap below zero.
    EXPECT_EQ(ns::IndexPath().byRemovingLastIndex().length(), 0u);
    // Equal paths must hash alike however they were built, or a hashed container would miss them.
    EXPECT_EQ(std::hash<ns::IndexPath>{}(a), std::hash<ns::IndexPath>{}(ns::IndexPath({1, 3})));
    EXPECT_EQ(a.byAddingIndex(5).byRemovingLastIndex(), a);
}
