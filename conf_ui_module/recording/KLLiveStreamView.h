#pragma once
// KLLiveStreamView: the live-stream indicator over the meeting's video (the
// status item with tag 1019), owned by the button container: a "LIVE" badge
// and a button naming the channel, under which the live-stream tip points.
// While the stream is live the button opens the channel's menu: the host
// may stop the stream, and anyone may watch or copy the channel's viewer
// link when it has one. The menu exists only while shown.

#include "controls/KLMenu.h"

#include "ns/View.h"

#include <optional>
#include <string>

class KLButton;

class KLLiveStreamView : public ns::View, public KLMenuDelegate {
public:
    static constexpr int64_t kBadgeTag = 55;
    static constexpr int64_t kChannelButtonTag = 56;
    static constexpr int64_t kStopItemTag = 58;
    static constexpr int64_t kViewItemTag = 59;
    static constexpr int64_t kCopyItemTag = 60;

    using ns::View::View;
    ~KLLiveStreamView() override;
    std::string className() const override { return "KLLiveStreamView"; }

    // The channel it shows: the given key, or (none or empty) the channel the
    // live-stream manager reports live or connecting.
    void updateLiveStreamInfo(const std::optional<std::string>& key);
    const std::string& liveStreamKey() const { return liveStreamKey_; }
    // What the live-stream tip's arrow points at: the channel button.
    ns::View* tipBaseView() const;
    std::string text() const;
    void updateUI();
    void relayout();

    // --- The channel menu ---------------------------------------------------------
    bool hasLiveStreamMenu() const;
    ns::Ref<KLMenu> getLiveStreamMenu();
    // The channel button's action: opens the menu, or closes it when open.
    void showLiveSteamMenu(ns::Object* sender);
    // The open channel menu; null while closed.
    KLMenu* liveStreamMenu() const { return liveStreamMenu_.get(); }
    void closeLiveSteamMenu();
    void requestCloseMenu(KLMenu* menu) override;
    // Below the channel button, from its middle.
    ns::Rect getLiveStreamMenuRect() const;
    void onMenuAction(ns::Object* sender);
    // The tip was clicked: it goes.
    void onLiveStreamTipClicked(ns::Object*);
    void cleanUp();

private:
    void build();

    std::string liveStreamKey_;
    ns::Ref<KLButton> badge_;
    ns::Ref<KLButton> channelButton_;
    ns::Ref<KLMenu> liveStreamMenu_;
};
