/*
 * Applies the same edits to a prefix-sum tree and to a plain vector, then compares the tree's
 * answers with sums added up from the vector. The tests go from short lists checked after each
 * edit to long ones checked at intervals, and from whole numbers to fractional row heights. Random
 * edits come from generators with fixed seeds, so a failing edit number leads to the same edit on
 * the next run. An edit must reach both sides with the same index and values, or the comparison
 * means nothing.
 */
#include "ns/PrefixSumTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Every query of the tree against sums taken the slow way.
template <typename T>
void expectMatches(const ns::PrefixSumTree<T>& tree, const std::vector<T>& values, const std::string& when)
{
    // A fatal assertion returns only from this helper, which keeps the loop below from querying a
    // tree of another size; the calling test goes on.
    ASSERT_EQ(tree.size(), values.size()) << when;
    T sum{};
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(tree.prefixSum(i), sum) << when << " prefix " << i;
        // The first and last offsets of a non-empty span find its index.
        if (values[i] > T{}) {
            // Span i covers the offsets from sum up to, but not including, sum + values[i]. With
            // the values 3, 0, 9, offsets 0 to 2 find index 0 and 3 to 11 find index 2; index 1 is
            // never found. Subtracting 1 gives the last offset only for whole-number types.
            EXPECT_EQ(tree.indexHolding(sum), i) << when << " start of " << i;
            EXPECT_EQ(tree.indexHolding(sum + values[i] - 1), i) << when << " end of " << i;
        }
        sum += values[i];
    }
    EXPECT_EQ(tree.total(), sum) << when;
    EXPECT_EQ(tree.prefixSum(values.size()), sum) << when;
    // The total lies just past the last span, so the lookup answers the size. For an empty list
    // that is offset 0 answering 0.
    EXPECT_EQ(tree.indexHolding(sum), values.size()) << when;
}

TEST(PrefixSumTreeTest, QueriesMatchPlainSumsThroughEdits)
{
    std::mt19937 random(7);
    for (size_t count : {0u, 1u, 7u, 8u, 9u, 64u, 65u, 600u}) {
        std::vector<uint64_t> values(count);
        for (auto& v : values)
            v = random() % 4 == 0 ? 0 : random() % 50;  // zeros make empty spans
        ns::PrefixSumTree<uint64_t> tree(values);
        const std::string size = "size " + std::to_string(count);
        expectMatches(tree, values, size);
        // Four edits in a row set, insert three, move and erase one, so the list gains two values
        // a round: 40 edits take 65 values to 85. With a count of 0 the loop is skipped and only
        // the empty tree is checked.
        for (int edit = 0; edit < 40 && !values.empty(); ++edit) {
            const size_t at = random() % values.size();
            switch (edit % 4) {
            case 0:
                values[at] = random() % 50;
                tree.set(at, values[at]);
                break;
            case 1:
                values.insert(values.begin() + long(at), {3, 0, 9});
                tree.insert(at, {3, 0, 9});
                break;
            case 2: {
                // Moves up and down, across groups of every level.
                const size_t to = random() % values.size();
                const uint64_t moving = values[at];
                // The target index counts in the list after the value has been taken out: moving
                // index 0 to 2 in a, b, c gives b, c, a. Since it is below the old size, it is at
                // most the shortened size and the insert stays in range.
                values.erase(values.begin() + long(at));
                values.insert(values.begin() + long(to), moving);
                tree.move(at, to);
                break;
            }
            default:
                values.erase(values.begin() + long(at));
                tree.erase(at, 1);
                break;
            }
            expectMatches(tree, values, size + " edit " + std::to_string(edit));
            if (values.empty())
                break;
        }
    }
}

// Thousands of single and bulk edits: the runs split, join and are laid out
// afresh, and every query still matches.
TEST(PrefixSumTreeTest, LongListsMatchThroughSplitsAndJoins)
{
    std::mt19937 random(11);
    std::vector<uint64_t> values(3000);
    for (auto& v : values)
        v = random() % 5 == 0 ? 0 : random() % 30;
    ns::PrefixSumTree<uint64_t> tree(values);
    for (int edit = 0; edit < 6000; ++edit) {
        const size_t at = values.empty() ? 0 : random() % values.size();
        // A bulk insert one time in fifty keeps the list near its length.
        const unsigned pick = random() % 50;
        // Only a pick of 0 reaches the bulk insert. The other 49 picks spread over 1 to 9 by
        // remainder: 9 gives case 1, 7 gives case 8, and 8 gives 9, which has no label and falls
        // to the default.
        switch (pick == 0 ? 0 : 1 + pick % 9) {
        case 0: {
            std::vector<uint64_t> many(130 + random() % 40, 2);
            values.insert(values.begin() + long(at), many.begin(), many.end());
            tree.insert(at, many);
            break;
        }
        case 1:
        case 2:
        case 3: {
            // Into one place, so that its run grows past its limit.
            const size_t place = values.size() / 3;
            values.insert(values.begin() + long(place), uint64_t(edit % 7));
            tree.insert(place, {uint64_t(edit % 7)});
            break;
        }
        case 4:
            values.insert(values.end(), 5);
            // Inserting at the size itself appends, and this also holds when the list is empty.
            tree.insert(tree.size(), {5});
            break;
        case 5:
        case 6:
        case 7:
            if (!values.empty()) {
                values.erase(values.begin() + long(at));
                tree.erase(at, 1);
            }
            break;
        case 8:
            if (!values.empty()) {
                // The count is cut to what is left from this index: at index 7 of 10 values, at
                // most 3 are erased.
                const size_t count = std::min(values.size() - at, size_t(1 + random() % 40));
                values.erase(values.begin() + long(at), values.begin() + long(at + count));
                tree.erase(at, count);
            }
            break;
        default:
            if (!values.empty()) {
                values[at] = random() % 30;
                tree.set(at, values[at]);
            }
            break;
        }
        // The full comparison visits every index, so it runs after each 500th edit, 12 times in
        // all.
        if (edit % 500 == 499) {
            expectMatches(tree, values, "edit " + std::to_string(edit));
            for (size_t i = 0; i < values.size(); i += 97)
                EXPECT_EQ(tree.valueAt(i), values[i]) << "value " << i;
        }
    }
    // Erased down to nothing, one at a time from the front.
    while (!values.empty()) {
        values.erase(values.begin());
        tree.erase(0, 1);
    }
    expectMatches(tree, values, "emptied");
}

