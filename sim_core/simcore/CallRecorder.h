#pragma once
// CallRecorder: every call the modules made on the simulated core, in call
// order, with its interface, slot and arguments, for tests and the host's
// demo to read. Pointers are recorded as objects that compare by address and
// read as the interface they were registered as ("<ICVPTAppSink>") or as
// hexadecimal ("0x5581c2a0"); a null pointer is nil. Main thread only.
//
// By default it keeps every call. A long run (the host's) sets a limit:
// the record then keeps the latest calls, at most that many, dropping the
// oldest quarter at once when it is full, and counts what it dropped.
//
// Without a limit, calls are kept compactly (their names once per recorder)
// and turned into RecordedCall only when the whole record is read: a fuzzed
// run makes thousands of calls per input and reads few or none. The named
// form (recordNamed) takes the names as the simulated core's objects hold
// them, and builds no string for them.

#include "ns/Value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace simcore {

struct RecordedCall {
    // The interface ("ICVPTAppAPI", "IRnxConfMgrAPI") or, for interface
    // look-ups, the core module's name.
    std::string interface;
    // The base (1 to 7) of ICVPTAppAPI; 0 for interfaces of one table.
    int base = 0;
    int slot = 0;
    // The operation's name, for reading.
    std::string name;
    ns::Array arguments;

    // "ICVPTAppAPI base 1 slot 114 EnergizeIdleProcess()". Passwords are
    // kept in arguments for tests to compare but described as "<secret>".
    std::string description() const;
};

class CallRecorder {
public:
    void record(RecordedCall call);
    // The same record, from the interface's and the operation's names as the
    // simulated core's objects hold them.
    void recordNamed(const char* interface, int base, int slot, const char* name, ns::Array arguments);
    // The recorder's copy of a name, kept as long as the recorder: an
    // object recording many calls of one interface finds it once and hands
    // it to recordKept, which then looks up only the operation's name.
    const std::string* keptName(const char* text) { return intern(text); }
    // Inline: a run keeping no calls passes each over without a call.
    void recordKept(const std::string* interface, int base, int slot, const char* name, ns::Array&& arguments)
    {
        if (!keeping_) {
            passOver();
            return;
        }
        keepNamed(interface, base, slot, name, std::move(arguments));
    }

    // The calls kept, read like a deque: long runs record many calls, and
    // growing never moves those kept. A reference held while more calls are
    // recorded sees them; a copy keeps the calls of the moment it was made.
    class Calls {
    public:
        using value_type = RecordedCall;
        using size_type = size_t;
        using difference_type = ptrdiff_t;
        using reference = const RecordedCall&;
        using const_reference = const RecordedCall&;
        using iterator = std::deque<RecordedCall>::const_iterator;
        using const_iterator = iterator;
        using reverse_iterator = std::deque<RecordedCall>::const_reverse_iterator;
        using const_reverse_iterator = reverse_iterator;

        Calls(const Calls& other) : kept_(other.settled()) {}
        Calls& operator=(const Calls& other)
        {
            if (this != &other)
                kept_ = other.settled();
            return *this;
        }

        size_t size() const { return settled().size(); }
        bool empty() const { return settled().empty(); }
        const RecordedCall& operator[](size_t index) const { return settled()[index]; }
        const RecordedCall& at(size_t index) const { return settled().at(index); }
        const RecordedCall& front() const { return settled().front(); }
        const RecordedCall& back() const { return settled().back(); }
        iterator begin() const { return settled().begin(); }
        iterator end() const { return settled().end(); }
        iterator cbegin() const { return begin(); }
        iterator cend() const { return end(); }
        reverse_iterator rbegin() const { return settled().rbegin(); }
        reverse_iterator rend() const { return settled().rend(); }

    private:
        friend class CallRecorder;
        explicit Calls(const CallRecorder* recorder) : recorder_(recorder) {}
        const std::deque<RecordedCall>& settled() const
        {
            if (recorder_)
                recorder_->settle();
            return kept_;
        }

        // Null in a copy.
        const CallRecorder* recorder_ = nullptr;
        std::deque<RecordedCall> kept_;
    };

    CallRecorder() = default;
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    const Calls& calls() const { return calls_; }
    // The calls of one operation, in order, and their number. Neither
    // settles the pending calls: a harness that counts one operation after
    // every step would otherwise turn every call into a record.
    std::vector<RecordedCall> callsTo(const std::string& interface, int base, int slot) const;
    size_t count(const std::string& interface, int base, int slot) const;
    // Forgets the calls kept and the count of those dropped.
    void clear();

