#pragma once
// KLShareSettingWnd: the host's advanced sharing options window, owned by
// the share manager (made on its first show, closed and released in its
// cleanUp). Closing only orders it out. Its rows of options come with the
// sharing settings; so far it is the window the share manager shows and
// closes.

#include "ns/Window.h"

class KLShareSettingWnd : public ns::Window {
public:
    KLShareSettingWnd();
    std::string className() const override { return "KLShareSettingWnd"; }

    // Shows it centred, in front.
    void showShareSettingWnd();
    void closeShareSettingWnd();
    // Least form: the window has no option rows yet, so there is no
    // selection to put back to the core's setting.
    void updateUI() {}
};
