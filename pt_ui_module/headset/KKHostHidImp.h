#pragma once
// KK::CKKHostHidImp: the host object behind CreateKKHost. It maps the
// application's target (a system device name, looked up in the supported-
// device table, or a plug-in id "0xVVVV-KKK-0xPPPP#Name") to a device
// control, forwards the application's requests to that control while it is
// active, and turns the device's events into the application's callback.
//
// Device controls come from the built-in vendor controls, which open their
// device through the platform's HID manager, or from a factory a test
// installs in their place. Without a control the host has no active
// control and ignores requests. The host owns its control; the callback is
// the application's.

#include "headset/IKKHost.h"

#include <functional>
#include <memory>
#include <string>

namespace KK {

// Builds the control of a plug-in id's kind ("HID" or "LEG") for a vendor
// and product; null when none can be built.
using DeviceControlFactory = std::function<std::unique_ptr<IDeviceHidControl>(
    const std::string& kind, uint32_t vendorId, uint32_t productId, IHostDeviceSink& sink)>;

// The factory hosts use; null puts the built-in controls back.
void SetDeviceControlFactory(DeviceControlFactory factory);

// A hexadecimal field ("0x046D", "c034") as a number; 0 when not hexadecimal.
uint32_t string_to_hex(const std::string& text);

class CKKHostHidImp final : public IKKHost, public IHostDeviceSink {
public:
    static constexpr size_t kMinimumPluginIdLength = 18;

    static CKKHostHidImp* CreateInstance(IKKHostCallback* callback);
    static void DestroyInstance(CKKHostHidImp* host);

    bool Init(IKKHostCallback* callback);
    void Uninit();
    void DestroyDeviceControl();
    // The plug-in id of the first table row whose pattern occurs in the name.
    static bool GetDeviceIDInList(const std::string& deviceName, std::string& pluginId);

    // IKKHost
    void SetTargetPluginID(const char* pluginId) override;
    bool SetTargetHIDDeviceID(const char* deviceName, uint32_t length) override;
    void SendCommand(KKCommand command, void* argument) override;
    void SendState(KKState state, void* value) override;
    bool GetCurState(KKState state, void* value) override;
    bool StartSync() override;

    // IHostDeviceSink
    void OnMute() override;
    void OnUnmute() override;
    void OnCallPickup() override;
    void OnCallHangup() override;
    void OnDeviceRemoved() override;

    bool isControlActive() const { return active_; }
    const std::string& target() const { return target_; }

    virtual ~CKKHostHidImp();

private:
    CKKHostHidImp() = default;
    // Builds the control of a plug-in id; false when none.
    bool createControlForPluginId(const std::string& pluginId);

    IKKHostCallback* callback_ = nullptr;
    std::unique_ptr<IDeviceHidControl> control_;
    std::string target_;
    bool active_ = false;
    bool isPluginId_ = false;
    bool isVirtual_ = false;
};

} // namespace KK
