#pragma once
// KLFitBar: one share bar registered for a meeting window: a viewing bar (2
// for a received share, 3 for received computer audio) or the sending bar.
// Its status window appears when the share shows it; until then there is
// none. Owned by the FIT bar manager; the window is held weakly.

#include "ns/Object.h"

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

private:
    std::weak_ptr<ns::Object> parent_;
    int type_;
    bool sharing_;
    ns::Ref<KLFitStatusWindow> fitWindow_;
};
