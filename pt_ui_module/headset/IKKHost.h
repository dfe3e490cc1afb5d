#pragma once
// The headset library's interfaces: the host object an application creates
// to control one audio device's buttons and lights (IKKHost), the callback
// through which the device's presses come back (IKKHostCallback), and, on
// the library's side, the device control a host builds for the chosen
// device (IDeviceHidControl) with the sink it reports to (IHostDeviceSink).
// Main thread only: requests and device events run on the run loop.

#include <cstdint>
#include <string>

// What a state request or report is about. The value is one byte.
enum KKState : int32_t {
    // 1 muted, 0 unmuted.
    KKStateMute = 0,
    // 0 an incoming call rings, 1 a call is in progress, 2 no call.
    KKStateCall = 1,
};

// Commands to a device (the argument is unused).
enum KKCommand : int32_t {
    KKCommandRestart = 5,
};

// Commands a device reports.
enum KKDeviceCommand : int32_t {
    KKDeviceCommandPickup = 0,
    KKDeviceCommandHangup = 1,
};

class IKKHost {
public:
    virtual void SetTargetPluginID(const char* pluginId) = 0;
    // The audio device to control, by its system name (length in bytes);
    // true when a control for it is active.
    virtual bool SetTargetHIDDeviceID(const char* deviceName, uint32_t length) = 0;
    virtual void SendCommand(KKCommand command, void* argument) = 0;
    virtual void SendState(KKState state, void* value) = 0;
    virtual bool GetCurState(KKState state, void* value) = 0;
    virtual bool StartSync() = 0;

protected:
    virtual ~IKKHost() = default;
};

class IKKHostCallback {
public:
    virtual void OnDeviceCommand(int32_t command, void* argument) = 0;
    virtual void OnDeviceState(KKState state, void* value) = 0;
    virtual ~IKKHostCallback() = default;
};

// Where a device control reports the device's events.
class IHostDeviceSink {
public:
    virtual void OnMute() = 0;
    virtual void OnUnmute() = 0;
    virtual void OnCallPickup() = 0;
    virtual void OnCallHangup() = 0;
    virtual void OnDeviceRemoved() = 0;

protected:
    virtual ~IHostDeviceSink() = default;
};

// One device's control, built by a host for its target.
class IDeviceHidControl {
public:
    virtual ~IDeviceHidControl() = default;
    virtual void SendCommand(KKCommand command, void* argument) = 0;
    virtual void SendState(KKState state, void* value) = 0;
    virtual bool GetCurState(KKState state, void* value) = 0;
    virtual bool StartSync() = 0;
};

// One row of the supported-device table: a pattern of the system's device
// name and the plug-in id of the device's control.
struct KKSupportHidDevice {
    char name[1024];
    char pluginId[1024];
};

IKKHost* CreateKKHost(IKKHostCallback* callback);
void DestroyKKHost(IKKHost* host);
void KKHost_GetSupportHidDeviceList(const KKSupportHidDevice** table, int32_t* count);
