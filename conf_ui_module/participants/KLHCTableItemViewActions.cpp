// KLHCTableItemView: what the row's buttons and its More menu do. The row
// only decides what to offer; the panel, the alert manager, the feature
// managers and the core do the work. Menu items capture the ids when the
// menu is built, since the row may be reused for another user before an
// item is chosen.
#include "participants/KLHCTableItemView.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLLinkedInMgr.h"
#include "participants/KLParticipantActions.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAAttendee.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace {

// The user command that withdraws a co-host's rights.
constexpr int32_t kRowActionsWithdrawCoHost = 45;
// One past the highest menu tag, kMenuKeypad at 16. onMenuAction drops an item whose tag reaches
// this bound, so a new tag of 17 needs this raised along with its own case there.
constexpr int kRowActionsFirstUnknownTag = 17;

// May be null. The callers test it before asking for a manager, and a missing manager turns the
// action into a no-op.
KXConfUIMgr* rowActionsRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Reached through the main UI manager rather than the registry object; null when there is no main
// UI manager, which the callers check before use.
KXHCWindowController* rowActionsPlist()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

KXAlertManager* rowActionsAlerts()
{
    KXConfUIMgr* registry = rowActionsRegistry();
    return registry ? registry->alertManager() : nullptr;
}

KLSilentModeHelper* rowActionsSilentMode()
{
    KXConfUIMgr* registry = rowActionsRegistry();
    return registry ? registry->silentModeHelper() : nullptr;
}

bool rowActionsInBOSession()
{
    return KLParticipantActions::inBreakoutSession();
}

// Host or co-host, as the rows ask it of my user (the co-host role counts
// while it is not in force).
bool rowActionsHostOrCoHost(IRnxUser* me)
{
    return me && (me->IsHost() != 0 || me->HasCoHostRole() != 0);
}

// Private chat needs both switches open: turning chat off as a whole also rules out the private
// kind. Both More menus ask this before they offer Chat.
bool rowActionsPrivateChatOn()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return !helper->isChatOff() && !helper->isPrivateChatOff();
}

// Adds a separator when one is due (the keypad or Remove come after
// marked items).
void rowActionsSeparator(ns::Menu& menu)
{
    menu.addItem(ns::MenuItem::separatorItem());
}

} // namespace

// --- Buttons -------------------------------------------------------------------------------------------------

void KLHCTableItemView::onButtonClick(ns::Object* sender)
{
    // A sender that is not a KLButton fails the cast and is ignored, since the tag that picks the
    // action is read from the button.
    auto* button = dynamic_cast<KLButton*>(sender);
    if (!button)
        return;
    // Holds the row until the handler returns: the calls below leave this class, and the More case
    // still writes moreMenu_ after the menu has been open.
    auto protect = ns::protect(this);
    const uint32_t userId = userId_;
    // A copy, not a reference, so that a row given another user during the calls below cannot
    // change the id in use halfway through.
    const std::optional<std::string> jid = userJid_;
    KXHCWindowController* plist = rowActionsPlist();
    switch (button->tag()) {
    case kTagMute: {
        KXConfUIMgr* registry = rowActionsRegistry();
        if (auto audio = ns::protect(registry ? registry->audioMgr() : nullptr))
            audio->onUserAudioById(userId);
        break;
    }
    // Runs the same switch as the Waiting Room menu item, so admitting a user and sending one back
    // share one path.
    case kTagAdmit:
        KLParticipantActions::switchSilentMode(userId);
        break;
    case kTagRemove:
        onExpelByUserId(userId, jid);
        break;
    case kTagRename:
        onRenameByUserId(userId);
        break;
    case kTagMore: {
        ns::Ref<ns::Menu> menu = getMoreMenu();
        // Stored before the popup so that moreMenu() can hand out the menu while it is open. A
        // null result also clears a menu left from before.
        moreMenu_ = menu;
        if (!menu)
            break;
        auto keepButton = ns::protect(button);
        const ns::Rect frame = button->frame();
        // The point is in the row's coordinates, as the row is passed as the view. A button at y 4
        // with height 20 gives 4 + 20 + 2 = 26, a gap of 2 from the button's edge.
        menu->popUpMenuPositioningItem(nullptr, ns::Point(frame.origin.x, frame.origin.y + frame.size.height + 2),
                                       this);
        // popUpMenuPositioningItem returns once the menu has closed, so by here the menu is no
        // longer on screen and the row can let go of it.
        moreMenu_.reset();
        break;
    }
    case kTagPromote:
        if (jid)
            onPrometeByJid(*jid);
        break;
    case kTagHandButton:
        // The id is looked up again at the press, so a user the core no longer knows gets no
        // lower-hand call.
        if (plist && KLUserHelper::getRnxUserById(int(userId)))
            ns::protect(plist)->onLowerHandForUser(userId);
        break;
    case kTagChat:
        // Panelists are addressed by user id and attendees by jid. An attendee row without a jid,
        // or a row of another kind, does nothing.
        if (itemType_ == kParticipant)
            onChatByUserId(userId);
        else if (itemType_ == kAttendee && jid)
            onChatByUserJid(*jid);
        break;
    case kTagAllowTalk:
        if (plist && jid)
            ns::protect(plist)->onAllowTempTalkByJid(*jid);
        break;
    case kTagLinkedIn:
        if (plist) {
            // The window controller is held as well as its LinkedIn manager, so neither goes away
            // while the call runs with this row as its anchor.
            auto keepPlist = ns::protect(plist);
            if (auto linkedIn = ns::protect(plist->linkedInMgr()))
                linkedIn->showLinkedInWithID(int32_t(userId), this);
        }
        break;
    default:
        break;
    }
}

