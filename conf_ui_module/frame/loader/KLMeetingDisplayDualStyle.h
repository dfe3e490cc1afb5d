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

    bool shouldAutoEnterWallView() const { return shouldAutoEnterWallView_; }

private:
    bool shouldAutoEnterWallView_ = false;
};
