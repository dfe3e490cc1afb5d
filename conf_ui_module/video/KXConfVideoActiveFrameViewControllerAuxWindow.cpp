// KXConfVideoActiveFrameViewController: the speaker of the second-monitor
// window, which shows the core's speaker for the second screen.
#include "video/KXConfVideoActiveFrameViewController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "video/KXConfVideoActiveViewItem.h"

#include "core/IRnxVideoAPI.h"
#include "ns/View.h"

namespace {

// The participant the renderer shows without asking the core.
constexpr uint32_t kActiveFrameAuxReservedUser = 1;

} // namespace

// The match is by identity, so a controller that the second window's manager does not hold, or no
// longer holds, gets false.
bool KXConfVideoActiveFrameViewController::isInAuxWindow() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux && aux->activeVideoController() == this;
}

uint32_t KXConfVideoActiveFrameViewController::activeUserInAuxWindow() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    // The reserved user is given only once this controller is known to be the second window's and
    // that window shows the speaker; any earlier failure gives 0, as does a missing video API
    // below.
    if (!aux || aux->activeVideoController() != this || !aux->isWindowShowingActiveVideo())
        return 0;
    if (!aux->isWindowShowingVideo())
        return kActiveFrameAuxReservedUser;
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video ? video->GetActiveUserFor2ndScreen() : 0;
}

// The id passed in is ignored. The core is asked again further down, so a late or repeated event
// still shows whoever is the speaker at that moment.
void KXConfVideoActiveFrameViewController::activeVideoChangedFor2ndScreenByUserId(uint32_t)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    if (!registry || !registry->isConfReady() || isInMainWindow() || !aux || !aux->isWindowShowingVideo() ||
        !videoView_ || videoView_->isPreviewing() || !video)
        return;
    auto protect = ns::protect(this);
    setUserID(video->GetActiveUserFor2ndScreen());
    updateVideoFrame();
    if (ns::View* frame = view())
        frame->setHidden(false);
    // The value 4 asks for the marks alone, without the container (8) or avatar (1) flags.
    forceUpdateAllVideos(4);
}
