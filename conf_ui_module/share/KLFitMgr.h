#pragma once
// KLFitMgr: the floating sharing toolbar, owned by the share manager (its
// getFitMgr). So far it is the entry the meeting's participant and sharing
// events reach; the toolbar itself comes with sharing, so its operations
// change nothing the user sees.

#include "ns/Object.h"

#include <cstdint>

class KLFitStatusWindow;
namespace ns {
class Event;
class Screen;
class Window;
}

class KLFitMgr : public ns::Object {
public:
    // Mouse monitors: a mouse event anywhere, for its toolbar and status
    // windows.
    virtual void receiveEvent(ns::Event&) {}
    // The sharing toolbar stays visible (YES) or may hide itself.
    virtual void updateToolbarShowing(bool) {}

    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    virtual void updateVideo() {}
    virtual void updateAudio() {}
    virtual void updateUI() {}
    virtual void updateTimeClockStatus() {}
    virtual void onActiveSpaceChanged() {}
    virtual void annotationWhiteboardWindowStateChanged() {}
    virtual void annotationWhiteboardAutoSave() {}
    // The user clicked a tip window (the tips of the sharing toolbar close).
    virtual void tipWindowShouldCloseWithWindow(ns::Window*) {}
    virtual void screenResolutionDidChanged() {}

    // The floating share status window while I share; null until sharing
    // shows one.
    KLFitStatusWindow* statusWindow() const { return statusWindow_.get(); }
    void setStatusWindow(ns::Ref<KLFitStatusWindow> window) { statusWindow_ = std::move(window); }
    // The screen that holds the status window now; null without one.
    ns::Ref<ns::Screen> getFITScreen() const;

private:
    ns::Ref<KLFitStatusWindow> statusWindow_;
};
