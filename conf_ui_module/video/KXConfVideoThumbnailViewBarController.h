#pragma once
// KXConfVideoThumbnailViewBarController: the controller of the thumbnail
// strip, created by the registry and reached as its thumbnailController.
// So far it answers its base size and whether its strip view sits in the
// meeting window, and takes the window events the registry forwards; the
// strip view and its paging come with the strip itself, so until then it has
// no view and those events change nothing.

#include "frame/layout/KXViewController.h"

#include <cstdint>

class KXConfVideoThumbnailViewBarController : public KXViewController {
public:
    // The floating video panel's base size.
    static ns::Size getBaseViewSize() { return ns::Size(880, 110); }

    // YES when the strip view exists, has a frame, is not hidden and is in
    // the meeting window.
    bool isEmbed2MainWnd() const;

    // --- Participant events ------------------------------------------------------

    virtual void updateKubiStatusWithUserId(uint32_t) {}
    virtual void lowerAllUsersHand() {}

    // --- Events the registry forwards -------------------------------------------

    virtual void windowDidEnterFullScreen() {}
    virtual void windowDidExitFullScreen() {}
    virtual void windowDidResize() {}
    virtual void onConfReady() {}
    virtual void onSwitchMeeting2ShareOnly(bool) {}
};
