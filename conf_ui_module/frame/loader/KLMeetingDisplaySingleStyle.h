#pragma once
// KLMeetingDisplaySingleStyle: the meeting on one monitor: the meeting window
// only. No state.

#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"

#include "ns/Object.h"

class KLMeetingDisplaySingleStyle : public ns::Object, public KLMeetingDisplayStrategyProtocol {
public:
    // The registry builds the main UI.
    void initUI() override;
    // With the full-screen-on-start setting, outside silent mode, the meeting
    // window enters full screen 0.1 s later; then the main UI manager learns
    // the meeting is ready.
    void onConfReady() override;
    // The meeting window's.
    void destroyAllRenders() override;

    // Sharing: the meeting window shows the share or the videos; the
    // floating video is the registry's; floating videos hide for projector
    // mode or silent mode.
    void switch2Sharing(bool share) override;
    void onSendingSharingStopped() override {}
    int getFloatingSingleVideoID() const override;
    bool isFloatingVideosAllDisabled() const override;
    bool needReverseSwitchVideos() const override { return false; }
    // --- View modes ---------------------------------------------------------------
    void onActiveVideo(int) override {}
    // Nothing on one monitor.
    void onOtherUserJoined() override {}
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
};
