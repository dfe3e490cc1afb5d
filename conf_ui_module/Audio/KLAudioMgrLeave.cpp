// What the leave window asks of my audio.
#include "Audio/KLAudioMgr.h"

#include "frame/helpers/KXConfHelper.h"

namespace {

constexpr int kAudioMgrLeaveTelephoneAudio = 1;

} // namespace

bool KLAudioMgr::isJoinAudioByTelephone() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const int me = helper->getMyUserID();
    return me != 0 && helper->getUserAudioType(me) == kAudioMgrLeaveTelephoneAudio;
}
