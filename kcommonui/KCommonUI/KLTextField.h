#pragma once
// KLTextField: the framework's text field, drawn by a KLTextFieldCell (or a
// subclass's cell) so that owners can give it a rounded border that turns
// to an accent colour while the user edits. The border colour change
// replaces the focus ring, so a bordered field draws none. Owned by its
// superview; main thread only.

#include "ns/TextField.h"

class KLTextFieldCell;

class KLTextField : public ns::TextField {
public:
    explicit KLTextField(ns::Rect frame = {});

    // The framework's editable input field: white background, 1-point border
    // #BABACC rounded by 8, turning #0E71EB while edited.
    static ns::Ref<KLTextField> createActiveBuleInputTextField(ns::Rect frame = {});
    // Gives a field that look (subclasses' factories use it).
    static void applyActiveBlueInputStyle(KLTextField* field);

    KLTextFieldCell* klCell() const;

    // Forwarded to the cell when it is a KLTextFieldCell.
    void setBorderColor(ns::Ref<ns::Color> color);
    void setActiveBorderColor(ns::Ref<ns::Color> color);
    void setBorderWidth(double width);
    void setCornerRadius(double radius);
    void setPaddingW(double padding);
    // The cell's horizontal padding (0 for another cell).
    double paddingH() const;
    // Room a subclass's cell keeps free at the right end of the text for a
    // control drawn over the field; negative counts as 0.
    double paddingX() const { return paddingX_; }
    void setPaddingX(double padding);

    // The border follows editing: it redraws when editing starts and ends.
    bool becomeFirstResponder() override;
    void textDidEndEditing(const ns::Notification& notification) override;

protected:
    // For subclasses that bring their own cell class.
    KLTextField(ns::Rect frame, ns::Ref<KLTextFieldCell> cell);

private:
    double paddingX_ = 0;
};
