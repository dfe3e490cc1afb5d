#include "toolbar/KXConfInfoViewController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/View.h"

#include <utility>

void KXConfInfoViewController::showInviteRoomDevice(const std::string& device)
{
    inviteRoomDeviceLine_ = ns::str::formatv(KXBundleHelper::localizedString("Waiting for %@ to join..."), device);
}

void KXConfInfoViewController::closeInviteRoomDevice()
{
    inviteRoomDeviceLine_.clear();
}

void KXConfInfoViewController::cleanUp()
{
    inviteRoomDeviceLine_.clear();
    if (auto view = std::exchange(view_, nullptr))
        view->removeFromSuperview();
}
