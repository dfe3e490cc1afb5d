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

#include <algorithm>
#include <cstddef>
#include <iterator>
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
        runs_ = makeRuns(values);
        size_ = values.size();
        rebuildIndex();
    }
    size_t size() const { return size_; }
    const T& valueAt(size_t index) const
    {
        const Place place = locate(index);
        return runs_[place.run].values[place.offset];
    }
    // The sum of the values before index and the value at it (index below
    // size()), found in one descent.
    std::pair<T, T> spanAt(size_t index) const
    {
        const Place place = locate(index);
        const Run& in = runs_[place.run];
        T start = place.before;
        if (place.offset > 0)
            start += in.running[place.offset - 1];
        return {start, in.values[place.offset]};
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
        const auto [run, offset] = index == size_ ? std::pair<size_t, size_t>(runs_.size() - 1, runs_.back().values.size())
                                                  : locate(index).runAndOffset();
        Run& into = runs_[run];
        into.values.insert(into.values.begin() + std::ptrdiff_t(offset), values.begin(), values.end());
        into.resumFrom(offset);
        T added{};
        for (const T& value : values)
            added += value;
        size_ += values.size();
        if (into.values.size() > kMaxRun) {
            splitRun(run);
            return;
        }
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
        Run& in = runs_[run];
        const T delta = value - in.values[offset];
        in.values[offset] = value;
        for (size_t i = offset; i < in.running.size(); ++i)
            in.running[i] += delta;
        indexAdd(run, 0, delta);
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
        const std::vector<T>& running = runs_[run].running;
        return before + std::min(firstAbove(running, offset), running.size() - 1);
    }

private:
    // Runs are cut to kRunLength when laid out afresh, split past kMaxRun and
    // joined to a neighbour below kMinRun, so that the run count, which each
    // split or join walks, changes only every few dozen edits.
    static constexpr size_t kRunLength = 64;
    static constexpr size_t kMaxRun = 128;
    static constexpr size_t kMinRun = 16;

    struct Run {
        std::vector<T> values;
        std::vector<T> running;  // running[i]: the sum of values[0..i]

        void resumFrom(size_t first)
        {
            running.resize(values.size());
            for (size_t i = first; i < values.size(); ++i)
                running[i] = (i == 0 ? T{} : running[i - 1]) + values[i];
        }
        T sum() const { return running.empty() ? T{} : running.back(); }
    };

    static std::vector<Run> makeRuns(const std::vector<T>& values)
    {
        std::vector<Run> runs;
        runs.reserve((values.size() + kRunLength - 1) / kRunLength);
        for (size_t first = 0; first < values.size(); first += kRunLength) {
            const size_t last = std::min(values.size(), first + kRunLength);
            Run run;
            run.values.assign(values.begin() + std::ptrdiff_t(first), values.begin() + std::ptrdiff_t(last));
            run.resumFrom(0);
            runs.push_back(std::move(run));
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
    // The first place in running whose sum is above offset (running.size()
    // when none is), by halving without branches.
    static size_t firstAbove(const std::vector<T>& running, T offset)
    {
        if (running.empty())
            return 0;
        const T* first = running.data();
        size_t length = running.size();
        while (length > 1) {
            const size_t half = length / 2;
            first += (offset < first[half]) ? 0 : half;
            length -= half;
        }
        return size_t(first - running.data()) + (offset < *first ? 0 : 1);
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
                index_[i].count += runs_[i - 1].values.size();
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
        for (const Run& run : runs_)
            all.insert(all.end(), run.values.begin(), run.values.end());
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
                Run& cut = runs_[run];
                Run tail;
                tail.values.assign(cut.values.begin() + std::ptrdiff_t(offset), cut.values.end());
                tail.resumFrom(0);
                cut.values.resize(offset);
                cut.running.resize(offset);
                runs_.insert(runs_.begin() + std::ptrdiff_t(run) + 1, std::move(tail));
                at = run + 1;
            }
        }
        std::vector<Run> added = makeRuns(values);
        runs_.insert(runs_.begin() + std::ptrdiff_t(at), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
        size_ += values.size();
        rebuildIndex();
    }
    void splitRun(size_t run)
    {
        Run& full = runs_[run];
        const size_t half = full.values.size() / 2;
        Run tail;
        tail.values.assign(full.values.begin() + std::ptrdiff_t(half), full.values.end());
        tail.resumFrom(0);
        full.values.resize(half);
        full.running.resize(half);
        runs_.insert(runs_.begin() + std::ptrdiff_t(run) + 1, std::move(tail));
        rebuildIndex();
    }
    void eraseOne(size_t index)
    {
        const auto [run, offset] = locate(index).runAndOffset();
        Run& from = runs_[run];
        const T value = from.values[offset];
        from.values.erase(from.values.begin() + std::ptrdiff_t(offset));
        from.resumFrom(offset);
        --size_;
        if (from.values.empty()) {
            runs_.erase(runs_.begin() + std::ptrdiff_t(run));
            rebuildIndex();
            return;
        }
        if (from.values.size() < kMinRun && runs_.size() > 1) {
            // Joined to its next neighbour (the last run to its previous one),
            // and split again when that is too long.
            const size_t keep = run + 1 < runs_.size() ? run : run - 1;
            Run& joined = runs_[keep];
            Run& gone = runs_[keep + 1];
            const size_t was = joined.values.size();
            joined.values.insert(joined.values.end(), gone.values.begin(), gone.values.end());
            joined.resumFrom(was);
            runs_.erase(runs_.begin() + std::ptrdiff_t(keep) + 1);
            if (joined.values.size() > kMaxRun)
                splitRun(keep);
            else
                rebuildIndex();
            return;
        }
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
