// KXMenuWindowController: which items the per-user menu offers and under
// which titles. Each builder reads the meeting's state when the menu is
// built; the action re-reads what it needs when an item is chosen.
#include "participants/KXMenuWindowController.h"

#include "Audio/KLDialInPadMgr.h"
#include "controls/KLMenu.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLParticipantActions.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"

#include "core/IRnxUser.h"

namespace {

// The builders here test this result for null before asking it for a manager. Without a registry
// the manager is null too, and each builder decides what that means for its item.
KXConfUIMgr* menuItemsRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Compares meeting user IDs rather than pointers, so any object carrying my ID counts as me. A
// null user is nobody, which gives false.
bool menuItemsIsMe(IRnxUser* user)
{
    return user && KXConfHelper::sharedConfHelper()->isMyUserID(int(user->GetUserID()));
}

// Host or co-host, the co-host role counting while it is not in force.
bool menuItemsHostOrCoHost(IRnxUser* user)
{
    return user && (user->IsHost() != 0 || user->IsCoHost() != 0 || user->HasCoHostRole() != 0);
}

// Null gives false, the same answer as for a full participant. The builders therefore rule out
// null users before they rely on a negative answer.
bool menuItemsViewOnly(IRnxUser* user)
{
    return user && user->IsViewOnlyUser() != 0;
}

// A user without a video status counts as having no source. Having a source says nothing about
// whether it is sending, which menuItemsVideoOn answers separately.
bool menuItemsHasSource(IRnxUser* user)
{
    const RnxUserVideoStatus* video = user ? user->GetVideoStatus() : nullptr;
    return video && video->hasSource != 0;
}

bool menuItemsVideoOn(IRnxUser* user)
{
    const RnxUserVideoStatus* video = user ? user->GetVideoStatus() : nullptr;
    return video && video->isSending != 0;
}

// Without the main UI manager the answer is false, so the builders then follow their rules for the
// view without the gallery.
bool menuItemsGalleryShows()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWallViewMode();
}

} // namespace

// Like the other builders, it returns true exactly when it added an item. The title names what a
// click will do, the opposite of the present state. Phone wording is kept for my own entry: a host
// who opens the menu of a muted user with audioType 1 reads "Unmute Audio", while that user reads
// "Unmute My Phone" on his own.
bool KXMenuWindowController::addMuteItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user)
        return false;
    const RnxUserAudioStatus* audio = user->GetAudioStatus();
    const bool isMe = menuItemsIsMe(user);
    // Audio types other than 0 and 1 get no item, whoever asks. Past that, a host or co-host may
    // act on anyone, and everyone else only on himself.
    if (!audio || (audio->audioType != 0 && audio->audioType != 1) || !(menuItemsHostOrCoHost(mySelf) || isMe))
        return false;
    const bool muted = audio->isMuted != 0;
    const char* title = nullptr;
    if (isMe && audio->audioType == 1)
        title = muted ? "Unmute My Phone" : "Mute My Phone";
    else if (isMe)
        title = muted ? "Unmute My Audio" : "Mute My Audio";
    else
        title = muted ? "Unmute Audio" : "Mute Audio";
    // All the titles share one tag, so the tag alone does not tell muting from unmuting.
    addItem(menu, kTagMuteAudio, title);
    return true;
}

// Concerns view-only users who are currently allowed to talk, and takes that permission back. Once
// it is gone IsAllowedToTalk returns 0 and the next menu leaves the item out.
bool KXMenuWindowController::addDisableTalkItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || !menuItemsHostOrCoHost(mySelf))
        return false;
    if (!menuItemsViewOnly(user) || user->IsAllowedToTalk() == 0)
        return false;
    addItem(menu, kTagDisallowTalk, "LN_Disallow_Talk_15291");
    return true;
}

