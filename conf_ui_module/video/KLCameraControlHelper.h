#pragma once
// KLCameraControlHelper: far-end camera control for one meeting. It lets me
// steer another participant's camera (pan, tilt and lens, a robotic camera
// stand included) and answers such requests aimed at my camera: it sends
// the control messages to the core, shows the request window and tips, and
// decides when the camera pad shows over the active video.
//
// Owned by the video manager (its cameraControlHelper), which calls init
// right after making it and cleanup before releasing it; the registry hands
// it out as cameraRemoteController. A request to switch my camera is taken
// only from the participant I last approved to control it. Main thread only.

#include "video/KLRemoteCameraControlActionProtocol.h"

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
class View;
}

class KLCameraControlInfoWindow;
class KLCameraControllerView;

class KLCameraControlHelper : public ns::Object, public KLRemoteCameraControlActionProtocol {
public:
    // Messages of the far-end camera protocol (video slot 73, callback slot 10).
    static constexpr int32_t kCodeRequest = 11;
    static constexpr int32_t kCodeDecline = 12;
    static constexpr int32_t kCodeApprove = 13;
    static constexpr int32_t kCodeGiveUp = 14;
    static constexpr int32_t kCodeSwitchCamera = 20;
    // A decline for this reason only takes the controls away.
    static constexpr int kDeclineReasonSilent = 3;
    static constexpr uint32_t kLensCapabilityBits = 4 | 8;
    static constexpr const char* kNotiConfNotifyPTCloseSetting = "Noti_ConfNotifyPTCloseSetting";
    static constexpr const char* kParamCameraControl = "Param_Camera_Control";

    ~KLCameraControlHelper() override;

    // --- Lifecycle -----------------------------------------------------------------------

    // The camera pad and the request window (with the helper as delegate).
    void init();
    void cleanup();

    // --- The camera pad ------------------------------------------------------------------

    // Shows the pad over the parent for the participant when I may steer
    // that camera and the toolbar shows, else hides it.
    void updateRemoteCameraController(ns::View* parent, uint32_t userId);
    void hideController();
    void superViewDidHidden();
    void receiveEvent(ns::Event& event);
    bool isMouseInControllerView() const;
    // Whether I steer the camera the active video shows now.
    bool isControllingCamera() const;

    // --- Events from the other side ------------------------------------------------------

    virtual void onUserRequestedCameraControl(uint32_t userId);
    virtual void onUserDeclinedCameraControl(uint32_t userId, int reason);
    virtual void onUserApprovedCameraControl(uint32_t userId);
    virtual void onUserGaveupCameraControl(uint32_t userId);
    // A participant asks my client to switch its camera: honoured only when
    // the participant is the one I approved (0: nobody named), else logged.
    virtual void onRespondSwitchCameraFromUser(uint32_t userId);
    // Closes the main window's video settings and switches to the next camera.
    void onRespondSwitchCamera();

    // --- My requests -----------------------------------------------------------------------

    void onRequestSwitchCamera(uint32_t userId);
    bool canRequestRemoteCameraControl(uint32_t userId) const;
    bool canGiveUpRemoteCameraControl(uint32_t userId) const;
    void requestControlCameraOfUser(uint32_t userId);
    void giveUpControlCameraOfUser(uint32_t userId);

    // --- KLRemoteCameraControlActionProtocol --------------------------------------------

    void onActionRequestControl(uint32_t userId) override;
    void onActionGiveUpControl(uint32_t userId) override;
    void onActionApproveControl(uint32_t userId) override;
    void onActionDeclineControl(uint32_t userId) override;
    void showCameraControlTip(const std::string& text) override;

    // --- Queries -------------------------------------------------------------------------

    bool canControlCameraOfID(uint32_t userId) const;
    bool isCameraInControlWithUserId(uint32_t userId) const;
    bool isKubiConnectedWithUserId(uint32_t userId) const;
    bool isMeetingSupportCameraControl() const;
    // The participant I approved to steer my camera; 0 for nobody.
    uint32_t approvedControllerID() const { return approvedControllerID_; }

    KLCameraControllerView* controllerView() const { return controllerView_.get(); }
    KLCameraControlInfoWindow* interactiveUI() const { return interactiveUI_.get(); }

private:
    ns::Ref<KLCameraControllerView> controllerView_;
    ns::Ref<KLCameraControlInfoWindow> interactiveUI_;
    uint32_t approvedControllerID_ = 0;
};
