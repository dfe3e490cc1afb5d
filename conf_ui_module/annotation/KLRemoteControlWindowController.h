#pragma once
// KLRemoteControlWindowController: the presenter's remote-control window,
// which lists the users who may take control of my share. Created by the
// remote-control manager on demand and closed (cleanUp, then released) by
// it. The rows come with remote control; so far it is the window.

#include "ns/Object.h"

#include "ns/Geometry.h"

namespace ns {
class Screen;
class Window;
}

class KLRemoteControlWindowController : public ns::Object {
public:
    KLRemoteControlWindowController();
    ~KLRemoteControlWindowController() override;

    ns::Window* window() const { return window_.get(); }
    void cleanUp();
    // The rows again from the meeting. Least form: the window has no rows
    // yet, so there is nothing to reload.
    void reloadRemoteControlWindowData() {}
    // Hangs the window below the anchor (a screen rectangle), its left edge
    // at the anchor's, kept inside the screen's visible area.
    void updateWindowFrame(ns::Rect anchor, const ns::Ref<ns::Screen>& screen);

private:
    ns::Ref<ns::Window> window_;
};
