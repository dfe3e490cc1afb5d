#pragma once
// KLTokenScrollView: the white, rounded frame around a token view. Its
// border turns blue while the token view's input field is being edited
// (isSelected). Owned by its superview; main thread only.

#include "ns/ScrollView.h"

class KLTokenScrollView : public ns::ScrollView {
public:
    explicit KLTokenScrollView(ns::Rect frame = {});

    // True while the input field is being edited; the owner of the state
    // (the input field) redraws the view.
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }

    // White, with a rounded border (radius 8, width 2) around the rectangle
    // being drawn: #2D8CFF at half alpha while selected, #DCE0E7 otherwise.
    void drawRect(ns::Rect dirtyRect) override;

private:
    bool isSelected_ = false;
};
