#pragma once
// KXConfSendingSharingController: the controller of this client's own share,
// created by the registry. So far it keeps the state of my share that the
// meeting window's layouts read (sending or not, its type, video sharing)
// and tells the registry when the initial share stopped; capturing and the
// sharing interface come with sharing.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Screen;
}

class KXConfSendingSharingController : public ns::Object {
public:
    // Sharing types: 2 a desktop.
    static constexpr int kSharingTypeDesktop = 2;

    // Whether this app's own windows are shared follows the setting.
    virtual void resetShareKeloWindowStatus() {}
    virtual void screenResolutionDidChanged() {}
    virtual void cleanUp() {}

    // --- My share ---------------------------------------------------------------------

    // Starts capturing what was chosen.
    virtual void onStartSharingCapture() { isSendingSharing_ = true; }
    // The share ended or failed to start: the registry learns the initial
    // share stopped, and the controller's state resets.
    virtual void onSharingStopped();
    // Stops my share in the core.
    virtual void stopSharing();
    // Starts sharing a window (0 for none) or a screen: the core's capture
    // target, then its start. Least form: the monitor layout, the retry
    // after a failure and the stop of an older share in another process
    // come with the outgoing share; a refused start only returns NO.
    virtual bool startShareWithWindowID(uint32_t windowId, uint32_t screenId, int sharingType,
                                        bool isRestartAnnotaiton);
    // The window being shared; 0 while a screen (or nothing) is.
    uint32_t sharedWindowId() const { return sharedWindowId_; }
    void setSharedWindowId(uint32_t windowId) { sharedWindowId_ = windowId; }
    // The user pauses / resumes my share in the core (nothing without the
    // share interface). Least form: resuming does not retarget the capture
    // yet, which comes with starting a share from the module.
    void pauseShare();
    void resumeShare();
    bool isSharingPaused() const { return isSharingPaused_; }
    bool isSendingSharing() const { return isSendingSharing_; }
    int sharingType() const { return sharingType_; }
    void setSharingType(int type) { sharingType_ = type; }
    bool isVideoShareEnabled() const { return isVideoShareEnabled_; }
    void setIsVideoShareEnabled(bool enabled) { isVideoShareEnabled_ = enabled; }

    // --- What the second-monitor window asks of my share ---------------------------
    // A whole screen is shared.
    bool isShareDesktop() const { return sharingType_ == kSharingTypeDesktop; }
    // The screen being shared; null when none is.
    ns::Ref<ns::Screen> getSharedScreen() const { return sharedScreen_; }
    void setSharedScreen(ns::Ref<ns::Screen> screen) { sharedScreen_ = std::move(screen); }

private:
    ns::Ref<ns::Screen> sharedScreen_;
    bool isSendingSharing_ = false;
    int sharingType_ = 0;
    bool isVideoShareEnabled_ = false;
    bool isSharingPaused_ = false;
    uint32_t sharedWindowId_ = 0;
};
