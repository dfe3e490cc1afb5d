#pragma once
// KXConfToolbarController: the meeting window's toolbar, owned by the main UI
// manager. So far it is the entry the core's audio-state and video-state
// changes reach and answers its base size and its top view's rectangle to the
// layout manager; the toolbar's views are not built yet (so there is no top
// view and the refreshes change nothing).

#include "frame/layout/KXViewController.h"

#include <cstdint>

namespace ns {
class Event;
}

class KXConfButtonContainer;
class KXConfToolbarView;

class KXConfToolbarController : public KXViewController {
public:
    // Mouse monitors: the toolbar's button container and view (null until
    // the toolbar's views are built), and a mouse move anywhere, which
    // shows or hides the auto-hiding toolbar.
    KXConfButtonContainer* buttonContainer() const { return buttonContainer_.get(); }
    void setButtonContainer(ns::Ref<KXConfButtonContainer> container) { buttonContainer_ = std::move(container); }
    KXConfToolbarView* toolbarView() const { return toolbarView_.get(); }
    void setToolbarView(ns::Ref<KXConfToolbarView> view) { toolbarView_ = std::move(view); }
    virtual void receiveEvent(ns::Event&) {}
    // The meeting controls stay visible (YES) or may hide themselves.
    virtual void updateToolbarShowing(bool) {}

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

private:
    bool toolbarHidden_ = false;
    ns::Ref<KXConfButtonContainer> buttonContainer_;
    ns::Ref<KXConfToolbarView> toolbarView_;
};
