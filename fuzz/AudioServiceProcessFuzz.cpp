// The audio-service question over random process records: names and owners
// of any bytes and letter case, records missing their id, name or owner, or
// holding them with the wrong type, in any order. The answer is always the
// id of the first record, in order, whose name is "pipewire" (else the
// first whose name is "pulseaudio") ignoring ASCII case and whose owner
// equals the account ignoring ASCII case; nothing for an empty account.
#include "Audio/KLAudioShareMgr.h"

#include "FuzzBytes.h"

#include "ns/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// A name near the ones that count, or any bytes.
std::string processName(fuzzbytes::FuzzBytes& in)
{
    static const char* const kNames[] = {"pipewire", "PipeWire", "PULSEAUDIO", "pulseaudio", "pipewire-pulse",
                                         "wireplumber", "coreaudiod", "pipewire ", ""};
    if (in.byte() % 3 == 0)
        return in.text();
    return kNames[in.pick(std::size(kNames))];
}

std::string owner(fuzzbytes::FuzzBytes& in)
{
    static const char* const kOwners[] = {"user", "USER", "User", "_user", "audio", "", "us\303\237er"};
    if (in.byte() % 4 == 0)
        return in.text();
    return kOwners[in.pick(std::size(kOwners))];
}

// A field as a string, a number, nothing or another type.
ns::Value field(fuzzbytes::FuzzBytes& in, ns::Value value)
{
    switch (in.byte() % 8) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(int64_t(in.pick(1000)));
    case 2:
        return ns::Value(ns::Array{value});
    default:
        return value;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string account = owner(in);
    ns::Array records;
    std::optional<int> pipewire;
    std::optional<int> pulseaudio;
    const size_t count = in.byte() % 24;
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        const int id = int(in.pick(70000)) - 100;
        const ns::Value idValue = field(in, ns::Value(int64_t(id)));
        const ns::Value nameValue = field(in, ns::Value(processName(in)));
        const ns::Value ownerValue = field(in, ns::Value(owner(in)));
        ns::Dict record;
        if (!idValue.isNil())
            record[KLAudioShareMgr::kProcessIDKey] = idValue;
        if (!nameValue.isNil())
            record[KLAudioShareMgr::kProcessNameKey] = nameValue;
        if (!ownerValue.isNil())
            record[KLAudioShareMgr::kProcessUserNameKey] = ownerValue;
        records.push_back(ns::Value(std::move(record)));
        const bool counts = !account.empty() && nameValue.isString() && ownerValue.isString() && idValue.isNumber() &&
                            lowerAscii(ownerValue.toString()) == lowerAscii(account);
        const std::string name = nameValue.isString() ? lowerAscii(nameValue.toString()) : std::string();
        if (counts && name == "pipewire" && !pipewire)
            pipewire = idValue.toInt32();
        if (counts && name == "pulseaudio" && !pulseaudio)
            pulseaudio = idValue.toInt32();
    }
    const std::optional<int> expected = pipewire ? pipewire : pulseaudio;
    check(KLAudioShareMgr::audioServiceProcessID(records, account) == expected);
    return 0;
}
