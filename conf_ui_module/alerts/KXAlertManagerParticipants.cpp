// KXAlertManager: the alerts the participant list raises and closes.
#include "alerts/KXAlertManager.h"

#include "participants/KLUserHelper.h"

#include "KCommonUI/KXAlert.h"
#include "core/IKeloQAAttendee.h"

void KXAlertManager::closeAllowTempTalkErrorAlertIfNeed()
{
    if (!commonAlert_ || commonAlert_->type() != kAllowTempTalkErrorAlertType || !commonAlert_->isVisible())
        return;
    // It stays while its attendee is here and nothing blocks his promotion.
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(commonAlertUserId_));
    if (attendee && attendee->IsPromoteBlocked() == 0)
        return;
    if (auto held = std::move(commonAlert_))
        held->cleanUp();
}
