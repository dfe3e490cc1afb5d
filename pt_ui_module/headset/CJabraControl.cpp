/*
 * Drives one headset over HID in both directions. Input reports pass a filter, change the call or
 * mute state and reach the sink; requests change the same state and go out as output reports. Mute
 * reports are sent at once, while call codes wait in a queue that a task on the main run loop
 * empties in order. Init has to succeed before events flow, and Uninit detaches the callbacks and
 * the queued task from the object.
 */
#include "headset/CJabraControl.h"

#include "ns/RunLoop.h"

#include <new>

namespace KK {

namespace {

constexpr uint8_t kReportID = 2;
constexpr size_t kReportLength = 3;
// Call codes for the writer.
constexpr int32_t kCodeIdle = 1;
constexpr int32_t kCodeInCall = 2;
constexpr int32_t kCodeRing = 3;
// Buttons (second byte of input report 2).
constexpr uint8_t kButtonHangup = 0x10;
constexpr uint8_t kButtonPickup = 0x01;
constexpr uint8_t kButtonMute = 0x07;

} // namespace

CJabraControl* CJabraControl::CreateInstance(IHostDeviceSink* sink)
{
    if (!sink)
        return nullptr;
    auto* control = new (std::nothrow) CJabraControl();
    if (!control)
        return nullptr;
    if (!control->Init(sink)) {
        // The destructor runs closeHidDevice a second time; both references are already reset by
        // then, so it does nothing.
        delete control;
        return nullptr;
    }
    return control;
}

void CJabraControl::DestroyInstance(CJabraControl* control)
{
    delete control;
}

CJabraControl::~CJabraControl()
{
    Uninit();
}

bool CJabraControl::Init(IHostDeviceSink* sink)
{
    // The manager must be open before it can be searched. If either step fails, closeHidDevice
    // undoes whatever part was done, and sink_ stays null.
    if (!initHidManager() || !findHidDevice()) {
        closeHidDevice();
        return false;
    }
    sink_ = sink;
    stopped_ = false;
    return true;
}

void CJabraControl::Uninit()
{
    stopped_ = true;
    queue_.clear();
    *alive_ = false;
    closeHidDevice();
    sink_ = nullptr;
}

bool CJabraControl::initHidManager()
{
    manager_ = hid::Manager::create();
    manager_->setDeviceMatching({{hid::kVendorIDKey, kVendorID}});
    manager_->scheduleWithRunLoop();
    return manager_->open() == hid::IOReturn::Success;
}

bool CJabraControl::findHidDevice()
{
    for (const auto& device : manager_->copyDevices()) {
        if (device->property(hid::kVendorIDKey).toUInt64() != kVendorID)
            continue;
        if (device->open() != hid::IOReturn::Success)
            return false;
        device_ = device;
        break;
    }
    if (!device_)
        return false;
    device_->registerInputReportCallback(
        [this](hid::IOReturn result, hid::Device&, hid::ReportType type, uint32_t, const std::vector<uint8_t>& report) {
            handleHIDReportInputCallback(result, type, report);
        });
    device_->registerRemovalCallback([this](hid::IOReturn result, hid::Device&) { handleHIDDeviceRemovalCallback(result); });
    device_->scheduleWithRunLoop();
    return true;
}

void CJabraControl::closeHidDevice()
{
    if (device_) {
        // Both callbacks capture this, so they are taken off before the device is closed and let
        // go.
        device_->registerInputReportCallback(nullptr);
        device_->registerRemovalCallback(nullptr);
        device_->unscheduleFromRunLoop();
        device_->close();
        device_.reset();
    }
    if (manager_) {
        manager_->unscheduleFromRunLoop();
        manager_->close();
        manager_.reset();
    }
}

void CJabraControl::handleHIDReportInputCallback(hid::IOReturn result, hid::ReportType type,
                                                 const std::vector<uint8_t>& report)
{
    if (result != hid::IOReturn::Success || type != hid::ReportType::Input)
        return;
    // Fixes the length at 3 bytes, which lets DeviceReportInCallback read report[1] without a
    // check.
    if (report.size() != kReportLength || report[0] != kReportID)
        return;
    DeviceReportInCallback(report);
}

void CJabraControl::handleHIDDeviceRemovalCallback(hid::IOReturn result)
{
    if (result == hid::IOReturn::Success && sink_)
        sink_->OnDeviceRemoved();
}

void CJabraControl::DeviceReportInCallback(const std::vector<uint8_t>& report)
{
    const uint8_t button = report[1];
    IHostDeviceSink* sink = sink_;
    if (callState_ == kStateRinging) {
        if (button == kButtonHangup) {
            // The state changes before the sink is called, so a new state the sink sends in reply
            // is not overwritten afterwards.
            callState_ = kStateIdle;
            if (sink)
                sink->OnCallHangup();
        } else if (button == kButtonPickup) {
            callState_ = kStateInCall;
            if (sink)
                sink->OnCallPickup();
        }
    } else if (button == kButtonMute && callState_ == kStateInCall) {
        // Each press toggles: with muted_ at 0 it becomes 1, the sink gets OnMute and the device
        // gets 02 03 00; the next press gives OnUnmute and 02 01 00.
        if (muted_) {
            muted_ = 0;
            if (sink)
                sink->OnUnmute();
            send({kReportID, 0x01, 0x00});
        } else {
            muted_ = 1;
            if (sink)
                sink->OnMute();
            send({kReportID, 0x03, 0x00});
        }
    }
    lastInput_ = button;
}

void CJabraControl::SetMuteState(uint8_t value)
{
    // Only exactly 1 mutes; a value such as 2 counts as unmuted, so the field stays 0 or 1.
    muted_ = value == 1 ? 1 : 0;
    send({kReportID, uint8_t(muted_ ? 0x03 : 0x01), 0x00});
}

void CJabraControl::SendCommand(KKCommand, void*) {}

void CJabraControl::SendState(KKState state, void* value)
{
    if (!value)
        return;
    const uint8_t byte = *static_cast<const uint8_t*>(value);
    if (state == KKStateMute) {
        SetMuteState(byte);
        return;
    }
    if (state != KKStateCall)
        return;
    switch (byte) {
    case 0:
        // The state is set now, not when the report is written, so a button pressed in between is
        // already judged by it. Request 0 gives state 3 and queues code 3.
        callState_ = kStateRinging;
        queueCallCode(kCodeRing);
        break;
    case 1:
        callState_ = kStateInCall;
        muted_ = 0;
        queueCallCode(kCodeInCall);
        break;
    case 2:
        callState_ = kStateIdle;
        queueCallCode(kCodeIdle);
        break;
    default:
        break;
    }
}

bool CJabraControl::GetCurState(KKState state, void* value)
{
    // Only the mute state can be read back; for other states value is left untouched.
    if (state != KKStateMute || !value)
        return false;
    *static_cast<uint8_t*>(value) = muted_;
    return true;
}

bool CJabraControl::StartSync()
{
    return true;
}

void CJabraControl::queueCallCode(int32_t code)
{
    queue_.push_back(code);
    // One pending task serves all codes queued before it runs. Ring followed by in call leaves 3,
    // 2 in the queue, and that task writes both.
    if (writing_)
        return;
    writing_ = true;
    // Least form: the call codes are written in order on the main run loop
    // rather than by a writer thread of their own.
    ns::RunLoop::main().async([this, alive = alive_] {
        // The lambda holds its own share of the flag, so it can be read after the control is gone,
        // before any member is touched.
        if (*alive)
            writeQueued();
    });
}

void CJabraControl::writeQueued()
{
    // Cleared before the loop, so a code queued from now on schedules a fresh task; if this loop
    // takes it first, that task finds the queue empty.
    writing_ = false;
    while (!stopped_ && !queue_.empty()) {
        const int32_t code = queue_.front();
        queue_.pop_front();
        switch (code) {
        case kCodeIdle:
            send({kReportID, 0x01, 0x00});
            send({kReportID, 0x00, 0x00});
            break;
        case kCodeInCall:
            send({kReportID, 0x05, 0x00});
            send({kReportID, 0x01, 0x00});
            // Keeps the field in step with the next report, the same one SetMuteState sends for
            // unmuted.
            muted_ = 0;
            send({kReportID, 0x01, 0x00});
            break;
        case kCodeRing:
            send({kReportID, 0x00, 0x00});
            send({kReportID, 0x04, 0x00});
            lastInput_ = 0;
            break;
        default:
            continue;
        }
        // Works because the codes and the device call states share their numbers: 1 idle, 2 in
        // call, 3 ringing. Change them together.
        callState_ = code;
    }
}

void CJabraControl::send(std::vector<uint8_t> report)
{
    // Output report errors are ignored: the device shows what it can.
    if (device_)
        device_->setReport(hid::ReportType::Output, report[0], report);
}

} // namespace KK
