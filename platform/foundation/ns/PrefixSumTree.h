#pragma once
// Non-negative values kept in runs of a few dozen, each run with its own
// running sums, and the runs' lengths and totals in two Fenwick trees:
// changing, inserting or erasing one value, the sum of the values before an
// index, and finding the index whose span holds a given offset all take
// O(log n) plus one run's length, however long the list. Text layout keeps
// paragraph lengths and heights in one, tables their row heights, so that
// mapping a character or a y to its paragraph or row never walks the whole
// list, and a row put into a long table does not sum every row below it.
//
// The runs' index is one array of {length, total} pairs padded to a power
// of two, so that a look-up is one descent of fixed depth whose steps
// select without branching: at a hundred thousand values a look-up costs
// about what it costs at a thousand, not a mispredicted branch per level.
//
// In a long list the runs' sums are far out of cache, so a run is laid out
// for the lines a look-up reads: its sums and values in blocks of eight,
// each block's sums in one cache line and its values in the next, and the
// last sum of every block in one more line. Finding an offset reads that
// line and one block's sums, and its row's start and height come from the
// same pair of lines, where a binary search over the run read four or more.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace ns {

template <typename T>
class PrefixSumTree {
public:
    PrefixSumTree() = default;
    explicit PrefixSumTree(const std::vector<T>& values) { assign(values); }

    // Replaces every value (O(n)).
    void assign(const std::vector<T>& values)
    {
        runs_ = makeRuns(values.data(), values.size());
        size_ = values.size();
        rebuildIndex();
    }
    size_t size() const { return size_; }
    const T& valueAt(size_t index) const
    {
        const Place place = locate(index);
        return runs_[place.run].value(place.offset);
    }
    // The sum of the values before index and the value at it (index below
    // size()), found in one descent.
    std::pair<T, T> spanAt(size_t index) const
    {
        const Place place = locate(index);
        const Run& in = runs_[place.run];
        T start = place.before;
        if (place.offset > 0)
            start += in.before(place.offset);
        return {start, in.value(place.offset)};
    }

    // Inserts values before index (at most size()).
    void insert(size_t index, const std::vector<T>& values)
    {
        if (values.empty())
            return;
        index = std::min(index, size_);
        if (runs_.empty()) {
            assign(values);
            return;
        }
        if (values.size() > kMaxRun) {
            insertRuns(index, values);
            return;
        }
        const auto [run, offset] = index == size_ ? std::pair<size_t, size_t>(runs_.size() - 1, runs_.back().size())
                                                  : locate(index).runAndOffset();
        std::vector<T> into = runs_[run].values();
        into.insert(into.begin() + std::ptrdiff_t(offset), values.begin(), values.end());
        size_ += values.size();
        if (into.size() > kMaxRun) {
            splitInto(run, into);
            return;
        }
        runs_[run].assign(into.data(), into.size());
        T added{};
        for (const T& value : values)
            added += value;
        indexAdd(run, values.size(), added);
    }
    // Erases count values from index (those past the end are ignored).
    void erase(size_t index, size_t count)
    {
        if (index >= size_ || count == 0)
            return;
        count = std::min(count, size_ - index);
        // Erasing one by one costs up to a run each; past the list's length
        // in all, the list is laid out afresh instead.
        if (count * kMaxRun > size_) {
            std::vector<T> all = flatten();
            all.erase(all.begin() + std::ptrdiff_t(index), all.begin() + std::ptrdiff_t(index + count));
            assign(all);
            return;
        }
        for (size_t k = 0; k < count; ++k)
            eraseOne(index);
    }

    // Moves the value at from to index to, the values between shifting by
    // one place.
    void move(size_t from, size_t to)
    {
        if (from >= size_ || to >= size_ || from == to)
            return;
        const T value = valueAt(from);
        eraseOne(from);
        insert(to, std::vector<T>{value});
    }

    void set(size_t index, T value)
    {
        const auto [run, offset] = locate(index).runAndOffset();
        indexAdd(run, 0, runs_[run].set(offset, value));
    }
    // The sum of the values before index (index may be size()).
    T prefixSum(size_t index) const
    {
        if (index == 0 || runs_.empty())
            return T{};
        if (index >= size_)
            return total();
        return spanAt(index).first;
    }
    T total() const { return index_.empty() ? T{} : index_.back().sum; }
    // The first index whose span [prefixSum(i), prefixSum(i + 1)) holds
    // offset; size() when offset is at or past the total.
    size_t indexHolding(T offset) const
    {
        if (size_ == 0 || !(offset < total()))
            return size_;
        // The runs wholly at or before offset, and offset made relative to
        // the next one; zero runs and values hold no offset and are passed.
        // The padding's entries past the last run hold its whole total, so
        // an offset below it never steps onto them.
        size_t run = 0;
        size_t before = 0;
        const Entry* index = index_.data();
        for (size_t step = (index_.size() - 1) / 2; step > 0; step /= 2) {
            const Entry& next = index[run + step];
            const bool passed = !(offset < next.sum);
            run += passed ? step : 0;
            offset -= passed ? next.sum : T{};
            before += passed ? next.count : 0;
        }
        // Rounding may leave the offset past the last run; its last value
        // holds it.
        if (run >= runs_.size())
            return size_ - 1;
        const Run& in = runs_[run];
        return before + std::min(in.firstAbove(offset), in.size() - 1);
    }

private:
    // Runs are cut to kRunLength when laid out afresh, split past kMaxRun and
    // joined to a neighbour below kMinRun, so that the run count, which each
    // split or join walks, changes only every few edits.
    static constexpr size_t kRunLength = 56;
    static constexpr size_t kMaxRun = 64;
    static constexpr size_t kMinRun = 14;
    static constexpr size_t kBlock = 8;
    static constexpr size_t kKeys = kMaxRun / kBlock;
    static_assert(kMaxRun % kBlock == 0 && kMinRun <= kRunLength && kRunLength <= kMaxRun);

