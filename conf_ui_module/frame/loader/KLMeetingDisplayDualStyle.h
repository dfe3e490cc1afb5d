#pragma once
// KLMeetingDisplayDualStyle: the meeting on two monitors: the meeting window
// and the second-monitor window.

#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"

#include "ns/Object.h"

class KLMeetingDisplayDualStyle : public ns::Object, public KLMeetingDisplayStrategyProtocol {
public:
    // The registry builds the main UI, then the second-monitor UI.
    void initUI() override;
    // With the full-screen-on-start setting the meeting window toggles full
    // screen at once (recorded as the user's choice); then the main UI
    // manager learns the meeting is ready; the gallery may be entered once.
    void onConfReady() override;
    // The meeting window's, then the second window's.
    void destroyAllRenders() override;

    // Sharing: the second window shows the first share, the meeting window a
    // second one; my own video floats while the second window shows my
    // sending; floating videos hide by the videos sent and the shares.
    void switch2Sharing(bool share) override;
    void onSendingSharingStopped() override;
    int getFloatingSingleVideoID() const override;
    bool isFloatingVideosAllDisabled() const override;
    bool needReverseSwitchVideos() const override { return false; }
    // --- View modes ---------------------------------------------------------------
    void onActiveVideo(int) override {}
    // Once per meeting after it became ready: the gallery when at least two
    // other users send video.
    void onOtherUserJoined() override;
    void switchMinimalVideoAction() override;
    void switchWallViewAction() override;
    void onStartRecording() override {}
    void onConfUserUpdated() override;
    KLConfWallViewController* getWallViewController() const override;
    KXConfVideoActiveFrameViewController* getActiveVideoMgr() const override;
    bool isLegalCount4WallView(int count) const override { return count > 0; }
    void switch2SilentMode(bool silent) override;
    void forceUpdateAllVideos(unsigned long reason) override;
    void onSwitch2VideoCompanionMode(bool on) override;
    void resetTopic() override;

    bool shouldAutoEnterWallView() const { return shouldAutoEnterWallView_; }

private:
    bool shouldAutoEnterWallView_ = false;
};
