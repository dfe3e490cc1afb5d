/*
 * Keeps a set of indexes as sorted ranges that neither overlap nor touch, with count_ holding the
 * sum of their lengths. Range arguments are clipped first, and a binary search then finds the
 * first stored range that can matter, from which queries and edits walk forward. addRange and
 * removeRange keep order, gaps and count right; single-index edits, whole-set edits and shifting
 * build on them. intersectionWith fills ranges and count of its result directly.
 */
#include "ns/IndexSet.h"

#include <algorithm>

namespace ns {

namespace {

// Ranges are clipped so their end stays at or below NotFound.
Range clipped(Range range)
{
    if (range.location >= NotFound)
        return Range{NotFound, 0};
    // Compares by subtraction because location + length could wrap. A range at 5 with length
    // NotFound is cut to end exactly at NotFound.
    if (range.length > NotFound - range.location)
        range.length = NotFound - range.location;
    return range;
}

} // namespace

IndexSet::IndexSet(size_t index) { add(index); }

IndexSet::IndexSet(Range range) { addRange(range); }

size_t IndexSet::rangeAtOrAfter(size_t index) const
{
    // Sorted, disjoint ranges have rising ends, so the ends can be searched. With ranges 2-4 and
    // 8-9, index 4 gives 0, index 5 gives 1, and index 10 gives 2, the size, meaning none.
    const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), index,
                                     [](size_t value, const Range& r) { return value < r.end(); });
    return size_t(it - ranges_.begin());
}

size_t IndexSet::firstIndex() const { return ranges_.empty() ? NotFound : ranges_.front().location; }

size_t IndexSet::lastIndex() const { return ranges_.empty() ? NotFound : ranges_.back().end() - 1; }

bool IndexSet::contains(size_t index) const
{
    const size_t i = rangeAtOrAfter(index);
    // The range found may begin after index, when index falls in a gap.
    return i < ranges_.size() && ranges_[i].contains(index);
}

// Stored ranges never touch, so a fully covered range lies inside a single one and one comparison
// settles it. An empty range counts as not contained.
bool IndexSet::containsRange(Range range) const
{
    range = clipped(range);
    if (range.length == 0)
        return false;
    const size_t i = rangeAtOrAfter(range.location);
    return i < ranges_.size() && ranges_[i].location <= range.location && ranges_[i].end() >= range.end();
}

// True for an empty other, as the loop then finds nothing missing.
bool IndexSet::containsIndexes(const IndexSet& other) const
{
    for (const Range& r : other.ranges_)
        if (!containsRange(r))
            return false;
    return true;
}

bool IndexSet::intersectsRange(Range range) const { return countOfIndexesInRange(range) > 0; }

size_t IndexSet::countOfIndexesInRange(Range range) const
{
    range = clipped(range);
    size_t total = 0;
    // Adds up the overlaps: with 2-4 and 8-9 stored, the range 4-8 takes one index from each and
    // gives 2.
    for (size_t i = rangeAtOrAfter(range.location); i < ranges_.size() && ranges_[i].location < range.end(); ++i) {
        const size_t from = std::max(ranges_[i].location, range.location);
        const size_t to = std::min(ranges_[i].end(), range.end());
        total += to - from;
    }
    return total;
}

size_t IndexSet::indexGreaterThanOrEqualTo(size_t index) const
{
    const size_t i = rangeAtOrAfter(index);
    if (i == ranges_.size())
        return NotFound;
    // Either index is a member itself, or it sits in a gap and the next range's start is the
    // answer.
    return std::max(index, ranges_[i].location);
}

size_t IndexSet::indexGreaterThan(size_t index) const
{
    // NotFound - 1 is the highest possible index, so nothing lies above it; the test also keeps
    // index + 1 from wrapping.
    return index >= NotFound - 1 ? NotFound : indexGreaterThanOrEqualTo(index + 1);
}

