#pragma once
// KXConfSharingScrollView: the transparent scroll view over a received
// share's render view. Its document view is the remote-control input view,
// sized by the received-share view controller to the scaled share; moving
// the scroll position only changes which part of the share the core draws.
// Mouse-downs go on to the controller's main view (the double-click is
// taken there). Owned by the controller, which clears the back reference
// with cleanUp. Least form: dragging the share and scrolling at the edges
// are not built; only the renderer's scroll by an offset is.

#include "ns/ScrollView.h"

class KXConfSharingMainViewController;

class KXConfSharingScrollView : public ns::ScrollView {
public:
    using ns::ScrollView::ScrollView;
    std::string className() const override { return "KXConfSharingScrollView"; }
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }

    void mouseDown(ns::Event& event) override;
    // Scrolls the share by (dx, dy) points, kept inside the document.
    void klScrollByOffset(int32_t dx, int32_t dy);

    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);
    void cleanUp() { setShareMgr(nullptr); }

private:
    ns::Weak<ns::Object> shareMgr_;
};