bool KXMenuWindowController::addVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(user) || !menuItemsHasSource(user))
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    const bool isMe = menuItemsIsMe(user);
    if (isMe && (!video || video->getCameraCount() < 1))
        return false;
    const int userId = int(user->GetUserID());
    if (menuItemsVideoOn(user)) {
        if (!KLUserHelper::userVideoCanMuteByHostWithId(userId))
            return false;
        addItem(menu, isMe ? kTagStopMyVideo : kTagStopVideo, "Stop Video");
        return true;
    }
    // The start-video switch blocks only this branch. A video that is already on can still be
    // stopped while starting is disabled.
    if (!KLUserHelper::userVideoCanUnmuteByHostWithId(userId) || (video && video->isStartVideoDisabled()))
        return false;
    addItem(menu, isMe ? kTagStartMyVideo : kTagAskStartVideo, isMe ? "Start Video" : "Ask to Start Video");
    return true;
}

// Leaves out myself, view-only users and entries that are not true users, since none of them gets
// a private chat from here. After that the meeting's chat switches decide, and either one being
// off is enough to drop the item.
bool KXMenuWindowController::addChatItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(user) || menuItemsIsMe(user) || user->IsNotTrueUser() != 0)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isChatOff() || helper->isPrivateChatOff())
        return false;
    // A host or co-host keeps the item even when the helper reports view-only; for others that
    // report removes it.
    if (!menuItemsHostOrCoHost(mySelf) && helper->isViewOnly())
        return false;
    addItem(menu, kTagChat, "Chat");
    return true;
}

// One item serves both pinning and unpinning. The checks on video and on the pin manager's consent
// apply only to a new pin, so an existing pin can be undone after the user's video has gone off.
bool KXMenuWindowController::addLockVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsPureCallInUser() != 0)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool meViewOnly = menuItemsViewOnly(mySelf);
    if (menuItemsGalleryShows() && meViewOnly)
        return false;
    // A view-only viewer needs a count of at least 1, anyone else at least 2. With a count of 1 a
    // panelist gets no item, while an attendee outside the gallery passes on to the next checks.
    if (helper->getUserCount() < (meViewOnly ? 1 : 2))
        return false;
    const uint32_t userId = user->GetUserID();
    const bool pinned = helper->isUserLocked(int(userId));
    if (!pinned && !menuItemsVideoOn(user))
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KLPinVideoMgr* pin = registry ? registry->pinVideoMgr() : nullptr;
    // A missing pin manager refuses a new pin but leaves unpinning available.
    if (!pinned && !(pin && pin->canPinVideoByUserId(userId)))
        return false;
    // When a pin on the second window is possible too, the title has to name the first screen, or
    // it could not be told from the item of addLockVideoItemFor2ndSrcToMenu.
    const bool second = pin && pin->canPinVideoOnAuxWindow();
    if (pinned)
        addItem(menu, kTagPin, second ? "LN_Unpin_First_Screen_34308" : "LN_Unpin_Video_30742");
    else
        addItem(menu, kTagPin, second ? "Pin video on first screen" : "Pin Video");
    return true;
}

// The counterpart of addLockVideoItemToMenu for the second window, with its own pin state and tag.
// Here the pin manager is required for unpinning as well, and the count must be at least 3: with 2
// users the first-screen item can appear, but this one cannot.
bool KXMenuWindowController::addLockVideoItemFor2ndSrcToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsPureCallInUser() != 0)
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KLPinVideoMgr* pin = registry ? registry->pinVideoMgr() : nullptr;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!pin || !pin->canPinVideoOnAuxWindow() || helper->getUserCount() < 3)
        return false;
    const uint32_t userId = user->GetUserID();
    const bool pinned = helper->isUserLockedFor2ndScreen(int(userId));
    if (!pinned && !menuItemsVideoOn(user))
        return false;
    // In lead mode the item is left to hosts and co-hosts, and in a webinar also to those who are
    // not view-only. An ordinary participant of a normal meeting is refused even if he has a pin
    // to undo.
    if (helper->isLeadMode() && !menuItemsHostOrCoHost(mySelf) && !(helper->isWebinar() && !menuItemsViewOnly(mySelf)))
        return false;
    if (!pinned && !pin->canPinVideo())
        return false;
    addItem(menu, kTagPinSecondScreen, pinned ? "LN_Unpin_Screen_Screen_34308" : "Pin video on second screen");
    return true;
}

