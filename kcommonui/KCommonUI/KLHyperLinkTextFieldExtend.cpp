/*
 * Chooses the look of links and decides what a click on one does. A string link equal to
 * kResponseActionURL becomes the field's action, and other links go to the base class.
 */
#include "KCommonUI/KLHyperLinkTextFieldExtend.h"

KLHyperLinkTextFieldExtend::KLHyperLinkTextFieldExtend(ns::Rect frame) : KLHyperLinkTextField(frame) {}

ns::Dict KLHyperLinkTextFieldExtend::linkAttributes() const
{
    return linkTextAttributes_.empty() ? KLHyperLinkTextField::linkAttributes() : linkTextAttributes_;
}

bool KLHyperLinkTextFieldExtend::textViewClickedOnLink(ns::TextView* textView, const ns::Value& link, size_t charIndex)
{
    if (!link.isString() || link.toString() != kResponseActionURL)
        return KLHyperLinkTextField::textViewClickedOnLink(textView, link, charIndex);
    // The action runs the owner's code, which may release this field; the reference keeps it alive
    // until the return.
    auto protect = ns::protect(this);
    sendAction();
    return true;
}
