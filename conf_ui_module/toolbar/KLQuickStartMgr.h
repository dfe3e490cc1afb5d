#pragma once
// KLQuickStartMgr: the quick-start panel of the meeting window, owned by the
// main UI manager. So far it is the entry the roster changes reach; the
// panel is not built yet, so its operations change nothing the user sees.

#include "ns/Object.h"

class KLQuickStartMgr : public ns::Object {
public:
    virtual void updateUI() {}
    virtual void activeSpeakerChanged() {}
    // The view modes show and hide the panel and lay it out again.
    virtual void showQuickStart() {}
    virtual void hideQuickStart() {}
    virtual void relayoutUI() {}
};
