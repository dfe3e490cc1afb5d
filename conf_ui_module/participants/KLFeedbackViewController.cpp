#include "participants/KLFeedbackViewController.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxFeedbackMgrAPI.h"
#include "ns/View.h"

bool KLFeedbackViewController::enable()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsNonVerbalFeedbackEnabled() != 0;
}

uint32_t KLFeedbackViewController::countOfFeedbackWithType(int32_t type)
{
    IRnxFeedbackMgrAPI* feedback = KLConfHelper::getFeedbackApi();
    return feedback ? feedback->CountOfFeedback(type) : 0;
}

uint32_t KLFeedbackViewController::countOfAllFeedbacks()
{
    uint32_t count = 0;
    for (int32_t type : {1, 2, 3, 5, 4})
        count += countOfFeedbackWithType(type);
    return count + countOfAllEmojis();
}

ns::View* KLFeedbackViewController::view()
{
    if (!view_ && !cleanedUp_)
        view_ = ns::make<ns::View>(ns::Rect(0, 0, kStripWidth, kStripHeight));
    return view_.get();
}

void KLFeedbackViewController::updateDetail()
{
    // Least form: the strip's items, their counts and the emoji picker are
    // not made yet, so there is nothing to bring up to date.
}

void KLFeedbackViewController::cleanUp()
{
    cleanedUp_ = true;
    if (auto strip = std::move(view_))
        strip->removeFromSuperview();
}
