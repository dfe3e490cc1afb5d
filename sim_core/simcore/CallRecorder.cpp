#include "simcore/CallRecorder.h"

#include <cstdint>

namespace simcore {

std::string RecordedCall::description() const
{
    std::string text = interface;
    if (base > 0)
        text += " base " + std::to_string(base);
    text += " slot " + std::to_string(slot) + " " + name + "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += arguments[i].description();
    }
    return text + ")";
}

void CallRecorder::record(RecordedCall call)
{
    calls_.push_back(std::move(call));
}

std::vector<RecordedCall> CallRecorder::callsTo(const std::string& interface, int base, int slot) const
{
    std::vector<RecordedCall> matching;
    for (const auto& call : calls_) {
        if (call.interface == interface && call.base == base && call.slot == slot)
            matching.push_back(call);
    }
    return matching;
}

size_t CallRecorder::count(const std::string& interface, int base, int slot) const
{
    return callsTo(interface, base, slot).size();
}

ns::Value pointerValue(const void* pointer)
{
    if (!pointer)
        return ns::Value();
    return ns::Value(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
}

} // namespace simcore
