#include "ns/Cell.h"

#include "ns/Formatter.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TextLayout.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

double systemFontSizeForControlSize(ControlSize size)
{
    switch (size) {
    case ControlSize::Small:
        return 11;
    case ControlSize::Mini:
        return 9;
    case ControlSize::Regular:
    case ControlSize::Large:
        break;
    }
    return 13;
}

Size scaledImageSize(Size image, Size room, ImageScaling scaling)
{
    if (image.width <= 0 || image.height <= 0)
        return {};
    switch (scaling) {
    case ImageScaling::None:
        return image;
    case ImageScaling::AxesIndependently:
        return room;
    case ImageScaling::ProportionallyDown:
        if (image.width <= room.width && image.height <= room.height)
            return image;
        [[fallthrough]];
    case ImageScaling::ProportionallyUpOrDown: {
        const double factor = std::max(0.0, std::min(room.width / image.width, room.height / image.height));
        return {image.width * factor, image.height * factor};
    }
    }
    return image;
}

Cell::Cell() = default;

Cell::Cell(std::string text) : value_(std::move(text)) {}

Cell::Cell(Ref<Image> image) : type_(CellType::Image), value_(), image_(std::move(image)) {}

Cell::~Cell() = default;

// Value ---------------------------------------------------------------------------------------------

void Cell::setObjectValue(Value value)
{
    if (auto text = value.objectAs<AttributedString>())
        value = Value(text->copy());
    // The same text again measures and draws as it did (a row filled again
    // with the request it showed, a label set to what it reads).
    const bool sameText = !formatter_ && !invalidText_ && value.type() == Value::Type::String &&
                          value_.type() == Value::Type::String && value.stringValue() == value_.stringValue();
    if (sameText)
        return;
    value_ = std::move(value);
    invalidText_ = false;
    updateControlViewForValue();
}

void Cell::updateControlViewForValue() const
{
    // What is measured is the shown text with the cell's attributes, which a
    // new value leaves as they were: the attributes stay shared, and so do
    // the measures of the other texts.
    std::vector<TextMeasure> others = std::move(textMeasures_);
    forgetMeasuredSize();
    textMeasures_ = std::move(others);
    redrawControlView();
}

std::optional<std::string> Cell::textMeasureKey(bool keeps, const std::optional<std::string>& shown) const
{
    if (!keeps)
        return shown;
    const Value value = objectValue();
    if (value.objectAs<AttributedString>())
        return std::nullopt;
    return stringValue();
}

void Cell::setFormatter(Ref<Formatter> formatter)
{
    formatter_ = std::move(formatter);
    updateControlView();
}

std::string Cell::stringValue() const
{
    const Value value = objectValue();
    if (formatter_ && !invalidText_) {
        auto text = formatter_->stringForObjectValue(value);
        return text ? *text : std::string();
    }
    switch (value.type()) {
    case Value::Type::Nil:
        return {};
    case Value::Type::String:
        return value.stringValue();
    case Value::Type::Double:
        return str::fromDouble(value.toDouble());
    case Value::Type::Object:
        if (auto text = value.objectAs<AttributedString>())
            return text->string();
        return value.objectValue() ? value.objectValue()->description() : std::string();
    default:
        return value.toString();
    }
}

void Cell::setStringValue(std::string text)
{
    if (!formatter_) {
        setObjectValue(Value(std::move(text)));
        return;
    }
    Value value;
    if (formatter_->getObjectValue(value, text, nullptr)) {
        setObjectValue(std::move(value));
        return;
    }
    setObjectValue(Value(std::move(text)));
    invalidText_ = true;
}

int64_t Cell::integerValue() const
{
    const Value value = objectValue();
    if (value.isNumber())
        return value.toInt64();
    return Value(stringValue()).toInt64();
}

double Cell::doubleValue() const
{
    const Value value = objectValue();
    if (value.isNumber())
        return value.toDouble();
    return Value(stringValue()).toDouble();
}

