// What the floating panel asks of the video user-list manager's page: the
// page's users as the strip shows them.
#include "video/KXUserListVideosMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"

std::vector<int> KXUserListVideosMgr::filterDisplayingUserIDs(std::vector<int> ids) const
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    if (!helper.getVideoApi() || helper.amISpotlightSelf())
        return ids;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLPinVideoMgr* pin = registry ? registry->pinVideoMgr() : nullptr;
    if (!pin || !pin->isInClick2SwitchMode())
        return ids;
    // My video and the speaker swap places: the strip shows the one video
    // that stands for me.
    KXConfVideoMgr* video = registry->videoMgr();
    const uint32_t self = video ? video->selfUserID() : 0;
    return {int(pin->getRealThumbnailVideoUserId(self))};
}
