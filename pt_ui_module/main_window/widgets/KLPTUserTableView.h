#pragma once
// KLPTUserTableView: the module's user list table. A click in a panel does
// not make the panel key but the list takes the keyboard focus; Space or
// Return activates the selected row (sends the action); a right click asks
// the delegate (a KLPTUserListMenuDelegate) for the row's menu; reloading
// keeps the selected row when it still exists. Owned by its superview; main
// thread only.

#include "KCommonUI/KLInnerFocusRingTableView.h"

class KLPTUserTableView : public KLInnerFocusRingTableView {
public:
    explicit KLPTUserTableView(ns::Rect frame = {});

    bool needsPanelToBecomeKey() const override { return false; }
    bool acceptsFirstResponder() const override { return true; }
    ns::Ref<ns::Menu> menuForEvent(ns::Event& event) override;
    void keyDown(ns::Event& event) override;
    void reloadData() override;
};