    // 0 (the default): no limit. A smaller limit takes effect at the next
    // call recorded.
    void setLimit(size_t limit)
    {
        settle();
        limit_ = limit;
    }
    size_t limit() const { return limit_; }
    // Whether calls are kept (the default). A run that reads no record, as
    // a fuzz target's life, turns keeping off: the calls kept are then
    // dropped, and each later call is numbered and counted as dropped at
    // once, nothing of it kept, until keeping is turned on again.
    void setKeeping(bool keeping);
    bool keeping() const { return keeping_; }
    // Calls dropped to keep within the limit, or not kept, since the last
    // clear().
    uint64_t dropped() const
    {
        settle();
        return dropped_;
    }
    // The number of calls recorded before the first one kept (cleared or
    // dropped): calls()[i] is call number firstNumber() + i of the run.
    uint64_t firstNumber() const
    {
        settle();
        return firstNumber_;
    }

private:
    // A call recorded and not yet read, its names kept once per recorder.
    struct PendingCall {
        PendingCall(const std::string* interface, const std::string* name, int base, int slot, ns::Array&& arguments)
            : interface(interface), name(name), base(base), slot(slot), arguments(std::move(arguments))
        {
        }

        const std::string* interface;
        const std::string* name;
        int base;
        int slot;
        ns::Array arguments;
    };
    // Turns the pending calls into the record, in order.
    void settle() const
    {
        if (!pending_.empty())
            settlePending();
    }
    void settlePending() const;
    void keep(RecordedCall call) const;
    const std::string* intern(const char* text);
    void keepNamed(const std::string* interface, int base, int slot, const char* name, ns::Array&& arguments);

    // The numbers of one operation's calls kept, oldest first: counting and
    // finding one operation's calls reads only its own, not the whole record.
    struct Operation {
        std::string interface;
        int base = 0;
        int slot = 0;
        std::deque<uint64_t> numbers;
    };
    // Among the calls already settled.
    const Operation* settledOperation(const std::string& interface, int base, int slot) const;
    // The interned copy of text, or null when no call named it.
    const std::string* internedName(const std::string& text) const;

    // Reading settles the pending calls, so the record kept is mutable.
    mutable Calls calls_{this};
    // By base and slot; the few operations sharing both apart by interface.
    mutable std::unordered_map<uint64_t, std::vector<Operation>> operations_;
    // The pending calls in blocks of many: a life of a fuzz target records
    // calls by the hundred thousand and reads none. A vector doubling moved
    // them all again, and a deque's small blocks cost an allocation for every
    // ten calls; a block here holds a thousand, and growing moves none.
    class PendingLog {
    public:
        static constexpr size_t kBlock = 1024;

        bool empty() const { return size_ == 0; }
        size_t size() const { return size_; }
        PendingCall& operator[](size_t index) { return blocks_[index / kBlock][index % kBlock]; }
        void add(const std::string* interface, const std::string* name, int base, int slot, ns::Array&& arguments)
        {
            if (size_ % kBlock == 0) {
                blocks_.emplace_back();
                blocks_.back().reserve(kBlock);
            }
            blocks_.back().emplace_back(interface, name, base, slot, std::move(arguments));
            ++size_;
        }
        void clear()
        {
            blocks_.clear();
            size_ = 0;
        }
        void swap(PendingLog& other) noexcept
        {
            blocks_.swap(other.blocks_);
            std::swap(size_, other.size_);
        }
        template <class Visit>
        void forEach(Visit&& visit)
        {
            for (std::vector<PendingCall>& block : blocks_)
                for (PendingCall& call : block)
                    visit(call);
        }

    private:
        std::vector<std::vector<PendingCall>> blocks_;
        size_t size_ = 0;
    };
    mutable PendingLog pending_;
    // The places in pending_ of each operation's calls, oldest first, for
    // the calls up to pendingIndexed_: a harness counting one operation
    // after every step reads only its own calls and the ones recorded since
    // it last asked, not every call of the life; a run that never asks
    // builds no index.
    struct PendingKey {
        const std::string* interface;
        int base;
        int slot;
        bool operator==(const PendingKey&) const = default;
    };
    struct PendingKeyHash {
        size_t operator()(const PendingKey& key) const;
    };
    mutable std::unordered_map<PendingKey, std::vector<size_t>, PendingKeyHash> pendingPlaces_;
    mutable size_t pendingIndexed_ = 0;
    // The places of that operation's pending calls; null when none.
    const std::vector<size_t>* pendingPlaces(const std::string& interface, int base, int slot) const;
    // Every name once, found again by the address a caller passed it at and
    // checked by text, since an address may be reused for other text.
    struct NameSlot {
        const char* address = nullptr;
        const std::string* name = nullptr;
    };
    std::unordered_set<std::string> names_;
    // Enough slots that the names of a whole run seldom share one.
    static constexpr int kNameSlotBits = 11;
    std::array<NameSlot, size_t(1) << kNameSlotBits> nameSlots_{};
    size_t limit_ = 0;
    bool keeping_ = true;
    // A call not kept: numbered and counted as dropped.
    void passOver()
    {
        ++dropped_;
        ++firstNumber_;
    }
    mutable uint64_t dropped_ = 0;
    mutable uint64_t firstNumber_ = 0;
};

// A pointer as the recorder keeps it: equal to every recorded value of the
// same address, whatever it reads as.
ns::Value pointerValue(const void* pointer);
// A sink or callback object the modules hand the core, read as the name of
// the interface it is registered as.
ns::Value sinkValue(const void* pointer, const char* interfaceName);

} // namespace simcore