// --- Menus ---------------------------------------------------------------------------------------------------

ns::Ref<ns::Menu> KLHCTableItemView::getMoreMenu()
{
    // Reads the kind at the moment of the press. Waiting users and the phone row fall through to
    // an empty reference, which onButtonClick takes as nothing to pop up.
    if (itemType_ == kParticipant)
        return getPanelistMenu();
    if (itemType_ == kAttendee)
        return getAttendeeMenu();
    return {};
}

// The title is a lookup key that is localized here, so callers pass it untranslated. The tag
// selects the case in onMenuAction and the record carries the ids that case works on.
void KLHCTableItemView::addMenuItemFor(ns::Menu* menu, int tag, const std::string& title, const ns::Ref<KLUser>& user)
{
    if (!menu)
        return;
    auto item = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(title));
    item->setTag(tag);
    item->setRepresentedObject(ns::Value(user));
    item->setTarget(this);
    // The row is captured weakly, so an item that outlives its row does nothing when chosen. The
    // item is captured as a raw pointer because an owning one, stored in the item's own handler,
    // would keep the item alive for good.
    item->setActionHandler([row = weakSelf(), entry = item.get()](ns::Object*) {
        if (auto self = std::dynamic_pointer_cast<KLHCTableItemView>(row.lock()))
            self->onMenuAction(entry);
    });
    menu->addItem(item);
}

bool KLHCTableItemView::addSpotlightVideoItemToMenu(ns::Menu* menu, IRnxUser* mySelf, IRnxUser* user)
{
    // A null title means spotlighting is not on offer for this user, and it is also the result
    // without a menu or my own user. The caller uses the returned bool to decide on a separator.
    const char* title = menu && mySelf ? KLParticipantActions::spotlightTitle(user) : nullptr;
    if (!title)
        return false;
    addMenuItemFor(menu, kMenuSpotlight, title, ns::make<KLUser>(userId_, userJid_));
    return true;
}

