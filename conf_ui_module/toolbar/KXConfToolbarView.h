#pragma once
// KXConfToolbarView: the meeting toolbar's bar of buttons, owned by the
// toolbar controller (its toolbarView). So far it is the entry the
// meeting's events reach; the buttons come with the toolbar, so the
// refreshes change nothing the user sees yet.

#include "ns/Object.h"

class KXConfToolbarView : public ns::Object {
public:
    // My video changed: the video button follows.
    virtual void updateVideoButton() {}
    // The participant count changed: the participants button follows.
    virtual void updateParticipantButton() {}
    virtual void relayoutUI() {}
    // The active speaker changed.
    virtual void activeSpeakerChanged() {}
    // My audio or its type changed: the audio button follows.
    virtual void updateAudio() {}
};
