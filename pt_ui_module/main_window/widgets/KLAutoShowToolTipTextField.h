#pragma once
// KLAutoShowToolTipTextField: a label that shows its whole text as a tool
// tip while the text does not fit its width (checked after each new value
// and frame), unless the owner turned that off. With a target and an action
// it is a button to assistive technology, and a press sends the action.
// Owned by its superview; main thread only.

#include "ns/TextField.h"

class KLAutoShowToolTipTextField : public ns::TextField {
public:
    explicit KLAutoShowToolTipTextField(ns::Rect frame = {});

    bool isDisabledAutoCheckToolTip() const { return disabledAutoCheckToolTip_; }
    void setIsDisabledAutoCheckToolTip(bool disabled) { disabledAutoCheckToolTip_ = disabled; }

    // The text as tool tip when its natural width exceeds the frame's, no
    // tool tip otherwise; nothing while disabled.
    void checkTooltip();

    void setFrame(ns::Rect frame) override;
    std::string accessibilityRole() const override;
    // Sends the action when the target answers it; true when it did.
    bool accessibilityPerformPress() override;

protected:
    void valueDidChange() override;

private:
    bool disabledAutoCheckToolTip_ = false;
};
