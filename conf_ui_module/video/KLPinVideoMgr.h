#pragma once
// KLPinVideoMgr: pinned and spotlighted videos, created by the registry and
// released at teardown without a clean-up call. It answers whether a
// participant is pinned, pins and unpins through the core (which keeps who
// is pinned and then shows that participant as the window's large video),
// and keeps whether the unpin button of each meeting window should show.
// The spotlight, the click-to-switch swap of a two-person meeting and the
// floating window as pinning focus come with the gallery and the strip.

#include "ns/Object.h"

#include <cstdint>

class KLPinVideoMgr : public ns::Object {
public:
    // Video slot 0 / 1 with the id: pinned in the main / second window; NO
    // without the video interface.
    bool isSelectedUser(uint32_t userId) const;
    bool isSecSelectedUser(uint32_t userId) const;
    // Video slot 2: a participant is pinned in the main window.
    bool hasPinUserOnMainWnd() const;
    // The participant is in the meeting, not on the telephone only, and
    // sends video or is pinned already.
    virtual bool canPinVideoByUserId(uint32_t userId) const;

    // --- Pinning ------------------------------------------------------------------

    // Pins the participant as the main window's large video, which then
    // shows it; nothing without the video interface or when the participant
    // may not be pinned.
    virtual void pinToFocusWnd(uint32_t userId);
    // Unpins the main window's video (leaving the click-to-switch swap) and
    // hides its unpin button.
    virtual void unpinFoucsWnd();
    // In dual mode: pins on the second window unless already pinned there;
    // unpins it and hides its unpin button.
    virtual void pinToAuxWnd(uint32_t userId);
    virtual void unpinAuxWnd();

    // Whether the unpin button of the main / second window should show: the
    // main window's toolbar shows or hides its unpin item; the second
    // window's content view shows or hides its button and places its keypad
    // button again.
    void showUnlockBtnOnMainWnd(bool show);
    void showUnlockBtnOnAuxWnd(bool show);
    bool isUnlockBtnShownOnMainWnd() const { return unlockBtnOnMainWnd_; }
    bool isUnlockBtnShownOnAuxWnd() const { return unlockBtnOnAuxWnd_; }
    // Double-click-to-switch: my video and the active speaker swap places.
    bool isInClick2SwitchMode() const { return click2Switch_; }
    void setIsInClick2SwitchMode(bool on) { click2Switch_ = on; }

    // Whether the keypad's dial-in event may pin on either window.
    virtual bool canPinVideoOnMainWindow() const { return false; }
    virtual bool canPinVideoOnAuxWindow() const { return false; }
    // The user the floating single video shows for that id.
    // Least form: the id itself; the two-person swap comes with the
    // click-to-switch swap.
    virtual uint32_t getRealThumbnailVideoUserId(uint32_t userId) const { return userId; }
    // Whether double-clicking switches videos follows the participant count.
    virtual void calcDoubleClickToSwitchStatus() {}
    // The floating panel's list was shown: the second window's unpin and
    // keypad buttons are placed again.
    virtual void updateUnlockBtnOnAuxWnd();

private:
    bool click2Switch_ = false;
    bool unlockBtnOnMainWnd_ = false;
    bool unlockBtnOnAuxWnd_ = false;
};
