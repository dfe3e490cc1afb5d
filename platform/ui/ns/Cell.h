#pragma once
// ns::Cell: the content of a control, as the platform's cells are: a value
// (string, number, attributed string or any object), how it is shown (font,
// alignment, line breaking, wrapping), its states (enabled, on/off/mixed,
// highlighted, editable, selectable, bezeled, bordered) and its geometry
// (cellSize, drawing, title and image rects). A control owns its cell and
// draws and tracks through it; tables and other views may draw with a cell
// on its own (drawWithFrame).
//
// Drawing goes to the current GraphicsContext and does nothing without one.
// Mouse tracking is driven by events: the control calls startTrackingAt,
// continueTracking and stopTracking as the window delivers the mouse down,
// drags and up, so nothing waits for events in a loop.
//
// Geometry of text cells (the one place these numbers live): a bordered
// cell's text is inset by 1 point on every side, a bezeled one's by 2, and
// text has 2 points of padding on the left and right (the line fragment
// padding of the text system), so cellSize is the text's size plus those
// insets.

#include "ns/AttributedString.h"
#include "ns/FocusRingType.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Color;
class Event;
class Font;
class Formatter;
class Image;
class TextView;
class TextViewDelegate;
class View;

// Numeric values as on the platform.
enum class CellType : int { Null = 0, Text = 1, Image = 2 };
enum class ControlSize : int { Regular = 0, Small = 1, Mini = 2, Large = 3 };
enum class BackgroundStyle : int { Normal = 0, Emphasized = 1, Raised = 2, Lowered = 3 };
enum class CellImagePosition : int {
    NoImage = 0,
    ImageOnly = 1,
    ImageLeft = 2,
    ImageRight = 3,
    ImageBelow = 4,
    ImageAbove = 5,
    ImageOverlaps = 6,
    ImageLeading = 7,
    ImageTrailing = 8,
};
enum class ImageScaling : int { ProportionallyDown = 0, AxesIndependently = 1, None = 2, ProportionallyUpOrDown = 3 };

// On/off/mixed state values.
namespace ControlStateValue {
constexpr int Mixed = -1;
constexpr int Off = 0;
constexpr int On = 1;
} // namespace ControlStateValue

// What hitTestForEvent answers (bits).
namespace CellHitResult {
constexpr unsigned None = 0;
constexpr unsigned ContentArea = 1 << 0;
constexpr unsigned EditableTextArea = 1 << 1;
constexpr unsigned TrackableArea = 1 << 2;
} // namespace CellHitResult

// The point size of the system font for a control size.
double systemFontSizeForControlSize(ControlSize size);
// The size an image of natural size `image` takes in `room` with a scaling.
Size scaledImageSize(Size image, Size room, ImageScaling scaling);

class Cell : public Object {
public:
    Cell();
    // A text cell showing text.
    explicit Cell(std::string text);
    // An image cell showing image.
    explicit Cell(Ref<Image> image);
    ~Cell() override;

    CellType type() const { return type_; }
    void setType(CellType type)
    {
        type_ = type;
        forgetMeasuredSize();
    }

    // Value -------------------------------------------------------------------
    // The value as set: nil, a string, a number, an AttributedString object
    // or any other object.
    virtual Value objectValue() const { return value_; }
    virtual void setObjectValue(Value value);
    // False for nil, and for text a formatter could not turn into a value
    // (kept as the cell's text, not lost).
    bool hasValidObjectValue() const { return !value_.isNil() && !invalidText_; }
    // The value as text: a number in its shortest decimal form, an attributed
    // string's characters, another object's description, "" for nil.
    // With a formatter: the formatter's text for the value ("" when it has
    // none), and text set is stored as the formatter's value of it.
    virtual std::string stringValue() const;
    virtual void setStringValue(std::string text);
    Formatter* formatter() const { return formatter_.get(); }
    // Shows the value through the formatter from now on.
    void setFormatter(Ref<Formatter> formatter);
    // The value as a number: a string's leading number, else 0.
    int64_t integerValue() const;
    int intValue() const { return int(integerValue()); }
    double doubleValue() const;
    float floatValue() const { return float(doubleValue()); }
    void setIntegerValue(int64_t value) { setObjectValue(Value(value)); }
    void setIntValue(int value) { setObjectValue(Value(int64_t(value))); }
    void setDoubleValue(double value) { setObjectValue(Value(value)); }
    void setFloatValue(float value) { setObjectValue(Value(double(value))); }
    // An attributed value as set (a copy), else the text with the cell's
    // font, colour, alignment and line break mode.
    virtual Ref<AttributedString> attributedStringValue() const;
    // Keeps a copy; null sets the empty string.
    virtual void setAttributedStringValue(Ref<AttributedString> text);

