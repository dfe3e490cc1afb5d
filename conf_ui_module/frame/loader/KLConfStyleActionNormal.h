#pragma once
// KLConfStyleActionNormal: a normal meeting: the meeting window is shown and
// hidden on request and shows videos unless the meeting has none or the
// display strategy hides every floating video; a share selection closed
// without a choice changes nothing. No state.

#include "frame/loader/KLConfStyleActionProtocol.h"

#include "ns/Object.h"

class KLConfStyleActionNormal : public ns::Object, public KLConfStyleActionProtocol {
public:
    ~KLConfStyleActionNormal() override { cleanup(); }

    void initUI() override {}
    void cleanup() override {}
    // The thumbnail strip learns the meeting is ready.
    void onConfReady() override;

    bool isAble2ShowMeetingWindow() const override { return true; }
    // YES: activates the application, then shows the meeting window; NO:
    // hides it.
    void showUI(bool show) override;
    bool isAble2ShowVideosInMeeting() const override;
    bool shouldHideExitingBackgroundWindow() const override { return false; }
    bool shouldEnterQuickStartMode() const override { return false; }
    bool respondsMeetingUIEvents() const override { return true; }

    bool shouldStartShareDirectly() const override { return false; }
    // The sending controller resets its share.
    void onFailed2StartSharing() override;
    void onSharingSendingStarted() override {}
    void onStopSharing(bool leaving, bool leaveSharingOnly) override;
    void cancelLeavingMeetinAction() override {}
    // The share selection closes and the share-screen tip hides.
    void onAnotherSharingActived() override;
    void onInitialSharingStopped() override {}
    void cancelSelectingSharing() override {}
    void onSharingSessionReady(int) override {}
};
