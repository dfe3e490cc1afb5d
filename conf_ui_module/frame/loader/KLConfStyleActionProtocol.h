#pragma once
// KLConfStyleActionProtocol: what differs between a normal meeting and a
// share-only meeting (the client only shares its screen to a room and shows
// no meeting window). The registry forwards every operation unchanged to
// the action of the current style.

class KLConfStyleActionProtocol {
public:
    virtual ~KLConfStyleActionProtocol() = default;

    // --- Lifecycle ----------------------------------------------------------------

    virtual void initUI() = 0;
    virtual void cleanup() = 0;
    virtual void onConfReady() = 0;

    // --- Showing the meeting ---------------------------------------------------------

    virtual bool isAble2ShowMeetingWindow() const = 0;
    virtual void showUI(bool show) = 0;
    virtual bool isAble2ShowVideosInMeeting() const = 0;
    virtual bool shouldHideExitingBackgroundWindow() const = 0;
    virtual bool shouldEnterQuickStartMode() const = 0;
    // NO stops the meeting-window events (switching, layouts) from acting.
    virtual bool respondsMeetingUIEvents() const = 0;

    // --- Sharing ------------------------------------------------------------------------

    virtual bool shouldStartShareDirectly() const = 0;
    virtual void onFailed2StartSharing() = 0;
    virtual void onSharingSendingStarted() = 0;
    // Stops my share (leaving: the meeting is being left; leaveSharingOnly:
    // only the share ends).
    virtual void onStopSharing(bool leaving, bool leaveSharingOnly) = 0;
    virtual void cancelLeavingMeetinAction() = 0;
    // Another participant's share became active.
    virtual void onAnotherSharingActived() = 0;
    virtual void onInitialSharingStopped() = 0;
    // The share selection window was closed without a choice.
    virtual void cancelSelectingSharing() = 0;
    virtual void onSharingSessionReady(int session) = 0;
};
