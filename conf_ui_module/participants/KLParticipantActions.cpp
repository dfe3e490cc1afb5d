/*
 * Works out menu titles, permissions and actions for one participant by asking the meeting helper,
 * the user object and the registry's managers afresh on each call. The title functions only read.
 * The actions look up their manager, hold it during the call and do nothing when it is missing.
 * The toggles go by the state at the moment of the click, not by the title the menu showed, so a
 * change in between turns the outcome round.
 */
#include "participants/KLParticipantActions.h"

#include "Audio/KLDialInPadMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "video/KLPinVideoMgr.h"

#include "core/IRnxUser.h"

namespace KLParticipantActions {

namespace {

KXConfUIMgr* participantActionsRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

} // namespace

const char* spotlightTitle(IRnxUser* user)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const int fewest = helper->isWebinar() ? 2 : 3;
    // The null test has to stand first, since later terms use the user.
    if (!user || helper->getUserCount() < fewest || user->IsPureCallInUser() != 0 || inBreakoutSession())
        return nullptr;
    // Tested before the video state, so that a spotlight can still be cancelled after the user has
    // turned his video off.
    if (helper->isSpotlightVideoByUserId(int(user->GetUserID())))
        return "Cancel the Spotlight Video";
    const RnxUserVideoStatus* video = user->GetVideoStatus();
    if (video && video->isSending != 0)
        return "Spotlight Video";
    return nullptr;
}

const char* silentModeTitle(bool held)
{
    if (KXConfHelper::sharedConfHelper()->isSupportWaitingOnEntry())
        return held ? "Admit" : "Put in waiting room";
    return held ? "Take off hold" : "Put on hold";
}

const char* closedCaptionTitle(IRnxUser* user)
{
    return user && user->IsClosedCaptionTypist() != 0 ? "Withdraw Closed Caption permission"
                                                       : "Assign to type Closed Caption";
}

const char* recordTitle(IRnxUser* user)
{
    return user && user->CanRecord() != 0 ? "Forbid Record" : "Allow Record";
}

const char* keypadTitle()
{
    KXConfUIMgr* registry = participantActionsRegistry();
    KLDialInPadMgr* pad = registry ? registry->dialInPadMgr() : nullptr;
    // A missing registry or keypad manager counts as a hidden keypad.
    return pad && pad->isVisible() ? "LN_H323_Hide_Keypad_57206" : "LN_H323_Show_Keypad_57206";
}

bool mayOpenRename(uint32_t userId)
{
    // The first two roles may rename anyone; the meeting's setting matters just for one's own
    // name.
    return KLUserHelper::amIHostCoHost() || KLUserHelper::amIBOModerator() ||
           (KXConfHelper::sharedConfHelper()->isAllowParticipantRename() &&
            KLUserHelper::isMySelfForUserId(int(userId)));
}

bool inBreakoutSession()
{
    KXConfUIMgr* registry = participantActionsRegistry();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    return breakout && breakout->isBOSession();
}

void toggleSpotlight(uint32_t userId, bool logAction)
{
    KXConfUIMgr* registry = participantActionsRegistry();
    auto pin = ns::protect(registry ? registry->pinVideoMgr() : nullptr);
    if (!pin)
        return;
    // The pin manager's answer decides here. The cancelling branch returns early and so is not
    // logged, whatever logAction says.
    if (pin->isUserSpotlighted(userId)) {
        pin->cancelSpotlightUser(userId);
        return;
    }
    pin->spotlightUser(userId);
    if (logAction)
        KXConfHelper::sharedConfHelper()->logClientAction("Click Video Menu", "Hightlight Video", "");
}

void switchSilentMode(uint32_t userId)
{
    // Without the waiting-room manager there is nothing to switch.
    KXConfUIMgr* registry = participantActionsRegistry();
    if (auto silent = ns::protect(registry ? registry->silentModeHelper() : nullptr))
        silent->switchSilentMode4User(int(userId), !KXConfHelper::sharedConfHelper()->isUserInSilentMode(int(userId)));
}

void changeClosedCaptionEditor(uint32_t userId)
{
    // Looked up by id at the time of the action, as the user may have left while the menu was
    // open.
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    KXConfUIMgr* registry = participantActionsRegistry();
    auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr);
    if (!user || !captions)
        return;
    IRnxUser* typist = KLUserHelper::getClosedCaptionEditorUser();
    // The question comes up when the user is not a typist, somebody else is, and that typist is
    // not the host.
    if (user->IsClosedCaptionTypist() == 0 && typist && typist->IsHost() == 0)
        captions->onShowChangeCCEditorAlertWithId(userId);
    else
        captions->onChangeCCEditor(userId);
}

void toggleDialInPad(uint32_t userId)
{
    KXConfUIMgr* registry = participantActionsRegistry();
    auto pad = ns::protect(registry ? registry->dialInPadMgr() : nullptr);
    if (!pad)
        return;
    // An open keypad is closed whichever user it was opened for; the id counts only when it opens.
    if (pad->isVisible()) {
        pad->closeDialInPadWindow();
        return;
    }
    pad->showDialInPadWindow();
    pad->resetDialNameWithId(userId);
}

} // namespace KLParticipantActions