// KLParticipantActions takes the whole decision: a null title means that no spotlight item
// applies, and any other title is shown as it comes.
bool KXMenuWindowController::addSpotlightVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    const char* title = menu && mySelf ? KLParticipantActions::spotlightTitle(user) : nullptr;
    if (!title)
        return false;
    addItem(menu, kTagSpotlight, title);
    return true;
}

// Asks for the host himself, not menuItemsHostOrCoHost, so a co-host cannot hand the host role on.
bool KXMenuWindowController::addMakeHostItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || mySelf->IsHost() == 0)
        return false;
    if (menuItemsViewOnly(user) || user->IsNotTrueUser() != 0 || user->IsHost() != 0)
        return false;
    addItem(menu, kTagMakeHost, "Make Host");
    return true;
}

// Only the host sees this. A user who is already co-host is passed over, so the item never offers
// a role that is in force.
bool KXMenuWindowController::addMakeCoHostItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || mySelf->IsHost() == 0)
        return false;
    if (user->CanBeCoHost() == 0 || user->IsCoHost() != 0 || menuItemsViewOnly(user))
        return false;
    addItem(menu, kTagMakeCoHost, "Make Co-Host");
    return true;
}

bool KXMenuWindowController::addMakeAttendeeItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsHost() != 0 || user->IsCoHost() != 0 || menuItemsViewOnly(user))
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isWebinar() || menuItemsIsMe(user))
        return false;
    // The helper recognises original and alternative hosts by JID, so the meeting user ID is
    // turned into one first. Such users keep their role and get no item.
    if (helper->isUserOriginalOrAltHostByJID(helper->getKeloIdByUserId(int(user->GetUserID()))))
        return false;
    addItem(menu, kTagMakeAttendee, "Change Role to Attendee");
    return true;
}

bool KXMenuWindowController::addRecordItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsHost() != 0 || user->IsCoHost() != 0 || user->HasBOCoHostRole() != 0 ||
        menuItemsViewOnly(user) || menuItemsIsMe(user))
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KLRecordMgr* record = registry ? registry->recordMgr() : nullptr;
    // The recording switches and the user's own ability to record must all permit it. A missing
    // record manager counts as not permitted.
    if (!record || record->isRecordDisabled() || record->isLocalRecordDisabled() ||
        !KXConfHelper::sharedConfHelper()->canUserRecordById(int(user->GetUserID())))
        return false;
    addItem(menu, kTagRecord, KLParticipantActions::recordTitle(user));
    return true;
}

// Both sides are checked: the viewer must be host or co-host, and the target neither. Even the
// host therefore gets no "Remove" on a co-host's entry.
bool KXMenuWindowController::addExpelItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsHost() != 0 || user->IsCoHost() != 0)
        return false;
    if (!menuItemsHostOrCoHost(mySelf) || menuItemsIsMe(user))
        return false;
    addItem(menu, kTagRemove, "Remove");
    return true;
}

bool KXMenuWindowController::addRenameItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(user))
        return false;
    // The first of two gates, asking whether the viewer may rename at all: by role in the main
    // meeting, by role in a breakout session, or because the meeting lets participants rename. The
    // second gate then looks at whose name it is.
    if (!KLUserHelper::amIHostCoHost() && !KLUserHelper::amIBOModerator() &&
        !KXConfHelper::sharedConfHelper()->isAllowParticipantRename())
        return false;
    // Only the main meeting's host renames a host or co-host; a co-host
    // renames the others, and anyone allowed renames himself.
    if (!KLUserHelper::amIMasterConfHost() && !menuItemsIsMe(user)) {
        // A participant who passed the first gate through the meeting setting stops here for
        // everyone but himself. A co-host goes on for plain participants, but not for a host,
        // another co-host or a breakout co-host.
        if (mySelf->IsCoHost() == 0 || user->IsHost() != 0 || user->IsCoHost() != 0 || user->HasBOCoHostRole() != 0)
            return false;
    }
    addItem(menu, kTagRename, "Rename");
    return true;
}

