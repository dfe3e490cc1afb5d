#include "KCommonUI/KLMultiLineTextField.h"

#include "ns/AttributedString.h"
#include "ns/TextFieldCell.h"

KLMultiLineTextField::KLMultiLineTextField(ns::Rect frame) : ns::TextField(frame) {}

ns::Ref<KLMultiLineTextField> KLMultiLineTextField::create(ns::Rect frame)
{
    auto field = ns::make<KLMultiLineTextField>(frame);
    field->setBordered(false);
    field->setBezeled(false);
    field->setEditable(false);
    field->setSelectable(false);
    field->setUsesSingleLineMode(false);
    field->setMaximumNumberOfLines(0);
    field->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    if (ns::TextFieldCell* cell = field->textFieldCell()) {
        cell->setWraps(true);
        cell->setTruncatesLastVisibleLine(true);
    }
    return field;
}
