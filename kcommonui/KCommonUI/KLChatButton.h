#pragma once
// KLChatButton: the plain text button of chat panes ("Save Chat", "Send
// File"): a blue title on no background, grey while disabled, drawn in the
// middle of the button, that sizes itself to its title with a small margin.
// Owned by its superview.

#include "KCommonUI/KLButtons.h"

class KLChatButton : public KLButton {
public:
    explicit KLChatButton(ns::Rect frame = {});

    // The title's width plus the margins; the height is kept.
    void sizeToFit() override;
    // The title alone, in the colour of the button's state.
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatButton"; }
};
