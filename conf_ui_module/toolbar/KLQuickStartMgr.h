#pragma once
// KLQuickStartMgr: the quick-start panel of the meeting window, owned by the
// main UI manager. So far it is the entry the roster changes reach; the
// panel is not built yet, so its operations change nothing the user sees.

#include "ns/Object.h"

namespace ns {
class View;
}

class KLQuickStartMgr : public ns::Object {
public:
    // The panel's view; null until built.
    ns::View* view() const { return view_.get(); }
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }
    virtual void updateUI() {}
    virtual void activeSpeakerChanged() {}
    // The view modes show and hide the panel and lay it out again.
    virtual void showQuickStart() {}
    virtual void hideQuickStart() {}
    virtual void relayoutUI() {}

private:
    ns::Ref<ns::View> view_;
};