size_t IndexSet::indexLessThanOrEqualTo(size_t index) const
{
    if (index >= NotFound)
        return lastIndex();
    size_t i = rangeAtOrAfter(index);
    if (i < ranges_.size() && ranges_[i].location <= index)
        return index;
    if (i == 0)
        return NotFound;
    // In a gap, the answer is the last index of the range before: with 2-4 and 8-9, index 6 gives
    // 4.
    return ranges_[i - 1].end() - 1;
}

size_t IndexSet::indexLessThan(size_t index) const
{
    // Nothing lies below 0, and index - 1 would wrap.
    return index == 0 ? NotFound : indexLessThanOrEqualTo(index - 1);
}

void IndexSet::addRange(Range range)
{
    range = clipped(range);
    if (range.length == 0)
        return;
    // Ranges ending before range.location - 1 stay; the ones touching or
    // overlapping merge into one.
    const size_t touchFrom = range.location == 0 ? 0 : range.location - 1;
    size_t first = rangeAtOrAfter(touchFrom);
    size_t last = first;
    size_t location = range.location;
    size_t end = range.end();
    // The comparison includes end, so a range starting right where the new one stops is joined;
    // containsRange and operator== rely on ranges never touching. Adding 5-7 to 2-4 and 8-9 takes
    // in both and leaves 2-9, with the count going from 5 to 8.
    while (last < ranges_.size() && ranges_[last].location <= end) {
        location = std::min(location, ranges_[last].location);
        end = std::max(end, ranges_[last].end());
        count_ -= ranges_[last].length;
        ++last;
    }
    const Range merged{location, end - location};
    count_ += merged.length;
    // With nothing to merge, the new range goes in at its sorted place. Otherwise the first merged
    // slot is reused and the others are erased.
    if (first == last) {
        ranges_.insert(ranges_.begin() + std::ptrdiff_t(first), merged);
    } else {
        ranges_[first] = merged;
        ranges_.erase(ranges_.begin() + std::ptrdiff_t(first + 1), ranges_.begin() + std::ptrdiff_t(last));
    }
}

// When other is this very set, each range merges with itself in place, so the vector being walked
// neither grows nor shrinks.
void IndexSet::add(const IndexSet& other)
{
    for (const Range& r : other.ranges_)
        addRange(r);
}

void IndexSet::removeRange(Range range)
{
    range = clipped(range);
    if (range.length == 0)
        return;
    size_t i = rangeAtOrAfter(range.location);
    std::vector<Range> replacement;
    size_t last = i;
    // Each range hit is taken out of the count whole, and the parts sticking out are added back
    // afterwards. Removing 4-5 from 2-9 leaves 2-3 and 6-9: the count drops by 8, then rises by 2
    // and 4.
    while (last < ranges_.size() && ranges_[last].location < range.end()) {
        const Range r = ranges_[last];
        count_ -= r.length;
        if (r.location < range.location)
            replacement.push_back(Range{r.location, range.location - r.location});
        if (r.end() > range.end())
            replacement.push_back(Range{range.end(), r.end() - range.end()});
        ++last;
    }
    for (const Range& r : replacement)
        count_ += r.length;
    ranges_.erase(ranges_.begin() + std::ptrdiff_t(i), ranges_.begin() + std::ptrdiff_t(last));
    ranges_.insert(ranges_.begin() + std::ptrdiff_t(i), replacement.begin(), replacement.end());
}

void IndexSet::remove(const IndexSet& other)
{
    // The loop below would change the very vector it walks.
    if (&other == this) {
        removeAll();
        return;
    }
    for (const Range& r : other.ranges_)
        removeRange(r);
}

void IndexSet::removeAll()
{
    ranges_.clear();
    count_ = 0;
}

