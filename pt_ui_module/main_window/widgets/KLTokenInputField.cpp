/*
 * Ties the field's focus to the look of its enclosing token scroll view: gaining first responder
 * status marks it selected, and the end of editing clears the mark.
 */
#include "main_window/widgets/KLTokenInputField.h"

#include "main_window/widgets/KLEnclosingScrollView.h"
#include "main_window/widgets/KLTokenScrollView.h"

#include "ns/Window.h"

KLTokenInputField::KLTokenInputField(ns::Rect frame) : ns::TextField(frame) {}

void KLTokenInputField::focusIfNeeded()
{
    ns::Window* w = window();
    // A current editor means editing is already under way; taking focus again would restart it and
    // disturb the text selection.
    if (w && !currentEditor())
        w->makeFirstResponder(this);
}

void KLTokenInputField::mouseDown(ns::Event&)
{
    focusIfNeeded();
}

void KLTokenInputField::rightMouseDown(ns::Event& event)
{
    // Holds a reference in case a handler run below releases the field.
    auto protect = ns::protect(this);
    focusIfNeeded();
    ns::TextField::rightMouseDown(event);
}

bool KLTokenInputField::becomeFirstResponder()
{
    auto protect = ns::protect(this);
    const bool accepted = ns::TextField::becomeFirstResponder();
    if (accepted)
        setScrollViewSelected(true);
    return accepted;
}

void KLTokenInputField::textDidEndEditing(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    ns::TextField::textDidEndEditing(notification);
    setScrollViewSelected(false);
}

void KLTokenInputField::setScrollViewSelected(bool selected)
{
    auto* scroll = dynamic_cast<KLTokenScrollView*>(kl_enclosingScrollView(superview()));
    if (!scroll)
        return;
    if (scroll->isSelected() != selected)
        scroll->setIsSelected(selected);
    scroll->setNeedsDisplay(true);
}
