#pragma once
// The single-video parts of the minimal video window:
// - KLConfSmallVideoItem: the video item of the small tiles; draws nothing
//   of its own.
// - KLConfMinimalVideoItem: the item the minimal window shows; it also
//   ignores clicks.
// - KLConfSmallVideoContainer: holds one minimal item filling it, shows the
//   meeting's active video while showing, tells its owner when the pointer
//   hovers over it and lets the user drag the window by it.
// Main thread only; the owner calls cleanup before releasing it.

#include "KCommonUI/KLTrackingView.h"
#include "video/KXConfVideoViewItem.h"

#include <cstdint>

class KLMinimalVideoMgrProtocol;

namespace ns {
class Notification;
}

class KLConfSmallVideoItem : public KXConfVideoViewItem {
public:
    explicit KLConfSmallVideoItem(ns::Rect frame) : KXConfVideoViewItem(frame) {}
    static ns::Size getBaseViewSize() { return ns::Size(160, 90); }
    void drawRect(ns::Rect) override {}
};

class KLConfMinimalVideoItem : public KLConfSmallVideoItem {
public:
    explicit KLConfMinimalVideoItem(ns::Rect frame) : KLConfSmallVideoItem(frame) {}
    void drawRect(ns::Rect) override {}
    // Clicks on the minimal video do nothing.
    void mouseUp(ns::Event&) override {}
};

class KLConfSmallVideoContainer : public KLTrackingView {
public:
    explicit KLConfSmallVideoContainer(ns::Rect frame) : KLTrackingView(frame) {}

    // Called right after make: the item and the audio-status observer.
    void initWithSink(KLMinimalVideoMgrProtocol* sink);
    static ns::Rect getVideoRectFromViewFrame(ns::Rect frame);

    void setFrame(ns::Rect frame) override;
    void setHovered(bool hovered) override;

    // Refused outside a view hierarchy and while already showing.
    void showMinimalVideo();
    void hideMinimalVideo();
    bool isShowingActiveVideo() const { return isShowingActiveVideo_; }
    void updateMinimalVideoUser();

    void lockVideo();
    void unlockVideo();
    void destroyRender();
    void forceUpdateAllVideos(uint64_t flags);
    void updateAudioTypeStatus(uint32_t userId);
    void updateVideoWithId(uint32_t userId, int type);

    uint32_t userID() const;
    KLConfMinimalVideoItem* videoItem() const { return videoItem_.get(); }
    KLMinimalVideoMgrProtocol* videoMgrSink() const { return videoMgrSink_; }
    void setVideoMgrSink(KLMinimalVideoMgrProtocol* sink) { videoMgrSink_ = sink; }

    void drawRect(ns::Rect) override {}
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return true; }

    void cleanup();

private:
    void onAudioStatusChanged(const ns::Notification& notification);
    void updateImageOnVideo(uint32_t userId);
    void updateMinibar(bool hovered);

    ns::Ref<KLConfMinimalVideoItem> videoItem_;
    KLMinimalVideoMgrProtocol* videoMgrSink_ = nullptr;
    bool isShowingActiveVideo_ = false;
};
