#pragma once
// KLPinVideoMgr: pinned and spotlighted videos, created by the registry and
// released at teardown without a clean-up call. So far it answers whether a
// participant is pinned (from the core) and keeps whether the unpin button
// of each meeting window should show; pinning itself and the button views
// come with the video views.

#include "ns/Object.h"

#include <cstdint>

class KLPinVideoMgr : public ns::Object {
public:
    // Video slot 0 / 1 with the id: pinned in the main / second window; NO
    // without the video interface.
    bool isSelectedUser(uint32_t userId) const;
    bool isSecSelectedUser(uint32_t userId) const;

    // Whether the unpin button of the main / second window should show.
    void showUnlockBtnOnMainWnd(bool show) { unlockBtnOnMainWnd_ = show; }
    void showUnlockBtnOnAuxWnd(bool show) { unlockBtnOnAuxWnd_ = show; }
    bool isUnlockBtnShownOnMainWnd() const { return unlockBtnOnMainWnd_; }
    bool isUnlockBtnShownOnAuxWnd() const { return unlockBtnOnAuxWnd_; }
    // Double-click-to-switch: my video and the active speaker swap places.
    bool isInClick2SwitchMode() const { return click2Switch_; }
    void setIsInClick2SwitchMode(bool on) { click2Switch_ = on; }

    // Pinning a participant's video from the keypad's dial-in event.
    virtual bool canPinVideoByUserId(uint32_t) const { return false; }
    virtual bool canPinVideoOnMainWindow() const { return false; }
    virtual bool canPinVideoOnAuxWindow() const { return false; }
    virtual void pinToFocusWnd(uint32_t) {}
    virtual void pinToAuxWnd(uint32_t) {}
    virtual void unpinFoucsWnd() {}
    virtual void unpinAuxWnd() {}
    // Whether double-clicking switches videos follows the participant count.
    virtual void calcDoubleClickToSwitchStatus() {}

private:
    bool click2Switch_ = false;
    bool unlockBtnOnMainWnd_ = false;
    bool unlockBtnOnAuxWnd_ = false;
};
