/*
 * Lists HID devices with hidapi, gives them numeric ids, and reads and writes the ones that are
 * open. devices() maps the system's paths to ids, and open() accepts an id from the latest
 * listing, so a listing has to come first. An open device has a reader thread that passes input
 * reports through State::deliver() to the input handler, while setReport() and getReport() use the
 * same handle from the calling thread. close() stops the reader before it closes the handle.
 */
#include "hid/HidrawHIDBackend.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace hid {

namespace {

// Encodes a wide string as UTF-8; null gives an empty string. U+20AC, for example, takes the
// three-byte branch and becomes E2 82 AC.
std::string utf8(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text) {
        auto c = uint32_t(*text);
        // Surrogates and values past U+10FFFF have no valid UTF-8 form, so the replacement
        // character stands in for them.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Buffer size in bytes for one input read or one feature request.
constexpr size_t kMaxReport = 4096;

} // namespace

// Held by the backend through a shared_ptr; reader threads keep a weak_ptr, so a reader does not
// prolong its life between reports.
struct HidrawHIDBackend::State {
    struct Open {
        hid_device* handle = nullptr;
        std::thread reader;
        // Set by close() and polled by the reader between reads.
        std::atomic<bool> stop{false};
        // One write or feature request at a time: an output queue's writer
        // and the main thread share the handle.
        std::mutex io;
    };

    std::mutex mutex;  // guards the handlers and the open map; ids are main-thread
    InputHandler input;
    ChangeHandler change;
    // Holds the paths of the latest listing; devices() replaces it as a whole.
    std::map<std::string, DeviceID> idsByPath;
    std::map<DeviceID, std::string> pathsByID;
    std::map<DeviceID, std::unique_ptr<Open>> open;
    DeviceID nextID = 1;
    bool initialised = false;

    // The open device's entry; null when it is not open. The entry lives
    // until close, which no request overlaps.
    Open* openEntry(DeviceID device)
    {
        std::lock_guard lock(mutex);
        auto it = open.find(device);
        return it == open.end() ? nullptr : it->second.get();
    }

    // Runs on a reader thread. The handler is copied under the mutex and called after its release,
    // so it can call back into the backend without deadlock.
    void deliver(DeviceID device, std::vector<uint8_t> report)
    {
        InputHandler handler;
        {
            std::lock_guard lock(mutex);
            handler = input;
        }
        if (handler)
            handler(device, std::move(report));
    }
};

HidrawHIDBackend::HidrawHIDBackend() : state_(std::make_shared<State>())
{
    // hid_init() answers 0 on success. After a failure devices() returns an empty list, so there
    // is no id to open.
    state_->initialised = hid_init() == 0;
}

HidrawHIDBackend::~HidrawHIDBackend()
{
    // The ids are collected first because close() takes the same mutex and erases from the map
    // being walked.
    std::vector<DeviceID> open;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [id, entry] : state_->open)
            open.push_back(id);
    }
    for (DeviceID id : open)
        close(id);
}

