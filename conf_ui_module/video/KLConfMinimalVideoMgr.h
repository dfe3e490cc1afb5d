#pragma once
// KLConfMinimalVideoMgr: the minimal video mode of one meeting window, owned
// by the main UI manager as its minimalVideoMgr. It owns the floating panel
// (242 x 137; 242 x 40 in compact mode), the active speaker's video, the
// compact backdrop and the bar of four buttons (switch, audio, video,
// exit). The bar shows while the pointer is over the video and hides at
// once when it leaves, and again 2.0 s later; compact mode keeps only the
// bar, which names the speaker while the pointer is away. The owner calls
// cleanup before releasing it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

class KLConfMiniComapctTrackingView;
class KLConfMiniVideoMainView;
class KLConfMiniVideoToolbarController;
class KLConfMinimalVideoWindow;
class KLConfSmallVideoContainer;

namespace ns {
class Window;
}

// What the bar, the compact backdrop and the video tell their manager.
class KLMinimalVideoMgrProtocol {
public:
    virtual void mouseHovered(bool hovered) = 0;
    virtual void showMinibar() = 0;
    virtual void hideMinibar() = 0;
    virtual void toggleCompactMode() = 0;
    virtual bool isCompactVideo() const = 0;
    virtual void setIsCompactTracking(bool tracking) = 0;

protected:
    ~KLMinimalVideoMgrProtocol() = default;
};

class KLConfMinimalVideoMgr : public ns::Object, public KLMinimalVideoMgrProtocol {
public:
    static constexpr double kMinibarRehideDelay = 2.0;

    ~KLConfMinimalVideoMgr() override;

    // Called right after make: the panel, the video, the compact backdrop
    // and the bar; compact mode off.
    void init();
    void cleanup();

    void showMinimalVideo();
    void hideMinimalVideo();
    bool isMinimalVideoShowing() const;
    void relayoutUI();

    // --- KLMinimalVideoMgrProtocol -------------------------------------------------

    void mouseHovered(bool hovered) override;
    void showMinibar() override;
    void hideMinibar() override;
    void toggleCompactMode() override;
    bool isCompactVideo() const override { return isCompactMode_; }
    // Asks where the pointer is rather than trusting the report.
    void setIsCompactTracking(bool tracking) override;

    // keepShown: the user keeps the meeting controls visible.
    void updateMinibarShowing(bool keepShown);
    void collapseVideoView();
    void expandVideoView();
    bool isCompactMode() const { return isCompactMode_; }

    // --- Forwarded updates ----------------------------------------------------------

    void updateAudio();
    void updateVideo();
    void activeSpeakerChanged();
    void updateMinimalVideoUser();
    void userAudioTypeChangedWithId(uint32_t userId);
    void forceUpdateAllVideos(uint64_t flags);
    void updateVideoWithId(uint32_t userId, int type);
    void destroyAllRenders();
    void lockVideo() {}
    void unlockVideo() {}

    ns::Rect getMinimalContentRect() const;
    ns::Size calcCurrentWindowSize() const;

    KLConfMinimalVideoWindow* minimalWindow() const { return minimalWindow_.get(); }
    ns::Window* window() const;
    KLConfMiniVideoMainView* mainView() const;
    KLConfSmallVideoContainer* videoView() const { return videoView_.get(); }
    KLConfMiniVideoToolbarController* miniToolbar() const { return miniToolbar_.get(); }
    KLConfMiniComapctTrackingView* compactTrackingView() const { return compactTrackingView_.get(); }
    // The participant shown; 0 while none.
    uint32_t shownUserId() const;

private:
    void createMinimalWindow();
    void createVideoView();
    void createCompactTrackingView();
    void createToolbar();
    bool isMouseInsidePanel() const;

    ns::Ref<KLConfMinimalVideoWindow> minimalWindow_;
    ns::Ref<KLConfSmallVideoContainer> videoView_;
    ns::Ref<KLConfMiniVideoToolbarController> miniToolbar_;
    ns::Ref<KLConfMiniComapctTrackingView> compactTrackingView_;
    bool isCompactMode_ = false;
};
