#pragma once
// The small views the breakout transition windows are drawn with, all in
// code, flipped (y grows downwards) and never moving the window on a
// mouse-down: the rounded panel with its camera badge, the four-tile
// animation with its tiles, the arrow and the centred, wrapping label.

#include "ns/View.h"

#include <array>
#include <cstdint>
#include <string>

namespace ns {
class Color;
class Font;
class AttributedString;
}

// The transition's views: flipped, and a mouse-down never drags the window.
class KLBOView : public ns::View {
public:
    explicit KLBOView(ns::Rect frame) : ns::View(frame) {}
    bool isFlipped() const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }
};

// The light rounded panel with the camera badge in its top-left corner.
class KLBOBackgroundView : public KLBOView {
public:
    using KLBOView::KLBOView;
    void drawRect(ns::Rect dirtyRect) override;
};

// One tile: a rounded rectangle with three corners squared; state 0 to 3
// names the corner that stays rounded (top-left, top-right, bottom-right,
// bottom-left).
class KLBOFlatView : public KLBOView {
public:
    using KLBOView::KLBOView;
    ns::Color* color() const { return color_.get(); }
    void setColor(ns::Ref<ns::Color> color) { color_ = std::move(color); }
    int32_t state() const { return state_; }
    void setState(int32_t state) { state_ = state; }
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> color_;
    int32_t state_ = 0;
};

// Four large tiles with one small tile shown in place of its large one,
// stepping clockwise every 0.4 s while the view is in a window.
class KLBOF4AnimationView : public KLBOView {
public:
    static constexpr double kStepInterval = 0.4;

    explicit KLBOF4AnimationView(ns::Rect frame);
    ~KLBOF4AnimationView() override;
    // Adds the eight tiles; called right after make.
    void init();

    // One step, and the next one scheduled.
    void startKLBOAnimation();
    void stopKLBOAnimation();
    void viewDidMoveToWindow() override;

    int32_t state() const { return state_; }
    KLBOFlatView* bigTile(size_t index) const { return index < 4 ? big_[index].get() : nullptr; }
    KLBOFlatView* smallTile(size_t index) const { return index < 4 ? small_[index].get() : nullptr; }

private:
    std::array<ns::Ref<KLBOFlatView>, 4> big_;
    std::array<ns::Ref<KLBOFlatView>, 4> small_;
    int32_t state_ = 0;
};

class KLBOArrowView : public KLBOView {
public:
    using KLBOView::KLBOView;
    ns::Color* color() const { return color_.get(); }
    void setColor(ns::Ref<ns::Color> color) { color_ = std::move(color); }
    bool isRight() const { return isRight_; }
    void setIsRight(bool right) { isRight_ = right; }
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> color_;
    bool isRight_ = false;
};

// A title wrapped to the view's width less 40 points and centred both ways.
class KLBOLabelView : public KLBOView {
public:
    static constexpr double kSideMargin = 40;
    static constexpr double kMinimumShrinkSize = 14;

    using KLBOView::KLBOView;
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    ns::Color* titleColor() const { return titleColor_.get(); }
    void setTitleColor(ns::Ref<ns::Color> color) { titleColor_ = std::move(color); }
    ns::Font* font() const { return font_.get(); }
    void setFont(ns::Ref<ns::Font> font) { font_ = std::move(font); }

    // Fits the height to the wrapped text (keeping the vertical centre),
    // first shrinking a font above 14 points one point at a time while the
    // text needs more height than the view has.
    void sizeToFit();
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::AttributedString> text() const;
    ns::Rect usedRect() const;

    std::string title_;
    ns::Ref<ns::Color> titleColor_;
    ns::Ref<ns::Font> font_;
};