// Reads both users' roles and state once, then adds items in a fixed order. Chat and video close
// their own groups with a separator; the later items set separatorDue so that one separator
// follows them all. A user on hold gets no Chat, Ask to Start Video, Make Host, Record or Rename,
// but can still get the Waiting Room item and Remove.
ns::Ref<ns::Menu> KLHCTableItemView::getPanelistMenu()
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId_));
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!user || !me)
        return {};
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = rowActionsRegistry();
    auto menu = ns::make<ns::Menu>();
    ns::Menu* raw = menu.get();
    // One record is shared by the items added through the lambda below; the spotlight item makes
    // its own from the same two ids.
    const ns::Ref<KLUser> record = ns::make<KLUser>(userId_, userJid_);
    const bool inBO = rowActionsInBOSession();
    const bool onHold = helper->isUserOnHoldById(int(userId_));
    const bool phoneOnly = user->IsPureCallInUser() != 0;
    const bool roomSystem = user->IsH323User() != 0;
    const bool userHost = user->IsHost() != 0;
    const bool userCoHost = user->IsCoHost() != 0;
    const bool userBOCoHost = user->HasBOCoHostRole() != 0;
    const bool iAmHost = me->IsHost() != 0;
    bool separatorDue = false;
    auto add = [this, raw, &record](int tag, const char* title) { addMenuItemFor(raw, tag, title, record); };

    if (rowActionsPrivateChatOn() && !phoneOnly && !roomSystem && !onHold) {
        add(kMenuChat, "Chat");
        rowActionsSeparator(*menu);
    }
    const RnxUserVideoStatus* video = user->GetVideoStatus();
    // Just the low byte of hasSource counts: 0x01 means a source is there, while 0x100 masks to 0
    // and skips the whole video group.
    if (video && (video->hasSource & 0xFF) != 0) {
        if (video->isSending != 0) {
            // Tracks whether either item went in, because a separator with no item above it would
            // split nothing.
            bool added = false;
            if (user->CanHostStopVideo() != 0) {
                add(kMenuStopVideo, "Stop Video");
                added = true;
            }
            if (addSpotlightVideoItemToMenu(raw, me, user))
                added = true;
            if (added)
                rowActionsSeparator(*menu);
        } else {
            KXConfVideoMgr* videoMgr = registry ? registry->videoMgr() : nullptr;
            // Without a video manager, starting video counts as not disabled, so the item then
            // depends on the user's own flag and on not being on hold.
            if (user->CanHostAskStartVideo() != 0 && !(videoMgr && videoMgr->isStartVideoDisabled()) && !onHold) {
                add(kMenuAskStartVideo, "Ask to Start Video");
                rowActionsSeparator(*menu);
            }
        }
    }
    if (iAmHost && !phoneOnly && !roomSystem && !onHold) {
        add(kMenuMakeHost, "Make Host");
        // Nested under the host test, so a co-host is not offered this item. The label follows the
        // role now; onMenuAction reads the role again when the item is chosen.
        if (user->CanBeCoHost() != 0)
            add(kMenuCoHost, userCoHost ? "Withdraw Co-Host Permission" : "Make Co-Host");
        separatorDue = true;
    }
    // Offered in webinars alone. The helper tells original and alternative hosts by jid, so the id
    // is first turned into one; they and co-hosts cannot be made attendees here.
    if (helper->isWebinar() && !phoneOnly && !userCoHost &&
        !helper->isUserOriginalOrAltHostByJID(helper->getKeloIdByUserId(int(userId_)))) {
        add(kMenuMakeAttendee, "Change Role to Attendee");
        separatorDue = true;
    }
    if (iAmHost && !phoneOnly && !roomSystem && user->GetSilentModeState() == 0 && !userHost &&
        user->CanBeAssignedCCTypist() != 0) {
        add(kMenuClosedCaption, KLParticipantActions::closedCaptionTitle(user));
        separatorDue = true;
    }
    KLRecordMgr* recordMgr = registry ? registry->recordMgr() : nullptr;
    // Three conditions must agree: recording is on, local recording is on, and this user is able
    // to record. Hosts and both kinds of co-host are left out.
    if (recordMgr && !recordMgr->isRecordDisabled() && !recordMgr->isLocalRecordDisabled() && !onHold &&
        helper->canUserRecordById(int(userId_)) && !userHost && !userCoHost && !userBOCoHost) {
        add(kMenuRecord, KLParticipantActions::recordTitle(user));
        separatorDue = true;
    }
    // A breakout co-host counts as a deputy just while in a breakout session. The master host may
    // rename anyone not on hold; a deputy may rename only users who hold none of the three roles.
    const bool deputy = me->IsCoHost() != 0 || (inBO && me->HasBOCoHostRole() != 0);
    if (!onHold && (KLUserHelper::amIMasterConfHost() || (deputy && !userHost && !userCoHost && !userBOCoHost))) {
        add(kMenuRename, "Rename");
        separatorDue = true;
    }
    KLSilentModeHelper* silent = rowActionsSilentMode();
    // Needs a waiting-room option for this user and a meeting that supports it. Hosts, co-hosts
    // and breakout sessions are excluded, and the title depends on whether the user is on hold
    // now.
    if (silent && silent->getSilentModeMenuType4User(int(userId_)) != KLSilentModeHelper::kMenuNone &&
        helper->isMeetingSupportSilentMode() && !userHost && !userCoHost && !inBO) {
        add(kMenuWaitingRoom, KLParticipantActions::silentModeTitle(onHold));
        separatorDue = true;
    }
    if (rowActionsHostOrCoHost(me) || (inBO && me->HasBOCoHostRole() != 0)) {
        const RnxUserShareStatus* share = user->GetShareStatus();
        // Audio-only sharing is tested first, so a user gets at most one stop item. Both labels
        // carry the same tag and end in the same requestStopShare call.
        if (user->IsPureComputerAudioSharing() != 0) {
            add(kMenuStopShare, "LN_Plist_Stop_Audio_Share_21795");
            separatorDue = true;
        } else if (share && share->isSendingScreenShare != 0) {
            add(kMenuStopShare, "LN_Plist_Stop_Sharing_41522");
            separatorDue = true;
        }
    }
    // Keypad adds its separator whether or not earlier items asked for one, and the else keeps a
    // second from following. With Rename and Keypad present the end reads Rename, Keypad,
    // separator, Remove.
    if (roomSystem && !helper->isWebinar()) {
        add(kMenuKeypad, KLParticipantActions::keypadTitle());
        rowActionsSeparator(*menu);
    } else if (separatorDue) {
        rowActionsSeparator(*menu);
    }
    if (!userHost && !userCoHost && !inBO)
        add(kMenuRemove, "Remove");
    return menu;
}

