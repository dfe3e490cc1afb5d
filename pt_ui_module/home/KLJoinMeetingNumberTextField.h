#pragma once
// KLJoinMeetingNumberTextField: the join dialog's ID field; its cell draws
// the text 20 points short of the right edge, where the recent-meetings
// button sits.

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

class KLJoinMeetingNumberTextFieldCell : public KLTextFieldCell {
public:
    static constexpr double kButtonRoom = 20;
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override
    {
        ns::Rect rect = KLTextFieldCell::drawingRectForBounds(bounds);
        rect.size.width = rect.size.width > kButtonRoom ? rect.size.width - kButtonRoom : 0;
        return rect;
    }
};

class KLJoinMeetingNumberTextField : public KLTextField {
public:
    explicit KLJoinMeetingNumberTextField(ns::Rect frame = {})
        : KLTextField(frame, ns::make<KLJoinMeetingNumberTextFieldCell>())
    {
    }
    // The framework's input look on this field.
    static ns::Ref<KLJoinMeetingNumberTextField> createActiveBuleInputTextField(ns::Rect frame = {})
    {
        auto field = ns::make<KLJoinMeetingNumberTextField>(frame);
        applyActiveBlueInputStyle(field.get());
        return field;
    }
};
