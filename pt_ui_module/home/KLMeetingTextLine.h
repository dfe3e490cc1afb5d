#pragma once
// The one-line labels of the meeting pages (the single upcoming meeting and
// a meeting's details): primary text colour, cut at the tail.

#include "KCommonUI/KLUtil.h"

#include "ns/Font.h"
#include "ns/TextField.h"

inline ns::Ref<ns::TextField> meetingTextLine(const char* id, double size, bool bold = false)
{
    auto field = ns::TextField::labelWithString({});
    field->setFont(bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size));
    field->setTextColor(klPriTextColor());
    field->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    field->setIdentifier(id);
    return field;
}