bool KXMenuWindowController::addSilentModeItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsHost() != 0 || user->IsCoHost() != 0 || menuItemsViewOnly(user))
        return false;
    if (!KXConfHelper::sharedConfHelper()->isMeetingSupportSilentMode() || KLParticipantActions::inBreakoutSession() ||
        menuItemsIsMe(user))
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KLSilentModeHelper* silent = registry ? registry->silentModeHelper() : nullptr;
    // A missing helper is folded into kMenuNone, so one test below covers both that case and a
    // user for whom the helper offers nothing.
    const int type = silent ? silent->getSilentModeMenuType4User(int(user->GetUserID())) : KLSilentModeHelper::kMenuNone;
    if (type == KLSilentModeHelper::kMenuNone)
        return false;
    addItem(menu, kTagSilentMode, KLParticipantActions::silentModeTitle(type == KLSilentModeHelper::kMenuOnHold));
    return true;
}

// The item changes a setting of the whole view, but whose entry was clicked still decides whether
// it appears. Over a user whose video is on, it is offered only outside the gallery while the
// others are hidden, and then reads "Show Non-Video Participants".
bool KXMenuWindowController::addNoVideoUserMenuItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(mySelf))
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool gallery = menuItemsGalleryShows();
    const bool shown = helper->isShowNoVideoUser();
    if (helper->isMandatoryShowNoVideoUser() && !shown && gallery)
        return false;
    // Over a video that is on, the item belongs to the gallery, or to the
    // strip while the others are shown.
    if ((gallery || shown) && menuItemsHasSource(user) && menuItemsVideoOn(user))
        return false;
    addItem(menu, kTagNoVideoUsers, shown ? "Hide Non-Video Participants" : "Show Non-Video Participants");
    return true;
}

// Requesting and giving up are asked separately rather than as alternatives, so the menu can
// receive both items, one or none. The result is true if at least one went in.
bool KXMenuWindowController::addRemoteCameraControlItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(mySelf) || KLParticipantActions::inBreakoutSession())
        return false;
    KXConfUIMgr* registry = menuItemsRegistry();
    KLCameraControlHelper* camera = registry ? registry->cameraRemoteController() : nullptr;
    if (!camera)
        return false;
    const uint32_t userId = user->GetUserID();
    bool added = false;
    if (camera->canRequestRemoteCameraControl(userId)) {
        addItem(menu, kTagRequestCameraControl, "Request Camera Control");
        added = true;
    }
    if (camera->canGiveUpRemoteCameraControl(userId)) {
        addItem(menu, kTagGiveUpCameraControl, "Give up Camera Control");
        added = true;
    }
    return added;
}

// On my own entry the item works as a toggle. On anyone else's it appears only while my video is
// hidden, which gives a way to bring it back from another user's menu.
bool KXMenuWindowController::addShowOrHideMyVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || menuItemsViewOnly(mySelf))
        return false;
    const bool selfViewShown = KXConfHelper::sharedConfHelper()->isShowMySelfVideo();
    if (menuItemsIsMe(user)) {
        addItem(menu, kTagSelfView, selfViewShown ? "LN_Hide_Self_View_40266" : "LN_Show_Self_View_40266");
        return true;
    }
    if (selfViewShown)
        return false;
    addItem(menu, kTagSelfView, "LN_Show_Self_View_40266");
    return true;
}

bool KXMenuWindowController::addCCEditItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || mySelf->IsHost() == 0)
        return false;
    // Any one of these rules the user out as caption typist: joining by phone only, an H.323
    // device, a nonzero silent mode state, being view-only, or the core's own refusal.
    if (user->IsPureCallInUser() != 0 || user->IsH323User() != 0 || user->GetSilentModeState() != 0 ||
        menuItemsViewOnly(user) || user->CanBeAssignedCCTypist() == 0)
        return false;
    addItem(menu, kTagClosedCaption, KLParticipantActions::closedCaptionTitle(user));
    return true;
}

// For H.323 users outside webinars only. The viewer's role plays no part in the choice.
bool KXMenuWindowController::addKeypadItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    if (!menu || !mySelf || !user || user->IsH323User() == 0 || KXConfHelper::sharedConfHelper()->isWebinar())
        return false;
    addItem(menu, kTagKeypad, KLParticipantActions::keypadTitle());
    return true;
}
