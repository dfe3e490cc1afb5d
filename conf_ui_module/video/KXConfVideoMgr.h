#pragma once
// KXConfVideoMgr: the video of one meeting, owned by the registry, which
// calls init right after making it and cleanUp before releasing it. It
// decides about the local user's video: starting and stopping it from the
// toolbar and from privilege changes (with the camera permission, a host's
// stop and the bandwidth limit checked first), the camera preview, and
// which participant is the active video. Main thread only; the camera
// permission's answer may come on another thread and is moved to the main
// queue before anything is touched.

#include "ns/Object.h"

#include <cstdint>

class KLCameraControlHelper;

namespace ns {
class View;
}

class KXConfVideoMgr : public ns::Object {
public:
    static constexpr const char* kNotiShowWaiting = "Noti_ShowWaiting";
    static constexpr const char* kNotiPTNotifyConferenceProcessID = "Noti_PTNotifyConferenceProcessID";
    static constexpr const char* kParamPTNotifyConferenceProcessID = "Param_PTNotifyConferenceProcessID";
    static constexpr const char* kNotiAlwayShowUserName = "Noti_Alway_Show_User_Name";
    static constexpr const char* kNotiAutoStartVideo = "Noti_AutoStartVideo";
    static constexpr const char* kNotiConfStart = "Noti_ConfStart";
    // Posted when my video fails to start by itself.
    static constexpr const char* kNotiDeviceCamErr = "Noti_Device_CamErr";
    // Host commands about another participant's video, and the panelists'
    // send-video privilege (meeting slots 16 and 17).
    static constexpr int kCommandStopUserVideo = 62;
    static constexpr int kCommandStartUserVideo = 63;
    static constexpr int kCommandDisallowPanelistVideo = 114;
    static constexpr int kCommandAllowPanelistVideo = 115;
    static constexpr const char* kMonitorLogCategory = "Camera";
    // The permission is checked this long after the meeting became ready.
    static constexpr double kCameraAuthorizationCheckDelay = 1.5;

    ~KXConfVideoMgr() override;

    // --- Lifecycle ----------------------------------------------------------------------

    // Starts observing.
    void init();
    // Stops observing and cancels its delayed calls.
    virtual void cleanUp();
    // No preview when I may not send video; the permission is logged and
    // checked 1.5 s later.
    void onConfReady();

    // --- My video ------------------------------------------------------------------------

    // The toolbar's video button: stops my video when it is on, else starts
    // it unless the host stopped it (host and co-host are never blocked).
    void onMyVideo();
    void muteMyVideo();
    // Shows why it cannot start (no camera, stopped by the host, bandwidth
    // limit) instead of starting.
    void unmuteMyVideo();
    bool canUnmuteMyVideo() const;
    bool isMyVideoTurnOn() const;
    bool isCameraConnected() const;
    bool isCameraAuthorized() const;
    int getCameraCount() const;
    bool isStartVideoDisabled() const;
    // The camera list changed (1) or the camera failed (2).
    void cameraChangedWithResult(int result);
    void onSendVideoPrivilegeChange();
    void onReceiveVideoPrivilegeChange();
    // The meeting's video started (value 0): my video starts when the meeting
    // says so and I may send; a camera that fails is reported. Then the
    // speaker view shows, with me as the active video when nobody is.
    void onAutoStartVideo(int64_t value);
    // Hides my own video from my views, or shows it again; the strip, the
    // recording and the toolbar follow.
    void toggleShowOrNotMyVideo();

    // --- Host actions ----------------------------------------------------------------

    // Stops a participant's video when it is on / asks to start it when off.
    void onMuteUserVideoWithId(uint32_t userId);
    void onUnmuteUserVideoWithId(uint32_t userId);
    // Flips whether panelists may start their video.
    void onPanelistSendVideoPrivilege();

    // --- Preview -------------------------------------------------------------------------

    void previewVideo(bool on);
    bool isPreviewing() const { return isPreviewing_; }
    void confFailedWithError() { previewVideo(false); }

    // --- Active video ---------------------------------------------------------------------

    // The active-speaker frames show the core's speakers.
    void updateActiveVideo();
    int32_t originalActiveUserID() const { return activeVideoID_; }
    uint32_t originalSelfUserID() const;
    // Swapped in click-to-switch mode.
    uint32_t selfUserID() const;
    int32_t activeVideoID() const;
    void setActiveVideoID(int32_t userId) { activeVideoID_ = userId; }

    // --- Other ----------------------------------------------------------------------------

    bool isProjectMode() const;
    // Projector mode on or off in the core; the floating videos follow.
    void setProjectMode(bool on, bool autoHideFloatingVideo);
    bool isAutoHideFloatingVideo() const { return isAutoHideFloatingVideo_; }
    int32_t ptProcessID() const { return ptProcessID_; }
    bool isPinVideoIn1to1Mode() const { return isPinVideoIn1to1Mode_; }
    void setIsPinVideoIn1to1Mode(bool pinned) { isPinVideoIn1to1Mode_ = pinned; }

    // --- Far-end camera control -------------------------------------------------------------

    // Made at init, cleaned up at cleanUp.
    KLCameraControlHelper* cameraControlHelper() const { return cameraControlHelper_.get(); }
    void hideCameraController();
    void updateRemoteCameraController(ns::View* parent, uint32_t userId);

private:
    void p_checkCameraAuthorizationDelay();
    void p_checkCameraAuthorization();

    int32_t activeVideoID_ = 0;
    int32_t ptProcessID_ = 0;
    bool isPreviewing_ = false;
    bool isAutoHideFloatingVideo_ = false;
    bool isPinVideoIn1to1Mode_ = false;
    ns::Ref<KLCameraControlHelper> cameraControlHelper_;
};
