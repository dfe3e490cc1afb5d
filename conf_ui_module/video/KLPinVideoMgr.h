#pragma once
// KLPinVideoMgr: pinned and spotlighted videos, owned by the registry and
// released at teardown without a clean-up call. It decides whether and
// where a participant's video may be pinned (the meeting window, the
// second-monitor window, or the floating window while the meeting window
// is covered by a share), pins and unpins through the core (which keeps
// who is pinned and shows that participant as the window's large video),
// spotlights participants for everyone, and runs the click-to-switch mode
// of a two-person meeting, in which I swap the large and the small video.
// Every rule asks the core and the windows at the moment it is asked; the
// only state kept here is whether I switched the two videos. Every core
// call is skipped, and every question answers NO, without the video
// interface. Main thread only.

#include "ns/Object.h"

#include <cstdint>

class KLPinVideoMgr : public ns::Object {
public:
    // Where a pin would apply (calcPinType).
    enum PinType : int { kPinNone = 0, kPinSwitch = 1, kPinFocus = 2, kPinAux = 3 };
    // The window that pins go to (getCurrentPinFocusWndType).
    enum FocusWnd : int { kFocusMainWnd = 0, kFocusFloatingWnd = 1 };

    // --- Rules --------------------------------------------------------------------------

    // I may pin at all: by role, user count and spotlight.
    bool canPinVideo() const;
    // This participant may be pinned now (role, telephone only, video,
    // windows and shares).
    virtual bool canPinVideoByUserId(uint32_t userId) const;
    virtual bool canPinVideoOnMainWindow() const;
    virtual bool canPinVideoOnAuxWindow() const;
    // The floating video window is where pins go: the list floats while the
    // windows that could show a pin are covered by shares.
    bool canPinVideoOnFloatUserList() const;
    int getCurrentPinFocusWndType() const;
    int calcPinType() const;
    bool canDoubleClickToSwitch() const;

    // --- Who is pinned or spotlighted (the core's answers) -------------------------------

    bool isSelectedUser(uint32_t userId) const;
    bool isSecSelectedUser(uint32_t userId) const;
    bool hasPinUserOnMainWnd() const;
    bool isUserSpotlighted(uint32_t userId) const;
    bool hasUserSpotlighted() const;

    // --- Pinning and spotlight ------------------------------------------------------------

    // Pins the participant in the focus window: the floating window shows
    // one small video first when it is the focus; a pin from the gallery
    // leaves it with the participant as its active video; in a two-person
    // meeting pinning me or the other switches the two videos as needed.
    virtual void pinToFocusWnd(uint32_t userId);
    // Leaves the click-to-switch mode, unpins the main window's video and
    // hides its unpin button.
    virtual void unpinFoucsWnd();
    // In dual mode: pins on the second window unless already pinned there;
    // unpins it and hides its unpin button.
    virtual void pinToAuxWnd(uint32_t userId);
    virtual void unpinAuxWnd();
    // Spotlights for everyone, unpinning the main window first; cancels.
    void spotlightUser(uint32_t userId);
    void cancelSpotlightUser(uint32_t userId);

    // --- Unpin buttons -----------------------------------------------------------------------

    // The main window's toolbar shows or hides its unpin item; the second
    // window's content view shows or hides its button and places its keypad
    // button again.
    void showUnlockBtnOnMainWnd(bool show);
    void showUnlockBtnOnAuxWnd(bool show);
    bool isUnlockBtnShownOnMainWnd() const { return unlockBtnOnMainWnd_; }
    bool isUnlockBtnShownOnAuxWnd() const { return unlockBtnOnAuxWnd_; }
    // The floating panel's list was shown: the second window's unpin and
    // keypad buttons are placed again.
    virtual void updateUnlockBtnOnAuxWnd();

    // --- Click to switch ------------------------------------------------------------------

    // The switch is on and the meeting still allows it.
    bool isInClick2SwitchMode() const;
    // Which user a two-person meeting's small video shows in place of this id.
    virtual uint32_t getRealThumbnailVideoUserId(uint32_t userId) const;
    // A participant joined or left: the mode is on exactly when I am the
    // one pinned with one other participant (or alone, watching only).
    virtual void calcDoubleClickToSwitchStatus();
    // reset NO flips the mode (when I may pin with one other participant),
    // YES leaves it; either way the strip and the recording follow.
    void clickToSwitch(bool reset);

private:
    bool click2Switch_ = false;
    bool unlockBtnOnMainWnd_ = false;
    bool unlockBtnOnAuxWnd_ = false;
};
