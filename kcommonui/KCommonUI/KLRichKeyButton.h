#pragma once
// KLRichKeyButton: a framework button that can be worked from the keyboard
// as fully as with the pointer: when it has keyboard focus, Space, Return
// and the keypad's Enter click it; it takes focus in the key-view loop
// whenever full keyboard access is on. The module's icon buttons build on
// it. Owned by its superview; main thread only.

#include "KCommonUI/KLButtons.h"

class KLRichKeyButton : public KLButton {
public:
    explicit KLRichKeyButton(ns::Rect frame = {});

    bool acceptsFirstResponder() const override;
    // Space, Return and keypad Enter click an enabled button; other keys go
    // on to the base handling.
    void keyDown(ns::Event& event) override;
};
