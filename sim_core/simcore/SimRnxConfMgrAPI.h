#pragma once
// SimRnxConfMgrAPI: the simulated conference core's manager interface
// (module "ConfApp"). Records every call and keeps the device callback
// object a module registers.

#include "core/IRnxConfMgrAPI.h"

namespace simcore {

class SimCore;

class SimRnxConfMgrAPI final : public IRnxConfMgrAPI {
public:
    static constexpr const char* kInterface = "IRnxConfMgrAPI";

    explicit SimRnxConfMgrAPI(SimCore& core) : core_(core) {}
    ~SimRnxConfMgrAPI() = default;

    void RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI) override;

    IRnxDeviceUIAPI* deviceUI() const { return deviceUI_; }

private:
    SimCore& core_;
    IRnxDeviceUIAPI* deviceUI_ = nullptr;
};

} // namespace simcore
