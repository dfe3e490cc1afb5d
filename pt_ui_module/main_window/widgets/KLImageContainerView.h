#pragma once
// KLImageContainerView: a base view that clips its content to its bounds
// (when layer-backed) and tells its delegate when the pointer enters and
// leaves it (senderMouseHover). It keeps one tracking area while it is in a
// window. The delegate is weak. Owned by its superview; main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "main_window/widgets/KLMouseEventDelegate.h"

#include "ns/Delegate.h"

class KLImageContainerView : public KLBaseView {
public:
    explicit KLImageContainerView(ns::Rect frame = {});
    ~KLImageContainerView() override;

    KLMouseEventDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLMouseEventDelegate* delegate) { delegate_.set(delegate); }
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }

    // Makes the area when there is none and adds it unless it is added.
    void createTrackingArea();
    void destroyTrackingArea();

    ns::Ref<ca::Layer> makeBackingLayer() override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    void reportHover(bool hovered);

    ns::Ref<ns::TrackingArea> trackingArea_;
    ns::WeakDelegate<KLMouseEventDelegate> delegate_;
};
