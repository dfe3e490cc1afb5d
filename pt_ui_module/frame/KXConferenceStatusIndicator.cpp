/*
 * Turns the core's call status into yes-or-no answers about joining. After init, one observer
 * stores the status the core pushes, and the other answers the host's query by asking the core
 * afresh through fetchCallStatus. The stored value is only reported by conferenceStatus and never
 * decides an answer.
 */
#include "frame/KXConferenceStatusIndicator.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"

#include "ns/NotificationCenter.h"

KXConferenceStatusIndicator::KXConferenceStatusIndicator()
{
    pttrace::record("new KXConferenceStatusIndicator");
}

KXConferenceStatusIndicator::~KXConferenceStatusIndicator()
{
    // Both observer blocks capture this, so they must be gone before the object is.
    KXConferenceStatusIndicator::cleanUp();
    pttrace::record("delete KXConferenceStatusIndicator");
}

void KXConferenceStatusIndicator::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_IPC_CallStatusChange, nullptr, [this](const ns::Notification& notification) {
        conferenceStatus_ = static_cast<int32_t>(KXPTSinkEventHandler::parseNotify(notification).toInt64());
    });
    center.addObserver(this, kNoti_MBRequestPTConfStatus, nullptr, [this](const ns::Notification&) {
        // Status 0 replies true; a nonzero status such as 2 replies false.
        const bool canJoin = canJoinByIDNow();
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PTReplyMBConfStatus, nullptr,
                                                                     {{kParam_PTReplyMBConfStatus, canJoin}});
    });
}

void KXConferenceStatusIndicator::cleanUp()
{
    pttrace::record("KXConferenceStatusIndicator.cleanUp");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

int32_t KXConferenceStatusIndicator::fetchCallStatus() const
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without the core the result is 0, so canJoinByIDNow is then true and isInMeeting false.
    return helper ? static_cast<int32_t>(helper->getCallStatus()) : 0;
}
