#pragma once
// KLSidePanelMgr: the meeting window's side panel, owned by the main UI
// manager. So far it is the entry the roster changes reach; the panel and
// its sections are not built yet, so its operations change nothing the user
// sees.

#include "ns/Object.h"

class KLSidePanelMgr : public ns::Object {
public:
    // The participants section's title (it shows the count).
    virtual void updateParticipantTitle() {}
    // My share started or stopped; the content beside the panel changed.
    virtual void sendingShareDidStarted() {}
    virtual void sendingShareDidStopped() {}
    virtual void relayoutSplitView() {}
    // The divider's drag view.
    virtual void hideDraggingView() {}
    // The meeting window enters and leaves full screen.
    virtual void windowWillEnterFullScreen() {}
    virtual void windowDidEnterFullScreen() {}
    virtual void windowDidExitFullScreen() {}
};
