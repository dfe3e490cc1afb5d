// The registry's part of leaving: my share stops first.
#include "frame/loader/KXConfUIMgr.h"

#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "share/KXConfSendingSharingController.h"

void KXConfUIMgr::onStopSharing(bool leaving, bool sharingOnly)
{
    (void)sharingOnly;
    auto protect = ns::protect(this);
    if (auto sending = sharingSendingController_)
        sending->stopSharing();
    // A share-only meeting exists for its share: stopping it, other than on
    // the way out, ends the meeting.
    if (leaving || !confStyleHelper_ || confStyleHelper_->confStyle() != KLConfStyleHelper::kStyleShareOnly)
        return;
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->leaveConfWithoutConfirm();
}
