#include "KCommonUI/KLMultiLineTextField.h"

#include "ns/AttributedString.h"
#include "ns/TextFieldCell.h"

#include <algorithm>

namespace {

// The platform cell's padding, which a field keeps until told otherwise.
constexpr double kMultiLinePlatformPadding = 2;

// The field's cell: the text's rectangle keeps the padding it is given at
// its left and right instead of the platform's fixed one.
class KLMultiLineTextFieldCell : public ns::TextFieldCell {
public:
    double horizontalPadding() const { return padding_; }
    void setHorizontalPadding(double padding) { padding_ = std::max(0.0, padding); }

    ns::Rect titleRectForBounds(ns::Rect bounds) const override
    {
        return ns::insetRect(drawingRectForBounds(bounds), padding_, 0);
    }

private:
    double padding_ = kMultiLinePlatformPadding;
};

} // namespace

KLMultiLineTextField::KLMultiLineTextField(ns::Rect frame) : ns::TextField(frame)
{
    // The platform field's cell, with the padding of its own.
    auto cell = ns::make<KLMultiLineTextFieldCell>();
    cell->setEditable(true);
    cell->setBezeled(true);
    cell->setDrawsBackground(true);
    cell->setScrollable(true);
    setCell(std::move(cell));
}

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

double KLMultiLineTextField::horizontalPadding() const
{
    auto* cell = dynamic_cast<KLMultiLineTextFieldCell*>(textFieldCell());
    return cell ? cell->horizontalPadding() : kMultiLinePlatformPadding;
}

void KLMultiLineTextField::setHorizontalPadding(double padding)
{
    if (auto* cell = dynamic_cast<KLMultiLineTextFieldCell*>(textFieldCell())) {
        cell->setHorizontalPadding(padding);
        setNeedsDisplay(true);
    }
}
