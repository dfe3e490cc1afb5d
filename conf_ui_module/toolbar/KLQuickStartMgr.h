#pragma once
// KLQuickStartMgr: the controller of the quick-start panel (KLQuickStartView)
// of a share-only meeting's window. The main UI manager creates it with the
// window inside the main view, shows and hides it as the window's content
// switches to quick start and back, forwards resizes, speaker, user and
// audio changes to it, and calls cleanUp before releasing it. The panel's
// buttons reach the meeting's features through this controller.

#include "frame/layout/KXViewController.h"

#include "ns/Geometry.h"

namespace ns {
class View;
class Window;
}
class IRnxAudioAPI;
class IRnxConfMgrAPI;
class KLQuickStartView;

class KLQuickStartMgr : public KXViewController {
public:
    ~KLQuickStartMgr() override;

    // --- Lifecycle ---------------------------------------------------------------

    // Creates the panel's view in the layout manager's quick-start
    // rectangle, hidden, inside the parent.
    void initWithParentView(ns::View* parent);
    // The view's cleanUp, the view taken out, then the base cleanUp.
    void cleanUp() override;
    KLQuickStartView* quickStartView() const;

    // --- Showing -------------------------------------------------------------------

    // Refreshes, lays out and shows the panel (once); the unpin and far-end
    // camera items and the no-video banner give way to it.
    virtual void showQuickStart();
    virtual void hideQuickStart();
    bool isShowingQuickStart() const { return isShowingQuickStart_; }

    // --- Forwarded events ----------------------------------------------------------

    virtual void updateUI();
    // The view takes the quick-start rectangle (a zero one without a layout
    // manager) and lays itself out.
    void relayoutUI() override;
    void windowWillResize(ns::Window*, ns::Size) {}
    void windowDidResize(ns::Size) { relayoutUI(); }
    virtual void activeSpeakerChanged();
    // The toolbar copied the URL itself: the copied state shows, untimed.
    virtual void switch2ShowCopyURLTip();
    bool isCopyURLTipShown() const;

    // --- The buttons' actions ------------------------------------------------------

    void onOpenAudioOption();
    void onScreenShare();
    void onInvite();

    // --- Queries -------------------------------------------------------------------

    // My audio is computer audio (type 0) / telephone (type 1); NO without me.
    bool isVoipConnected() const;
    bool isTeleConnected() const;
    static IRnxConfMgrAPI* getConfApi();
    static IRnxAudioAPI* getAudioApi();
    ns::Window* getCurrentWindow() const;

private:
    bool isShowingQuickStart_ = false;
};
