// KLClosedCaptionMgr: giving and taking another user's right to type captions.
#include "interpretation/KLClosedCaptionMgr.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"

// Toggles the right: the typist flag is read at the moment of the call, so a current typist gets
// the withdraw command and anyone else the assign command.
void KLClosedCaptionMgr::onChangeCCEditor(uint32_t userId)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    IRnxUser* user = api ? KLUserHelper::getRnxUserById(int(userId)) : nullptr;
    // The lookup runs only when the api exists, so a found user also proves api non-null for the
    // call below.
    if (!user)
        return;
    api->UserCommand(user->IsClosedCaptionTypist() != 0 ? kWithdrawCCEditorCommand : kAssignCCEditorCommand, userId);
}

void KLClosedCaptionMgr::onShowChangeCCEditorAlertWithId(uint32_t userId)
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    // Both the target and my own user must be found, or no alert appears.
    if (!user || !KLUserHelper::getMySelf())
        return;
    // The current typist, else (nobody types) no name.
    const std::string oldName = KLUserHelper::getUserNameByRnxUser(KLUserHelper::getClosedCaptionEditorUser());
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KXAlertManager* alerts = registry ? registry->alertManager() : nullptr)
        alerts->showChangeCCEditorAlertWithNewEditorId(userId, KLUserHelper::getUserNameByRnxUser(user), oldName);
}
