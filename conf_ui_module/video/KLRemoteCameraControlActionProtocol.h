#pragma once
// KLRemoteCameraControlActionProtocol: what the far-end camera request
// window asks of its owner when the user acts: send a request, give it up,
// approve or decline one, or show a short tip. Every operation does nothing
// unless implemented.

#include <cstdint>
#include <string>

class KLRemoteCameraControlActionProtocol {
public:
    virtual void onActionRequestControl(uint32_t) {}
    virtual void onActionGiveUpControl(uint32_t) {}
    virtual void onActionApproveControl(uint32_t) {}
    virtual void onActionDeclineControl(uint32_t) {}
    virtual void showCameraControlTip(const std::string&) {}

protected:
    ~KLRemoteCameraControlActionProtocol() = default;
};
