#pragma once
// The conference core's manager interface, owned by the core module
// "ConfApp" and called by position (slot order below, reservedN for the
// positions not used yet). Found like ICVPTAppAPI: module
// kRnxConfAppModuleName, class kRnxConfMgrAPIClassName.

#include "core/CoreSlots.h"

class IRnxDeviceUIAPI;

inline constexpr const char kRnxConfAppModuleName[] = "com.keloapp.module.ConfApp";
inline constexpr const char kRnxConfMgrAPIClassName[] = "keloapp.class.IRnxConfMgrAPI";

class IRnxConfMgrAPI {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1)
    // Slot 20: the object that hears of device changes; null withdraws it.
    virtual void RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI) = 0;

protected:
    ~IRnxConfMgrAPI() = default;
};
