#pragma once
// Non-negative values kept with running sums within groups of eight, of
// the groups' totals within groups of eight, and so on up to one total:
// changing one value, the sum of the values before an index, and finding
// the index whose span holds a given offset all take O(log n), with the
// eight entries a step looks at side by side in memory (a search over
// 100,000 values reads six short runs, not seventeen scattered entries). Text layout keeps paragraph lengths and
// heights in one, tables their row heights, so that mapping a character or
// a y to its paragraph or row never walks the whole list.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace ns {

template <typename T>
class PrefixSumTree {
public:
    PrefixSumTree() = default;
    explicit PrefixSumTree(const std::vector<T>& values) { assign(values); }

    // Replaces every value (O(n)).
    void assign(std::vector<T> values)
    {
        values_ = std::move(values);
        rebuild();
    }
    size_t size() const { return values_.size(); }
    const T& valueAt(size_t index) const { return values_[index]; }
    const std::vector<T>& values() const { return values_; }

    // Inserts values before index, or erases count values from index; both
    // rebuild the sums (O(n)), as a row insertion shifts every row below.
    void insert(size_t index, const std::vector<T>& values)
    {
        values_.insert(values_.begin() + std::ptrdiff_t(index), values.begin(), values.end());
        rebuild();
    }
    void erase(size_t index, size_t count)
    {
        values_.erase(values_.begin() + std::ptrdiff_t(index), values_.begin() + std::ptrdiff_t(index + count));
        rebuild();
    }

    // Moves the value at from to index to, the values between shifting by
    // one; only the groups that span the two places are summed again, so a
    // row moving a few places in a long table costs a few places.
    void move(size_t from, size_t to)
    {
        if (from >= values_.size() || to >= values_.size() || from == to)
            return;
        const auto first = values_.begin();
        if (from < to)
            std::rotate(first + std::ptrdiff_t(from), first + std::ptrdiff_t(from) + 1, first + std::ptrdiff_t(to) + 1);
        else
            std::rotate(first + std::ptrdiff_t(to), first + std::ptrdiff_t(from), first + std::ptrdiff_t(from) + 1);
        resum(std::min(from, to), std::max(from, to));
    }

    void set(size_t index, T value)
    {
        const T delta = value - values_[index];
        values_[index] = value;
        for (auto& level : sums_) {
            const size_t groupEnd = std::min(level.size(), (index / kFanOut + 1) * kFanOut);
            for (size_t i = index; i < groupEnd; ++i)
                level[i] += delta;
            index /= kFanOut;
        }
    }
    // The sum of the values before index (index may be size()).
    T prefixSum(size_t index) const
    {
        T sum{};
        for (size_t k = 0; k < sums_.size(); ++k) {
            // The groups before index's group count at the levels above;
            // the top level is one group, wholly counted here.
            const bool top = k + 1 == sums_.size();
            if (index > 0 && (top || index % kFanOut != 0))
                sum += sums_[k][index - 1];
            index /= kFanOut;
        }
        return sum;
    }
    T total() const { return sums_.empty() ? T{} : sums_.back().back(); }
    // The first index whose span [prefixSum(i), prefixSum(i + 1)) holds
    // offset; size() when offset is at or past the total.
    size_t indexHolding(T offset) const
    {
        if (values_.empty() || !(offset < total()))
            return values_.size();
        size_t node = 0;
        for (size_t k = sums_.size(); k-- > 0;)
            node = childHolding(sums_[k], node, offset);
        return node;
    }

private:
    static constexpr size_t kFanOut = 8;

    // Level 0 holds the running sums of the values within each group of
    // eight; each level above, those of the group totals below it, up to a
    // level of one group whose last entry is the total.
    void rebuild()
    {
        size_t count = values_.size();
        size_t levels = 0;
        while (count > 0) {
            if (sums_.size() == levels)
                sums_.emplace_back();
            std::vector<T>& level = sums_[levels];
            level.resize(count);  // keeps the capacity of earlier builds
            for (size_t i = 0; i < count; ++i) {
                const T raw = levels == 0 ? values_[i] : groupTotal(sums_[levels - 1], i);
                level[i] = (i % kFanOut == 0 ? T{} : level[i - 1]) + raw;
            }
            ++levels;
            if (count <= kFanOut)
                break;
            count = (count + kFanOut - 1) / kFanOut;
        }
        sums_.resize(levels);
    }
    // Sums again the groups holding the values low to high (inclusive) and,
    // level by level, the groups above them.
    void resum(size_t low, size_t high)
    {
        for (size_t k = 0; k < sums_.size(); ++k) {
            std::vector<T>& level = sums_[k];
            const size_t stop = std::min(level.size(), (high / kFanOut + 1) * kFanOut);
            for (size_t i = low / kFanOut * kFanOut; i < stop; ++i) {
                const T raw = k == 0 ? values_[i] : groupTotal(sums_[k - 1], i);
                level[i] = (i % kFanOut == 0 ? T{} : level[i - 1]) + raw;
            }
            low /= kFanOut;
            high /= kFanOut;
        }
    }
    static T groupTotal(const std::vector<T>& level, size_t group)
    {
        return level[std::min(level.size(), (group + 1) * kFanOut) - 1];
    }
    // Among the children of node, the one whose span holds offset (which
    // is made relative to it). The running sums let every child be compared
    // at once, and counting rather than branching suits a way down that is
    // as good as random.
    static size_t childHolding(const std::vector<T>& level, size_t node, T& offset)
    {
        const size_t first = node * kFanOut;
        const size_t count = std::min(kFanOut, level.size() - first);
        size_t passed = 0;
        for (size_t i = 0; i < count; ++i)
            passed += !(offset < level[first + i]);
        // Rounding may leave the offset past the last child; it holds it.
        passed = std::min(passed, count - 1);
        if (passed > 0)
            offset -= level[first + passed - 1];
        return first + passed;
    }

    std::vector<T> values_;
    std::vector<std::vector<T>> sums_;  // running sums within groups, bottom level first
};

} // namespace ns
