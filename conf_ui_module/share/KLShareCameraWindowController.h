#pragma once
// KLShareCameraWindowController: the window of a shared camera, owned by the
// share manager (its shareCameraMgr) from the first camera share. So far it
// is the entry the camera-device notice reaches; the window comes with
// camera sharing.

#include "ns/Object.h"

#include <utility>

namespace ns {
class Window;
}

class KLShareCameraWindowController : public ns::Object {
public:
    // Stops the camera share and releases the window. Least form: camera
    // sharing is not built, so no camera runs to stop.
    virtual void stopShareCamera() {}
    virtual void cleanUp() {}
    // The camera list changed (1) or the camera failed (2).
    virtual void cameraChangedWithResult(int) {}
    // The shared camera's window; null until camera sharing makes one.
    ns::Window* window() const { return window_.get(); }
    void setWindow(ns::Ref<ns::Window> window) { window_ = std::move(window); }

private:
    ns::Ref<ns::Window> window_;
};
