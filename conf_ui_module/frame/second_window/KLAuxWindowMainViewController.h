#pragma once
// KLAuxWindowMainViewController: owner of the second-monitor window's
// content view, into which KLAuxUIMgr puts the speaker, share, gallery and
// companion views. Its root view has the window's base content size and
// fills the window. The floating buttons over that content (full screen,
// gallery, unpin, room-system keypad) come with the content view's own
// work; until then the operations that drive them change nothing.

#include "frame/layout/KXViewController.h"

class KLAuxWindowMainViewController : public KXViewController {
public:
    // Creates the root view.
    void initUI() { createView(); }
    void createView() override;
    void cleanUp() override;
    void relayoutUI() override {}
    virtual void onConfReady() {}
    void windowWillResize(ns::Size) {}
    void windowDidResize(ns::Size) { relayoutUI(); }

    // The user pinned to the second screen is unpinned in the meeting
    // window's speaker view.
    virtual void unLockUser();
    // The room-system keypad button follows the speaker shown.
    virtual void updateH323Keypad() {}

    static ns::Size getBaseViewSize() { return {}; }
};
