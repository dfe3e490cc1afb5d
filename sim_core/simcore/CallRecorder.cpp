/*
 * Keeps a numbered log of calls in two stages. With no limit set, a call joins a compact pending
 * log that holds its names as pointers to interned strings; reading the whole record, setting a
 * limit or switching keeping settles that log into RecordedCall entries and an index of call
 * numbers by operation. With a limit, a call is settled at once, so that the oldest can be
 * dropped. Fetching or counting one operation joins the settled index with the pending log and
 * settles nothing. Throughout, a kept call's number less firstNumber_ is its position in
 * calls_.kept_.
 */
#include "simcore/CallRecorder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>

namespace simcore {

namespace {

// The recorder's form of a pointer: kept by address, never dereferenced.
class RecordedPointer : public ns::Object {
public:
    RecordedPointer(uintptr_t address, std::string interfaceName)
        : address_(address), interfaceName_(std::move(interfaceName))
    {
    }

    std::string description() const override
    {
        if (!interfaceName_.empty())
            return "<" + interfaceName_ + ">";
        // Room for "0x", two hexadecimal digits for each byte of an address, and the closing NUL.
        char text[2 + 2 * sizeof(uintptr_t) + 1];
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(address_));
        return text;
    }

    bool isEqual(const ns::Object* other) const override
    {
        auto* pointer = dynamic_cast<const RecordedPointer*>(other);
        return pointer && pointer->address_ == address_;
    }

    // Leaves the interface name out because isEqual does: two values of one address that read
    // differently are equal, so they must hash alike.
    size_t hash() const override { return std::hash<uintptr_t>{}(address_); }

private:
    uintptr_t address_;
    std::string interfaceName_;
};

ns::Value recordedPointer(const void* pointer, const char* interfaceName)
{
    if (!pointer)
        return ns::Value();
    return ns::Value(
        ns::make<RecordedPointer>(reinterpret_cast<uintptr_t>(pointer), interfaceName ? interfaceName : ""));
}

// Operations whose argument at that index is a password.
struct SecretArgument {
    const char* operation;
    size_t index;
};
// The index counts from 0 in the arguments array. Matching goes by operation name alone, whatever
// the interface, and an operation not listed here has its arguments described in full.
constexpr SecretArgument kSecretArguments[] = {{"LoginKeloWithEmail", 1}, {"UserInputUsernamePasswordForProxy", 3},
                                               {"VerifyHostKey", 0}};

bool isSecretArgument(const std::string& operation, size_t index)
{
    return std::any_of(std::begin(kSecretArguments), std::end(kSecretArguments),
                       [&](const SecretArgument& s) { return operation == s.operation && index == s.index; });
}

} // namespace

std::string RecordedCall::description() const
{
    std::string text = interface;
    if (base > 0)
        text += " base " + std::to_string(base);
    text += " slot " + std::to_string(slot) + " " + name + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ", ";
        // An empty password hides nothing, and shows that none was sent.
        const bool hidden = isSecretArgument(name, i) && !(arguments[i].isString() && arguments[i].toString().empty());
        text += hidden ? std::string("<secret>") : arguments[i].description();
    }
    return text + ")";
}

namespace {

// Base in the upper 32 bits, slot in the lower: base 1, slot 114 gives 0x100000072. The slot
// passes through uint32_t first, so that a negative one cannot spread its sign over the base.
uint64_t operationKey(int base, int slot)
{
    return uint64_t(uint32_t(base)) << 32 | uint32_t(slot);
}

} // namespace

void CallRecorder::record(RecordedCall call)
{
    if (!keeping_) {
        passOver();
        return;
    }
    if (limit_ > 0) {
        settle();
        keep(std::move(call));
        return;
    }
    // insert returns the string already there for a known name, and an unordered_set never moves
    // its elements when it grows, so the pending call can hold plain pointers into names_.
    pending_.add(&*names_.insert(call.interface).first, &*names_.insert(call.name).first, call.base, call.slot,
                 std::move(call.arguments));
}

