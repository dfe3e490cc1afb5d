#pragma once
// KLHomeView: the Home tab's view. Every change of its frame is passed to
// its controller (viewFrameChanged), so the Home layout follows each
// resize of the tab; its Touch Bar is the controller's. The controller is
// not owned: it owns this view and clears the link when it goes.

#include "ns/View.h"

class KLHomeMgr;

class KLHomeView : public ns::View {
public:
    explicit KLHomeView(ns::Rect frame = {});
    std::string className() const override { return "KLHomeView"; }

    KLHomeMgr* viewController() const { return viewController_; }
    void setViewController(KLHomeMgr* controller) { viewController_ = controller; }

    void setFrame(ns::Rect frame) override;
    ns::Ref<tb::TouchBar> makeTouchBar() override;

private:
    KLHomeMgr* viewController_ = nullptr;
};