TEST(PrefixSumTreeTest, DoubleHeightsFindTheirRows)
{
    // The rows cover 0 to 20, nothing, 20 to 70.5 and 70.5 to 90.5, each end belonging to the next
    // row that has height. Giving row 1 a height of 10 makes it cover 20 to 30, so offset 20 moves
    // from row 2 to row 1, and the first three rows sum to 80.5.
    ns::PrefixSumTree<double> tree(std::vector<double>{20, 0, 50.5, 20});
    EXPECT_EQ(tree.indexHolding(19.99), 0u);
    EXPECT_EQ(tree.indexHolding(20), 2u);  // row 1 is empty
    EXPECT_EQ(tree.indexHolding(70.4), 2u);
    EXPECT_EQ(tree.indexHolding(70.5), 3u);
    EXPECT_EQ(tree.indexHolding(90.5), 4u);
    tree.set(1, 10);
    EXPECT_EQ(tree.indexHolding(20), 1u);
    EXPECT_EQ(tree.prefixSum(3), 80.5);
}

// Row heights in quarters of a point, exact in a double, through thousands
// of edits of every kind: each row's start and height, and the row found at
// its first, middle and last offsets, against a plain array. Long stretches
// of zero-height rows make runs and blocks whose sums do not move.
TEST(PrefixSumTreeTest, EveryRowsSpanMatchesAPlainArrayThroughEdits)
{
    std::mt19937 random(23);
    // Heights run from 0 to 99.75 in steps of 0.25. Sums of such numbers stay exact at these
    // sizes, which is why the checks can compare doubles for equality.
    auto height = [&random] { return random() % 6 == 0 ? 0.0 : double(random() % 400) / 4; };
    std::vector<double> values(700);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 100 < 20 ? 0.0 : height();
    ns::PrefixSumTree<double> tree(values);
    auto check = [&](const std::string& when) {
        ASSERT_EQ(tree.size(), values.size()) << when;
        double start = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            const auto [at, value] = tree.spanAt(i);
            ASSERT_EQ(at, start) << when << " start of " << i;
            ASSERT_EQ(value, values[i]) << when << " height of " << i;
            ASSERT_EQ(tree.valueAt(i), values[i]) << when << " value " << i;
            if (values[i] > 0) {
                // A quarter below the end is the last offset tried, as no height above zero is
                // smaller than 0.25. For a height of exactly 0.25 it is the same as the start.
                for (double offset : {start, start + values[i] / 2, start + values[i] - 0.25})
                    ASSERT_EQ(tree.indexHolding(offset), i) << when << " offset " << offset;
            }
            start += values[i];
        }
        EXPECT_EQ(tree.total(), start) << when;
        EXPECT_EQ(tree.indexHolding(start), values.size()) << when;
        // An offset far beyond the end also answers the size.
        EXPECT_EQ(tree.indexHolding(start + 1e9), values.size()) << when;
    };
    check("laid out");
    for (int edit = 0; edit < 4000; ++edit) {
        const size_t at = values.empty() ? 0 : random() % values.size();
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            if (!values.empty()) {
                values[at] = height();
                tree.set(at, values[at]);
            }
            break;
        case 3: {
            // One bulk insert in ten may bring up to 150 values, the rest at most 9.
            std::vector<double> some(1 + random() % (random() % 10 == 0 ? 150 : 9));
            for (double& value : some)
                value = height();
            values.insert(values.begin() + long(at), some.begin(), some.end());
            tree.insert(at, some);
            break;
        }
        case 4:
            if (!values.empty()) {
                const size_t to = random() % values.size();
                const double moving = values[at];
                values.erase(values.begin() + long(at));
                values.insert(values.begin() + long(to), moving);
                tree.move(at, to);
            }
            break;
        default:
            if (!values.empty()) {
                // Three draws in eight erase up to 12 values each, so the list can run empty. That
                // is why the index falls back to 0 above and the other edits test for an empty
                // list; only the insert works without that test.
                const size_t count = std::min(values.size() - at, size_t(1 + random() % 12));
                values.erase(values.begin() + long(at), values.begin() + long(at + count));
                tree.erase(at, count);
            }
            break;
        }
        if (edit % 40 == 39)
            check("edit " + std::to_string(edit));
    }
    check("edited");
}

} // namespace