// Finds the attendee by jid, not by user id, so a row without a jid gets no menu. The items are
// added without separators.
ns::Ref<ns::Menu> KLHCTableItemView::getAttendeeMenu()
{
    IKeloQAAttendee* attendee = userJid_ ? KLUserHelper::getWebinarUserByJid(*userJid_) : nullptr;
    if (!attendee)
        return {};
    auto menu = ns::make<ns::Menu>();
    const ns::Ref<KLUser> record = ns::make<KLUser>(userId_, userJid_);
    const bool phone = attendee->IsTelephoneUser() != 0;
    // Both flags are needed: the attendee must be able to get talk permission and hold it at this
    // moment.
    if (attendee->CanBeAllowedToTalk() != 0 && attendee->IsAllowedToTalk() != 0)
        addMenuItemFor(menu.get(), kMenuDisallowTalk, "LN_Disallow_Talk_15291", record);
    if (attendee->IsHandRaised() != 0)
        addMenuItemFor(menu.get(), kMenuLowerHand, "Lower Hand", record);
    if (rowActionsHostOrCoHost(KLUserHelper::getMySelf()) && rowActionsPrivateChatOn() && !phone)
        addMenuItemFor(menu.get(), kMenuChat, "LN_Chat_15291", record);
    KXConfUIMgr* registry = rowActionsRegistry();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // A missing audio manager counts as not being joined through third-party telephony. Telephone
    // attendees are not offered Promote, nor Chat above.
    if (!(audio && audio->isJoin3rdPartyTele()) && KXConfHelper::sharedConfHelper()->isMMRSupportViewOnlyClient() &&
        !phone)
        addMenuItemFor(menu.get(), kMenuPromote, "LN_Promote_15291", record);
    // Added without a condition, so a menu returned from here has at least this one item.
    addMenuItemFor(menu.get(), kMenuRemove, "Remove", record);
    return menu;
}

// --- Menu actions --------------------------------------------------------------------------------------------

