#pragma once
// KLChatsColorDividerSplitView: the split view between a chat's messages and
// its information panel, with a thin divider in the colour its owner sets.
// Owned by its superview; main thread only.

#include "main_window/widgets/KLAXSplitView.h"

class KLChatsColorDividerSplitView : public KLAXSplitView {
public:
    static constexpr double kDividerThickness = 0.5;

    using KLAXSplitView::KLAXSplitView;
    ns::Ref<ns::Color> dividerDrawColor() const { return dividerDrawColor_; }
    void setDividerDrawColor(ns::Ref<ns::Color> color);
    // The set colour, else a dark slate (43, 42, 61).
    ns::Ref<ns::Color> dividerColor() const override;
    double dividerThickness() const override { return kDividerThickness; }
    std::string className() const override { return "KLChatsColorDividerSplitView"; }

private:
    ns::Ref<ns::Color> dividerDrawColor_;
};
