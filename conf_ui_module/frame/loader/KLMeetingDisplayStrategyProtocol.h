#pragma once
// KLMeetingDisplayStrategyProtocol: how the meeting is presented on one
// monitor or two. The registry asks the current strategy instead of
// branching itself: building the UI, the meeting becoming ready, the view
// modes, the videos' refreshes and the end of drawing (sharing adds its own).

class KLConfWallViewController;
class KXConfVideoActiveFrameViewController;

class KLMeetingDisplayStrategyProtocol {
public:
    virtual ~KLMeetingDisplayStrategyProtocol() = default;

    // Has the registry build the windows of this presentation.
    virtual void initUI() = 0;
    // The meeting became ready.
    virtual void onConfReady() = 0;
    // Leaving starts: no window draws video any more.
    virtual void destroyAllRenders() = 0;

    // Sharing: which window shows a share, the floating video and whether
    // floating videos show at all.
    virtual void switch2Sharing(bool share) = 0;
    virtual void onSendingSharingStopped() = 0;
    virtual int getFloatingSingleVideoID() const = 0;
    virtual bool isFloatingVideosAllDisabled() const = 0;
    virtual bool needReverseSwitchVideos() const = 0;
    // --- View modes: the gallery, minimal video, silent mode and the videos' lists ---
    virtual void onActiveVideo(int userId) = 0;
    // From the video main view when at least one other user sends video.
    virtual void onOtherUserJoined() = 0;
    virtual void switchMinimalVideoAction() = 0;
    virtual void switchWallViewAction() = 0;
    virtual void onStartRecording() = 0;
    virtual void onConfUserUpdated() = 0;
    // The gallery controller and the active-speaker frame the strategy uses.
    virtual KLConfWallViewController* getWallViewController() const = 0;
    virtual KXConfVideoActiveFrameViewController* getActiveVideoMgr() const = 0;
    // Enough other users send video for the gallery; callers count at most
    // one, which is all either strategy needs.
    virtual bool isLegalCount4WallView(int count) const = 0;
    virtual void switch2SilentMode(bool silent) = 0;
    virtual void forceUpdateAllVideos(unsigned long reason) = 0;
    virtual void onSwitch2VideoCompanionMode(bool on) = 0;
    // The meeting's topic changed.
    virtual void resetTopic() = 0;
};
