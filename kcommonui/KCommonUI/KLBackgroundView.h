#pragma once
// KLBackgroundView: a view that fills itself with its background colour
// (none: it draws nothing).

#include "ns/View.h"

namespace ns {
class Color;
}

class KLBackgroundView : public ns::View {
public:
    using ns::View::View;

    ns::Color* backgroundColor() const { return background_.get(); }
    void setBackgroundColor(ns::Ref<ns::Color> color);

    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> background_;
};
