#pragma once
// KLGridViewItemProperty: the look of a grid item in one state (default,
// hovered, selected): background, selection ring colour and width, corner
// radius. The three class-level styles are shared instances made on first
// use; callers must not change them.

#include "ns/Object.h"

namespace ns {
class Color;
} // namespace ns

class KLGridViewItemProperty : public ns::Object {
public:
    // The default style.
    KLGridViewItemProperty();
    ~KLGridViewItemProperty() override;

    static KLGridViewItemProperty* defaultProperty();
    static KLGridViewItemProperty* hoveredProperty();
    static KLGridViewItemProperty* selectedProperty();

    ns::Ref<ns::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ns::Ref<ns::Color> color) { backgroundColor_ = std::move(color); }
    ns::Ref<ns::Color> selectedRingColor() const { return selectedRingColor_; }
    void setSelectedRingColor(ns::Ref<ns::Color> color) { selectedRingColor_ = std::move(color); }
    double selectedRingLineWidth() const { return selectedRingLineWidth_; }
    void setSelectedRingLineWidth(double width) { selectedRingLineWidth_ = width; }
    unsigned long itemBorderRadius() const { return itemBorderRadius_; }
    void setItemBorderRadius(unsigned long radius) { itemBorderRadius_ = radius; }

    // Clears both colours.
    void cleanUp();

private:
    ns::Ref<ns::Color> backgroundColor_;
    ns::Ref<ns::Color> selectedRingColor_;
    double selectedRingLineWidth_ = 0;
    unsigned long itemBorderRadius_ = 5;
};