    // Blocks start on a pair of cache lines, which processors fetch together.
    template <typename U>
    struct LineAllocator {
        using value_type = U;
        static constexpr std::align_val_t kAlign{128};
        LineAllocator() = default;
        template <typename V>
        LineAllocator(const LineAllocator<V>&) {}
        U* allocate(size_t n) { return static_cast<U*>(::operator new(n * sizeof(U), kAlign)); }
        void deallocate(U* p, size_t) { ::operator delete(p, kAlign); }
        friend bool operator==(const LineAllocator&, const LineAllocator&) { return true; }
    };

    // At most kMaxRun values. cells_ holds, per block of kBlock values, their
    // running sums (sums[i]: the sum of values[0..i]) and then the values
    // themselves, and after the blocks the last sum of each (the keys).
    // Slots past the last value hold the largest T, so no offset passes them.
    class Run {
    public:
        size_t size() const { return count_; }
        const T& value(size_t i) const { return cells_[cell(i) + kBlock]; }
        // The sum of the values before i (i above 0).
        T before(size_t i) const { return i % kBlock == 0 ? keys()[i / kBlock - 1] : cells_[cell(i) - 1]; }
        T sum() const { return count_ == 0 ? T{} : cells_[cell(count_ - 1)]; }
        std::vector<T> values() const
        {
            std::vector<T> all(count_);
            for (size_t i = 0; i < count_; ++i)
                all[i] = value(i);
            return all;
        }
        void assign(const T* values, size_t count)
        {
            count_ = count;
            const size_t blocks = blockCount();
            cells_.assign(blocks * 2 * kBlock + kKeys, kNever);
            T sum{};
            for (size_t i = 0; i < count; ++i) {
                sum += values[i];
                cells_[cell(i)] = sum;
                cells_[cell(i) + kBlock] = values[i];
            }
            for (size_t k = 0; k < blocks; ++k)
                keys()[k] = cells_[cell(std::min(count, (k + 1) * kBlock) - 1)];
        }
        // Sets the value at i and answers by how much the run's sum changed.
        T set(size_t i, T value)
        {
            const T delta = value - this->value(i);
            cells_[cell(i) + kBlock] = value;
            for (size_t j = i; j < count_; ++j)
                cells_[cell(j)] += delta;
            for (size_t k = i / kBlock; k < blockCount(); ++k)
                keys()[k] += delta;
            return delta;
        }
        // The first place whose running sum is above offset (size() when
        // none is): the keys pick the block and its sums the place, each by
        // counting without branches over one cache line.
        size_t firstAbove(T offset) const
        {
            const T* keys = this->keys();
            size_t block = 0;
            for (size_t k = 0; k < kKeys; ++k)
                block += offset < keys[k] ? 0 : 1;
            if (block >= blockCount())
                return count_;
            const T* sums = cells_.data() + block * 2 * kBlock;
            size_t place = 0;
            for (size_t i = 0; i < kBlock; ++i)
                place += offset < sums[i] ? 0 : 1;
            return block * kBlock + place;
        }

    private:
        static constexpr T kNever = std::numeric_limits<T>::max();
        static size_t cell(size_t i) { return i / kBlock * 2 * kBlock + i % kBlock; }
        size_t blockCount() const { return (count_ + kBlock - 1) / kBlock; }
        const T* keys() const { return cells_.data() + blockCount() * 2 * kBlock; }
        T* keys() { return cells_.data() + blockCount() * 2 * kBlock; }

        std::vector<T, LineAllocator<T>> cells_;
        size_t count_ = 0;
    };