Ref<AttributedString> Cell::attributedStringValue() const
{
    if (auto text = objectValue().objectAs<AttributedString>())
        return text->copy();
    return AttributedString::createSharing(stringValue(), sharedTextAttributes());
}

void Cell::setAttributedStringValue(Ref<AttributedString> text)
{
    setObjectValue(text ? Value(text->copy()) : Value(std::string()));
}

void Cell::setImage(Ref<Image> image)
{
    if (image == image_ && !(type_ == CellType::Null && image_))
        return;
    image_ = std::move(image);
    if (type_ == CellType::Null && image_)
        type_ = CellType::Image;
    updateControlView();
}

// Text attributes --------------------------------------------------------------------------------------

Ref<Font> Cell::font() const
{
    return font_ ? font_ : Font::systemFont(systemFontSizeForControlSize(controlSize_));
}

void Cell::setFont(Ref<Font> font)
{
    if (font == font_ || (font && font_ && font->isEqual(font_.get())))
        return;
    font_ = std::move(font);
    updateControlView();
}

void Cell::setAlignment(TextAlignment alignment)
{
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    updateControlView();
}

void Cell::setLineBreakMode(LineBreakMode mode)
{
    if (mode == lineBreakMode_)
        return;
    lineBreakMode_ = mode;
    updateControlView();
}

bool Cell::wraps() const
{
    return lineBreakMode_ == LineBreakMode::WordWrapping || lineBreakMode_ == LineBreakMode::CharWrapping;
}

void Cell::setWraps(bool wraps)
{
    if (wraps == this->wraps())
        return;
    setLineBreakMode(wraps ? LineBreakMode::WordWrapping : LineBreakMode::Clipping);
}

void Cell::setTruncatesLastVisibleLine(bool on)
{
    if (on == truncatesLastVisibleLine_)
        return;
    truncatesLastVisibleLine_ = on;
    updateControlView();
}

void Cell::setUsesSingleLineMode(bool on)
{
    if (on == singleLine_)
        return;
    singleLine_ = on;
    updateControlView();
}

Dict Cell::textAttributes() const
{
    auto style = ParagraphStyle::defaultStyle();
    style->alignment = alignment_;
    style->lineBreakMode = singleLine_ && wraps() ? LineBreakMode::Clipping : lineBreakMode_;
    Dict attributes;
    attributes[FontAttributeName] = Value(font());
    attributes[ForegroundColorAttributeName] = Value(textColorForDrawing());
    attributes[ParagraphStyleAttributeName] = Value(style);
    return attributes;
}

AttributedString::SharedAttributes Cell::sharedTextAttributes() const
{
    // Fonts and colours never change, so the same objects give the same
    // attributes; the colour may follow the control view's state
    // (interiorBackgroundStyle), so it is asked each time.
    Ref<Font> currentFont = font();
    Ref<Color> color = textColorForDrawing();
    const LineBreakMode mode = singleLine_ && wraps() ? LineBreakMode::Clipping : lineBreakMode_;
    if (!sharedAttributes_ || currentFont != sharedAttributesFont_ || color != sharedAttributesColor_ ||
        alignment_ != sharedAttributesAlignment_ || mode != sharedAttributesLineBreakMode_) {
        sharedAttributes_ = AttributedString::share(textAttributes());
        sharedAttributesFont_ = std::move(currentFont);
        sharedAttributesColor_ = std::move(color);
        sharedAttributesAlignment_ = alignment_;
        sharedAttributesLineBreakMode_ = mode;
    }
    return sharedAttributes_;
}

Ref<Color> Cell::textColorForDrawing() const
{
    if (!enabled_)
        return Color::system("disabledControlTextColor");
    if (interiorBackgroundStyle() == BackgroundStyle::Emphasized)
        return Color::system("alternateSelectedControlTextColor");
    return Color::controlTextColor();
}

// States ----------------------------------------------------------------------------------------------------

void Cell::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    updateControlView();
}

