#pragma once
// KLAddGroupView: the add-to-group picker's new-group row. A button that
// asks its key callback first and takes a key itself only when the
// callback did not use it; it draws no focus ring. Main thread only.

#include "KCommonUI/KLButtons.h"

#include <functional>

class KLAddGroupView : public KLButton {
public:
    using InterceptKeyDown = std::function<bool(const ns::Event& event)>;

    using KLButton::KLButton;
    std::string className() const override { return "KLAddGroupView"; }

    void setInterceptKeyDownBlock(InterceptKeyDown block) { interceptKeyDownBlock_ = std::move(block); }
    void keyDown(ns::Event& event) override;
    // The keyboard's highlight, drawn as the pointer's hover.
    void setHoveredMark(bool on) { setHovered(on); }
    ns::FocusRingType focusRingType() const override { return ns::FocusRingType::None; }
    // Drops the callback and the action, then the button's own clean-up.
    void cleanUp();

private:
    InterceptKeyDown interceptKeyDownBlock_;
};
