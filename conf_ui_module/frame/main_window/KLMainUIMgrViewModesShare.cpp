// KLMainUIMgr: the least of the sharing layouts that the view modes need:
// a received share stops being shown when the window turns to minimal video
// or silent mode. The sharing layouts own the full operation (the split
// view, the strip and the toolbar follow there).
#include "frame/main_window/KLMainUIMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "share/KXConfSharingMainViewController.h"

void KLMainUIMgr::stopCurrentReceivingShare()
{
    auto sharing = sharingViewController_;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!sharing || sharing->getShareViewUserId() < 1 || !registry || !registry->respondsMeetingUIEvents())
        return;
    isWindowShowingSharing_ = false;
    isWindowShowingVideo_ = true;
    sharing->stopSharingView();
}
