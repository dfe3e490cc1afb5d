// KXHCWindowController: the menu of the panel's More button. Hosts and
// co-hosts get the meeting's switches, everyone else reclaiming the host
// role and the merge; one action carries the chosen item out.
#include "participants/KXHCWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLFeedbackViewController.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Window.h"

namespace {

// Attendee count and chime notification each have one code for on and one for off, so the sender
// must first look up the current setting and choose the opposite code. All four go through
// ConfCommand with 0 as the second argument.
constexpr int32_t kMoreConfCommandShowAttendeeCount = 85;
constexpr int32_t kMoreConfCommandHideAttendeeCount = 86;
constexpr int32_t kMoreConfCommandAllowNotify = 93;
constexpr int32_t kMoreConfCommandForbidNotify = 94;
// Unlike the codes above, this one goes through UserCommand, which takes the id of the user it
// applies to.
constexpr int32_t kMoreUserCommandStopVideo = 62;

// Gives null when there is no UI manager, so callers test the result before each use.
KLAudioMgr* moreAudio()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

KLBreakoutSessionMgr* moreBreakout()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

// Without a breakout manager the answer is false, the same as being in the main meeting.
bool moreInBOSession()
{
    KLBreakoutSessionMgr* breakout = moreBreakout();
    return breakout && breakout->isBOSession();
}

} // namespace

// Looks the title up as a localization key, then returns the item already added to the menu, so a
// caller can still set its check mark or enabled state.
ns::Ref<ns::MenuItem> KXHCWindowController::addMoreMenuItem(ns::Menu& menu, const char* title, int tag)
{
    auto item = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(title));
    item->setTag(tag);
    // The controller is held weakly: a menu that outlives it turns a click into a no-op. The item
    // is captured as a raw pointer because a counted reference inside the item's own handler would
    // keep the item alive forever.
    item->setActionHandler([weak = ns::weakRef(this), item = item.get()](ns::Object*) {
        if (auto self = weak.lock())
            self->onMenuAction(item);
    });
    menu.addItem(item);
    return item;
}

// Both menu builders ask this, so the merge item follows the same conditions for hosts and
// everyone else.
bool KXHCWindowController::isMergeItemOffered() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // A missing main UI manager does not block the merge; only a known full-screen or minimal
    // video mode does.
    if (main && (main->isFullScreen() || main->isMinimalVideoMode()))
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // While this user is sharing, a missing share manager counts as not enabled, so the merge is
    // withheld.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        return false;
    // Docked in the side panel: merged already.
    return isInOwnWindow();
}

ns::Ref<ns::Menu> KXHCWindowController::getMoreMenu()
{
    KLBreakoutSessionMgr* breakout = moreBreakout();
    const bool masterHost = breakout && breakout->isBOSession() && breakout->isMasterConfHost();
    // The whole "or" is the condition of the choice. Someone who hosts the master conference gets
    // the host menu inside a breakout session even when not host or co-host by the first test.
    return KLUserHelper::amIHostCoHost() || masterHost ? getHostMenu() : getNoHostMenu();
}

ns::Ref<ns::Menu> KXHCWindowController::getNoHostMenu()
{
    auto menu = ns::make<ns::Menu>();
    KLAudioMgr* audio = moreAudio();
    // Here reclaiming also requires joined audio, a condition the host menu does not set.
    if (KLUserHelper::amIOriginalHost() && audio && audio->isJoinAudio())
        addMoreMenuItem(*menu, kReclaimHostTitle, kMenuReclaimHost);
    if (isMergeItemOffered())
        addMoreMenuItem(*menu, "Merge to meeting window", kMenuMerge);
    return menu;
}

