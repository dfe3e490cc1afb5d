#pragma once
// KLSipMultiLineTextField: the value field of an information row of the
// contact detail (a number, an address, a link). It acts as a button: a
// click without a drag, or the space bar unless its tag is kTagPlain,
// sends its action to its target with itself; it shows a pointing hand
// while it has a tool tip and its tag is neither kTagEmail nor kTagPlain;
// it answers to accessibility as a button (tag kTagEmail: "Email", the
// value and the link text), and takes keyboard focus only with full
// keyboard access.

#include "ns/TextField.h"

class KLSipMultiLineTextField : public ns::TextField {
public:
    // Tags of the rows it sits in.
    static constexpr int64_t kTagEmail = 1;
    static constexpr int64_t kTagPlain = 3;
    static constexpr const char* kEmailKey = "Email";
    static constexpr const char* kLinkKey = "LN_Accessibility_Link_39412";

    explicit KLSipMultiLineTextField(ns::Rect frame = {});

    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void keyDown(ns::Event& event) override;
    void resetCursorRects() override;
    bool canBecomeKeyView() const override;
    // A link in a card that is not key answers the first click too.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    bool acceptsFirstResponder() const override;
    std::string accessibilityRole() const override;
    std::string accessibilityLabel() const override;

    // Whether the pointing hand shows over it.
    bool showsPointingHand() const;

private:
    bool dragged_ = false;
    bool pressed_ = false;
};
