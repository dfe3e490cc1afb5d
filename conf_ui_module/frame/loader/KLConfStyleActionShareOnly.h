#pragma once
// KLConfStyleActionShareOnly: a share-only meeting: the client only shares
// its screen to a room, so the meeting window is never shown and no videos
// are. The meeting lives as long as the share: closing the share selection
// before sharing, or stopping the share, leaves it; a failed start reopens
// the selection. Once the user's share has started, meeting-window events
// are answered, and another participant's share turns the meeting normal.

#include "frame/loader/KLConfStyleActionProtocol.h"

#include "ns/Object.h"

class KLConfStyleActionShareOnly : public ns::Object, public KLConfStyleActionProtocol {
public:
    // The delay before another's share turns the meeting normal.
    static constexpr double kSwitch2NormalDelay = 0.1;

    ~KLConfStyleActionShareOnly() override;

    void initUI() override { isSharingOnlyStarted_ = false; }
    // Cancels a pending switch to a normal meeting.
    void cleanup() override;
    void onConfReady() override {}

    bool isAble2ShowMeetingWindow() const override { return false; }
    // Hides the meeting window whatever the flag.
    void showUI(bool show) override;
    bool isAble2ShowVideosInMeeting() const override { return false; }
    bool shouldHideExitingBackgroundWindow() const override { return true; }
    bool shouldEnterQuickStartMode() const override { return false; }
    bool respondsMeetingUIEvents() const override { return isSharingOnlyStarted_; }

    bool shouldStartShareDirectly() const override { return true; }
    // The sending controller resets, then the share selection opens again.
    void onFailed2StartSharing() override;
    void onSharingSendingStarted() override { isSharingOnlyStarted_ = true; }
    // Stopping the share ends the meeting.
    void onStopSharing(bool leaving, bool leaveSharingOnly) override;
    void cancelLeavingMeetinAction() override {}
    // Once my share started: the meeting turns normal 0.1 s later.
    void onAnotherSharingActived() override;
    void onInitialSharingStopped() override {}
    // Before my share started, closing the selection leaves the meeting.
    void cancelSelectingSharing() override;
    void onSharingSessionReady(int) override {}

    bool isSharingOnlyStarted() const { return isSharingOnlyStarted_; }

private:
    bool isSharingOnlyStarted_ = false;
};
