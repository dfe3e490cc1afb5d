#pragma once
// KLNormalInfoWindowController: a plain information window with one text
// and an OK button, sized to its text and centred on the main screen; made
// by the loader (its normalInfoWindow). Showing it with an empty text does
// nothing. Every show drops an automatic close that an earlier show
// scheduled; the auto-closing form then schedules its own. OK and cleanup
// drop a pending close and close the window.
// Owned by the loader; main thread only.

#include "ns/Object.h"

#include <string>

namespace ns {
class Button;
class TextField;
class Window;
} // namespace ns

class KLNormalInfoWindowController : public ns::Object {
public:
    static constexpr double kAutoCloseDelay = 5.0;
    static constexpr double kAutoCloseDelaySorrel = 10.0;
    static constexpr double kMinTextHeight = 50;
    static constexpr double kMinWidth = 400;

    KLNormalInfoWindowController();
    ~KLNormalInfoWindowController() override;

    // --- Showing --------------------------------------------------------------
    void showInfoDialogWithString(const std::string& text);
    // The same, then closes after kAutoCloseDelay (kAutoCloseDelaySorrel in
    // that edition).
    void showInfoDialogWithAutoCloseWithString(const std::string& text);
    // The OK button's action.
    void onClose(ns::Object* sender);
    void cleanup();

    // --- Layout ---------------------------------------------------------------
    // Grows the window to the text (at least kMinTextHeight high, kMinWidth
    // wide), centres it on the main screen and places the text 20 points
    // below the top and the button 10 above the bottom.
    void adjustWindowRect();

    // --- Outlets (null until the window is first shown) -----------------------
    ns::Window* window() const { return window_.get(); }
    ns::TextField* infoTextField() const { return infoText_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    const std::string& infoText() const { return text_; }

private:
    // Builds the window with its text and button, at the pop-up level.
    void loadWindow();
    bool show(const std::string& text);

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> infoText_;
    ns::Ref<ns::Button> okButton_;
    std::string text_;
};
