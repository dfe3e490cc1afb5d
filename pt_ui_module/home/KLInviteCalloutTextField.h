#pragma once
// The invite window's room-address field: one line of text centred
// vertically, kept clear of the device button that sits over the field's
// right end (the field's paddingX). While it performs a delete-backward the
// field says so (isAutoFill), so that completion does not put back what the
// user deletes. Owned by its superview; main thread only.

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

class KLInviteCalloutTextfieldCell : public KLTextFieldCell {
public:
    // Inside the field's horizontal padding, one line high and centred, and
    // short of the field's paddingX at the right.
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;
};

class KLInviteCalloutTextField : public KLTextField {
public:
    explicit KLInviteCalloutTextField(ns::Rect frame = {});

    bool isAutoFill() const { return isAutoFill_; }
    void setIsAutoFill(bool autoFill) { isAutoFill_ = autoFill; }

private:
    bool isAutoFill_ = false;
};
