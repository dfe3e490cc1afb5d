#pragma once
// KLCameraControlHelper: far-end camera control, reached through the registry
// as cameraRemoteController. So far it is the entry the core's camera-control
// callbacks reach; the request and control windows are not built yet.

#include "ns/Object.h"

#include <cstdint>

class KLCameraControlHelper : public ns::Object {
public:
    virtual void onRespondSwitchCamera();
    virtual void onUserRequestedCameraControl(uint32_t userId);
    virtual void onUserDeclinedCameraControl(uint32_t userId, int reason);
    virtual void onUserApprovedCameraControl(uint32_t userId);
    virtual void onUserGaveupCameraControl(uint32_t userId);
};
