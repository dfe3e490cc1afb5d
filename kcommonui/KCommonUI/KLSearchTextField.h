#pragma once
// KLSearchTextField: a search field that draws its own text and frame: a
// thin rounded grey frame around the text or, when empty, a grey placeholder
// (its own when set, else the localised "Search"); while the user edits, only a blue frame (the field editor
// shows the text). It has no focus ring. It edits through a
// KLSearchTextFieldCell, which it is given when made. Every change of the
// text sends the field's action at once (a handler when set, else the named
// action to the delegate), so a list it filters follows each keystroke;
// beginning and ending an edit send nothing more. Owned by its superview;
// main thread only.

#include "ns/TextField.h"

extern const char* const KLSearchTextFieldPlaceholderKey;  // "LN_Setting_ChannelNotiSeachPlaceHolder_NewIM"

class KLSearchTextField : public ns::TextField {
public:
    explicit KLSearchTextField(ns::Rect frame = {});

    // Replaces the field's drawing completely.
    void drawRect(ns::Rect dirtyRect) override;
    // The frame turns blue and back as editing starts and ends.
    bool becomeFirstResponder() override;
    void textDidEndEditing(const ns::Notification& notification) override;
    // The change notifications, then the field's action.
    void textDidChange(const ns::Notification& notification) override;
};
