/*
 * Keeps either a plain string with its text settings or an attributed string, and draws whichever
 * applies inside the bounds. Setters store a value and call didChange. At drawing time
 * displayedText resolves the state into one attributed string, looking up the alignment and
 * truncation names in small tables, and renderOwnContent hands the result to the context.
 */
#include "ca/TextLayer.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"

namespace ca {

namespace {

struct TextAlignmentName {
    const char* name;
    ns::TextAlignment alignment;
};

// Maps the layer's alignment names to text system values; displayedText scans it, and a name
// missing here leaves the paragraph style's alignment as it was.
constexpr TextAlignmentName kTextLayerAlignments[] = {
    {AlignmentNatural, ns::TextAlignment::Natural}, {AlignmentLeft, ns::TextAlignment::Left},
    {AlignmentRight, ns::TextAlignment::Right},     {AlignmentCenter, ns::TextAlignment::Center},
    {AlignmentJustified, ns::TextAlignment::Justified},
};

struct TextTruncationName {
    const char* name;
    ns::LineBreakMode mode;
};

// Consulted only when wrapping is off. A name missing here ends up as clipping, the same as
// "none".
constexpr TextTruncationName kTextLayerTruncations[] = {
    {TruncationNone, ns::LineBreakMode::Clipping},
    {TruncationStart, ns::LineBreakMode::TruncatingHead},
    {TruncationEnd, ns::LineBreakMode::TruncatingTail},
    {TruncationMiddle, ns::LineBreakMode::TruncatingMiddle},
};

} // namespace

TextLayer::TextLayer()
{
    text_.foregroundColor = ns::Color::white();
}

// Drops the attributed string, which would otherwise keep precedence in displayedText and hide the
// new text.
void TextLayer::setString(std::string text)
{
    text_.string = std::move(text);
    text_.attributed = nullptr;
    didChange();
}

// Fills a new object from the caller's, so later edits to the original don't show. The plain
// string stays stored, ready for when null is passed.
void TextLayer::setAttributedString(const ns::AttributedString* text)
{
    text_.attributed = text ? ns::make<ns::AttributedString>() : nullptr;
    if (text)
        text_.attributed->setAttributedString(*text);
    didChange();
}

void TextLayer::setFontName(std::string name)
{
    text_.fontName = std::move(name);
    didChange();
}

void TextLayer::setFontSize(double size)
{
    text_.fontSize = size;
    didChange();
}

void TextLayer::setForegroundColor(ns::Ref<ns::Color> color)
{
    text_.foregroundColor = std::move(color);
    didChange();
}

void TextLayer::setAlignmentMode(std::string mode)
{
    text_.alignmentMode = std::move(mode);
    didChange();
}

void TextLayer::setWrapped(bool wrapped)
{
    text_.wrapped = wrapped;
    didChange();
}

void TextLayer::setTruncationMode(std::string mode)
{
    text_.truncationMode = std::move(mode);
    didChange();
}

// An attributed string wins and is returned as the stored object itself, so callers should not
// edit it. Otherwise a new string is built from the current settings on each call.
ns::Ref<ns::AttributedString> TextLayer::displayedText() const
{
    if (text_.attributed)
        return text_.attributed;
    auto style = ns::ParagraphStyle::defaultStyle();
    for (const auto& entry : kTextLayerAlignments)
        if (text_.alignmentMode == entry.name)
            style->alignment = entry.alignment;
    // Clipping is set before the lookup so that it stays in force for an unknown truncation name.
    style->lineBreakMode = ns::LineBreakMode::Clipping;
    // Wrapping takes precedence: with wrapped on, a truncation mode of "end" has no effect.
    if (text_.wrapped) {
        style->lineBreakMode = ns::LineBreakMode::WordWrapping;
    } else {
        for (const auto& entry : kTextLayerTruncations)
            if (text_.truncationMode == entry.name)
                style->lineBreakMode = entry.mode;
    }
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::named(text_.fontName, text_.fontSize));
    // A null colour leaves the attribute out altogether instead of storing an empty value.
    if (text_.foregroundColor)
        attributes[ns::ForegroundColorAttributeName] = ns::Value(text_.foregroundColor);
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
    return ns::AttributedString::create(text_.string, std::move(attributes));
}

// "string" reads the plain string even while an attributed string is the one being drawn.
ns::Value TextLayer::valueForKeyPath(std::string_view keyPath) const
{
    if (keyPath == "string")
        return text_.string;
    if (keyPath == "fontSize")
        return text_.fontSize;
    if (keyPath == "foregroundColor")
        return ns::Value(text_.foregroundColor);
    return Layer::valueForKeyPath(keyPath);
}

// Uses the setters, so setting "string" by name also discards the attributed string.
void TextLayer::setValueForKeyPath(const ns::Value& value, std::string_view keyPath)
{
    if (keyPath == "string")
        setString(value.toString());
    else if (keyPath == "fontSize")
        setFontSize(value.toDouble());
    else if (keyPath == "foregroundColor")
        setForegroundColor(value.objectAs<ns::Color>());
    else
        Layer::setValueForKeyPath(value, keyPath);
}

// Copies the text state as a whole after the base state, so a new TextState field needs no change
// here.
ns::Ref<Layer> TextLayer::makePresentationCopy() const
{
    auto copy = ns::make<TextLayer>();
    copyLayerStateTo(*copy);
    copy->text_ = text_;
    return copy;
}

void TextLayer::renderOwnContent(ns::GraphicsContext& context)
{
    Layer::renderOwnContent(context);
    auto text = displayedText();
    // Empty text ends here, after the base class has drawn its own content.
    if (text->length() == 0)
        return;
    context.drawText(*text, bounds(), ns::StringDrawingUsesLineFragmentOrigin);
}

} // namespace ca
