#pragma once
// KXConfVideoThumbnailViewBarController: the controller of the thumbnail
// strip, created by the registry and reached as its thumbnailController.
// So far it answers its base size and whether its strip view sits in the
// meeting window, and takes the window events the registry forwards; the
// strip view and its paging come with the strip itself, so until then it has
// no view and those events change nothing.

#include "frame/layout/KXViewController.h"

class KXConfVideoThumbnailViewBarController : public KXViewController {
public:
    // The floating video panel's base size.
    static ns::Size getBaseViewSize() { return ns::Size(880, 110); }

    // YES when the strip view exists, has a frame, is not hidden and is in
    // the meeting window.
    bool isEmbed2MainWnd() const;

    // --- Events the registry forwards -------------------------------------------

    virtual void windowDidEnterFullScreen() {}
    virtual void windowDidExitFullScreen() {}
    virtual void windowDidResize() {}
    virtual void onConfReady() {}
    virtual void onSwitchMeeting2ShareOnly(bool) {}

    // --- What the video manager asks of the strip ------------------------------

    // My own video was hidden or shown: the strip's users again.
    virtual void updateVideoUsers() {}
    // Projector mode changed: the floating videos follow.
    virtual void onSwitchProjectorMode() {}
    // The active speaker changed: the floating single video follows.
    virtual void updateFloatVideoUser() {}
    // The thumbnail list was shown or hidden in the main view.
    virtual void updateVideoListStatus() {}
};
