#pragma once
// KLFitBarMgr: the share bars (viewing and sending) attached to the meeting
// windows, created by the registry. So far it keeps which windows
// registered which bars and finds them again; what the bars show comes
// with sharing.

#include "ns/Object.h"

#include <vector>

namespace ns {
class Window;
}

class KLFitBar;

class KLFitBarMgr : public ns::Object {
public:
    ~KLFitBarMgr() override;

    void addViewingFitBar(ns::Window* window, int type);
    void addSharingFitBar(ns::Window* window);
    // The bars in the order they were registered.
    const std::vector<ns::Ref<KLFitBar>>& registrations() const { return bars_; }
    const std::vector<ns::Ref<KLFitBar>>& fitBarArray() const { return bars_; }
    // The viewing bar of that window and type; null when none.
    KLFitBar* getViewingFitBar(ns::Window* window, int type) const;
    // The viewing bar of a received share (type 2).
    KLFitBar* getFitBar(ns::Window* window) const { return getViewingFitBar(window, 2); }
    KLFitBar* getSharingFitBar(ns::Window* window) const;
    // Forgets every bar.
    void cleanUp();
    // Minimal video was left: the bars' status windows may show again (what
    // the bars show comes with sharing).
    virtual void try2ShowAllStatusWnd() {}

private:
    std::vector<ns::Ref<KLFitBar>> bars_;
};