size_t CallRecorder::PendingKeyHash::operator()(const PendingKey& key) const
{
    // The multiplication spreads the small base and slot numbers over the whole word before they
    // are mixed with the name's address.
    return std::hash<const void*>{}(key.interface) ^ size_t(operationKey(key.base, key.slot) * 0x9E3779B97F4A7C15ull);
}

const std::vector<size_t>* CallRecorder::pendingPlaces(const std::string& interface, int base, int slot) const
{
    // Names are interned: one address per text.
    const std::string* name = pending_.empty() ? nullptr : internedName(interface);
    if (!name)
        return nullptr;
    // Indexes only the calls added since the last question. pendingIndexed_ and pendingPlaces_
    // must be reset whenever pending_ is emptied, or the places would name other calls. The list
    // returned holds until then.
    for (; pendingIndexed_ < pending_.size(); ++pendingIndexed_) {
        const PendingCall& call = pending_[pendingIndexed_];
        pendingPlaces_[{call.interface, call.base, call.slot}].push_back(pendingIndexed_);
    }
    const auto found = pendingPlaces_.find({name, base, slot});
    return found == pendingPlaces_.end() ? nullptr : &found->second;
}

void CallRecorder::recordNamed(const char* interface, int base, int slot, const char* name, ns::Array arguments)
{
    if (!keeping_) {
        passOver();
        return;
    }
    if (limit_ > 0) {
        record({interface, base, slot, name, std::move(arguments)});
        return;
    }
    pending_.add(intern(interface), intern(name), base, slot, std::move(arguments));
}

// The caller has already checked keeping_. The interface must be a pointer that keptName gave on
// this same recorder, since pending calls are looked up by the address of the name and not by its
// text.
void CallRecorder::keepNamed(const std::string* interface, int base, int slot, const char* name,
                             ns::Array&& arguments)
{
    if (limit_ > 0) {
        record({*interface, base, slot, name, std::move(arguments)});
        return;
    }
    pending_.add(interface, intern(name), base, slot, std::move(arguments));
}

const std::string* CallRecorder::intern(const char* text)
{
    const auto address = reinterpret_cast<uintptr_t>(text);
    // Literals lie a few bytes apart: a multiplicative hash spreads them.
    NameSlot& slot = nameSlots_[(uint64_t(address) * 0x9E3779B97F4A7C15ull) >> (64 - kNameSlotBits)];
    // The address is compared first, as an unused slot has no name to compare. On a miss the slot
    // is overwritten, but the earlier name stays in names_, so pointers already handed out remain
    // valid.
    if (slot.address != text || std::strcmp(slot.name->c_str(), text) != 0)
        slot = {text, &*names_.insert(text).first};
    return slot.name;
}

void CallRecorder::settlePending() const
{
    // Swapped out first, so that pending_ and its index are already empty while the calls move
    // over. setLimit settles before it changes the limit, so settling drops nothing.
    PendingLog pending;
    pending.swap(pending_);
    pendingPlaces_.clear();
    pendingIndexed_ = 0;
    pending.forEach([this](PendingCall& call) {
        keep({*call.interface, call.base, call.slot, *call.name, std::move(call.arguments)});
    });
}

