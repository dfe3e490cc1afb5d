#pragma once
// KLTokenInputField: the text field after the last token of a token view,
// in which the user types to filter. A click only focuses it; while it is
// edited, the token scroll view around it shows its border as selected
// (the field draws no focus ring of its own). Owned by its token view; main
// thread only.

#include "ns/TextField.h"

class KLTokenInputField : public ns::TextField {
public:
    explicit KLTokenInputField(ns::Rect frame = {});

    // Focuses the field (when it is not already being edited).
    void mouseDown(ns::Event& event) override;
    // The same, then the field's usual handling.
    void rightMouseDown(ns::Event& event) override;
    // When the field takes the focus, the token scroll view shows selected.
    bool becomeFirstResponder() override;
    // When editing ends, the token scroll view shows unselected.
    void textDidEndEditing(const ns::Notification& notification) override;

private:
    void focusIfNeeded();
    void setScrollViewSelected(bool selected);
};
