#pragma once
// ns::IndexSet is the design's NSIndexSet/NSMutableIndexSet in one value type:
// a sorted set of non-negative indexes kept as disjoint ranges, so a table's
// selection of 100,000 rows is one range. Look-ups are O(log r) in the number
// of ranges; edits touch only the ranges they change plus a vector shift.
// Indexes run up to ns::NotFound - 1; NotFound means "no index".

#include "ns/Range.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ns {

class IndexSet {
public:
    IndexSet() = default;
    explicit IndexSet(size_t index);
    explicit IndexSet(Range range);
    static IndexSet withIndexesInRange(Range range) { return IndexSet(range); }

    size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t rangeCount() const { return ranges_.size(); }
    const std::vector<Range>& ranges() const { return ranges_; }

    size_t firstIndex() const;  // NotFound when empty
    size_t lastIndex() const;   // NotFound when empty
    bool contains(size_t index) const;
    bool containsRange(Range range) const;  // every index of the range
    bool containsIndexes(const IndexSet& other) const;
    bool intersectsRange(Range range) const;
    size_t countOfIndexesInRange(Range range) const;

    // The nearest member strictly above/below, or at-or-above/at-or-below;
    // NotFound when there is none.
    size_t indexGreaterThan(size_t index) const;
    size_t indexGreaterThanOrEqualTo(size_t index) const;
    size_t indexLessThan(size_t index) const;
    size_t indexLessThanOrEqualTo(size_t index) const;

    void add(size_t index) { addRange(Range{index, 1}); }
    void addRange(Range range);
    void add(const IndexSet& other);
    void remove(size_t index) { removeRange(Range{index, 1}); }
    void removeRange(Range range);
    void remove(const IndexSet& other);
    void removeAll();

    // Moves every index at or above `index` by `delta`. A positive delta opens
    // a gap (as inserting rows does); a negative one first drops the indexes
    // in [index + delta, index) and closes up (as removing rows does). Indexes
    // that would move below zero are dropped.
    void shiftIndexesStartingAt(size_t index, std::ptrdiff_t delta);

    // Visits indexes in order (or reverse); the visitor returns false to stop.
    void forEach(const std::function<bool(size_t)>& visit, bool reverse = false) const;
    void forEachRange(const std::function<bool(Range)>& visit, bool reverse = false) const;
    IndexSet filtered(const std::function<bool(size_t)>& keep) const;
    std::vector<size_t> toVector() const;

    IndexSet intersectionWith(const IndexSet& other) const;

    bool operator==(const IndexSet& other) const { return ranges_ == other.ranges_; }
    std::string toString() const;

    class const_iterator {
    public:
        using value_type = size_t;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const std::vector<Range>* ranges, size_t range, size_t offset)
            : ranges_(ranges), range_(range), offset_(offset) {}
        size_t operator*() const { return (*ranges_)[range_].location + offset_; }
        const_iterator& operator++()
        {
            if (++offset_ >= (*ranges_)[range_].length) {
                ++range_;
                offset_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) { auto copy = *this; ++*this; return copy; }
        bool operator==(const const_iterator& other) const
        {
            return range_ == other.range_ && offset_ == other.offset_;
        }

    private:
        const std::vector<Range>* ranges_ = nullptr;
        size_t range_ = 0;
        size_t offset_ = 0;
    };
    const_iterator begin() const { return const_iterator(&ranges_, 0, 0); }
    const_iterator end() const { return const_iterator(&ranges_, ranges_.size(), 0); }

private:
    // The first range whose end is above index (the one holding it or the
    // next one).
    size_t rangeAtOrAfter(size_t index) const;

    std::vector<Range> ranges_;  // sorted, disjoint, never touching
    size_t count_ = 0;
};

} // namespace ns