ns::Ref<ns::Menu> KXHCWindowController::getHostMenu()
{
    auto menu = ns::make<ns::Menu>();
    // With automatic enabling on, the menu would work out enabled states itself and could override
    // the setEnabled calls below, including those on the headings.
    menu->setAutoenablesItems(false);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLAudioMgr* audio = moreAudio();
    const bool webinar = helper->isWebinar();
    auto checked = [](const ns::Ref<ns::MenuItem>& item, bool on) { item->setState(on ? 1 : 0); };
    // Reaches the original host who is now, for example, only a co-host; whoever is host already
    // has nothing to reclaim.
    if (KLUserHelper::amIOriginalHost() && !KLUserHelper::amIHost())
        addMoreMenuItem(*menu, kReclaimHostTitle, kMenuReclaimHost);
    checked(addMoreMenuItem(*menu, "Mute Participants On Entry", kMenuMuteOnEntry), audio && audio->isMuteOnEntry());
    checked(addMoreMenuItem(*menu, "Allow participants to unmute themselves", kMenuAllowUnmuteSelf),
            audio && audio->isAllowParticipantUnmuteSelf());
    if (!KLProductBuildMgr::isBuildForNRV())
        checked(addMoreMenuItem(*menu, "LN_Meeting_EnterExitChime_82083", kMenuChime), audio && audio->isPlayChimeOn());
    // The role is tested again because this menu is also built for a master conference host who is
    // neither host nor co-host here.
    if (helper->isMessageAndFeedbackNotifyEnabled() && KLUserHelper::amIHostCoHost() && !moreInBOSession())
        checked(addMoreMenuItem(*menu, "LN_Meeting_ChatAndRaiseHandChime_82083", kMenuNotifyChime),
                helper->isAllowMessageAndFeedbackNotify());
    if (helper->isAllowParticipantRenameEnabled())
        checked(addMoreMenuItem(*menu, "LN_Plist_Allow_Rename_68095", kMenuAllowRename),
                helper->isAllowParticipantRename());
    // The title names the action a click performs, not the current state, so this item carries no
    // check mark.
    const bool locked = helper->isMeetingLocked();
    addMoreMenuItem(*menu,
                    webinar ? (locked ? "Unlock Webinar" : "Lock Webinar") : (locked ? "Unlock Meeting" : "Lock Meeting"),
                    kMenuLockMeeting);
    if (webinar) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
        // The check mark is the negation of "disabled", so a missing video manager shows as
        // checked, whereas a missing audio manager leaves its items unchecked.
        checked(addMoreMenuItem(*menu, "Allow Panelist Start Video", kMenuPanelistVideo),
                !(video && video->isStartVideoDisabled()));
    }
    // Both variants share one tag and so end in onLowerAllHands; only the title and the test for
    // having something to clear differ.
    if (KLFeedbackViewController::enable())
        addMoreMenuItem(*menu, "Clear All Feedback", kMenuLowerAllHands)
            ->setEnabled(KLFeedbackViewController::countOfAllFeedbacks() != 0);
    else
        addMoreMenuItem(*menu, "Lower All Hands", kMenuLowerAllHands)->setEnabled(isSomeOneRaiseHand());
    if (helper->isSupportWaitingOnEntry()) {
        IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
        checked(addMoreMenuItem(*menu, "Put attendee in Waiting Room on Entry", kMenuWaitingOnEntry),
                api && api->IsPutInWaitingRoomOnEntry() != 0);
    }
    // A heading is a separator followed by a disabled item with no tag or handler, so it cannot
    // trigger an action.
    auto heading = [&menu](const char* title) {
        menu->addItem(ns::MenuItem::separatorItem());
        auto item = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(title));
        item->setEnabled(false);
        menu->addItem(item);
    };
    if (webinar) {
        heading("LN_Plist_Allow_Attendee_To_15291");
        checked(addMoreMenuItem(*menu, "LN_Plist_Attendee_Raise_Hand_15291", kMenuAttendeeHands),
                helper->isAllowAttendeeRaiseHand());
        checked(addMoreMenuItem(*menu, "LN_Plist_Attendee_View_Partcipants_Count_15291", kMenuAttendeeCount),
                helper->needShowAttendeeNumber());
        if (helper->isMMRSupportViewOnlyClient()) {
            heading("LN_Plist_Attendee_Video_Layout_15291");
            checked(addMoreMenuItem(*menu, "LN_Plist_Follow_Host_View_Mode_15291", kMenuVideoFollow),
                    helper->isAttendeeVideoControlFollow());
            checked(addMoreMenuItem(*menu, "LN_Plist_Active_speaker_view_15291", kMenuVideoActive),
                    helper->isAttendeeVideoControlActive());
            checked(addMoreMenuItem(*menu, "LN_Plist_Gallery_View_15291", kMenuVideoWall),
                    helper->isAttendeeVideoControlWall());
        }
    }
    // The separator is added only together with the merge item, so the menu never ends in a bare
    // line.
    if (isMergeItemOffered()) {
        menu->addItem(ns::MenuItem::separatorItem());
        addMoreMenuItem(*menu, "Merge to meeting window", kMenuMerge);
    }
    return menu;
}

