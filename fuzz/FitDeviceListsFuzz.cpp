// The device and live-stream lists the meeting toolbars' menus read, against
// hostile records: device lists with null entries, null or empty names and
// identifiers and raw bytes; live-stream channels with empty keys and names.
// Whatever the input, a device list with a null entry gives no menu; every
// device offered has its own non-empty name and identifier, in the core's
// order (a record never borrows its neighbour's); every channel offered has
// a key and a name, in order.
#include "core/IRnxAudioAPI.h"
#include "core/IRnxConfStatus.h"
#include "toolbar/KXConfDeviceMenus.h"

#include "FuzzBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Empty, short or raw text.
std::string fitDeviceText(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return {};
    case 1:
        return std::string(1, char('a' + in.byte() % 26));
    default:
        return in.text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);

    // A device list.
    const size_t count = in.pick(12);
    std::vector<std::string> ids(count), names(count);
    std::vector<RnxAudioDeviceInfo> records(count);
    std::vector<const RnxAudioDeviceInfo*> entries(count);
    bool hasNull = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t kind = in.byte();
        ids[i] = fitDeviceText(in);
        names[i] = fitDeviceText(in);
        records[i] = {kind & 1 ? nullptr : ids[i].c_str(), kind & 2 ? nullptr : names[i].c_str(),
                      int32_t(in.byte() & 1)};
        entries[i] = kind % 11 == 10 ? nullptr : &records[i];
        hasNull = hasNull || entries[i] == nullptr;
    }
    const RnxAudioDeviceList list{int32_t(count), entries.data()};
    std::vector<confdevicemenus::Device> devices;
    const bool usable = confdevicemenus::readDevices(&list, devices);
    check(usable == !hasNull);
    check(usable || devices.empty());
    size_t next = 0;
    for (const confdevicemenus::Device& device : devices) {
        check(!device.name.empty() && !device.deviceId.empty());
        // The same record, later than the previous one.
        bool found = false;
        for (; next < count && !found; ++next) {
            const RnxAudioDeviceInfo& record = records[next];
            found = record.deviceId && record.deviceName && device.deviceId == record.deviceId &&
                    device.name == record.deviceName && device.selected == (record.isSelected != 0);
        }
        check(found);
    }

    // Live-stream channels.
    std::vector<RnxLiveChannel> channels(in.pick(8));
    for (RnxLiveChannel& channel : channels) {
        channel.key = Rnx::CStringT<char>(fitDeviceText(in));
        channel.name = Rnx::CStringT<char>(fitDeviceText(in));
    }
    size_t expected = 0;
    for (const RnxLiveChannel& channel : channels)
        expected += !channel.key.empty() && !channel.name.empty();
    const auto offered = confdevicemenus::liveChannelsToOffer(channels);
    check(offered.size() == expected);
    for (size_t i = 0; i < offered.size(); ++i) {
        check(!offered[i]->key.empty() && !offered[i]->name.empty());
        check(i == 0 || offered[i] > offered[i - 1]);
    }
    return 0;
}