    // Title and image ----------------------------------------------------------
    // A text cell's title is its string value; buttons keep their own.
    virtual std::string title() const { return stringValue(); }
    virtual void setTitle(std::string title) { setStringValue(std::move(title)); }
    virtual Ref<Image> image() const { return image_; }
    virtual void setImage(Ref<Image> image);

    // Text attributes ------------------------------------------------------------
    // The system font of the control size unless set.
    Ref<Font> font() const;
    virtual void setFont(Ref<Font> font);
    TextAlignment alignment() const { return alignment_; }
    virtual void setAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // Word or character wrapping; turning wrapping off clips.
    bool wraps() const;
    void setWraps(bool wraps);
    bool truncatesLastVisibleLine() const { return truncatesLastVisibleLine_; }
    void setTruncatesLastVisibleLine(bool on);
    bool usesSingleLineMode() const { return singleLine_; }
    void setUsesSingleLineMode(bool on);
    bool isScrollable() const { return scrollable_; }
    void setScrollable(bool on) { scrollable_ = on; }
    bool allowsEditingTextAttributes() const { return allowsEditingTextAttributes_; }
    void setAllowsEditingTextAttributes(bool on) { allowsEditingTextAttributes_ = on; }

    // States ------------------------------------------------------------------------
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    int state() const { return state_; }
    // Negative values are mixed, positive ones on; mixed becomes on when the
    // cell does not allow it.
    virtual void setState(int state);
    bool allowsMixedState() const { return allowsMixedState_; }
    void setAllowsMixedState(bool on);
    // On → off → mixed (when allowed) → on; without mixed, off ↔ on.
    virtual int nextState() const;
    void setNextState() { setState(nextState()); }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Editable implies selectable; not selectable implies not editable.
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    // Bezeled and bordered exclude each other.
    bool isBezeled() const { return bezeled_; }
    virtual void setBezeled(bool bezeled);
    bool isBordered() const { return bordered_; }
    virtual void setBordered(bool bordered);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    ControlSize controlSize() const { return controlSize_; }
    virtual void setControlSize(ControlSize size);
    FocusRingType focusRingType() const { return focusRingType_; }
    void setFocusRingType(FocusRingType type) { focusRingType_ = type; }
    // Whether a truncated cell offers its whole text as a tool tip.
    bool allowsExpansionToolTips() const { return allowsExpansionToolTips_; }
    void setAllowsExpansionToolTips(bool on) { allowsExpansionToolTips_ = on; }
    bool refusesFirstResponder() const { return refusesFirstResponder_; }
    void setRefusesFirstResponder(bool refuses) { refusesFirstResponder_ = refuses; }
    // Enabled and not refusing; subclasses narrow it (a text cell must be
    // selectable).
    virtual bool acceptsFirstResponder() const { return enabled_ && !refusesFirstResponder_; }
    bool showsFirstResponder() const { return showsFirstResponder_; }
    void setShowsFirstResponder(bool on) { showsFirstResponder_ = on; }
    BackgroundStyle backgroundStyle() const { return backgroundStyle_; }
    void setBackgroundStyle(BackgroundStyle style) { backgroundStyle_ = style; }
    virtual BackgroundStyle interiorBackgroundStyle() const { return backgroundStyle_; }

    // Identity and action --------------------------------------------------------------
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // A plain cell has no target or action; ActionCell keeps them.
    virtual Object* target() const { return nullptr; }
    virtual void setTarget(Object*) {}
    virtual std::string action() const { return {}; }
    virtual void setAction(std::string) {}
    const Value& representedObject() const { return representedObject_; }
    void setRepresentedObject(Value object) { representedObject_ = std::move(object); }
    // The view the cell draws in; not owned (the control owns the cell).
    View* controlView() const { return controlView_; }
    virtual void setControlView(View* view) { controlView_ = view; }

