#pragma once
// KXConfToolbarController: the meeting window's toolbar, owned by the main UI
// manager. So far it is the entry the core's audio-state callback reaches;
// the toolbar's views are not built yet.

#include "ns/Object.h"

class KXConfToolbarController : public ns::Object {
public:
    // Refreshes the audio button and relayouts the toolbar.
    virtual void updateAudioButton(bool relayout);
};
