#pragma once
// KXDirectShareControlPanel: the floating bar shown while the screen goes
// straight to a room system, made by the direct-share manager on first
// need and released in its clean-up.
//
// Least form: keeps whether it is shown; the bar's window, its views, the
// Stop Share button and the mouse sampling come with the control panel.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

class KXDirectShareControlPanel : public ns::Object {
public:
    // Shows the bar (YES) or orders it out.
    virtual void showWindow(bool show)
    {
        pttrace::record(show ? "KXDirectShareControlPanel.show" : "KXDirectShareControlPanel.hide");
        visible_ = show;
    }
    bool isVisible() const { return visible_; }
    // The accessibility option for hiding controls changed.
    virtual void updateControlPanelStatus() {}

private:
    bool visible_ = false;
};
