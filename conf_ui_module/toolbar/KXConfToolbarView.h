#pragma once
// KXConfToolbarView: the meeting toolbar's view, owned by the toolbar
// controller. So far it takes the mouse events the meeting's monitors route
// to it; its menus come with the toolbar.

#include "ns/View.h"

namespace ns {
class Event;
}

class KXConfToolbarView : public ns::View {
public:
    using ns::View::View;

    // A click anywhere: an open toolbar menu closes when it falls outside.
    virtual void receiveEvent(ns::Event&) {}

    // My video changed: the video button follows.
    virtual void updateVideoButton() {}
    // The participant count changed: the participants button follows.
    virtual void updateParticipantButton() {}
    // The chat was docked, undocked or closed: the chat button follows.
    virtual void updateChatButton() {}
    virtual void relayoutUI() {}
    // The active speaker changed.
    virtual void activeSpeakerChanged() {}
    // My audio or its type changed: the audio button follows.
    virtual void updateAudio() {}
    // My recording started or stopped: the record button follows. Least
    // form: the record button comes with the toolbar's buttons; until then
    // the state is only kept.
    virtual void recordStarted() { recordStarted_ = true; }
    virtual void recordStopped() { recordStarted_ = false; }
    bool isRecordStarted() const { return recordStarted_; }
    // The caption button redraws. Least form: it comes with the toolbar's
    // buttons.
    virtual void redisplayClosedCaptionButton() {}

private:
    bool recordStarted_ = false;
};
