#pragma once
// KLLiveStreamView: the live-stream indicator over the meeting's video (the
// status item with tag 1019), whose click opens the channel menu. Owned by
// the button container. Least form: the indicator's drawing and its channel
// menu come with the status items; until then no menu ever opens, so there
// is none to close.

#include "ns/View.h"

class KLMenu;

class KLLiveStreamView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLLiveStreamView"; }

    // The open channel menu; null while closed.
    virtual KLMenu* liveStreamMenu() const { return nullptr; }
    virtual void closeLiveSteamMenu() {}
};
