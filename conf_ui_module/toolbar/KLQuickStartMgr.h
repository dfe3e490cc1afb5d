#pragma once
// KLQuickStartMgr: the quick-start panel of the meeting window, owned by the
// main UI manager, inside the main view. The panel's buttons and meeting
// facts are not built yet: its view is an empty region that is shown while
// quick start is the window's content.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class View;
class Window;
}

class KLQuickStartMgr : public ns::Object {
public:
    ~KLQuickStartMgr() override;
    // Creates the panel's view, hidden, inside the parent.
    void initWithParentView(ns::View* parent);
    virtual void cleanUp();
    // The panel's view; null until built.
    ns::View* view() const { return view_.get(); }
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }
    bool isShowing() const { return showing_; }
    // Least form: the panel has no buttons or facts to refresh yet.
    virtual void updateUI() {}
    // The invitation URL was copied: the panel's Copy URL button says so.
    // Least form: the panel has no Copy URL button yet; this only notes it.
    virtual void switch2ShowCopyURLTip() { copyURLTipShown_ = true; }
    bool isCopyURLTipShown() const { return copyURLTipShown_; }
    // Least form: the panel shows no speaker's name yet.
    virtual void activeSpeakerChanged() {}
    // The view modes show and hide the panel and lay it out again.
    virtual void showQuickStart();
    virtual void hideQuickStart();
    virtual void relayoutUI();
    // The meeting window resizes: the panel follows its new size.
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size) { relayoutUI(); }

private:
    ns::Ref<ns::View> view_;
    bool showing_ = false;
    bool copyURLTipShown_ = false;
};
