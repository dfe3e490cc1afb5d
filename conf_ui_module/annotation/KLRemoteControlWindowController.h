#pragma once
// KLRemoteControlWindowController: the presenter's remote-control window,
// which lists the users who may take control of my share. Created by the
// remote-control manager on demand and closed (cleanUp, then released) by
// it. The rows come with remote control; so far it is the window.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KLRemoteControlWindowController : public ns::Object {
public:
    KLRemoteControlWindowController();
    ~KLRemoteControlWindowController() override;

    ns::Window* window() const { return window_.get(); }
    void cleanUp();

private:
    ns::Ref<ns::Window> window_;
};