void Cell::setState(int state)
{
    int value = state < 0 ? ControlStateValue::Mixed : (state > 0 ? ControlStateValue::On : ControlStateValue::Off);
    if (value == ControlStateValue::Mixed && !allowsMixedState_)
        value = ControlStateValue::On;
    if (value == state_)
        return;
    state_ = value;
    updateControlView();
}

void Cell::setAllowsMixedState(bool on)
{
    allowsMixedState_ = on;
    if (!on && state_ == ControlStateValue::Mixed)
        setState(ControlStateValue::On);
}

int Cell::nextState() const
{
    if (allowsMixedState_) {
        if (state_ == ControlStateValue::On)
            return ControlStateValue::Off;
        if (state_ == ControlStateValue::Off)
            return ControlStateValue::Mixed;
        return ControlStateValue::On;
    }
    return state_ == ControlStateValue::Off ? ControlStateValue::On : ControlStateValue::Off;
}

void Cell::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    updateControlView();
}

void Cell::setEditable(bool editable)
{
    editable_ = editable;
    if (editable)
        selectable_ = true;
}

void Cell::setSelectable(bool selectable)
{
    selectable_ = selectable;
    if (!selectable)
        editable_ = false;
}

void Cell::setBezeled(bool bezeled)
{
    if (bezeled == bezeled_ && (!bezeled || !bordered_))
        return;
    bezeled_ = bezeled;
    if (bezeled)
        bordered_ = false;
    updateControlView();
}

void Cell::setBordered(bool bordered)
{
    if (bordered == bordered_ && (!bordered || !bezeled_))
        return;
    bordered_ = bordered;
    if (bordered)
        bezeled_ = false;
    updateControlView();
}

void Cell::setControlSize(ControlSize size)
{
    if (size == controlSize_)
        return;
    controlSize_ = size;
    updateControlView();
}

void Cell::updateControlView() const
{
    sharedAttributes_.reset();
    forgetMeasuredSize();
    redrawControlView();
}

void Cell::redrawControlView() const
{
    if (controlView_)
        controlView_->setNeedsDisplay(true);
}

// Geometry ---------------------------------------------------------------------------------------------------

double Cell::borderInset() const
{
    if (bezeled_)
        return 2;
    return bordered_ ? 1 : 0;
}

Size Cell::cellSize() const
{
    const double inset = borderInset();
    switch (type_) {
    case CellType::Null:
        return {};
    case CellType::Image: {
        Size size = image_ ? image_->size() : Size{};
        return {size.width + 2 * inset, size.height + 2 * inset};
    }
    case CellType::Text:
        break;
    }
    const bool keeps = keepsMeasuredSize();
    std::optional<std::string> shown = keeps ? std::nullopt : measuredSizeText();
    if (measuredSize_ && keptMeasureAnswers(keeps, shown, measuredText_))
        return *measuredSize_;
    const auto measure = [&] {
        auto text = attributedStringForSizing();
        TextLayout::Options options;
        options.maximumNumberOfLines = maximumNumberOfLinesForSizing();
        Size size = text->length() > 0 ? TextLayout::measuredSize(*text, options) : Size{0, font()->lineHeight()};
        return Size{std::ceil(size.width) + 2 * (inset + kTextPadding), std::ceil(size.height) + 2 * inset};
    };
    if (!keeps && !shown)
        return measure();
    std::optional<std::string> key = textMeasureKey(keeps, shown);
    std::optional<Size> measured;
    if (key) {
        for (const TextMeasure& m : textMeasures_) {
            if (m.text == *key) {
                measured = m.size;
                break;
            }
        }
    }
    if (!measured) {
        measured = measure();
        if (key) {
            if (textMeasures_.size() < kTextMeasures) {
                textMeasures_.push_back({std::move(*key), *measured});
            } else {
                textMeasures_[nextTextMeasure_] = {std::move(*key), *measured};
                nextTextMeasure_ = (nextTextMeasure_ + 1) % kTextMeasures;
            }
        }
    }
    measuredSize_ = measured;
    measuredText_ = std::move(shown);
    return *measured;
}

