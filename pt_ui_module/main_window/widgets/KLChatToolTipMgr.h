#pragma once
// KLChatToolTipMgr: the one light link tooltip of the chat views. It shows
// a typed text (KLToolTipView) above a screen point as a child of a parent
// window, and closes it after 2 seconds, at the next mouse-down anywhere
// in the application (a click on its link opens the help article first),
// when its parent asks, or at clean-up. A new show re-arms both.
// Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class EventMonitor;
class Window;
} // namespace ns
class KLChatToolTipWindow;
class KLToolTipView;

class KLChatToolTipMgr : public ns::Object {
public:
    static constexpr double kCloseDelay = 2.0;
    static constexpr double kGapAbovePoint = 6;

    static KLChatToolTipMgr* sharedInstance();
    // Cleans the shared instance up and drops it.
    static void releaseSharedInstance();

    KLChatToolTipMgr();
    ~KLChatToolTipMgr() override;

    // Fills and sizes the tooltip for the type, shows it and arms its close.
    void showToolTipAtPoint(ns::Point point, ns::Window* parent, unsigned type);
    // Centres the tooltip 6 points above the point (not kept on screen),
    // attached above the parent when there is one.
    void showToolTipAtPoint(ns::Point point, ns::Window* parent);
    // Watches mouse-downs and closes in kCloseDelay seconds.
    void scheduleToCloseTip();
    void closeTooltipWindow();
    // Closes only a shown tooltip whose parent is `window`.
    void tryToCloseTipWindow(ns::Window* window);
    void cleanUp();

    KLChatToolTipWindow* tooltipWindow() const { return window_.get(); }
    KLToolTipView* tooltipView() const { return view_.get(); }
    bool isWatchingClicks() const { return static_cast<bool>(monitor_); }

private:
    void removeMonitor();

    ns::Ref<KLChatToolTipWindow> window_;
    ns::Ref<KLToolTipView> view_;
    ns::Ref<ns::EventMonitor> monitor_;
};
