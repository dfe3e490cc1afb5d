#pragma once
// KLShareSelectWindow: the share selection window. It has no system title
// bar but draws its own close, miniaturise and full-size buttons
// (widges), whose actions its controller sets; Escape and the close,
// miniaturise and full-size commands click those buttons, so every way of
// closing goes through the controller's close action. It can become key.

#include "frame/loader/KLInvisibleWindow.h"

class KLWindowWidgets;

namespace ns {
class Button;
}

class KLShareSelectWindow : public KLInvisibleWindow {
public:
    // The widgets' buttons by kind, as the title bar numbers them.
    static constexpr int kCloseButton = 0;
    static constexpr int kMiniaturizeButton = 1;
    static constexpr int kFullSizeButton = 2;

    explicit KLShareSelectWindow(ns::Rect contentRect);
    ~KLShareSelectWindow() override;

    KLWindowWidgets* widges() const { return widges_.get(); }
    // The widget of that kind; null for any other kind.
    ns::Button* standardWindowButtonOfKind(int kind) const;

    bool canBecomeKeyWindow() const override { return true; }
    void doCommandBySelector(const std::string& selector) override;
    // Escape closes through the close button.
    void keyDown(ns::Event& event) override;
    void performClose() override;
    void performMiniaturize();
    void toggleFullScreen() override;
    void becomeKeyWindow() override;
    void resignKeyWindow() override;

    std::string className() const override { return "KLShareSelectWindow"; }

private:
    ns::Ref<KLWindowWidgets> widges_;
};
