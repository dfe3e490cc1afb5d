#pragma once
// KLShareCameraWindowController: the window of a shared camera, owned by the
// share manager (its shareCameraMgr) from the first camera share. So far it
// is the entry the camera-device notice reaches; the window comes with
// camera sharing.

#include "ns/Object.h"

class KLShareCameraWindowController : public ns::Object {
public:
    // The camera list changed (1) or the camera failed (2).
    virtual void cameraChangedWithResult(int) {}
};
