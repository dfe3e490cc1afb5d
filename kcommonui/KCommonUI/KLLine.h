#pragma once
// KLLine: a thin separator, a view filled with its line colour. Owned by
// its superview as any view.

#include "KCommonUI/KLBaseViews.h"

class KLLine : public KLBaseView {
public:
    explicit KLLine(ns::Rect frame = {});

    ns::Ref<ns::Color> lineColor() const { return backgroundColor(); }
    void setLineColor(ns::Ref<ns::Color> color) { setBackgroundColor(std::move(color)); }
    std::string className() const override { return "KLLine"; }
};
