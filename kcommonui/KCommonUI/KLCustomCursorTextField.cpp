/*
 * Keeps one cursor kind for a plain, uneditable label and lays it over the label's bounds.
 */
#include "KCommonUI/KLCustomCursorTextField.h"

#include "ns/Window.h"

KLCustomCursorTextField::KLCustomCursorTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBordered(false);
    setBezeled(false);
    setDrawsBackground(false);
}

void KLCustomCursorTextField::setCursor(ns::CursorKind cursor)
{
    cursor_ = cursor;
    // Outside a window only the stored kind changes; resetCursorRects reads it later.
    if (ns::Window* owner = window())
        owner->invalidateCursorRectsForView(this);
}

void KLCustomCursorTextField::resetCursorRects()
{
    addCursorRect(bounds(), cursor_);
}
