#pragma once
// KLAccessibilityTextFieldCellDelegate: lets the owner of a text field place
// the frame assistive technology reports for its cell. A cell asks only a
// delegate that answers the question (answersCellAccessibilityFrame).

#include "ns/Geometry.h"

namespace ns {
class TextFieldCell;
}

class KLAccessibilityTextFieldCellDelegate {
public:
    virtual ~KLAccessibilityTextFieldCellDelegate() = default;
    virtual bool answersCellAccessibilityFrame() const { return false; }
    // The frame to report, given the cell's own (screen coordinates).
    virtual ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell*, ns::Rect proposedFrame)
    {
        return proposedFrame;
    }
};
