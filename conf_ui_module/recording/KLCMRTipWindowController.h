#pragma once
// KLCMRTipWindowController: the cloud-recording notice, a small window with
// a text and, while the recording connects, a spinning indicator. The
// toolbar tips manager creates it once and keeps it; cleanUp closes the
// window and the controller can show again. Main thread only.

#include "ns/Object.h"

#include <string>

namespace ns {
class ProgressIndicator;
class TextField;
class Window;
} // namespace ns

class KLCMRTipWindowController : public ns::Object {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 60;
    static constexpr double kIndicatorSize = 16;

    KLCMRTipWindowController();
    ~KLCMRTipWindowController() override;
    // Builds the window (hidden) with its text and indicator.
    void init();

    void setShowConnectIndicator(bool show) { showConnectIndicator_ = show; }
    bool showConnectIndicator() const { return showConnectIndicator_; }
    void setTipString(const std::string& text);
    std::string tipString() const;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // Places the text beside the indicator, or alone when it is not shown.
    void updateUI();
    ns::Window* window() const { return window_.get(); }
    // Orders the window front without making it key.
    void showWindow(ns::Object* sender = nullptr);
    // Stops the indicator and closes the window.
    void cleanUp();

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> text_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    bool showConnectIndicator_ = false;
};
