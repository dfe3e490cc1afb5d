#pragma once
// KLTrackingScrollView: the framework's scroll view that reports the
// pointer entering, moving over and leaving its visible part to a delegate,
// so lists can highlight the row under the pointer without tracking areas
// of their own. Its one tracking area follows the visible rect; when the
// content scrolls under a still pointer the delegate hears of the new
// document bounds and then gets a move at the pointer's place, so a hover
// follows what is now under the pointer. The delegate is weak. Owned by its
// superview; main thread only.

#include "ns/Delegate.h"
#include "ns/ScrollView.h"

namespace ns {
class Event;
class TrackingArea;
} // namespace ns

class KLTrackingScrollView;

// Every method is optional.
class KLTrackingScrollViewProtocol {
public:
    virtual ~KLTrackingScrollViewProtocol() = default;
    virtual void mouseEnteredView(KLTrackingScrollView*, ns::Event&) {}
    virtual void mouseMovedOnView(KLTrackingScrollView*, ns::Event&) {}
    virtual void mouseExitedView(KLTrackingScrollView*, ns::Event&) {}
    // The clip view scrolled or resized.
    virtual void documentBoundsDidChange(KLTrackingScrollView*) {}
};

class KLTrackingScrollView : public ns::ScrollView {
public:
    explicit KLTrackingScrollView(ns::Rect frame = {});
    ~KLTrackingScrollView() override;

    KLTrackingScrollViewProtocol* delegate() const { return delegate_.get(); }
    void setDelegate(KLTrackingScrollViewProtocol* delegate) { delegate_.set(delegate); }

    // Whether the pointer is over the visible part, as last reported.
    bool isMouseInside() const { return mouseInside_; }

    void updateTrackingAreas() override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

protected:
    // The content scrolled under the still pointer: `moved` is a move at
    // the pointer's place. The default tells the delegate of the move.
    virtual void pointerMovedByScroll(ns::Event& moved);
    // The clip view scrolled or resized (after the delegate heard of it).
    virtual void clipViewBoundsChanged() {}

private:
    void observeClipView();
    void clipBoundsDidChange();

    ns::WeakDelegate<KLTrackingScrollViewProtocol> delegate_;
    ns::Ref<ns::TrackingArea> area_;
    ns::Weak<ns::View> observedClip_;
    bool mouseInside_ = false;
};