    static std::vector<Run> makeRuns(const T* values, size_t count)
    {
        std::vector<Run> runs;
        runs.reserve((count + kRunLength - 1) / kRunLength);
        for (size_t first = 0; first < count; first += kRunLength) {
            runs.emplace_back();
            runs.back().assign(values + first, std::min(count - first, kRunLength));
        }
        return runs;
    }
    static size_t powerOfTwoAtLeast(size_t n)
    {
        size_t power = 1;
        while (power < n)
            power *= 2;
        return power;
    }
    // A Fenwick tree over the runs, 1-based, padded with empty runs to a
    // power of two: entry i covers runs (i - lowbit(i), i], and the last
    // entry covers them all. Unsigned counts take a removal as a wrapped sum.
    void indexAdd(size_t run, size_t count, T delta)
    {
        for (size_t i = run + 1; i < index_.size(); i += i & (~i + 1)) {
            index_[i].count += count;
            index_[i].sum += delta;
        }
    }
    void rebuildIndex()
    {
        const size_t padded = runs_.empty() ? 0 : powerOfTwoAtLeast(runs_.size());
        index_.assign(runs_.empty() ? 0 : padded + 1, Entry{});
        for (size_t i = 1; i <= padded; ++i) {
            if (i <= runs_.size()) {
                index_[i].count += runs_[i - 1].size();
                index_[i].sum += runs_[i - 1].sum();
            }
            const size_t parent = i + (i & (~i + 1));
            if (parent <= padded) {
                index_[parent].count += index_[i].count;
                index_[parent].sum += index_[i].sum;
            }
        }
    }
    // Where a value stands: its run, its place in the run, and the sum of
    // the runs before it.
    struct Place {
        size_t run;
        size_t offset;
        T before;
        std::pair<size_t, size_t> runAndOffset() const { return {run, offset}; }
    };
    // The run holding index (below size()), found in one descent of fixed
    // depth: the padding's entries hold every value, so index never passes
    // them.
    Place locate(size_t index) const
    {
        size_t run = 0;
        T before{};
        const Entry* entries = index_.data();
        for (size_t step = index_.empty() ? 0 : (index_.size() - 1) / 2; step > 0; step /= 2) {
            const Entry& next = entries[run + step];
            const bool passed = next.count <= index;
            run += passed ? step : 0;
            index -= passed ? next.count : 0;
            before += passed ? next.sum : T{};
        }
        return Place{run, index, before};
    }
    std::vector<T> flatten() const
    {
        std::vector<T> all;
        all.reserve(size_);
        for (const Run& run : runs_) {
            const std::vector<T> values = run.values();
            all.insert(all.end(), values.begin(), values.end());
        }
        return all;
    }
    // Many values at once: the run at index is cut there and the values go
    // between its two halves as runs of their own, so the cost is theirs
    // and one run's, plus the runs' index.
    void insertRuns(size_t index, const std::vector<T>& values)
    {
        size_t at = runs_.size();
        if (index < size_) {
            const auto [run, offset] = locate(index).runAndOffset();
            at = run;
            if (offset > 0) {
                const std::vector<T> cut = runs_[run].values();
                Run tail;
                tail.assign(cut.data() + offset, cut.size() - offset);
                runs_[run].assign(cut.data(), offset);
                runs_.insert(runs_.begin() + std::ptrdiff_t(run) + 1, std::move(tail));
                at = run + 1;
            }
        }
        std::vector<Run> added = makeRuns(values.data(), values.size());
        runs_.insert(runs_.begin() + std::ptrdiff_t(at), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
        size_ += values.size();
        rebuildIndex();
    }
    // The run at run becomes values, cut in two halves (values holds more
    // than kMaxRun and at most twice as many).
    void splitInto(size_t run, const std::vector<T>& values)
    {
        const size_t half = values.size() / 2;
        Run tail;
        tail.assign(values.data() + half, values.size() - half);
        runs_[run].assign(values.data(), half);
        runs_.insert(runs_.begin() + std::ptrdiff_t(run) + 1, std::move(tail));
        rebuildIndex();
    }
    void eraseOne(size_t index)
    {
        const auto [run, offset] = locate(index).runAndOffset();
        std::vector<T> rest = runs_[run].values();
        const T value = rest[offset];
        rest.erase(rest.begin() + std::ptrdiff_t(offset));
        --size_;
        if (rest.empty()) {
            runs_.erase(runs_.begin() + std::ptrdiff_t(run));
            rebuildIndex();
            return;
        }
        if (rest.size() < kMinRun && runs_.size() > 1) {
            // Joined to its next neighbour (the last run to its previous one),
            // and split again when that is too long.
            const size_t keep = run + 1 < runs_.size() ? run : run - 1;
            std::vector<T> joined = keep == run ? std::move(rest) : runs_[keep].values();
            const std::vector<T> next = keep == run ? runs_[keep + 1].values() : std::move(rest);
            joined.insert(joined.end(), next.begin(), next.end());
            runs_.erase(runs_.begin() + std::ptrdiff_t(keep) + 1);
            if (joined.size() > kMaxRun) {
                splitInto(keep, joined);
                return;
            }
            runs_[keep].assign(joined.data(), joined.size());
            rebuildIndex();
            return;
        }
        runs_[run].assign(rest.data(), rest.size());
        indexAdd(run, ~size_t(0), T{} - value);
    }

    std::vector<Run> runs_;
    size_t size_ = 0;
    struct Entry {
        size_t count = 0;  // the values of the runs the entry covers
        T sum{};           // and their total
    };
    std::vector<Entry> index_;
};

} // namespace ns
