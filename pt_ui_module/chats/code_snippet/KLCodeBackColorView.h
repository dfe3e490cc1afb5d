#pragma once
// KLCodeBackColorView: the rounded white frame around the code editor,
// its border blue while the editor has the keyboard, with an optional grey
// gutter at its left under the editor's margins. Owned by its superview;
// main thread only.

#include "ns/View.h"

#include <cstdint>

class KLCodeBackColorView : public ns::View {
public:
    static constexpr uint32_t kFocusedBorderColor = 0x64A0E1;
    static constexpr uint32_t kBorderColor = 0xEBEEF4;
    static constexpr uint32_t kGutterColor = 0xF8F9FD;
    static constexpr double kCornerRadius = 4;
    static constexpr double kBorderWidth = 1.5;

    using ns::View::View;

    // Width of the grey gutter; 0 draws none.
    uint64_t leftMargin() const { return leftMargin_; }
    void setLeftMargin(uint64_t width);
    bool isFocused() const { return focused_; }
    void setIsFocused(bool focused);

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLCodeBackColorView"; }
    std::string dumpSummary() const override;

private:
    uint64_t leftMargin_ = 0;
    bool focused_ = false;
};
