#pragma once
// KLBackgroundView: a view that fills itself with its background colour
// (none: it draws nothing). Owners may round it and give it a border: corner
// type 0 keeps square corners, any other type rounds every corner by the
// corner radius; a border colour strokes a 1-point line inside the edge.

#include "ns/View.h"

namespace ns {
class Color;
}

class KLBackgroundView : public ns::View {
public:
    using ns::View::View;

    ns::Color* backgroundColor() const { return background_.get(); }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    int cornerType() const { return cornerType_; }
    void setCornerType(int type);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    ns::Color* borderColor() const { return border_.get(); }
    void setBorderColor(ns::Ref<ns::Color> color);

    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> background_;
    ns::Ref<ns::Color> border_;
    int cornerType_ = 0;
    double cornerRadius_ = 0;
};
