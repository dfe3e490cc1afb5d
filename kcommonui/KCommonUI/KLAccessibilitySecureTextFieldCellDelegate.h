#pragma once
// KLAccessibilitySecureTextFieldCellDelegate: lets the owner of a password
// field place the frame assistive technology reports for its cell. A cell
// asks only a delegate that answers the question
// (answersCellAccessibilityFrame).

#include "ns/Geometry.h"

namespace ns {
class SecureTextFieldCell;
}

class KLAccessibilitySecureTextFieldCellDelegate {
public:
    virtual ~KLAccessibilitySecureTextFieldCellDelegate() = default;
    virtual bool answersCellAccessibilityFrame() const { return false; }
    // The frame to report, given the cell's own (screen coordinates).
    virtual ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::SecureTextFieldCell*, ns::Rect proposedFrame)
    {
        return proposedFrame;
    }
};
