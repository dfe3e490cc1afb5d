/*
 * Narrows the rectangle given to the field editor, then leaves the selection to the base cell.
 */
#include "KCommonUI/KLSearchTextFieldCell.h"

void KLSearchTextFieldCell::selectWithFrame(ns::Rect rect, ns::View* view, ns::TextView* editor,
                                            ns::TextViewDelegate* delegate, size_t selectionStart,
                                            size_t selectionLength)
{
    const double height = cellSize().height;
    // A 200 by 28 rectangle with a 16-point cell becomes x 10, y 6.5, width 180, height 16.
    const ns::Rect editing(10, (rect.size.height - height) / 2 + 0.5, rect.size.width - 20, height);
    ns::TextFieldCell::selectWithFrame(editing, view, editor, delegate, selectionStart, selectionLength);
}
