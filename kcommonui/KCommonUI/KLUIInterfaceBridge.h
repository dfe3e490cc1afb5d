#pragma once
// KLUIInterfaceBridge: the meeting point of the two plug-in modules. Each
// module publishes its data object here (the main-window module as
// klPTData, the meeting module as klpMTData) and reaches the other's through
// it; the main-window module also publishes its headset helper and its
// window controller.
//
// One bridge per process, shared by both modules because it lives in this
// library. The bridge holds its four objects weakly: an owner keeps its
// object alive and clears its slot (sets null) before it goes away, and
// always before its module is unloaded.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <string>

// What the modules' data objects answer on the bridge: (type, subtype)
// events and value queries.
class KLUIInterfaceBridgeDataProtocol {
public:
    virtual ~KLUIInterfaceBridgeDataProtocol() = default;
    virtual void eventChangedWithType(int type, int subType, const ns::Value& param) = 0;
    // Nil when the data object has no value for the pair.
    virtual ns::Value getEventValueForType(int type, int subType) = 0;
    // A headset command (command, parameter, handle), passed through
    // unchanged; only the meeting module's data object takes it.
    virtual void deviceStatusChangedWithCmd(int, int, int) {}
};

// The headset helper published on the bridge; its operations are declared by
// the features that call them.
class KLExternalDeviceHelperProtocol {
public:
    virtual ~KLExternalDeviceHelperProtocol() = default;
    // Tells the connected headset the call state: 0 an incoming call rings,
    // 1 a call is in progress, 2 no call.
    virtual void setDeviceCallState(uint8_t) {}
    // Sets the headset's microphone mute to my meeting audio's.
    virtual void syncMeetingAudioStatus2Device() {}
    // The microphone in use: the headset of that name is targeted.
    virtual void updateDefaultMicName(const std::string&) {}
    // Sent to the headset only when it differs from what it shows.
    virtual void setDeviceMicMuted(bool) {}
    // A headset is in use; its microphone reports muted.
    virtual bool isUsingExternalDevice() const { return false; }
    virtual bool isDeviceMicMuted() const { return false; }
};

// The main-window module's window controller, as the meeting module reaches
// it.
class KLUIInterfaceBridgeMainWindowProtocol {
public:
    virtual ~KLUIInterfaceBridgeMainWindowProtocol() = default;
    // The main client signed in.
    virtual void onUserLogin() {}
};

class KLUIInterfaceBridge : public ns::Object {
public:
    // The process's bridge, created on first use and never destroyed.
    static KLUIInterfaceBridge* sharedBridge();

    // The main-window module's data object; null when none is published.
    ns::Ref<KLUIInterfaceBridgeDataProtocol> klPTData() const { return klPTData_.lock(); }
    void setKlPTData(const ns::Ref<KLUIInterfaceBridgeDataProtocol>& data) { klPTData_ = data; }

    // The meeting module's data object.
    ns::Ref<KLUIInterfaceBridgeDataProtocol> klpMTData() const { return klpMTData_.lock(); }
    void setKlpMTData(const ns::Ref<KLUIInterfaceBridgeDataProtocol>& data) { klpMTData_ = data; }

    // The headset helper; may be null.
    ns::Ref<KLExternalDeviceHelperProtocol> klPExternalDeviceHelper() const { return externalDeviceHelper_.lock(); }
    void setKlPExternalDeviceHelper(const ns::Ref<KLExternalDeviceHelperProtocol>& helper)
    {
        externalDeviceHelper_ = helper;
    }

    // The main-window module's window controller; may be null.
    ns::Ref<KLUIInterfaceBridgeMainWindowProtocol> klPMainWindowController() const
    {
        return mainWindowController_.lock();
    }
    void setKlPMainWindowController(const ns::Ref<KLUIInterfaceBridgeMainWindowProtocol>& controller)
    {
        mainWindowController_ = controller;
    }

    // Each published object still alive, for ns::HeldObjects::inImageOf:
    // the bridge holds them weakly, so a live one is kept by its module.
    void visitHeld(const std::function<void(const void*, const std::string&)>& visitor) const;

    // Empties the four slots.
    void resetForTesting();

private:
    ns::Weak<KLUIInterfaceBridgeDataProtocol> klPTData_;
    ns::Weak<KLUIInterfaceBridgeDataProtocol> klpMTData_;
    ns::Weak<KLExternalDeviceHelperProtocol> externalDeviceHelper_;
    ns::Weak<KLUIInterfaceBridgeMainWindowProtocol> mainWindowController_;
};
