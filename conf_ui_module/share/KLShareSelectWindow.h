#pragma once
// KLShareSelectWindow: the share selection window. It draws its own close,
// miniaturise and full-size buttons (widges), whose actions its controller
// sets; Escape and the close, miniaturise and full-size commands click
// those buttons, so every way of closing goes through the controller's
// close action.

#include "frame/loader/KLWidgetsWindow.h"

class KLShareSelectWindow : public KLWidgetsWindow {
public:
    explicit KLShareSelectWindow(ns::Rect contentRect);
    ~KLShareSelectWindow() override;

    // Escape closes through the close button.
    void keyDown(ns::Event& event) override;
    void performMiniaturize();
    void toggleFullScreen() override;

    std::string className() const override { return "KLShareSelectWindow"; }
};
