#pragma once
// KXConfVideoActiveFrameViewController: the active speaker, large, in a
// meeting window. It places a frame view in the window's active-video area,
// keeps one active video item in it bound to the participant the core names
// as active speaker, in a 16:9 rectangle, and follows speaker changes, the
// participant's audio, quality and size changes, and pinning. Its size
// helper tells it when the video should show small for low bandwidth, with
// a prompt above it.
//
// Created by the main UI manager with the window's main view as parent;
// the owner calls cleanUp before releasing it. Main thread only.

#include "frame/layout/KXViewController.h"
#include "video/KXActiveVideoSizeSinkProtocol.h"

#include <cstdint>

class KLMainUIMgr;
class KXActiveVideoSizeHelper;
class KXConfLayoutMgr;
class KXConfVideoActiveFrameView;
class KXConfVideoActiveViewItem;
class KXConfVideoMgr;

namespace ns {
class Notification;
class Window;
}

class KXConfVideoActiveFrameViewController : public KXViewController, public KXActiveVideoSizeSinkProtocol {
public:
    static constexpr const char* kNotiUserAudioStatus = "Noti_User_AudioStatus";
    static constexpr const char* kNotiVideoQualityChanged = "Noti_Video_Quality_Changed";
    static constexpr const char* kNotiUserVideoSizeChanged = "Noti_User_VideoSizeChanged";
    static constexpr const char* kNotiHostChanged = "Noti_Host_Changed";

    ~KXConfVideoActiveFrameViewController() override;

    // The active video item's 880 by 495, widened by 2.
    static ns::Size getBaseViewSize() { return ns::Size(882, 495); }

    // --- Lifecycle -----------------------------------------------------------------------

    // The frame view in the parent, the video item, the observations.
    void initWithParentView(ns::View* parent);
    void cleanUp() override;

    // --- Speaker ---------------------------------------------------------------------------

    // Binds the item to the core's active speaker of the window when the
    // meeting shows it (ready, no waiting room or companion, not minimal
    // video, the window showing video without the gallery or a preview).
    void startActiveVideo();
    // Unbinds and hides.
    void stopActiveVideo();
    // A new active speaker: stored in the video manager, then shown.
    void activeVideoChangedByUserId(uint32_t userId);
    // The event hub: the second window's speaker changed; the second
    // window's controller shows the core's speaker for the second screen.
    virtual void activeVideoChangedFor2ndScreenByUserId(uint32_t userId);
    // The camera pad follows the shown participant (the event hub calls it
    // when the far-end camera's type changes, the host when it changes).
    virtual void updateRemoteCameraController();
    void updateActiveVideoID(uint32_t userId);
    // In the meeting window, the floating single video follows the speaker.
    void updateFloatingWindowVideo();
    void setUserID(uint32_t userId);
    uint32_t getDisplayingUserID() const override;

    // --- Updates ---------------------------------------------------------------------------

    void relayoutUI() override;
    // The item takes its 16:9 rectangle and the prompt (if any) goes above.
    void adjustVideoMode(bool small) override;
    void adjustVideoSize(bool fullWindow);
    void updateVideoContentSize();
    void updatePromptString() override;
    // The size helper checks the bandwidth again.
    void updateVideoFrame();
    // A new speaker lets the name strip show again; then the item updates
    // with the flags (8 container, 4 marks, 1 avatar).
    void forceUpdateAllVideos(uint64_t flags);
    void updateVideoWithId(uint32_t userId, int type);
    void updateImageOnVideo(uint32_t userId);
    // Participants' video started or stopped: the item shows video or the
    // avatar as the core now says, and its marks again.
    void userVideoStatusChanged();
    void previewVideo(bool on);
    void lockVideo();
    void unlockVideo();
    void refreshWatermark();
    void destroyAllRenders();

    // --- Pinning from the video's menu ---------------------------------------------------

    // Pins the participant unless pinned already; the recording's content
    // is reset and the action logged.
    void onLockVideoByUserId(uint32_t userId);
    // Unpins when others are in the meeting; the recording's content is
    // reset and the action logged either way.
    void onUnlockVideoByUserId(uint32_t userId);
    void onLockVideoFor2ndScreenByUserId(uint32_t userId);
    void onUnlockVideoFor2ndScreenByUserId(uint32_t userId);

    // --- Window events ---------------------------------------------------------------------

    void windowWillMove() {}
    void windowDidMove();
    ns::Size windowWillResize(ns::Window*, ns::Size size) { return size; }
    void windowDidResize(ns::Size) { relayoutUI(); }

    // --- Geometry --------------------------------------------------------------------------

    ns::Rect getActiveViewRect() const;
    ns::Rect getVideoViewRectInActiveViewRect(ns::Rect rect) const;
    ns::Rect getActiveVideoRectFittingBandWidth() const { return getVideoViewRectInActiveViewRect(getActiveViewRect()); }
    // The largest centred 16:9 rectangle inside rect, floored (split view).
    static ns::Rect fit16x9(ns::Rect rect);

    KXConfVideoActiveFrameView* getFrameView() const;
    KXConfVideoActiveViewItem* videoView() const { return videoView_.get(); }
    KXActiveVideoSizeHelper* sizeHelper() const { return sizeHelper_.get(); }
    ns::Window* getCurrentWindow() const;
    bool isInMainWindow() const;
    // --- The second-monitor window's speaker (KXConfVideoActiveFrameViewControllerAuxWindow.cpp)
    // This controller is the second window's.
    bool isInAuxWindow() const;
    // The participant the second window shows: 0 unless it shows the
    // speaker; the core's second-screen speaker while it shows videos, else
    // the reserved user 1.
    uint32_t activeUserInAuxWindow() const;

private:
    void initMessages();
    static KXConfVideoMgr* videoMgr();
    static KXConfLayoutMgr* getLayoutMgr();

    ns::Ref<KXConfVideoActiveViewItem> videoView_;
    ns::Ref<KXActiveVideoSizeHelper> sizeHelper_;
    uint32_t oldUserID_ = 0;
};