void IndexSet::shiftIndexesStartingAt(size_t index, std::ptrdiff_t delta)
{
    if (delta == 0 || index >= NotFound)
        return;
    const size_t by = delta < 0 ? size_t(-delta) : size_t(delta);
    // Clamped so the dropped range starts at 0 when the shift is larger than index. With 3-8
    // stored, shifting from 5 by -2 drops 3-4 and moves 5-8 to 3-6.
    if (delta < 0)
        removeRange(Range{by > index ? 0 : index - by, by > index ? index : by});
    std::vector<Range> moved;
    std::vector<Range> kept;
    // Splits the set at index: a range lying across it leaves its lower part in place, and only
    // the upper part moves.
    for (const Range& r : ranges_) {
        if (r.end() <= index) {
            kept.push_back(r);
        } else if (r.location >= index) {
            moved.push_back(r);
        } else {
            kept.push_back(Range{r.location, index - r.location});
            moved.push_back(Range{index, r.end() - index});
        }
    }
    ranges_ = std::move(kept);
    // Counts only what stayed; addRange below adds the moved ranges as they return.
    count_ = 0;
    for (const Range& r : ranges_)
        count_ += r.length;
    for (Range r : moved) {
        if (delta > 0) {
            // Tested by subtraction to avoid wrapping. A range pushed to NotFound is discarded by
            // addRange, which also clips one that only partly passes the top.
            r.location = r.location > NotFound - by ? NotFound : r.location + by;
        } else {
            if (r.end() <= by)
                continue;  // would fall below zero
            // Cuts off the part that would go below zero: shifting 3-7 down by 5 loses 3 and 4 and
            // leaves 0-2.
            if (r.location < by) {
                r.length -= by - r.location;
                r.location = by;
            }
            r.location -= by;
        }
        // Goes through addRange so that ranges brought together by closing a gap merge again.
        addRange(r);
    }
}

// The ranges are walked in place, so the visitor must not change this set.
void IndexSet::forEach(const std::function<bool(size_t)>& visit, bool reverse) const
{
    if (!reverse) {
        for (const Range& r : ranges_)
            for (size_t k = r.location; k < r.end(); ++k)
                if (!visit(k))
                    return;
        return;
    }
    // k stays one above the visited index, so a range starting at 0 ends the loop without the
    // unsigned counter wrapping.
    for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
        for (size_t k = it->end(); k > it->location; --k)
            if (!visit(k - 1))
                return;
}

void IndexSet::forEachRange(const std::function<bool(Range)>& visit, bool reverse) const
{
    if (!reverse) {
        for (const Range& r : ranges_)
            if (!visit(r))
                return;
        return;
    }
    for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
        if (!visit(*it))
            return;
}

IndexSet IndexSet::filtered(const std::function<bool(size_t)>& keep) const
{
    IndexSet result;
    // The visitor returns true whatever keep says, since false would end the walk rather than skip
    // an index.
    forEach([&](size_t i) {
        if (keep(i))
            result.add(i);
        return true;
    });
    return result;
}

std::vector<size_t> IndexSet::toVector() const
{
    std::vector<size_t> out;
    out.reserve(count_);
    for (size_t i : *this)
        out.push_back(i);
    return out;
}

// Walks both sorted lists side by side. The pieces come out in order and never touch, as one of
// the two sets has a gap between them, so they are appended without addRange.
IndexSet IndexSet::intersectionWith(const IndexSet& other) const
{
    IndexSet result;
    size_t a = 0;
    size_t b = 0;
    while (a < ranges_.size() && b < other.ranges_.size()) {
        const Range& x = ranges_[a];
        const Range& y = other.ranges_[b];
        const size_t from = std::max(x.location, y.location);
        const size_t to = std::min(x.end(), y.end());
        if (from < to) {
            result.ranges_.push_back(Range{from, to - from});
            result.count_ += to - from;
        }
        // Drops the range that ends first; the other may still overlap the next one.
        if (x.end() < y.end())
            ++a;
        else
            ++b;
    }
    return result;
}

// Prints last indexes inclusively: 1 together with 3, 4 and 5 gives "(1 3-5)".
std::string IndexSet::toString() const
{
    std::string out = "(";
    for (size_t i = 0; i < ranges_.size(); ++i) {
        if (i > 0)
            out += " ";
        const Range& r = ranges_[i];
        out += std::to_string(r.location);
        if (r.length > 1)
            out += "-" + std::to_string(r.end() - 1);
    }
    return out + ")";
}

} // namespace ns
