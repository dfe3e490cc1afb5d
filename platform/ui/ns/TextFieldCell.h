#pragma once
// ns::TextFieldCell: the cell of a text field: the text in a text colour,
// over an optional background, inside a square or rounded bezel or a
// border, and a placeholder (plain or attributed) shown only while the text
// is empty. While the field is being edited the field editor shows the text,
// so the cell draws only the placeholder (when the editor is empty).

#include "ns/ActionCell.h"

#include <string>

namespace ns {

class Color;

// Numeric values as on the platform.
enum class TextFieldBezelStyle : int { Square = 0, Rounded = 1 };

class TextFieldCell : public ActionCell {
public:
    TextFieldCell();
    explicit TextFieldCell(std::string text);

    // Colours -----------------------------------------------------------------------------
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    Ref<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Ref<Color> color);
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on);
    TextFieldBezelStyle bezelStyle() const { return bezelStyle_; }
    void setBezelStyle(TextFieldBezelStyle style);

    // Placeholder -------------------------------------------------------------------------------
    std::string placeholderString() const;
    void setPlaceholderString(std::string text);
    // Set explicitly, or the placeholder string in the cell's font and the
    // placeholder colour.
    Ref<AttributedString> placeholderAttributedString() const;
    void setPlaceholderAttributedString(Ref<AttributedString> text);
    // The colour of a plain placeholder.
    static Ref<Color> placeholderTextColor();

    // Layout -------------------------------------------------------------------------------------
    // The most lines the text takes (0: no limit).
    size_t maximumNumberOfLines() const { return maximumNumberOfLines_; }
    void setMaximumNumberOfLines(size_t lines);
    bool sendsActionOnEndEditing() const { return sendsActionOnEndEditing_; }
    void setSendsActionOnEndEditing(bool on) { sendsActionOnEndEditing_ = on; }
    // What the user sees for the value: the text, or bullets in a secure cell.
    virtual Ref<AttributedString> attributedStringForDisplay() const { return attributedStringValue(); }

    // Cell ------------------------------------------------------------------------------------------
    bool acceptsFirstResponder() const override;
    void drawWithFrame(Rect frame, View* view) override;
    void drawInteriorWithFrame(Rect frame, View* view) override;
    TextView* setUpFieldEditorAttributes(TextView* editor) override;

protected:
    Ref<Color> textColorForDrawing() const override;
    Ref<AttributedString> attributedStringForSizing() const override;
    size_t maximumNumberOfLinesForSizing() const override { return maximumNumberOfLines_; }
    // Not through a formatter (its text may follow its locale or the time
    // zone) nor for an object other than text (it describes itself as it
    // likes). A subclass that measures from state of its own calls
    // updateControlView when that state changes.
    bool keepsMeasuredSize() const override;
    std::optional<std::string> measuredSizeText() const override;
    // True while view edits this cell's text in the field editor.
    static bool isEditingIn(View* view);

private:
    Ref<Color> textColor_;
    Ref<Color> backgroundColor_;
    bool drawsBackground_ = false;
    TextFieldBezelStyle bezelStyle_ = TextFieldBezelStyle::Square;
    std::string placeholder_;
    Ref<AttributedString> attributedPlaceholder_;
    // The placeholder's attributes and the text attributes they were made of.
    mutable AttributedString::SharedAttributes placeholderAttributes_;
    mutable AttributedString::SharedAttributes placeholderAttributesFrom_;
    size_t maximumNumberOfLines_ = 0;
    bool sendsActionOnEndEditing_ = false;
};

} // namespace ns
