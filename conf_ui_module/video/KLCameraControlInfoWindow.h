#pragma once
// KLCameraControlInfoWindow: the far-end camera request window and tips.
// The window asks me to approve or decline another participant's request
// to control my camera; the outcomes of my own requests are short tips
// shown through the action delegate. The delegate (its owner, the far-end
// camera helper) is not retained: the owner calls cleanup before it goes.
// Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Button;
class TextField;
class Window;
}

class KLRemoteCameraControlActionProtocol;

class KLCameraControlInfoWindow : public ns::Object {
public:
    static constexpr int kInfoTypeReceived = 1;
    static constexpr int kNameLength = 20;
    static constexpr int kApprovedNameLength = 15;

    ~KLCameraControlInfoWindow() override;
    // Called right after make: the (hidden) window.
    void initWithActionDelegate(KLRemoteCameraControlActionProtocol* delegate);
    void cleanup();

    // I ask for control of the participant's camera: the delegate sends it
    // and a tip says I wait.
    void showRequestControlUI(uint32_t userId);
    // The participant asks to control my camera: the window asks me.
    void showReceivedControlUI(uint32_t userId);
    // Tips about my request, or about control of my camera ending.
    void showRequestApprovedUI(uint32_t userId);
    void showRequestDeclinedUI(uint32_t userId);
    void showControlGaveupUI(uint32_t userId);

    // The window's buttons.
    void onConfirmedButtonClicked();
    void onCanceledButtonClicked();

    ns::Window* window() const { return window_.get(); }
    ns::TextField* infoContent() const { return infoContent_.get(); }
    ns::Button* confirmButton() const { return confirmButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    int infoType() const { return infoType_; }
    uint32_t userID() const { return userID_; }

private:
    void showTip(const std::string& format, uint32_t userId, int nameLength);

    KLRemoteCameraControlActionProtocol* actionDelegate_ = nullptr;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> infoContent_;
    ns::Ref<ns::Button> confirmButton_;
    ns::Ref<ns::Button> cancelButton_;
    int infoType_ = 0;
    uint32_t userID_ = 0;
};
