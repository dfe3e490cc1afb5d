#pragma once
// KLFitBar: one share bar of a meeting window: a viewing bar (2 for a
// received share, 3 for received computer sound) or the sending bar (1,
// computer sound only). It owns its status window, made with the bar, and
// attaches it to the meeting window while its share or sound runs: a child
// window hanging from the top edge, so it moves and stacks with the meeting
// window. Owned by the FIT bar manager; cleanUp before release.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Window;
}

class KLFitStatusWindow;

class KLFitBar : public ns::Object {
public:
    // A bar of that type attached to that window (which must not be null).
    KLFitBar(ns::Window* attachedWindow, int type);
    ~KLFitBar() override;

    ns::Window* parentWindow() const;
    int type() const { return type_; }
    bool isSharing() const { return type_ == 1; }

    // The status window; null once cleaned up.
    KLFitStatusWindow* fitWindow() const { return fitWindow_.get(); }
    // A status window of a caller's own size in place of the bar's (it
    // takes the bar's attached window).
    void setFitWindow(ns::Ref<KLFitStatusWindow> window);

    // Whether the status window may be attached now (its kind's share or
    // sound runs, and it is not attached already).
    bool canAttachStatusWndWithType(int type) const;
    // Attaches and shows the status window over the meeting window.
    void attachStatusWnd();
    // Hides it for good until the next attach.
    void detachStatusWnd();
    // Centred on the top edge inside the meeting window.
    ns::Rect getStatusWindowFrame() const;

    virtual void showStatusWnd();
    virtual void hideStatusWnd();
    bool isStatusWndVisible() const;
    bool isStatusWndSyncWithToolbar() const;
    virtual void updatePositionByParentWnd();
    virtual void updateStatusWndLevel();
    // Tells the user that another participant started sharing while this
    // window shows a share: the status window shows with a tip naming him.
    virtual void showNewViewShareTipByUserId(uint32_t userId);

    void cleanUp();

private:
    int type_;
    ns::Ref<KLFitStatusWindow> fitWindow_;
};
