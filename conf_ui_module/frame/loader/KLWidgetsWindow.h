#pragma once
// KLWidgetsWindow: a meeting panel kept out of the shared picture that has
// no system title bar but draws its own title-bar buttons (widges) at its
// top left. Escape and the close command click the drawn close button, so
// every way of closing goes through that button's action; becoming or
// leaving key window redraws them. It can become key.

#include "frame/loader/KLInvisibleWindow.h"

class KLWindowWidgets;

namespace ns {
class Button;
}

class KLWidgetsWindow : public KLInvisibleWindow {
public:
    // The widgets' buttons by kind, as the title bar numbers them.
    static constexpr int kCloseButton = 0;
    static constexpr int kMiniaturizeButton = 1;
    static constexpr int kFullSizeButton = 2;

    // The widgets sit `inset` points from the content's top-left corner.
    KLWidgetsWindow(ns::Rect contentRect, uint64_t styleMask, double inset);
    ~KLWidgetsWindow() override;

    KLWindowWidgets* widges() const { return widges_.get(); }
    // The widget of that kind; null for any other kind.
    ns::Button* standardWindowButtonOfKind(int kind) const;

    bool canBecomeKeyWindow() const override { return true; }
    // Escape (cancelOperation:) closes through the close button.
    void doCommandBySelector(const std::string& selector) override;
    void performClose() override;
    void becomeKeyWindow() override;
    void resignKeyWindow() override;

private:
    ns::Ref<KLWindowWidgets> widges_;
};