    // Geometry ---------------------------------------------------------------------------
    // The size the content needs; zero for a null cell.
    virtual Size cellSize() const;
    // The size needed within bounds: wrapping text wraps at the bounds'
    // width (the height grows as needed); other content as cellSize.
    virtual Size cellSizeForBounds(Rect bounds) const;
    // Where the content goes inside the bounds (the border taken off).
    virtual Rect drawingRectForBounds(Rect bounds) const;
    virtual Rect titleRectForBounds(Rect bounds) const;
    virtual Rect imageRectForBounds(Rect bounds) const;
    // What lies under the event's point in a cell at cellFrame.
    virtual unsigned hitTestForEvent(const Event& event, Rect cellFrame, View* view) const;
    // The frame the whole content would take when it does not fit cellFrame,
    // for a table or outline to show it in an expansion tool tip; an empty
    // rect means no expansion.
    // Least form: cells offer no expansion unless a subclass gives one.
    virtual Rect expansionFrameWithFrame(Rect /*cellFrame*/, View* /*view*/) const { return Rect(); }

    // Drawing ------------------------------------------------------------------------------
    // The border or bezel, then drawInteriorWithFrame.
    virtual void drawWithFrame(Rect frame, View* view);
    // The content: text in titleRectForBounds, or the image.
    virtual void drawInteriorWithFrame(Rect frame, View* view);
    // Sets the highlight and asks the view to redraw.
    virtual void highlight(bool flag, Rect frame, View* view);

    // Tracking (called by the control for mouse down, each drag, and up) ------------------------
    // False stops tracking at once.
    virtual bool startTrackingAt(Point point, View* view);
    virtual bool continueTracking(Point lastPoint, Point currentPoint, View* view);
    virtual void stopTracking(Point lastPoint, Point stopPoint, View* view, bool mouseIsUp);
    // Cells that keep tracking when the pointer leaves them (sliders).
    virtual bool prefersTrackingUntilMouseUp() const { return false; }

    // Editing through a field editor ------------------------------------------------------------
    // Gives the editor the cell's font, colours, alignment and editability.
    virtual TextView* setUpFieldEditorAttributes(TextView* editor);
    // Where the field editor goes for a cell in bounds: the title rect, one
    // line high and centred when the text does not wrap.
    virtual Rect editingRectForBounds(Rect bounds) const;
    // Places editor over the editing rect of the cell frame `rect` in view,
    // with the cell's text and the range selected, and makes delegate its
    // delegate. The caller makes the editor first responder.
    virtual void selectWithFrame(Rect rect, View* view, TextView* editor, TextViewDelegate* delegate,
                                 size_t selectionStart, size_t selectionLength);
    // As selectWithFrame with the insertion point at the end.
    virtual void editWithFrame(Rect rect, View* view, TextView* editor, TextViewDelegate* delegate,
                               const Event* event);
    // Takes the editor out of the view and forgets its delegate.
    virtual void endEditing(TextView* editor);

    // Accessibility --------------------------------------------------------------------------------
    virtual std::string accessibilityRole() const;
    virtual std::string accessibilityRoleDescription() const;
    virtual std::string accessibilityLabel() const { return {}; }
    virtual Value accessibilityValue() const;
    virtual bool isAccessibilityElement() const { return type_ != CellType::Null; }
    // In screen coordinates: the control view's frame on screen (its set
    // frame when one was set); zero without a control view. A control
    // reports its cell's answer, so a cell may place itself elsewhere.
    virtual Rect accessibilityFrame() const;