Size Cell::cellSizeForBounds(Rect bounds) const
{
    if (type_ != CellType::Text || !wraps() || singleLine_)
        return cellSize();
    const bool keeps = keepsMeasuredSize();
    std::optional<std::string> shown = keeps ? std::nullopt : measuredSizeText();
    if (measuredSizeForWidth_ && measuredWidth_ == bounds.size.width
        && keptMeasureAnswers(keeps, shown, measuredTextForWidth_))
        return *measuredSizeForWidth_;
    const double inset = borderInset();
    const double room = bounds.size.width - 2 * (inset + kTextPadding);
    auto text = attributedStringForSizing();
    TextLayout::Options options;
    options.width = std::max(room, 1.0);
    options.maximumNumberOfLines = maximumNumberOfLinesForSizing();
    Size used = text->length() > 0 ? TextLayout::measuredSize(*text, options) : Size{0, font()->lineHeight()};
    const Size measured{std::ceil(used.width) + 2 * (inset + kTextPadding), std::ceil(used.height) + 2 * inset};
    if (keeps || shown) {
        measuredSizeForWidth_ = measured;
        measuredWidth_ = bounds.size.width;
        measuredTextForWidth_ = std::move(shown);
    }
    return measured;
}

Rect Cell::drawingRectForBounds(Rect bounds) const
{
    const double inset = borderInset();
    return insetRect(bounds, inset, inset);
}

Rect Cell::titleRectForBounds(Rect bounds) const
{
    if (type_ != CellType::Text)
        return bounds;
    return insetRect(drawingRectForBounds(bounds), kTextPadding, 0);
}

Rect Cell::imageRectForBounds(Rect bounds) const
{
    if (type_ != CellType::Image || !image_)
        return Rect(bounds.origin, Size{});
    Rect room = drawingRectForBounds(bounds);
    Size size = scaledImageSize(image_->size(), room.size, ImageScaling::ProportionallyDown);
    return Rect(midX(room) - size.width / 2, midY(room) - size.height / 2, size.width, size.height);
}

unsigned Cell::hitTestForEvent(const Event& event, Rect cellFrame, View* view) const
{
    Point p = view ? view->convertPointFromView(event.locationInWindow(), nullptr) : event.locationInWindow();
    if (!pointInRect(p, cellFrame))
        return CellHitResult::None;
    unsigned result = CellHitResult::ContentArea;
    if (editable_ && type_ == CellType::Text)
        result |= CellHitResult::EditableTextArea;
    if (enabled_)
        result |= CellHitResult::TrackableArea;
    return result;
}

// Drawing ----------------------------------------------------------------------------------------------------

void Cell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    if (bordered_ || bezeled_) {
        auto border = BezierPath::withRect(insetRect(frame, 0.5, 0.5));
        border->setLineWidth(1);
        context->setStrokeColor(bezeled_ ? Color::gray() : Color::black());
        context->strokePath(*border);
    }
    drawInteriorWithFrame(frame, view);
}

void Cell::drawInteriorWithFrame(Rect frame, View*)
{
    if (!GraphicsContext::current())
        return;
    switch (type_) {
    case CellType::Null:
        return;
    case CellType::Image:
        if (image_)
            image_->drawInRect(imageRectForBounds(frame), Rect(), CompositingOperation::SourceOver,
                               enabled_ ? 1.0 : 0.5, true, std::nullopt);
        return;
    case CellType::Text:
        drawTextInRect(*attributedStringValue(), titleRectForBounds(frame));
        return;
    }
}

void Cell::drawTextInRect(const AttributedString& text, Rect rect) const
{
    if (text.length() == 0)
        return;
    unsigned options = StringDrawingUsesLineFragmentOrigin;
    if (truncatesLastVisibleLine_)
        options |= StringDrawingTruncatesLastVisibleLine;
    if (!wraps() || singleLine_) {
        // One line, centred vertically in the rect.
        double height = text.size().height;
        double y = rect.origin.y + std::max(0.0, (rect.size.height - height) / 2);
        rect = Rect(rect.origin.x, std::floor(y), rect.size.width, std::min(height, rect.size.height));
    }
    text.drawWithRect(rect, options);
}