void KLHCTableItemView::onMenuAction(ns::MenuItem* item)
{
    ns::Ref<KLUser> record = item ? item->representedObject().objectAs<KLUser>() : nullptr;
    // An item without a record has no user to act on, and tags outside 0 to 16 have no case below.
    if (!record || item->tag() < 0 || item->tag() >= kRowActionsFirstUnknownTag)
        return;
    auto protect = ns::protect(this);
    const uint32_t userId = record->userId();
    // A reference into the record, which the local Ref keeps alive to the end of the method.
    const std::optional<std::string>& jid = record->userJid();
    KXConfUIMgr* registry = rowActionsRegistry();
    auto plist = ns::protect(rowActionsPlist());
    auto alerts = ns::protect(rowActionsAlerts());
    // Null while the row is in no window; the alerts are then asked for without a screen.
    ns::Ref<ns::Screen> screen = window() ? window()->screen() : nullptr;
    switch (int(item->tag())) {
    case kMenuChat:
        if (itemType_ == kAttendee && jid)
            onChatByUserJid(*jid);
        else if (itemType_ == kParticipant)
            onChatByUserId(userId);
        break;
    case kMenuStopVideo:
    case kMenuAskStartVideo:
        if (auto video = ns::protect(registry ? registry->videoMgr() : nullptr)) {
            if (item->tag() == kMenuStopVideo)
                video->onMuteUserVideoWithId(userId);
            else
                video->onUnmuteUserVideoWithId(userId);
        }
        break;
    case kMenuMakeHost:
        if (alerts)
            alerts->showMakeHostAlertWithNewHostId(userId, screen.get());
        break;
    case kMenuCoHost: {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
        if (!user)
            break;
        // Chosen by the user's role now, not by the item's label: giving the role goes through a
        // confirmation alert, while withdrawing it is sent straight to the core as a user command.
        if (user->IsCoHost() == 0) {
            if (alerts)
                alerts->showMakeCoHostAlertWithNewCoHostId(userId, screen.get());
        } else if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi()) {
            api->UserCommand(kRowActionsWithdrawCoHost, userId);
        }
        break;
    }
    case kMenuMakeAttendee:
        if (plist)
            plist->onMakeAttendeeById(userId);
        break;
    case kMenuClosedCaption:
        KLParticipantActions::changeClosedCaptionEditor(userId);
        break;
    case kMenuRecord: {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
        if (!user || !plist)
            break;
        // The present right decides the direction: a user who can record is forbidden, one who
        // cannot is allowed.
        if (user->CanRecord() != 0)
            plist->onForbinRecordById(userId);
        else
            plist->onAllowRecordById(userId);
        break;
    }
    case kMenuRename:
        onRenameByUserId(userId);
        break;
    case kMenuWaitingRoom:
        KLParticipantActions::switchSilentMode(userId);
        break;
    case kMenuRemove:
        onExpelByUserId(userId, jid);
        break;
    case kMenuLowerHand:
        if (jid)
            onWebinarAttendeeHandByJid(*jid);
        break;
    case kMenuSpotlight:
        KLParticipantActions::toggleSpotlight(userId, false);
        break;
    case kMenuDisallowTalk:
        // The same window controller call as the Allow Talk button makes.
        if (plist && jid)
            plist->onAllowTempTalkByJid(*jid);
        break;
    case kMenuPromote:
        if (jid)
            onPrometeByJid(*jid);
        break;
    case kMenuStopShare:
        if (auto share = ns::protect(registry ? registry->shareMgr() : nullptr))
            share->requestStopShare(userId);
        break;
    case kMenuKeypad:
        KLParticipantActions::toggleDialInPad(userId);
        break;
    default:
        break;
    }
}

// --- The actions the buttons and items share -------------------------------------------------------------------

void KLHCTableItemView::onChatByUserId(uint32_t userId)
{
    if (auto plist = ns::protect(rowActionsPlist()))
        plist->onChatById(userId);
}

void KLHCTableItemView::onChatByUserJid(const std::string& jid)
{
    if (auto plist = ns::protect(rowActionsPlist()))
        plist->onChatByJid(jid);
}

void KLHCTableItemView::onRenameByUserId(uint32_t userId)
{
    // The gate sits here because the Rename button and the menu item both come through this
    // method.
    if (!KLParticipantActions::mayOpenRename(userId))
        return;
    if (auto alerts = ns::protect(rowActionsAlerts()))
        alerts->showRenameAlertWithUserId(userId, window() ? window()->screen().get() : nullptr);
}

// Shows an alert rather than removing the user directly. Waiting users and panelists are named by
// id and attendees by jid; the phone row, or an attendee without a jid, matches neither branch and
// shows nothing.
void KLHCTableItemView::onExpelByUserId(uint32_t userId, const std::optional<std::string>& jid)
{
    auto alerts = ns::protect(rowActionsAlerts());
    if (!alerts)
        return;
    ns::Ref<ns::Screen> screen = window() ? window()->screen() : nullptr;
    if (itemType_ == kWaitingUser || itemType_ == kParticipant)
        alerts->showExpelAlertWithUserId(userId, screen.get());
    else if (itemType_ == kAttendee && jid)
        alerts->showExpelAlertWithJID(*jid, screen.get());
}

void KLHCTableItemView::onWebinarAttendeeHandByJid(const std::string& jid)
{
    IKeloRaiseHandInWebinar* hands = KLConfHelper::getWebinarHandApi();
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByJid(jid);
    // The hand is tested again because it may have gone down since the menu was built; LowerHand
    // is then not sent.
    if (!hands || !attendee || attendee->IsHandRaised() == 0)
        return;
    hands->LowerHand(jid.c_str());
}

// Shared by the Promote button and the menu item; both check that a jid is present before they
// call.
void KLHCTableItemView::onPrometeByJid(const std::string& jid)
{
    if (auto plist = ns::protect(rowActionsPlist()))
        plist->onMakePanelistWithJID(jid);
}