void KXHCWindowController::onMenuAction(ns::MenuItem* item)
{
    if (!item)
        return;
    // An action such as docking may drop other references to the controller; this one keeps it
    // alive until the switch is done.
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto audio = ns::protect(moreAudio());
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    switch (item->tag()) {
    case kMenuUnmuteAll:
        onUnmuteAll();
        break;
    case kMenuMuteOnEntry:
        if (audio)
            audio->onMuteOnEntry();
        break;
    case kMenuAllowUnmuteSelf:
        // Toggles read the live setting at click time rather than the item's check mark, which may
        // be stale since the menu was built.
        if (audio)
            audio->setAllowParticipantUnmuteSelf(!audio->isAllowParticipantUnmuteSelf());
        break;
    case kMenuChime:
        if (audio)
            audio->setPlayChime(!audio->isPlayChimeOn());
        break;
    case kMenuLowerAllHands:
        onLowerAllHands();
        break;
    case kMenuLockMeeting:
        onLockMeeting();
        break;
    case kMenuLockShare:
        onLockShare();
        break;
    case kMenuAttendeeCount:
        // If the count is shown now, 86 is sent to hide it; otherwise 85 to show it.
        if (api)
            api->ConfCommand(helper->needShowAttendeeNumber() ? kMoreConfCommandHideAttendeeCount
                                                              : kMoreConfCommandShowAttendeeCount,
                             0);
        break;
    case kMenuPanelistVideo: {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto video = ns::protect(registry ? registry->videoMgr() : nullptr))
            video->onPanelistSendVideoPrivilege();
        break;
    }
    case kMenuAttendeeHands:
        onAllowOrDisallowAttendeeRaiseHand();
        break;
    case kMenuWaitingOnEntry:
        // Any nonzero setting becomes 0, and 0 becomes 1.
        if (api)
            api->SetPutInWaitingRoomOnEntry(api->IsPutInWaitingRoomOnEntry() == 0 ? 1 : 0);
        break;
    case kMenuReclaimHost:
        onClaimHost();
        break;
    case kMenuMerge:
        onDockToMeetingWindow();
        break;
    case kMenuVideoActive:
    case kMenuVideoWall:
    case kMenuVideoFollow:
        // The mode is the tag's distance from kMenuVideoActive, which itself gives 0. Renumbering
        // or reordering these three tags would change the mode that is sent.
        setAttendeeVideoControlMode(int(item->tag() - kMenuVideoActive));
        break;
    case kMenuAllowRename:
        helper->setAllowParticipantRename(!helper->isAllowParticipantRename());
        break;
    case kMenuNotifyChime:
        // If notifications are allowed now, 94 is sent to forbid them; otherwise 93 to allow them.
        if (api)
            api->ConfCommand(helper->isAllowMessageAndFeedbackNotify() ? kMoreConfCommandForbidNotify
                                                                       : kMoreConfCommandAllowNotify,
                             0);
        break;
    default:
        // 3232 and tags outside the menu's do nothing.
        break;
    }
}

// Without a conference API the request is dropped silently, and the caller gets no result either
// way.
void KXHCWindowController::muteAttendeeVideoById(uint32_t userId)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->UserCommand(kMoreUserCommandStopVideo, userId);
}
