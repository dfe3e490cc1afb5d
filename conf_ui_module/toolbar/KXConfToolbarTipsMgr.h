#pragma once
// KXConfToolbarTipsMgr: the tip windows that point at the meeting window's
// controls or at a place on a screen, owned by the toolbar controller (its
// tipsMgr). So far it is the entry the meeting's tips reach; the tip
// windows come with the toolbar, so nothing is shown yet.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Font;
class Screen;
class Window;
}

class KXConfToolbarTipsMgr : public ns::Object {
public:
    // The indicator tip that asks to choose an audio device.
    static constexpr int kIndicatorTipSelectAudioDevice = 4;

    // A tip that closes by itself, in the font, on the screen (either may
    // be null).
    virtual void showWithTip(const std::string&, ns::Font*, ns::Screen*) {}
    // A tip that stays until the user closes it (kept by its text; its
    // window comes with the toolbar).
    virtual void showManualCloseTip(const std::string& tip, ns::Font*, ns::Screen*);
    // Closes every tip that the user must close by hand.
    virtual void closeAllManualCloseTip() { manualCloseTips_.clear(); }
    const std::vector<std::string>& manualCloseTips() const { return manualCloseTips_; }
    // The cloud recording's tip (connecting, failed) closes.
    virtual void hideCMRTip() {}
    // The user clicked a tip window: the tip it shows closes.
    virtual void tipWindowShouldCloseWithWindow(ns::Window*) {}
    // Least form: the indicator tips come with the toolbar; until then the
    // temporary-unmute tip (tag 7) is not drawn, and following the toolbar
    // has nothing to move.
    virtual void showTempUnmuteTip() {}
    virtual void hideTempUnmuteTip() {}
    virtual void updateIndicatorTipWithTag(int) {}
    // Least form: no indicator tip is drawn yet, so there is none to remove,
    // and the cannot-join-audio tip (tag 5) has no window to show or hide.
    virtual void removeIndicatorTipWithTag(int) {}
    virtual void showCannotJoinAudioTipInToolBar() {}
    virtual void hideCannotJoinAudioTipInToolBar() {}
    // Least form: the tip windows come with the tips manager; until then no
    // tip window exists, so none moves with the window or the toolbar, none
    // keeps the toolbar up and there is none to hide.
    virtual bool isTipWindowExist() const { return false; }
    virtual void updateWindowTipPosition() {}
    virtual void windowDidEnterFullScreen() {}
    virtual void windowWillExitFullScreen() {}
    virtual void windowDidExitFullScreen() {}
    virtual void hideFullScreenTip() {}
    virtual void hideAllTips() {}
    virtual void hideAudioTip() {}
    // I lost the host or co-host role: the host's tips go.
    virtual void loseHostOrCoHost() {}
    // Closes every tip before release.
    virtual void cleanup() { closeAllManualCloseTip(); }

private:
    std::vector<std::string> manualCloseTips_;
};
