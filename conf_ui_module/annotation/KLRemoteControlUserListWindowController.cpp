#include "annotation/KLRemoteControlUserListWindowController.h"

#include "ns/Perform.h"

namespace {

constexpr const char* kRemoteControlUserListRefresh = "updateUI";

void remoteControlUserListScheduleRefresh(KLRemoteControlUserListWindowController* controller)
{
    ns::cancelPerforms(controller);
    ns::perform(controller, kRemoteControlUserListRefresh, KLRemoteControlUserListWindowController::kRefreshDelay,
                [controller] { controller->updateUI(); });
}

} // namespace

void KLRemoteControlUserListWindowController::userJoinedById(uint32_t)
{
    remoteControlUserListScheduleRefresh(this);
}

void KLRemoteControlUserListWindowController::userLeftById(uint32_t)
{
    remoteControlUserListScheduleRefresh(this);
}

void KLRemoteControlUserListWindowController::cleanUp()
{
    ns::cancelPerforms(this);
}
