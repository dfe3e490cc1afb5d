// KXHCWindowController: raising and lowering hands through the meeting core.
#include "participants/KXHCWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Format.h"

namespace {

constexpr int32_t kHandsUserCommandRaiseHand = 36;
constexpr int32_t kHandsUserCommandLowerHand = 37;
constexpr const char* kHandsRaisedHandText = "LN_Raised_Hand_39858";

void handsTellToolbar(uint32_t userId)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->webinarAttendeeHandStatusChangedWithId(userId);
}

} // namespace

void KXHCWindowController::onRaiseHandForUser(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // My hand raised without audio cannot be called on where people listen
    // only by phone: join audio first.
    const bool mine = userId == 0 || KLUserHelper::isMySelfForUserId(int(userId));
    if (mine && audio && !audio->isJoin3rdPartyTele() && !audio->isJoinAudio()) {
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        int64_t phoneOnly = KLUserHelper::getPureTelephoneUserCount();
        if (helper->isWebinar())
            phoneOnly += helper->getViewOnlyTelephoneUserCount();
        KXAlertManager* alerts = registry->alertManager();
        if (phoneOnly > 0 && alerts) {
            ns::protect(alerts)->showBindAudioBeforRaiseHandAlert();
            return;
        }
    }
    api->UserCommand(kHandsUserCommandRaiseHand, userId);
}

void KXHCWindowController::onLowerHandForUser(uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(kHandsUserCommandLowerHand, userId);
}

void KXHCWindowController::webinarAttendeeRaisedHandWithUserId(uint32_t userId)
{
    if (int32_t(userId) <= 0 || !KLUserHelper::getMySelf())
        return;
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(int(userId));
    if (!attendee)
        return;
    auto protect = ns::protect(this);
    if (KLUserHelper::amIHostCoHost()) {
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        if (!helper->isSendingSharing()) {
            handsTellToolbar(userId);
        } else {
            const std::string name = attendee->GetName().c_str();
            const std::string text =
                ns::str::formatv("%@ %@", name, KXBundleHelper::localizedString(kHandsRaisedHandText));
            helper->poppingUpConfTipName(std::nullopt, text, 0, std::nullopt);
        }
    }
    updateAttendeeItemUI(userId);
}

void KXHCWindowController::webinarAttendeeLoweredHandWithUserId(uint32_t userId)
{
    if (int32_t(userId) <= 0)
        return;
    auto protect = ns::protect(this);
    handsTellToolbar(userId);
    updateAttendeeItemUI(userId);
}
