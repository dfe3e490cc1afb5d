#include "alerts/KXLeaveConfConfirmWindowController.h"

KXLeaveConfConfirmWindowController* KXLeaveConfConfirmWindowController::sharedLeaveWindow()
{
    static const ns::Ref<KXLeaveConfConfirmWindowController> controller =
        ns::make<KXLeaveConfConfirmWindowController>();
    return controller.get();
}

void KXLeaveConfConfirmWindowController::onMeetingUICreated()
{
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    meetingObjectPresent_ = true;
}

void KXLeaveConfConfirmWindowController::onMeetingUIDestroyed()
{
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
}

void KXLeaveConfConfirmWindowController::resetForTesting()
{
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    keepTeleRunning_ = false;
}
