#pragma once
// KLFitBar: one share bar registered for a meeting window: a viewing bar (2
// for a received share, 3 for received computer audio) or the sending bar.
// Its status window appears when the share shows it; until then there is
// none. Shown, the status window is a child of the meeting window, centred
// over the top of its content and one level above it, so it moves and
// stacks with it. Owned by the FIT bar manager; the window is held weakly.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

namespace ns {
class Window;
}

class KLFitStatusWindow;

class KLFitBar : public ns::Object {
public:
    KLFitBar(ns::Window* parent, int type, bool sharing);

    ns::Window* parentWindow() const;
    // 2 or 3 for the viewing bars, 0 for the sending bar.
    int type() const { return type_; }
    bool isSharing() const { return sharing_; }

    // The status window, or null while the share has not shown it.
    KLFitStatusWindow* fitWindow() const { return fitWindow_.get(); }
    void setFitWindow(ns::Ref<KLFitStatusWindow> window) { fitWindow_ = std::move(window); }

    // --- The status window over the meeting window (nothing without either) -----------

    // Attaches the status window to the meeting window as a child and places
    // it.
    virtual void showStatusWnd();
    // Detaches the status window and orders it out.
    virtual void hideStatusWnd();
    // Centres the status window over the top edge of the meeting window's
    // content.
    virtual void updatePositionByParentWnd();
    // One level above the meeting window, whatever level that has now.
    virtual void updateStatusWndLevel();
    // Tells the user that another participant started sharing while this
    // window shows a share. Least form: the status window has no tips yet.
    virtual void showNewViewShareTipByUserId(uint32_t) {}

private:
    std::weak_ptr<ns::Object> parent_;
    int type_;
    bool sharing_;
    ns::Ref<KLFitStatusWindow> fitWindow_;
};
