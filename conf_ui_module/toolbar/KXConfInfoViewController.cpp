#include "toolbar/KXConfInfoViewController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"

void KXConfInfoViewController::showInviteRoomDevice(const std::string& device)
{
    inviteRoomDeviceLine_ = ns::str::formatv(KXBundleHelper::localizedString("Waiting for %@ to join..."), device);
}

void KXConfInfoViewController::closeInviteRoomDevice()
{
    inviteRoomDeviceLine_.clear();
}