    std::string description() const override;

protected:
    // Text attributes of the cell's own text: font, the text colour,
    // a paragraph style with the alignment and line break mode.
    // They do not follow the value; a subclass whose textAttributes follow
    // state of its own calls updateControlView when that state changes (see
    // sharedTextAttributes).
    virtual Dict textAttributes() const;
    // textAttributes, shared by every text made from them: built again only
    // after updateControlView or when the font, the text colour for drawing,
    // the alignment or the line break mode differ from the last build (a
    // control's title and value are made at each measure and drawing).
    AttributedString::SharedAttributes sharedTextAttributes() const;
    // Black for enabled text, the disabled control text colour otherwise.
    virtual Ref<Color> textColorForDrawing() const;
    // Inset of the content from the bounds: 2 bezeled, 1 bordered, else 0.
    virtual double borderInset() const;
    // The text cellSize measures (a text field measures its placeholder
    // when empty) and the most lines it may take (0: no limit).
    virtual Ref<AttributedString> attributedStringForSizing() const { return attributedStringValue(); }
    virtual size_t maximumNumberOfLinesForSizing() const { return 0; }
    // Whether cellSize and cellSizeForBounds may answer from the last
    // measure until the cell changes: only where what is measured comes from
    // the cell's own state, which every setter changes through
    // updateControlView. Off here; text field cells turn it on.
    virtual bool keepsMeasuredSize() const { return false; }
    // Where keepsMeasuredSize is off: the text a kept measure belongs to, when
    // what is measured is that text with the cell's own attributes (a
    // formatter's text, an object's description). The measure is kept with the
    // text and answers only while the cell shows the same text again, so a
    // formatter or object that changes underneath is measured anew. Nothing
    // here; text field cells give their shown text.
    virtual std::optional<std::string> measuredSizeText() const { return std::nullopt; }
    // Left and right padding of text inside the drawing rect.
    static constexpr double kTextPadding = 2;
    // After a change: forgets the kept measures and the text attributes and
    // asks the control view to redraw.
    void updateControlView() const;
    // Asks the control view to redraw, the measures kept.
    void redrawControlView() const;
    // A subclass keeping measures of its own forgets them too, and calls
    // this.
    virtual void forgetMeasuredSize() const
    {
        measuredSize_.reset();
        measuredSizeForWidth_.reset();
        measuredText_.reset();
        measuredTextForWidth_.reset();
        textMeasures_.clear();
    }
    void drawTextInRect(const AttributedString& text, Rect rect) const;

private:
    CellType type_ = CellType::Text;
    Value value_ = Value(std::string());
    // Text the formatter could not read, shown as typed.
    bool invalidText_ = false;
    Ref<Formatter> formatter_;
    Ref<Image> image_;
    Ref<Font> font_;
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::Clipping;
    bool truncatesLastVisibleLine_ = false;
    bool singleLine_ = false;
    bool scrollable_ = false;
    bool allowsEditingTextAttributes_ = false;
    bool enabled_ = true;
    int state_ = ControlStateValue::Off;
    bool allowsMixedState_ = false;
    bool highlighted_ = false;
    bool editable_ = false;
    bool selectable_ = false;
    bool bezeled_ = false;
    bool bordered_ = false;
    bool continuous_ = false;
    ControlSize controlSize_ = ControlSize::Regular;
    FocusRingType focusRingType_ = FocusRingType::Default;
    bool allowsExpansionToolTips_ = false;
    bool refusesFirstResponder_ = false;
    bool showsFirstResponder_ = false;
    BackgroundStyle backgroundStyle_ = BackgroundStyle::Normal;
    int64_t tag_ = 0;
    Value representedObject_;
    View* controlView_ = nullptr;
    // The last measures while keepsMeasuredSize (a table row measures its
    // labels at every layout): cellSize, and cellSizeForBounds at one width.
    mutable std::optional<Size> measuredSize_;
    mutable std::optional<Size> measuredSizeForWidth_;
    mutable double measuredWidth_ = 0;
    // The shown text each measure was kept for (measuredSizeText), none
    // while keepsMeasuredSize.
    mutable std::optional<std::string> measuredText_;
    mutable std::optional<std::string> measuredTextForWidth_;
    // The last textAttributes and what the base ones were built from.
    mutable AttributedString::SharedAttributes sharedAttributes_;
    mutable Ref<Font> sharedAttributesFont_;
    mutable Ref<Color> sharedAttributesColor_;
    mutable TextAlignment sharedAttributesAlignment_ = TextAlignment::Natural;
    mutable LineBreakMode sharedAttributesLineBreakMode_ = LineBreakMode::Clipping;
    // cellSize's measures of the last few texts shown, all with the cell's
    // attributes as they stand: a form reset to its defaults and filled
    // again sets a field back and forth between the same texts. A change of
    // value keeps them; anything that forgets the measures drops them.
    struct TextMeasure {
        std::string text;
        Size size;
    };
    static constexpr size_t kTextMeasures = 4;
    mutable std::vector<TextMeasure> textMeasures_;
    mutable size_t nextTextMeasure_ = 0;
    // The text a measure of the cell as it is now is one of textMeasures_'
    // for: the shown text, unless the value brings attributes of its own.
    std::optional<std::string> textMeasureKey(bool keeps, const std::optional<std::string>& shown) const;
    // After a change of value: the kept measures of the value go, those of
    // other texts stay, and the control view redraws.
    void updateControlViewForValue() const;
    // Whether a kept measure answers for the cell as it is now.
    static bool keptMeasureAnswers(bool keeps, const std::optional<std::string>& text,
                                   const std::optional<std::string>& keptFor)
    {
        return keeps ? !keptFor : (text && keptFor && *text == *keptFor);
    }
};

} // namespace ns
