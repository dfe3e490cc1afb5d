#pragma once
// KXConfToolbarController: the meeting window's toolbar, owned by the main UI
// manager. So far it is the entry the core's audio-state and video-state
// changes reach and answers its base size and its top view's rectangle to the
// layout manager; the toolbar's views are not built yet (so there is no top
// view and the refreshes change nothing).

#include "frame/layout/KXViewController.h"

#include <cstdint>

class KXConfButtonContainer;
class KXConfToolbarTipsMgr;
class KXConfToolbarView;

class KXConfToolbarController : public KXViewController {
public:
    static ns::Size getBaseViewSize() { return ns::Size(880, 40); }

    // Refreshes the audio button and relayouts the toolbar.
    virtual void updateAudioButton(bool relayout);
    // The toolbar's top view in the main view; zero while it has none or it
    // is hidden.
    virtual ns::Rect getTopViewRect() const { return {}; }
    // The toolbar auto-hid (the names over videos may hide with it); NO
    // until the toolbar hides itself.
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden) { toolbarHidden_ = hidden; }

    // --- Video state the toolbar mirrors (its buttons come with the toolbar) ---

    // My video or the camera changed; relayout when the button's size may.
    virtual void updateVideoButton(bool) {}
    // The bandwidth limit changed: the toolbar's limit indicator follows.
    virtual void updateBandWidthLimitStatus() {}
    // My own video was hidden or shown in my views.
    virtual void updateUIWhenSowOrHideMyselfVideo() {}
    // Participant events; the buttons come with the toolbar.
    virtual void updateUI() {}
    virtual void showJoinAudioTip(bool) {}
    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    virtual void onUserUpdated() {}
    virtual void updateHandButton(bool) {}
    virtual void updateParticipantButton(bool) {}
    virtual void updateHost() {}

    // --- Parts of the toolbar the meeting's events reach (null until built) ---
    KXConfButtonContainer* buttonContainer() const { return buttonContainer_.get(); }
    void setButtonContainer(ns::Ref<KXConfButtonContainer> container);
    KXConfToolbarView* toolbarView() const { return toolbarView_.get(); }
    void setToolbarView(ns::Ref<KXConfToolbarView> view);
    KXConfToolbarTipsMgr* tipsMgr() const { return tipsMgr_.get(); }
    void setTipsMgr(ns::Ref<KXConfToolbarTipsMgr> tips);

private:
    bool toolbarHidden_ = false;
    ns::Ref<KXConfButtonContainer> buttonContainer_;
    ns::Ref<KXConfToolbarView> toolbarView_;
    ns::Ref<KXConfToolbarTipsMgr> tipsMgr_;
};
