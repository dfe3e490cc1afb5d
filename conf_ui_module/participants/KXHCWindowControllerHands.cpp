// KXHCWindowController: raising and lowering hands through the meeting core.
#include "participants/KXHCWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "core/IRnxConfMgrAPI.h"

namespace {

constexpr int32_t kHandsUserCommandRaiseHand = 36;
constexpr int32_t kHandsUserCommandLowerHand = 37;

} // namespace

void KXHCWindowController::onRaiseHandForUser(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // A hand raised without audio cannot be called on where phones are in
    // the meeting: join audio first.
    if (audio && KXConfHelper::sharedConfHelper()->existsPureCallInUsers() && !audio->isJoinAudio()) {
        audio->showAudioInfoWindow();
        return;
    }
    api->UserCommand(kHandsUserCommandRaiseHand, userId);
}

void KXHCWindowController::onLowerHandForUser(uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(kHandsUserCommandLowerHand, userId);
}
