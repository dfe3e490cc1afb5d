#pragma once
// KLFitStatusWindow: the small status window a share bar shows over a
// meeting window. While it must stay attached to the share window, the
// meeting window is kept at least its size. It answers the meeting's shared
// Touch Bar as its own (where the computer has one). Its status view's menu
// comes with sharing.

#include "ns/View.h"
#include "ns/Window.h"

// The status window's content: the share's status and its view-options
// menu. Least form: the menu is not built yet, so it never shows.
class KLFitStatusView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLFitStatusView"; }
    bool isMenuShowing() const { return false; }
    void closeMoreMenu() {}
};

class KLFitStatusWindow : public ns::Window {
public:
    explicit KLFitStatusWindow(ns::Rect contentRect);
    std::string className() const override { return "KLFitStatusWindow"; }
    KLFitStatusView* statusView() const { return statusView_.get(); }

    // It must stay attached to the share window.
    bool isNeedAttachShareWnd() const { return needAttachShareWnd_; }
    void setNeedAttachShareWnd(bool attach) { needAttachShareWnd_ = attach; }

private:
    bool needAttachShareWnd_ = false;
    ns::Ref<KLFitStatusView> statusView_;
};
