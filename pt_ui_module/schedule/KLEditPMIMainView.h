#pragma once
// KLEditPMIMainView: the form view of the personal meeting ID page, white
// with corners rounded by 8. A click on it posts "KLEditPMICloseMenu" once
// (the page closes its open menus) and goes no further; the left and right
// arrow keys (numeric-pad flag) go to the page first (audio choice), and
// any key the page does not take reaches the base view once. Holds its
// page unretained: the page owns the view and calls cleanUp before it goes.

#include "KCommonUI/KLBaseViews.h"

class KLEditPMIMgr;

inline constexpr char kKLEditPMICloseMenu[] = "KLEditPMICloseMenu";

class KLEditPMIMainView : public KLBaseView {
public:
    explicit KLEditPMIMainView(ns::Rect frame = {});

    void initwithMgr(KLEditPMIMgr* mgr) { mgr_ = mgr; }
    void cleanUp() override;

    void mouseDown(ns::Event& event) override;
    void keyDown(ns::Event& event) override;
    std::string className() const override { return "KLEditPMIMainView"; }

private:
    KLEditPMIMgr* mgr_ = nullptr;
};