std::vector<DeviceInfo> HidrawHIDBackend::devices()
{
    std::vector<DeviceInfo> all;
    if (!state_->initialised)
        return all;
    hid_device_info* list = hid_enumerate(0, 0);
    std::map<std::string, DeviceID> present;
    for (hid_device_info* d = list; d; d = d->next) {
        DeviceInfo info;
        const std::string path = d->path ? d->path : "";
        auto known = state_->idsByPath.find(path);
        // A path in the previous listing keeps its id. A path that was missing from one listing
        // gets a new number when it returns, so an id held from before does not reach the
        // replugged device.
        info.id = known != state_->idsByPath.end() ? known->second : state_->nextID++;
        present[path] = info.id;
        info.vendorID = d->vendor_id;
        info.productID = d->product_id;
        info.usagePage = d->usage_page;
        info.usage = d->usage;
        info.product = utf8(d->product_string);
        info.manufacturer = utf8(d->manufacturer_string);
        info.serialNumber = utf8(d->serial_number);
        // Carries the interface number; hidapi's -1 for an unknown interface becomes 0.
        info.locationID = uint32_t(d->interface_number < 0 ? 0 : d->interface_number);
        info.path = path;
        all.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    state_->idsByPath = std::move(present);
    // Rebuilt from the new listing, so open() answers NoDevice for an id that has gone.
    state_->pathsByID.clear();
    for (const auto& [path, id] : state_->idsByPath)
        state_->pathsByID[id] = path;
    return all;
}

// Main thread, since it reads the id maps without the mutex. On failure, message receives the text
// for the user.
IOReturn HidrawHIDBackend::open(DeviceID device, std::string& message)
{
    auto path = state_->pathsByID.find(device);
    if (path == state_->pathsByID.end()) {
        message = "the device is no longer plugged in";
        return IOReturn::NoDevice;
    }
    {
        std::lock_guard lock(state_->mutex);
        // Opening twice succeeds without a second handle or reader; a single close() then closes
        // the device.
        if (state_->open.count(device))
            return IOReturn::Success;
    }
    hid_device* handle = hid_open_path(path->second.c_str());
    if (!handle) {
        // hidapi answers just null, so access() is asked whether permissions were the cause.
        if (::access(path->second.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM)) {
            message = "no permission to open " + path->second
                      + ": the user needs read and write access to it (a udev rule for the device's vendor "
                        "granting the seat's user access, or membership of the group that owns it)";
            return IOReturn::NotPermitted;
        }
        message = "cannot open " + path->second + ": " + std::strerror(errno);
        return IOReturn::Error;
    }
    auto entry = std::make_unique<State::Open>();
    entry->handle = handle;
    // The reader may use this raw pointer because close() joins the thread before it destroys the
    // entry.
    State::Open* raw = entry.get();
    std::weak_ptr<State> weak = state_;
    entry->reader = std::thread([raw, weak, device] {
        std::vector<uint8_t> buffer(kMaxReport);
        while (!raw->stop.load()) {
            // The 100 ms timeout bounds how long a silent device can delay close(): a timed-out
            // read returns 0 and the loop looks at stop again.
            const int got = hid_read_timeout(raw->handle, buffer.data(), buffer.size(), 100);
            if (got < 0)
                break;  // unplugged; the device list tells the rest
            if (got == 0)
                continue;
            if (auto state = weak.lock())
                state->deliver(device, std::vector<uint8_t>(buffer.begin(), buffer.begin() + got));
        }
    });
    std::lock_guard lock(state_->mutex);
    state_->open[device] = std::move(entry);
    return IOReturn::Success;
}

void HidrawHIDBackend::close(DeviceID device)
{
    std::unique_ptr<State::Open> entry;
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->open.find(device);
        if (it == state_->open.end())
            return;
        // The entry leaves the map under the mutex, but the join happens outside it. The reader
        // takes that mutex in deliver(), so joining with it held could deadlock.
        entry = std::move(it->second);
        state_->open.erase(it);
    }
    entry->stop = true;
    if (entry->reader.joinable())
        entry->reader.join();
    // Declared after entry, so the lock is released before the entry and its mutex are destroyed.
    std::lock_guard io(entry->io);
    hid_close(entry->handle);
}

// Sends an output or feature report and blocks until hidapi returns. hidapi reads the first byte
// as the report id, 0 for a device without numbered reports.
IOReturn HidrawHIDBackend::setReport(DeviceID device, ReportType type, const std::vector<uint8_t>& bytes)
{
    if (type == ReportType::Input || bytes.empty())
        return IOReturn::BadArgument;
    State::Open* entry = state_->openEntry(device);
    if (!entry)
        return IOReturn::NotOpen;
    // No close runs under a write: a queue's writer stops before its device
    // closes, and the main thread's own calls do not overlap.
    std::lock_guard io(entry->io);
    const int sent = type == ReportType::Feature ? hid_send_feature_report(entry->handle, bytes.data(), bytes.size())
                                                 : hid_write(entry->handle, bytes.data(), bytes.size());
    return sent < 0 ? IOReturn::Error : IOReturn::Success;
}

// Fetches a feature report. On entry report[0] names the id wanted; on success the whole vector is
// replaced by the answer, and on failure it is left as it was.
IOReturn HidrawHIDBackend::getReport(DeviceID device, ReportType type, std::vector<uint8_t>& report)
{
    if (type != ReportType::Feature || report.empty())
        return IOReturn::BadArgument;
    State::Open* entry = state_->openEntry(device);
    if (!entry)
        return IOReturn::NotOpen;
    std::vector<uint8_t> buffer(kMaxReport);
    buffer[0] = report[0];
    std::lock_guard io(entry->io);
    const int got = hid_get_feature_report(entry->handle, buffer.data(), buffer.size());
    if (got < 0)
        return IOReturn::Error;
    // Trimmed to the length hidapi returned, so the caller sees no unused buffer bytes.
    buffer.resize(size_t(got));
    report = std::move(buffer);
    return IOReturn::Success;
}

void HidrawHIDBackend::setInputHandler(InputHandler handler)
{
    // Reader threads copy the handler in deliver(), so it is replaced under the same mutex.
    std::lock_guard lock(state_->mutex);
    state_->input = std::move(handler);
}

void HidrawHIDBackend::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard lock(state_->mutex);
    state_->change = std::move(handler);
}

} // namespace hid
