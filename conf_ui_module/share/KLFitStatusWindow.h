#pragma once
// KLFitStatusWindow: the small status window a share bar shows over a
// meeting window. While it must stay attached to the share window, the
// meeting window is kept at least its size.

#include "ns/Window.h"

class KLFitStatusWindow : public ns::Window {
public:
    explicit KLFitStatusWindow(ns::Rect contentRect);
    std::string className() const override { return "KLFitStatusWindow"; }

    // It must stay attached to the share window.
    bool isNeedAttachShareWnd() const { return needAttachShareWnd_; }
    void setNeedAttachShareWnd(bool attach) { needAttachShareWnd_ = attach; }

private:
    bool needAttachShareWnd_ = false;
};
