/*
 * Turns a text field into a static label in the constructor, so labelWithString only has to set
 * the text and then fit the size to it.
 */
#include "KCommonUI/KLLabel.h"

#include <utility>

KLLabel::KLLabel(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
}

ns::Ref<KLLabel> KLLabel::labelWithString(std::string text)
{
    auto label = ns::make<KLLabel>();
    label->setStringValue(std::move(text));
    label->sizeToFit();
    return label;
}
