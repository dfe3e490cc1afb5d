#pragma once
// KXConfInfoViewController: the meeting's one-line info line, a black box
// with white text at x-centre of the meeting window's main view that says
// "Connecting..." or that an invited room system is awaited, and is hidden
// while there is nothing to say. The main UI manager creates it with the
// meeting window (init builds the view into the main view), forwards the
// meeting's readiness and the window's resizes, and calls cleanUp before
// releasing it; the event hub, the core callback object and the meeting's
// tip notifications set and clear the text. Every change of the text goes
// through updateInfoView.

#include "frame/layout/KXViewController.h"

#include "ns/Geometry.h"

#include <string>

namespace ns {
class Window;
}

class KXConfInfoView;

class KXConfInfoViewController : public KXViewController {
public:
    // --- Lifecycle -------------------------------------------------------------------------
    // Builds the view (createView).
    void init();
    // The info view in the main view: centred, at the top of the flipped
    // main view, hidden, kept centred as the main view resizes.
    void createView() override;
    // Clears the text, takes the view out of the main view, then the base.
    void cleanUp() override;

    // --- View -------------------------------------------------------------------------------
    KXConfInfoView* infoView() const;
    // With a text: showInfo, else hideInfo.
    void updateInfoView();
    void showInfo();
    void hideInfo();
    // Sizes the box to the text (5 points of black on each side) and
    // centres it in the main view; nothing without a text.
    void relayoutUI() override;
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size) { relayoutUI(); }

    // --- Texts -----------------------------------------------------------------------------
    // The text shown; empty when the line is hidden.
    const std::string& infoString() const { return infoString_; }
    // The event hub before the meeting is ready.
    virtual void showConnecting();
    // An invitation went to one room system: wait for it by its name.
    virtual void showInviteRoomDevice(const std::string& device);
    // Calling the room system failed: nothing to wait for.
    virtual void closeInviteRoomDevice();
    // The event hub, 0.5 s after the last video change: with two people or
    // more nobody is awaited any more.
    virtual void userVideoStatusChanged();
    // The meeting is ready: the text getInfoText gives.
    virtual void onConfReady();
    // For the original host, the wait for the room system the meeting
    // context holds as invited; empty otherwise.
    std::string getInfoText() const;

private:
    void setInfoString(std::string text);

    std::string infoString_;
};
