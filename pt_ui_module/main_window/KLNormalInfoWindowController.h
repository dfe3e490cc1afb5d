#pragma once
// KLNormalInfoWindowController: a plain information window with one text,
// made by the loader (its normalInfoWindow). Showing it with an empty text
// does nothing; the auto-closing form closes itself after a few seconds;
// cleanup drops a pending close and closes the window.
//
// So far the window carries its text without laying it out; its OK button
// and geometry join with the info window.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}

class KLNormalInfoWindowController : public ns::Object {
public:
    static constexpr double kAutoCloseDelay = 5.0;
    static constexpr double kAutoCloseDelaySorrel = 10.0;

    KLNormalInfoWindowController();
    ~KLNormalInfoWindowController() override;

    void showInfoDialogWithString(const std::string& text);
    // The same, then closes after kAutoCloseDelay (kAutoCloseDelaySorrel in
    // that edition).
    void showInfoDialogWithAutoCloseWithString(const std::string& text);
    void cleanup();

    ns::Window* window() const { return window_.get(); }
    const std::string& infoText() const { return infoText_; }

private:
    bool show(const std::string& text);

    ns::Ref<ns::Window> window_;
    std::string infoText_;
};
