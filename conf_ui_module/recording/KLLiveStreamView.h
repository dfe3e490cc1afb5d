#pragma once
// KLLiveStreamView: the live-stream indicator over the meeting's video (the
// status item with tag 1019), owned by the button container: "LIVE" and the
// channel's name, with a small base view that the live-stream tip points
// at. Least form: the channel menu its click opens comes with the live
// stream's own controls; until then no menu ever opens, so there is none to
// close.

#include "ns/View.h"

#include <optional>
#include <string>

namespace ns {
class TextField;
}

class KLMenu;

class KLLiveStreamView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLLiveStreamView"; }

    // The channel it shows: the given key, or (none) the channel the
    // live-stream manager reports live or connecting.
    void updateLiveStreamInfo(const std::optional<std::string>& key);
    const std::string& liveStreamKey() const { return liveStreamKey_; }
    // What the live-stream tip's arrow points at.
    ns::View* tipBaseView() const { return tipBaseView_.get(); }
    std::string text() const;

    // The open channel menu; null while closed.
    virtual KLMenu* liveStreamMenu() const { return nullptr; }
    virtual void closeLiveSteamMenu() {}
    // The tip was clicked. Least form: opens nothing until the channel menu exists.
    virtual void onLiveStreamTipClicked(ns::Object*) {}
    void cleanUp();

private:
    void build();

    std::string liveStreamKey_;
    ns::Ref<ns::TextField> label_;
    ns::Ref<ns::View> tipBaseView_;
};
