#pragma once
// KLMasterViewMgr: a view manager that fills the whole main window: its
// view goes into the window's container and its header view into the
// window's header while the main-window manager shows it.

#include "frame/KLViewMgr.h"

class KLMasterViewMgr : public KLViewMgr {
public:
    // The view shown in the window's header; none unless a subclass sets it.
    ns::View* headerView() const { return headerView_.get(); }
    ns::Ref<ns::View> headerViewRef() const { return headerView_; }
    void setHeaderView(ns::Ref<ns::View> view) { headerView_ = std::move(view); }

private:
    ns::Ref<ns::View> headerView_;
};
