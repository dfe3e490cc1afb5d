#pragma once
// KXConfFullScreenTipWindowController: one borderless banner of one or two
// lines of large text above every window of a screen. A self-fading banner
// sits in the middle of the screen and fades 3.5 s after it was shown; a
// manual-close banner carries a close cross, stacks downwards from 300
// points below the screen's top and fades only when clicked. Clicking any
// banner fades it at once; after a fade the tips manager is asked for its
// next tip. The toolbar tips manager creates and keeps these controllers;
// the controller owns its window and can show again after cleanUp. Main
// thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>

namespace ns {
class Font;
class Screen;
class TextField;
class Timer;
class Window;
} // namespace ns

class KXCloseButton;
class KXConfFullScreenTipView;

class KXConfFullScreenTipWindowController : public ns::Object {
public:
    // Texts and fonts of the banners.
    static constexpr const char* kEnterFullscreenTip = "Press ESC or double-click to exit full screen mode";
    static constexpr const char* kLeadModeMutedTip =
        "Your microphone is muted to focus on %@ as the spotlight video";
    static constexpr const char* kLeadModeUnmutedTip = "Your microphone is unmuted. Spotlight video has stopped.";
    static constexpr const char* kTipFontName = "Lucida Grande";
    static constexpr double kEnterFullscreenFontSize = 28;
    static constexpr double kTipFontSize = 22;
    // Geometry, in points.
    static constexpr double kMinWidth = 700;
    static constexpr double kMaxWidth = 800;
    static constexpr float kWidthFactor = 0.65f;
    static constexpr double kInitialHeight = 80;
    static constexpr double kFirstManualCloseDrop = 300;
    static constexpr double kManualCloseGap = 10;
    static constexpr double kTextInset = 20;
    static constexpr double kTextPadding = 30;
    static constexpr int kCloseButtonTag = 100;
    // Timing: the fade starts 3.5 s after showing and lowers the alpha by
    // 0.1 every 0.05 s.
    static constexpr double kFadeDelay = 3.5;
    static constexpr float kFadeInterval = 0.05f;
    static constexpr float kFadeStep = 0.1f;

    KXConfFullScreenTipWindowController();
    ~KXConfFullScreenTipWindowController() override;

    // --- Lifecycle -------------------------------------------------------------------------
    // Builds the banner window (hidden) with its background and text field.
    void init();
    // Ends the banner: the cross goes, pending calls and the fade stop, the
    // window closes. The controller can show again.
    void cleanUp();

    // --- Showing ---------------------------------------------------------------------------------
    void showEnterFullscreenTip();
    // The spotlight banner: muted names the spotlighted participant (empty
    // when unknown).
    void showLeadModeTip(bool muted);
    void showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen);
    // An empty text shows nothing; a null font takes the banner's own; a
    // null screen takes the meeting window's.
    void showWithTip(const std::string& text, ns::Font* font, ns::Screen* screen, bool isManualClose);
    void hideTip() { cleanUp(); }
    bool isShowing() const { return isShowing_; }
    bool isManualCloseTip() const { return isManualCloseTip_; }

    // --- Fading ----------------------------------------------------------------------------------
    // Starts the fade unless one runs.
    void startFadeout();
    bool isFading() const;

    // --- Geometry and parts ----------------------------------------------------------------------
    // The banner's frame on that screen (a null screen counts as the zero
    // rectangle).
    ns::Rect generateWindowFrameInScreen(ns::Screen* screen) const;
    // Sizes the banner for its text and places the text and the cross.
    void updateUI();
    ns::Window* window() const { return window_.get(); }
    ns::TextField* textField() const { return textField_.get(); }
    KXCloseButton* closeButton() const;

private:
    void showTip(ns::Screen* screen);
    void addCloseBtn();
    void updateCloseBtnPosition();
    void closeBtnClicked();
    void onFadeoutTimer();
    ns::Rect screenRect(ns::Screen* screen) const;

    ns::Ref<ns::Window> window_;
    ns::Ref<KXConfFullScreenTipView> background_;
    ns::Ref<ns::TextField> textField_;
    ns::Ref<ns::Timer> timer_;
    bool isManualCloseTip_ = false;
    bool isShowing_ = false;
};