void CallRecorder::keep(RecordedCall call) const
{
    if (limit_ > 0 && calls_.kept_.size() >= limit_) {
        // A quarter at a time keeps the cost of dropping constant per call.
        const size_t drop = calls_.kept_.size() - limit_ + std::max<size_t>(1, limit_ / 4);
        calls_.kept_.erase(calls_.kept_.begin(), calls_.kept_.begin() + ptrdiff_t(drop));
        dropped_ += drop;
        firstNumber_ += drop;
        // Numbers are in ascending order within an operation, so those dropped are all at the
        // front. Operations left with no number are removed, which keeps the index no larger than
        // the record.
        for (auto entry = operations_.begin(); entry != operations_.end();) {
            auto& sharing = entry->second;
            for (Operation& op : sharing)
                while (!op.numbers.empty() && op.numbers.front() < firstNumber_)
                    op.numbers.pop_front();
            std::erase_if(sharing, [](const Operation& op) { return op.numbers.empty(); });
            entry = sharing.empty() ? operations_.erase(entry) : std::next(entry);
        }
    }
    // Dropping moves firstNumber_ up by as much as it shortens the record, so the sum is the next
    // number whether or not calls were just dropped.
    const uint64_t number = firstNumber_ + calls_.kept_.size();
    auto& sharing = operations_[operationKey(call.base, call.slot)];
    auto op = std::find_if(sharing.begin(), sharing.end(),
                           [&](const Operation& o) { return o.interface == call.interface; });
    if (op == sharing.end())
        op = sharing.insert(sharing.end(), Operation{call.interface, call.base, call.slot, {}});
    op->numbers.push_back(number);
    calls_.kept_.push_back(std::move(call));
}

void CallRecorder::setKeeping(bool keeping)
{
    // Settled first, so that the pending calls are counted among those dropped below.
    settle();
    if (keeping_ && !keeping) {
        // Dropped as the limit drops them: the record stays numbered.
        dropped_ += calls_.kept_.size();
        firstNumber_ += calls_.kept_.size();
        calls_.kept_.clear();
        operations_.clear();
    }
    keeping_ = keeping;
}

void CallRecorder::clear()
{
    // Numbering continues past the forgotten calls, pending ones included. names_ is left alone,
    // because objects may still hold pointers from keptName.
    firstNumber_ += calls_.kept_.size() + pending_.size();
    calls_.kept_.clear();
    pending_.clear();
    pendingPlaces_.clear();
    pendingIndexed_ = 0;
    operations_.clear();
    dropped_ = 0;
}

const CallRecorder::Operation* CallRecorder::settledOperation(const std::string& interface, int base, int slot) const
{
    const auto entry = operations_.find(operationKey(base, slot));
    if (entry == operations_.end())
        return nullptr;
    // Interfaces of one table all use base 0, so the same slot of two of them shares a key and
    // only the name tells them apart.
    for (const Operation& op : entry->second)
        if (op.interface == interface)
            return &op;
    return nullptr;
}

const std::string* CallRecorder::internedName(const std::string& text) const
{
    const auto found = names_.find(text);
    return found == names_.end() ? nullptr : &*found;
}

std::vector<RecordedCall> CallRecorder::callsTo(const std::string& interface, int base, int slot) const
{
    // The pending calls stay pending: only this operation's are copied out.
    std::vector<RecordedCall> matching;
    // Settled calls are older than all pending ones, so taking them first gives call order.
    if (const Operation* op = settledOperation(interface, base, slot)) {
        matching.reserve(op->numbers.size());
        for (const uint64_t number : op->numbers)
            matching.push_back(calls_.kept_[size_t(number - firstNumber_)]);
    }
    if (const std::vector<size_t>* places = pendingPlaces(interface, base, slot))
        for (const size_t place : *places) {
            const PendingCall& call = pending_[place];
            matching.push_back({*call.interface, call.base, call.slot, *call.name, call.arguments});
        }
    return matching;
}

size_t CallRecorder::count(const std::string& interface, int base, int slot) const
{
    const Operation* op = settledOperation(interface, base, slot);
    size_t count = op ? op->numbers.size() : 0;
    if (const std::vector<size_t>* places = pendingPlaces(interface, base, slot))
        count += places->size();
    return count;
}

ns::Value pointerValue(const void* pointer)
{
    return recordedPointer(pointer, nullptr);
}

ns::Value sinkValue(const void* pointer, const char* interfaceName)
{
    return recordedPointer(pointer, interfaceName);
}

} // namespace simcore