void Cell::highlight(bool flag, Rect, View* view)
{
    setHighlighted(flag);
    if (view)
        view->setNeedsDisplay(true);
}

// Tracking ---------------------------------------------------------------------------------------------------

bool Cell::startTrackingAt(Point, View*)
{
    return enabled_;
}

bool Cell::continueTracking(Point, Point, View*)
{
    return enabled_;
}

void Cell::stopTracking(Point, Point, View*, bool) {}

// Editing ---------------------------------------------------------------------------------------------------

TextView* Cell::setUpFieldEditorAttributes(TextView* editor)
{
    if (!editor)
        return nullptr;
    editor->setFont(font());
    editor->setTextColor(textColorForDrawing());
    editor->setAlignment(alignment_);
    editor->setEditable(editable_);
    editor->setSelectable(selectable_);
    editor->setSecureTextEntry(false);
    editor->setDrawsBackground(false);
    editor->setFormatter(formatter_);
    return editor;
}

Rect Cell::editingRectForBounds(Rect bounds) const
{
    Rect rect = titleRectForBounds(bounds);
    if (wraps() && !singleLine_)
        return rect;
    const double height = std::min(rect.size.height, font()->lineHeight());
    return Rect(rect.origin.x, std::floor(rect.origin.y + (rect.size.height - height) / 2), rect.size.width, height);
}

void Cell::selectWithFrame(Rect rect, View* view, TextView* editor, TextViewDelegate* delegate,
                           size_t selectionStart, size_t selectionLength)
{
    if (!editor || !view)
        return;
    setUpFieldEditorAttributes(editor);
    std::optional<std::string> editing;
    if (formatter_ && !invalidText_)
        editing = formatter_->editingStringForObjectValue(objectValue());
    // A cell that keeps text attributes hands them (links included) to the
    // editor, as the platform does; otherwise the editor gets plain text.
    if (!editing && allowsEditingTextAttributes_) {
        if (Ref<AttributedString> text = attributedStringValue())
            editor->textStorage().setAttributedString(*text);
        else
            editor->setString({});
    } else {
        editor->setString(editing ? *editing : stringValue());
    }
    editor->setDelegate(delegate);
    editor->setFrame(editingRectForBounds(rect));
    if (editor->superview() != view)
        view->addSubview(refOf(static_cast<View*>(editor)));
    editor->setSelectedRange(Range{selectionStart, selectionLength});
    updateControlView();
}

void Cell::editWithFrame(Rect rect, View* view, TextView* editor, TextViewDelegate* delegate, const Event*)
{
    selectWithFrame(rect, view, editor, delegate, str::utf16Length(stringValue()), 0);
}

void Cell::endEditing(TextView* editor)
{
    if (!editor)
        return;
    editor->setDelegate(nullptr);
    editor->setFormatter(nullptr);
    editor->removeFromSuperview();
    updateControlView();
}

// Accessibility -------------------------------------------------------------------------------------------------

std::string Cell::accessibilityRole() const
{
    switch (type_) {
    case CellType::Image:
        return "AXImage";
    case CellType::Text:
        return editable_ ? "AXTextField" : "AXStaticText";
    case CellType::Null:
        break;
    }
    return "AXUnknown";
}

std::string Cell::accessibilityRoleDescription() const
{
    const std::string role = accessibilityRole();
    if (role == "AXTextField")
        return "text field";
    if (role == "AXStaticText")
        return "text";
    if (role == "AXImage")
        return "image";
    return "unknown";
}

Rect Cell::accessibilityFrame() const
{
    // The view's own answer, not the control's: that one asks this cell.
    return controlView_ ? controlView_->View::accessibilityFrame() : Rect{};
}

Value Cell::accessibilityValue() const
{
    if (type_ == CellType::Text)
        return Value(stringValue());
    return Value();
}

std::string Cell::description() const
{
    return "<" + className() + " \"" + stringValue() + "\">";
}

} // namespace ns
