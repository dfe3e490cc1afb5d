#pragma once
// KLAuxWindowMainViewController: owner of the second-monitor window's content
// view (a KLAuxWindowMainView of the window's base content size, 880 x 495).
// Made by the second-monitor UI manager, which calls initUI and, before
// releasing it, cleanUp. Besides passing the meeting's events to its view,
// it floats two buttons over the top-left corner that it makes on their
// first show and keeps as hidden subviews afterwards:
// - unpin (tag 100): shown while a video is pinned to the second screen;
//   clicking it unpins that video;
// - keypad (tag 104): shown while the second window's active speaker is a
//   room system outside the waiting room; it opens or closes the dial-in
//   keypad aimed at that room system.
// The buttons are found by their tags; no other state is kept. Main thread.

#include "frame/layout/KXViewController.h"

#include <cstdint>

class IRnxUser;
class KLAuxWindowMainView;
class KLButton;

namespace ns {
class Window;
}

class KLAuxWindowMainViewController : public KXViewController {
public:
    static constexpr int64_t kUnlockButtonTag = 100;
    static constexpr int64_t kKeypadButtonTag = 104;

    // --- Lifecycle -------------------------------------------------------------------

    // Makes the view.
    void initUI();
    void createView() override;
    void relayoutUI() override;
    virtual void onConfReady();
    // Cleans the view up, then releases it.
    void cleanUp() override;
    static ns::Size getBaseViewSize() { return {}; }
    KLAuxWindowMainView* mainView() const;

    // --- The window's events -----------------------------------------------------------

    void windowWillResize(ns::Window*, ns::Size) {}
    void windowDidResize(ns::Size size);

    // --- Unpin button ----------------------------------------------------------------------

    // Makes the button (visible) on first use, else shows it; then places it.
    void showUnlockButton();
    void hideUnlockButton();
    // Places a visible button: top left, below the strip when the strip is
    // embedded in the second window, as wide as its title needs.
    void try2UpdateUnlockButton();
    void onUnlock(ns::Object* sender);
    // Unpins the user pinned to the second screen.
    virtual void unLockUser();

    // --- Keypad button ------------------------------------------------------------------------

    // Shows the button for a room system the second window's speaker shows,
    // hides it otherwise; nothing in a webinar.
    virtual void updateH323Keypad();
    void showKeypadButton();
    void hideKeypadButton();
    // Places a visible button right of a visible unpin button, else at the
    // left edge; below the strip when it is embedded in the second window.
    void updateKeypadButtonFrame();
    // The dial-in keypad window opened (YES) or closed (NO).
    void resetKeypadTitle(bool shown);
    void onKeypadButtonClicked(ns::Object* sender);

private:
    KLButton* buttonWithTag(int64_t tag) const;
    // The second window's displayed user when it is a room system outside the
    // waiting room; null otherwise.
    IRnxUser* displayedRoomSystem() const;
    // The strip's height when it is embedded in the second window, else 0.
    double embeddedStripHeight() const;
};
