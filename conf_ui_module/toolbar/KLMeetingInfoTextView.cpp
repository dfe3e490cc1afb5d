/*
 * Lets focus that arrives without a press, such as by Tab, start edit mode too. A refused focus or
 * a different superview changes nothing in the frame.
 */
#include "toolbar/KLMeetingInfoTextView.h"

#include "frame/helpers/KXConfHelper.h"
#include "toolbar/KLMeetingInfoBackgroundView.h"

bool KLMeetingInfoTextView::becomeFirstResponder()
{
    const bool accepted = ns::TextView::becomeFirstResponder();
    auto* frame = dynamic_cast<KLMeetingInfoBackgroundView*>(superview());
    if (!accepted || !frame || frame->isInEdit() || !KXConfHelper::sharedConfHelper()->isSelfOriginalHost())
        return accepted;
    frame->setIsInEdit(true);
    frame->setNeedsDisplay(true);
    return accepted;
}
