#pragma once
// KLVideoPreviewWindowController: the window that previews my camera before
// I join, created by the loader on first use and kept until the loader's
// clean-up. So far it is the window the loader places, shows and closes
// (640 x 478, titled, closable, not activating); the live preview and the
// join-with/without-video buttons come with the video preview.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KLVideoPreviewWindowController : public ns::Object {
public:
    static constexpr double kContentWidth = 640;
    static constexpr double kContentHeight = 478;

    ~KLVideoPreviewWindowController() override;
    // Called right after make: builds the (hidden) window.
    void init();

    void showWindow();
    void close();
    void cleanUp() { close(); }
    // The camera list changed or the camera failed: the preview follows
    // (the preview's video comes with it).
    virtual void cameraChangedWithResult(int) {}
    ns::Window* window() const { return window_.get(); }

private:
    ns::Ref<ns::Window> window_;
};
