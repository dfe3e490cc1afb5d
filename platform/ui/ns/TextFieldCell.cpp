/*
 * Draws a text field's frame, background and text, and supplies the strings and colours used for
 * measuring and for the field editor. Setters that change the look end in updateControlView,
 * though setting an equal text colour only drops the measured size. Drawing goes from
 * drawWithFrame, which paints fill and outline, to drawInteriorWithFrame, which picks the text,
 * the placeholder, or nothing while an editor shows text. Sizing makes the same choice between
 * text and placeholder, so an empty field is measured by what it shows.
 */
#include "ns/TextFieldCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextView.h"

namespace ns {

namespace {

// Matches by name alone, so an owner who explicitly sets "labelColor" still gets the alternate
// colour on an emphasized row.
bool isLabelColor(const Color& color)
{
    const std::string& name = color.name();
    return name == "labelColor" || name == "controlTextColor" || name == "textColor" || name == "secondaryLabelColor"
           || name == "selectedControlTextColor";
}

} // namespace

TextFieldCell::TextFieldCell() : TextFieldCell(std::string()) {}

TextFieldCell::TextFieldCell(std::string text)
    : ActionCell(std::move(text)), textColor_(Color::controlTextColor()), backgroundColor_(Color::textBackgroundColor())
{
}

// Null restores the default colour, which keeps textColor_ set for textColorForDrawing to
// dereference.
void TextFieldCell::setTextColor(Ref<Color> color)
{
    Ref<Color> next = color ? std::move(color) : Color::controlTextColor();
    // Rows filled again make their colours anew: an equal one draws the
    // same. The cell keeps the one it was given.
    const bool same = textColor_ && next->isEqual(textColor_.get());
    // The comparison has to come before this move, which empties next and replaces the old colour.
    textColor_ = std::move(next);
    if (same)
        forgetMeasuredSize();
    else
        updateControlView();
}

// Null is kept here, unlike for the text colour: drawWithFrame then fills nothing even with
// drawsBackground_ on.
void TextFieldCell::setBackgroundColor(Ref<Color> color)
{
    backgroundColor_ = std::move(color);
    updateControlView();
}

void TextFieldCell::setDrawsBackground(bool on)
{
    drawsBackground_ = on;
    updateControlView();
}

void TextFieldCell::setBezelStyle(TextFieldBezelStyle style)
{
    bezelStyle_ = style;
    updateControlView();
}

std::string TextFieldCell::placeholderString() const
{
    return attributedPlaceholder_ ? attributedPlaceholder_->string() : placeholder_;
}

void TextFieldCell::setPlaceholderString(std::string text)
{
    placeholder_ = std::move(text);
    // An attributed placeholder takes precedence in both getters, so a leftover one would hide the
    // new string.
    attributedPlaceholder_.reset();
    updateControlView();
}

Ref<Color> TextFieldCell::placeholderTextColor()
{
    return Color::system("tertiaryLabelColor");
}

Ref<AttributedString> TextFieldCell::placeholderAttributedString() const
{
    if (attributedPlaceholder_)
        return attributedPlaceholder_->copy();
    // The text attributes in the placeholder colour, made again when the
    // text attributes are (an empty field measures its placeholder at each
    // layout).
    auto cellAttributes = sharedTextAttributes();
    // Ten layouts with unchanged text attributes build the placeholder's dictionary once; the
    // later calls reuse it.
    if (cellAttributes != placeholderAttributesFrom_) {
        // Works on a copy, because the original attributes are shared and recolouring them would
        // affect the cell's own text.
        Dict attributes = *cellAttributes;
        attributes[ForegroundColorAttributeName] = Value(placeholderTextColor());
        placeholderAttributes_ = AttributedString::share(std::move(attributes));
        placeholderAttributesFrom_ = std::move(cellAttributes);
    }
    return AttributedString::createSharing(placeholder_, placeholderAttributes_);
}

void TextFieldCell::setPlaceholderAttributedString(Ref<AttributedString> text)
{
    // The copy keeps the caller's later edits out of the cell; null clears both forms of the
    // placeholder.
    attributedPlaceholder_ = text ? text->copy() : nullptr;
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string();
    updateControlView();
}

void TextFieldCell::setMaximumNumberOfLines(size_t lines)
{
    maximumNumberOfLines_ = lines;
    updateControlView();
}

// Disabled is tested first, so a disabled field in a selected row keeps the disabled colour.
Ref<Color> TextFieldCell::textColorForDrawing() const
{
    if (!isEnabled())
        return Color::system("disabledControlTextColor");
    // On an emphasized background (a selected row of a focused table) the
    // text colours that follow the system turn to the alternate one; a colour
    // the owner chose stays.
    if (interiorBackgroundStyle() == BackgroundStyle::Emphasized && isLabelColor(*textColor_))
        return Color::system("alternateSelectedControlTextColor");
    return textColor_;
}

Ref<AttributedString> TextFieldCell::attributedStringForSizing() const
{
    if (stringValue().empty() && !placeholderString().empty())
        return placeholderAttributedString();
    return attributedStringForDisplay();
}

bool TextFieldCell::keepsMeasuredSize() const
{
    if (formatter())
        return false;
    const Value value = objectValue();
    return value.type() != Value::Type::Object || value.objectAs<AttributedString>() != nullptr;
}

std::optional<std::string> TextFieldCell::measuredSizeText() const
{
    // What is measured is the shown text with the cell's attributes, or the
    // placeholder when that text is empty; an attributed value brings
    // attributes of its own.
    if (objectValue().objectAs<AttributedString>())
        return std::nullopt;
    // With an empty value this is "" although the placeholder is what gets measured; the
    // placeholder setters call updateControlView for that reason.
    return stringValue();
}

bool TextFieldCell::acceptsFirstResponder() const
{
    return isEnabled() && isSelectable() && !refusesFirstResponder();
}

bool TextFieldCell::isEditingIn(View* view)
{
    auto* control = dynamic_cast<Control*>(view);
    return control && control->currentEditor();
}

void TextFieldCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Insetting by half a unit keeps the 1-wide stroke inside the frame: at x = 0 the path runs at
    // 0.5 and the stroke covers 0 to 1. Without bezel or border the outline stays null.
    Ref<BezierPath> outline;
    if (isBezeled() && bezelStyle_ == TextFieldBezelStyle::Rounded)
        outline = BezierPath::withRoundedRect(insetRect(frame, 0.5, 0.5), frame.size.height / 2, frame.size.height / 2);
    else if (isBezeled() || isBordered())
        outline = BezierPath::withRect(insetRect(frame, 0.5, 0.5));
    // The fill goes before the stroke, which would otherwise lose its inner half under the
    // background.
    if (drawsBackground_ && backgroundColor_) {
        context->setFillColor(backgroundColor_);
        if (outline)
            context->fillPath(*outline);
        else
            context->fillRect(frame);
    }
    if (outline) {
        outline->setLineWidth(1);
        context->setStrokeColor(isBezeled() ? Color::separatorColor() : Color::black());
        context->strokePath(*outline);
    }
    drawInteriorWithFrame(frame, view);
}

void TextFieldCell::drawInteriorWithFrame(Rect frame, View* view)
{
    if (!GraphicsContext::current())
        return;
    const Rect rect = titleRectForBounds(frame);
    if (isEditingIn(view)) {
        // The editor shows the text; the placeholder stays until it has some.
        auto* control = static_cast<Control*>(view);
        // The cast relies on isEditingIn having just found a Control with a current editor.
        if (control->currentEditor()->length() == 0 && !placeholderString().empty())
            drawTextInRect(*placeholderAttributedString(), rect);
        // Returning here even when the editor has text avoids drawing the cell's string underneath
        // it.
        return;
    }
    if (stringValue().empty()) {
        if (!placeholderString().empty())
            drawTextInRect(*placeholderAttributedString(), rect);
        return;
    }
    drawTextInRect(*attributedStringForDisplay(), rect);
}

TextView* TextFieldCell::setUpFieldEditorAttributes(TextView* editor)
{
    // When the base class returns null, no colours are set and the caller gets null too.
    if (!ActionCell::setUpFieldEditorAttributes(editor))
        return nullptr;
    editor->setTextColor(textColorForDrawing());
    editor->setBackgroundColor(backgroundColor_);
    return editor;
}

} // namespace ns
