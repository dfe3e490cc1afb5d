#pragma once
// A Fenwick tree of non-negative values: changing one value, the sum of the
// values before an index, and finding the index whose span holds a given
// offset all take O(log n). Text layout keeps paragraph lengths and heights
// in one, so that mapping a character or a y to its paragraph never walks
// the whole text.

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
        tree_.assign(values_.size() + 1, T{});
        for (size_t i = 0; i < values_.size(); ++i) {
            tree_[i + 1] += values_[i];
            const size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < tree_.size())
                tree_[parent] += tree_[i + 1];
        }
    }
    size_t size() const { return values_.size(); }
    const T& valueAt(size_t index) const { return values_[index]; }
    const std::vector<T>& values() const { return values_; }

    // Inserts values before index, or erases count values from index; both
    // rebuild the sums (O(n)), as a row insertion shifts every row below.
    void insert(size_t index, const std::vector<T>& values)
    {
        std::vector<T> next = std::move(values_);
        next.insert(next.begin() + std::ptrdiff_t(index), values.begin(), values.end());
        assign(std::move(next));
    }
    void erase(size_t index, size_t count)
    {
        std::vector<T> next = std::move(values_);
        next.erase(next.begin() + std::ptrdiff_t(index), next.begin() + std::ptrdiff_t(index + count));
        assign(std::move(next));
    }

    void set(size_t index, T value)
    {
        const T delta = value - values_[index];
        values_[index] = value;
        for (size_t i = index + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += delta;
    }
    // The sum of the values before index (index may be size()).
    T prefixSum(size_t index) const
    {
        T sum{};
        for (size_t i = index; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }
    T total() const { return prefixSum(values_.size()); }
    // The first index whose span [prefixSum(i), prefixSum(i + 1)) holds
    // offset; size() when offset is at or past the total.
    size_t indexHolding(T offset) const
    {
        size_t pos = 0;
        size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        // Selects rather than branches: the way down is as good as random.
        for (; step > 0; step /= 2) {
            const size_t next = pos + step;
            if (next >= tree_.size())
                continue;
            const T span = tree_[next];
            const bool past = !(offset < span);
            pos = past ? next : pos;
            offset = past ? offset - span : offset;
        }
        return pos;
    }

private:
    std::vector<T> values_;
    std::vector<T> tree_;  // 1-based
};

} // namespace ns
