#pragma once
// KXConfSendingSharingController: the state of my own outgoing share, one
// per meeting, made by the registry (its sharingSendingController). It
// keeps what is shared (window, display, kind), where the start stands
// (0 idle, 1 start requested, 2 retargeted while running, 4 stop requested,
// 5 stopped; sending for 1 to 4), whether the user paused it, and reacts to
// the capture's problems, each stop with its own alert. Its helper does the
// core calls. A start first tells other instances of this client (the
// distributed centre) so that an older share of this user stops; only such
// a post from this user's own client in another process is honoured.
// A failed capture target is retried once after 0.5 s. cleanUp before
// release.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Notification;
class Screen;
class Window;
struct DistributedNotification;
}

class KXSharingSendingHelper;

class KXConfSendingSharingController : public ns::Object {
public:
    // Kinds of share: 1 a window, 2 a desktop, 3 the whiteboard, 5 the camera.
    static constexpr int kSharingTypeWindow = 1;
    static constexpr int kSharingTypeDesktop = 2;
    static constexpr int kSharingTypeWhiteboard = 3;
    static constexpr int kSharingTypeCamera = 5;
    // States of the outgoing share.
    enum SendStatus : int32_t { kIdle = 0, kStartRequested = 1, kRetargeted = 2, kStopRequested = 4, kStopped = 5 };

    // Notifications observed.
    static constexpr const char* kNotiSharedWindowClosed = "Noti_Shared_Window_Closed";
    static constexpr const char* kNotiSharedWindowPaused = "Noti_Shared_Window_Paused";
    static constexpr const char* kNotiSharedWindowResumed = "Noti_Shared_Window_Resumed";
    static constexpr const char* kNotiSharedScreenDisconnected = "Noti_Shared_Screen_Disconnected";
    static constexpr const char* kNotiSharedCaptureProcessQuit = "Noti_Shared_Capture_Process_Quit";
    static constexpr const char* kNotiStartNewSendSharingAndStopOldOne = "KeloStartNewSendSharingAndStopOldOne";
    static constexpr const char* kProcessIDKey = "ProcessID";

    KXConfSendingSharingController() = default;
    ~KXConfSendingSharingController() override;

    // --- Life ----------------------------------------------------------------------------

    // Called right after make: observes the notifications and makes the
    // helper.
    void init();
    // Stops observing, cancels the pending retry and drops the helper.
    virtual void cleanUp();
    KXSharingSendingHelper* sharingHelper() const { return sharingHelper_.get(); }

    // --- My share ---------------------------------------------------------------------

    // Starts a share of that window (0 for none) or display, or retargets
    // the running one.
    virtual void startShareWithWindowID(uint32_t windowId, uint32_t screenId, int64_t sharingType,
                                        bool isRestartAnnotaiton);
    // The core confirmed my share: the capture target follows.
    virtual void onStartSharingCapture();
    // Stops my share in the core; it still counts as sending until the core
    // confirms.
    virtual void stopSharing();
    // The delayed retry of a start whose capture target failed.
    void restartSharing();
    // The core reported my share gone.
    virtual void onSharingStopped();
    void onSharingStoppedAction();
    // States 1 to 4.
    bool isSendingSharing() const { return sharingSendStatus_ >= kStartRequested && sharingSendStatus_ <= kStopRequested; }
    int32_t sharingSendStatus() const { return sharingSendStatus_; }
    void setUIState(int32_t status) { sharingSendStatus_ = status; }

    // The user pauses / resumes my share.
    void pauseShare();
    void resumeShare();
    void onSendingSharingPaused(int reason);
    void onSendingSharingResumed();
    // Optimise for a video clip / share the computer's sound with it.
    void enableVideoShare(bool video, bool audioShare);
    bool isVideoShareEnabled() const;

    // Whether the meeting's own windows are left out of the capture.
    virtual void resetShareKeloWindowStatus();
    // The screens changed: the core gets their layout again.
    virtual void screenResolutionDidChanged();
    // The application owning the shared window comes to the front.
    void bringSharedWindowToFront();

    // --- What is shared -------------------------------------------------------------

    // A shared window's screen, else the shared display's, else by kind;
    // null without screens.
    ns::Ref<ns::Screen> getSharedScreen() const;
    // The shared display's bounds; the zero rectangle when none is shared.
    ns::Rect getSharedScreenFrame() const;
    ns::Rect getSharedWindowFrame() const;
    bool isShareDesktop() const { return sharingType_ == kSharingTypeDesktop; }
    int64_t getShareType() const { return sharingType_; }
    int64_t sharingType() const { return sharingType_; }
    void setSharingType(int64_t type) { sharingType_ = type; }
    uint32_t sharedWindowId() const { return cgWindowID_; }
    void setSharedWindowId(uint32_t windowId) { cgWindowID_ = windowId; }
    uint32_t sharedDisplayId() const { return cgDisplayID_; }
    void setSharedDisplayId(uint32_t displayId) { cgDisplayID_ = displayId; }
    bool isSharingPaused() const { return isSharingPaused_; }
    void setIsSharingPaused(bool paused) { isSharingPaused_ = paused; }
    int32_t retrycount() const { return retrycount_; }
    void setRetrycount(int32_t count) { retrycount_ = count; }
    // Never one of the sharing tip windows.
    bool isAssoaciatedSharingTipWindow(ns::Window*) const { return false; }

private:
    void initNotifications();
    void uninitNotifications();
    void observeStartFailure();
    void stopObservingStartFailure();
    void onStartSharingFailed();
    void onSharingWindowClosed();
    void onSharingSendingPaused(const ns::Notification& note);
    void onSendingSendingResumed();
    void onSharingScreenDisconnected();
    void onSharingCaptureProcessQuit();
    void onOtherProcessStartedSharing(const ns::DistributedNotification& note);
    void stopWithAlert(const char* text);

    ns::Ref<KXSharingSendingHelper> sharingHelper_;
    uint32_t cgWindowID_ = 0;
    uint32_t cgDisplayID_ = 0;
    int64_t sharingType_ = kSharingTypeDesktop;
    int32_t retrycount_ = 0;
    bool isSharingPaused_ = false;
    int32_t sharingSendStatus_ = kIdle;
    bool observingStartFailure_ = false;
    // Start failures handled so far: a capture that raised none succeeded.
    int failuresSeen_ = 0;
};
