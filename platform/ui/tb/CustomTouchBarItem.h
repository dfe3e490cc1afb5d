#pragma once
// tb::CustomTouchBarItem: a Touch Bar item that shows a view of the
// caller's (a button, a segmented control, a label). The item owns the
// view; the view is not in any window.

#include "tb/TouchBarItem.h"

namespace tb {

class CustomTouchBarItem : public TouchBarItem {
public:
    explicit CustomTouchBarItem(std::string identifier);
    ~CustomTouchBarItem() override;

    ns::View* view() const override { return view_.get(); }
    void setView(ns::Ref<ns::View> view);

private:
    ns::Ref<ns::View> view_;
};

} // namespace tb
