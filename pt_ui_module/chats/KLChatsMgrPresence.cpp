// The Chats tab controller and the outside states it follows: presence
// subscriptions of what is on screen (and their renewal when the core
// reports them expired), buddy and block changes, the messaging link with
// its header tip, the machine's sleep, wake and reachability, the screen
// lock and the voice prompt.
#include "chats/KLChatCallLog.h"
#include "chats/KLChatsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLMainTabsMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/SystemState.h"
#include "ns/UndoManager.h"
#include "ns/UserDefaults.h"

#include <unordered_set>

namespace {

using JidSet = std::unordered_set<std::string>;

// Wraps plain strings as ns values for the info dictionary, keeping their order. It does not drop
// repeats; the callers pass lists that presenceOverdueOnly() has already made unique.
ns::Array presenceArray(const std::vector<std::string>& jids)
{
    ns::Array out;
    out.reserve(jids.size());
    for (const std::string& jid : jids)
        out.emplace_back(jid);
    return out;
}

// Appends the jids not met yet, in their order.
void presenceAddNew(std::vector<std::string>& to, JidSet& seen, const std::vector<std::string>& jids)
{
    // The caller keeps seen between calls, so repeats are dropped across lists too: {a, b}
    // followed by {b, c} leaves a, b, c.
    for (const std::string& jid : jids)
        if (!jid.empty() && seen.insert(jid).second)
            to.push_back(jid);
}

// The jids that are also overdue, each once.
std::vector<std::string> presenceOverdueOnly(const std::vector<std::string>& jids, const JidSet& overdue)
{
    // The order follows jids, not the set. With jids {a, b, a} and overdue {a, c} the result is
    // {a}: b is not overdue, and c is not among the jids.
    std::vector<std::string> out;
    JidSet seen;
    for (const std::string& jid : jids)
        if (overdue.contains(jid) && seen.insert(jid).second)
            out.push_back(jid);
    return out;
}

// The mention list's window, only while it is on screen.
KLChatsAtListWindowCtrl* presenceVisibleAtList()
{
    // A hidden window gives null just like a missing one, so callers need a single test.
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::defaultWindowController();
    return atList && atList->isWindowVisible() ? atList : nullptr;
}

} // namespace

// --- Presence ---------------------------------------------------------------------------------------

void KLChatsMgr::subscribeContactsPresence()
{
    // Subscribes for whatever is visible now, in up to three places: the rows, the shown session
    // and the mention list. Each place works out its own people.
    logCall("subscribeContactsPresence");
    auto protect = ns::protect(this);
    if (listViewCtrl_)
        listViewCtrl_->subscribeVisableUsersPresence();
    KLMainTabsMgr* tabs = mainTabsMgr();
    // The current session counts as shown only while this tab is the selected one; under another
    // tab its members are not subscribed.
    if (KLChatsSessionViewCtrl* shown = tabs && tabs->currentMgr() == this ? currentSessionCtrl() : nullptr)
        shown->subscribeMembersPresence();
    if (KLChatsAtListWindowCtrl* atList = presenceVisibleAtList())
        atList->subscribeVisableUsersPresence();
}

// Renews expired subscriptions only for people still on screen. Outside search mode, with rows {a,
// b}, members {b, c} and overdue {b, c, d}, the wanted set is a, b, c; b is renewed under the list
// type, c under the other type, and d is left to lapse.
void KLChatsMgr::subscribeContactsPresenceWithOverdue(const std::optional<std::vector<std::string>>& jids)
{
    // 1. A given but empty array does nothing; nil renews nothing either.
    if (!jids || jids->empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // 2. to 4. What is on screen now.
    bool searchMode = false;
    const std::optional<std::vector<std::string>> visible =
        listViewCtrl_ ? listViewCtrl_->getSubscribeVisableUsersPresenceSearchMode(&searchMode) : std::nullopt;
    std::vector<std::string> members;
    KLMainTabsMgr* tabs = mainTabsMgr();
    if (KLChatsSessionViewCtrl* shown = tabs && tabs->currentMgr() == this ? currentSessionCtrl() : nullptr)
        members = shown->getSubscribeMembers();
    std::vector<std::string> mentions;
    if (KLChatsAtListWindowCtrl* atList = presenceVisibleAtList())
        mentions = atList->getSubscribeVisableUsersPresence();
    // 5. The wanted set; the overdue set.
    std::vector<std::string> wanted;
    JidSet wantedSeen;
    // The rows go in before the members, so somebody present in both keeps the row's position and
    // appears once.
    if (visible)
        presenceAddNew(wanted, wantedSeen, *visible);
    presenceAddNew(wanted, wantedSeen, members);
    const JidSet overdue(jids->begin(), jids->end());
    // 6. In search mode everyone is of the other type, the mention list too.
    if (searchMode) {
        presenceAddNew(wanted, wantedSeen, mentions);
        // The overdue filter runs last, after the screen's people are merged, so a subscription
        // that is still valid is not sent again.
        const std::vector<std::string> renew = presenceOverdueOnly(wanted, overdue);
        if (!renew.empty())
            messenger->subscribeContactsPresence_v2(renew, kPresenceOtherType);
        return;
    }
    // 7. The list's people keep their own type.
    const std::vector<std::string> listSet = visible ? *visible : std::vector<std::string>{};
    if (wanted.empty())
        return;
    // With no rows there is nobody for the list type, so a single call with one type does the work
    // of the dictionary.
    if (listSet.empty()) {
        const std::vector<std::string> renew = presenceOverdueOnly(wanted, overdue);
        if (!renew.empty())
            messenger->subscribeContactsPresence_v2(renew, kPresenceOtherType);
        return;
    }
    // Somebody who has a row and is also a member of the shown session is renewed under the list
    // type alone, so no jid is sent under two types.
    const JidSet inList(listSet.begin(), listSet.end());
    std::vector<std::string> others;
    for (const std::string& jid : wanted)
        if (!inList.contains(jid))
            others.push_back(jid);
    others = presenceOverdueOnly(others, overdue);
    const std::vector<std::string> listed = presenceOverdueOnly(listSet, overdue);
    // The keys are the type numbers written as text. A type with nobody to renew gets no key, and
    // a dictionary with no keys is not sent.
    ns::Dict info;
    if (!others.empty())
        info[std::to_string(kPresenceOtherType)] = ns::Value(presenceArray(others));
    if (!listed.empty())
        info[std::to_string(kPresenceListType)] = ns::Value(presenceArray(listed));
    if (!info.empty())
        messenger->subscribeContactsPresence_v2WithInfoDict(info);
}

// Adapts the observer's signature to the handler; the observed object plays no part.
void KLChatsMgr::onSubscribedPresenceExpiredEntry(const Observed&, const ns::Notification& notification)
{
    onSubscribedPresenceExpired(notification);
}

void KLChatsMgr::onSubscribedPresenceExpired(const ns::Notification& notification)
{
    // The core may report from another thread: the array is copied here,
    // and everything else, the log line too, happens on the main queue.
    std::vector<std::string> jids;
    // A missing entry or one that is not an array leaves the list empty, and items that are not
    // strings, or are empty, are skipped. The queued part then logs the empty list and stops.
    if (const ns::Value& array = notification["array"]; array.isArray())
        for (const ns::Value& jid : array.arrayValue())
            if (jid.isString() && !jid.stringValue().empty())
                jids.push_back(jid.stringValue());
    // Held weakly, because the manager may be released before the main queue gets to the block.
    const ns::Weak<KLChatsMgr> weak = std::static_pointer_cast<KLChatsMgr>(shared_from_this());
    ns::RunLoop::main().async([weak, jids = std::move(jids)] {
        auto self = weak.lock();
        // A manager can still exist after its clean-up, so being alive is not enough to go on.
        if (!self || self->isCleaned())
            return;
        self->logCall("onSubscribedPresenceExpired", {KLChatCallLog::list(jids)});
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (jids.empty() || !messenger)
            return;
        // On a good link only the people on screen are renewed. Without one, each reported jid is
        // unsubscribed, on screen or not.
        if (messenger->isConnectionGood())
            self->subscribeContactsPresenceWithOverdue(jids);
        else
            messenger->unsubscribeContactsPresence(jids);
    });
}

// --- Buddies and blocked users -------------------------------------------------------------------------

void KLChatsMgr::updateBuddies(const std::optional<std::vector<std::string>>& jids)
{
    // Nil means everybody, a given list means just those jids. The difference decides which rows
    // are refreshed here and which sessions at the end.
    logCall("updateBuddies", {jids ? KLChatCallLog::list(*jids) : "nil"});
    auto protect = ns::protect(this);
    // 1. The rows.
    if (listViewCtrl_) {
        if (jids)
            listViewCtrl_->updateOneToOneSessions(*jids);
        else
            listViewCtrl_->updateAllOneToOneSessions();
    }
    // 2. The mention list.
    if (KLChatsAtListWindowCtrl* atList = presenceVisibleAtList())
        atList->updateBuddys(jids ? *jids : std::vector<std::string>{});
    // 3. The shown session.
    const ns::Ref<KLChatsSessionViewCtrl> current = ns::protect(currentSessionCtrl());
    if (current) {
        // The info page takes the optional as it is, so it can tell nil from an empty list; the
        // content view takes a plain vector, where both arrive empty.
        current->reloadInfoPageMemberList(jids);
        if (KLChatSessionContentViewCtrl* content = current->msgContentViewCtrl())
            content->updateVisableAvatar(jids ? *jids : std::vector<std::string>{});
    }
    // 4. The docked-out sessions.
    for (const ns::Ref<KLChatsSingleWindowCtrl>& single : std::vector(sigleChatWindows_)) {
        // The loop walks a copy of the window list, so a window that closes during an update
        // cannot invalidate the iteration. The reference keeps the controller alive through its
        // calls.
        const ns::Ref<KLChatsSessionViewCtrl> ctrl = single ? ns::protect(single->sessionViewCtrl()) : nullptr;
        if (!ctrl || ctrl->sessionID().empty())
            continue;
        ctrl->reloadInfoPageMemberList(jids);
        if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
            content->updateVisableAvatar();
    }
    // 5. Encrypted messages waiting for a peer to come online.
    if (KLChatSessionContentViewCtrl* content = current ? current->msgContentViewCtrl() : nullptr)
        content->decodeWhenSomeoneOnline();
    // 6. Only the named sessions.
    if (jids) {
        // A given but empty list finds nothing to do here and returns below, without falling into
        // the pass over all sessions.
        for (const std::string& jid : *jids) {
            const ns::Ref<KLChatsSessionViewCtrl> ctrl = ns::protect(getSessionCtrlByID(jid));
            if (!ctrl)
                continue;
            // Encryption status is refreshed only for the session on show, while onBuddyUpdate()
            // runs for each named session that is open.
            if (ctrl == current)
                ctrl->updateE2EStatus();
            ctrl->onBuddyUpdate();
        }
        return;
    }
    // 7. All of them: the hidden ones refresh when shown.
    for (const ns::Ref<KLChatsSessionViewCtrl>& ctrl : std::vector(sessionCtrls_)) {
        if (!ctrl)
            continue;
        // Only the shown session pays for a full update now; the others just get a flag, which
        // keeps a change to everybody cheap with many chats open.
        if (ctrl == current)
            ctrl->onBuddyUpdate();
        else if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
            content->setBuddyPresenceDirtyFlag();
    }
}

// An empty list means everybody here, for the tab's sessions, the docked-out ones and the rows
// alike.
void KLChatsMgr::updateBlockBuddies(const std::vector<std::string>& jids)
{
    logCall("updateBlockBuddies", {KLChatCallLog::list(jids)});
    auto protect = ns::protect(this);
    // Accepts null, so the results of lookups can be passed in directly.
    auto refresh = [](KLChatsSessionViewCtrl* ctrl) {
        if (!ctrl)
            return;
        // Keeps the controller alive between the two updates, in case the first one leads to its
        // release.
        auto keep = ns::protect(ctrl);
        ctrl->updateUIForBlock();
        ctrl->updateInfoPage();
    };
    // 1. The tab's controllers: the named ones are found by id, so the cost
    // follows the number of jids, not of open sessions.
    if (jids.empty()) {
        for (const ns::Ref<KLChatsSessionViewCtrl>& ctrl : std::vector(sessionCtrls_))
            refresh(ctrl.get());
    } else {
        // A jid named twice refreshes its session once.
        JidSet done;
        for (const std::string& jid : jids)
            if (done.insert(jid).second)
                refresh(getSessionCtrlInChatWindowByID(jid));
    }
    // 2. The docked-out sessions under the same condition.
    const JidSet named(jids.begin(), jids.end());
    for (const ns::Ref<KLChatsSingleWindowCtrl>& single : std::vector(sigleChatWindows_)) {
        // The id is read from the window, so single must be set before sessionID() is called; a
        // null window gives a null ctrl and the test below stops there.
        KLChatsSessionViewCtrl* ctrl = single ? single->sessionViewCtrl() : nullptr;
        if (ctrl && (jids.empty() || named.contains(single->sessionID())))
            refresh(ctrl);
    }
    // 3. The rows.
    if (!listViewCtrl_)
        return;
    if (jids.empty())
        listViewCtrl_->updateAllOneToOneSessions();
    else
        listViewCtrl_->updateOneToOneSessions(jids);
}

void KLChatsMgr::updatePageInfo(const std::string& jid)
{
    logCall("updatePageInfo", {jid});
    // Only the page of the current session is refreshed. The empty test matters because with no
    // session open the current id could be empty too and would match.
    if (jid.empty() || currentSessionID() != jid)
        return;
    if (KLChatsSessionViewCtrl* ctrl = getSessionCtrlInChatWindowByID(jid))
        ctrl->updateInfoPage();
}

void KLChatsMgr::updateSystemNotificationWithJid(const std::string& jid)
{
    logCall("updateSystemNotificationWithJid", {jid});
    // The row is refreshed as a whole; the jid matters only to the request view, which updates
    // that one request if it exists.
    if (listViewCtrl_)
        listViewCtrl_->updateSystemNotification();
    if (requestNotifyViewCtrl_)
        requestNotifyViewCtrl_->updateSubscribeRequestWithJid(jid);
    // Runs even when neither view exists, so the unread total follows the request without any
    // window.
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

void KLChatsMgr::updateCurrentViewInfo(const std::optional<std::string>& sessionId)
{
    logCall("updateCurrentViewInfo", {sessionId ? *sessionId : "nil"});
    // 1.
    const KLChatsSessionHeadInfo* selected =
        listViewCtrl_ ? KLChatsMainListViewController::infoOf(listViewCtrl_->selectedItem()) : nullptr;
    // Both branches below require a selected row; without one the call ends here.
    if (!selected)
        return;
    auto protect = ns::protect(this);
    // Nil becomes an empty id, which the last branch reads as "whichever session is selected".
    const std::string id = sessionId ? *sessionId : std::string();
    ns::Ref<KLChatsSessionViewCtrl> ctrl;
    // 2. A docked-out session: its window follows the channel's name.
    if (KLChatsSingleWindowCtrl* single = getSingleChatWindowCtrlWithID(id)) {
        // The window controller is held as well as its session, since both are used again after
        // calls that may change them.
        auto keepWindow = ns::protect(single);
        ctrl = ns::protect(single->sessionViewCtrl());
        KLChannelModule* channels = KLChannelModule::shareInstance();
        const ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(id, true) : nullptr;
        // Only a channel with a name renames the session; for other chats, or a channel that is
        // not found, the present name stays. The title is updated after the name it follows.
        if (channel && !channel->getGroupName().empty() && ctrl) {
            ctrl->setSessionName(channel->getGroupName());
            single->updateWndTitle();
        }
        if (ctrl) {
            ctrl->updateInfoPage();
            if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
                content->updateVisableAvatar();
        }
    } else {
        // 3. The selected session, when it is the one meant.
        if (!id.empty() && id != selected->sessionID)
            return;
        // Copied, because selected points into the list's own data and the calls below may rebuild
        // the row.
        const std::string name = selected->name;
        ctrl = ns::protect(getSessionCtrlInChatWindowByID(selected->sessionID));
        if (!ctrl)
            return;
        ctrl->setSessionName(name);
        ctrl->updateInfoPage();
        if (KLChatSessionContentViewCtrl* content = ctrl->msgContentViewCtrl())
            content->updateVisableAvatar();
    }
    // 4.
    if (KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr)
        content->updateParticipantButton();
}

// --- Connection ---------------------------------------------------------------------------------------

void KLChatsMgr::setHeaderTip(const std::string& text, uint32_t color)
{
    KLMainTabsMgr* tabs = mainTabsMgr();
    if (!tabs)
        return;
    // Empty text goes with a null colour, which is how setOnline(true) takes the tip down; its
    // colour argument of 0 is then ignored.
    tabs->setHeaderTip(text, text.empty() ? nullptr : NSColorFromHex(color));
}

void KLChatsMgr::onConnectReturn(int32_t result)
{
    pttrace::record("KLChatsMgr.onConnectReturn(" + std::to_string(result) + ")");
    // The result is captured by value and goes through deliver(), so it may be handled later;
    // isOnline_ is compared at that time, not when the report came in.
    deliver("connect", {}, [this, result] {
        logCall("onConnectReturn", {std::to_string(result)});
        auto protect = ns::protect(this);
        // With isOnline_ true, a nonzero result takes the link down. With it false, a nonzero
        // result leaves it false and does no other work, so repeated failures tear nothing down.
        // Zero runs the online steps each time, even if already online.
        if (result != 0 && isOnline_) {
            // 1. The link went down.
            setOnline(false);
            // Cleared after setOnline(false), so code called during the teardown still sees the
            // old state. On the way up the flag is set first.
            isOnline_ = false;
        } else {
            // 2. A failure while offline changes nothing.
            isOnline_ = result == 0;
            if (isOnline_) {
                if (listViewCtrl_)
                    listViewCtrl_->subscribeVisableUsersPresence();
                // Nil asks for the selected session, whose name and info page may have gone stale
                // while offline.
                updateCurrentViewInfo(std::nullopt);
                setOnline(true);
            }
        }
        // 3. A held deep link was tried by setOnline YES, or is dropped.
        deepLinkChannelJid_.clear();
        deepLinkEmail_.clear();
    });
}

void KLChatsMgr::setOnline(bool online)
{
    logCall("setOnline", {KLChatCallLog::flag(online)});
    auto protect = ns::protect(this);
    const ns::Ref<KLChatsSessionViewCtrl> current = ns::protect(currentSessionCtrl());
    if (online) {
        setHeaderTip({}, 0);
        if (current)
            current->setOnline(true);
        if (!deepLinkChannelJid_.empty() || !deepLinkEmail_.empty()) {
            // Copied before the call, so the arguments stay intact if the members are changed
            // while the chat is being opened.
            const std::string jid = deepLinkChannelJid_;
            const std::string email = deepLinkEmail_;
            openChatAfterOnlineWithsessionId(jid, email);
        }
        return;
    }
    setHeaderTip(KXBundleHelper::localizedString(kUnableToConnectKey), kUnableToConnectColor);
    // Only the shown session stays; the others keep their drafts and go.
    // The window's undo steps live in the composers' text views.
    std::vector<ns::Ref<KLChatsSessionViewCtrl>> ctrls = std::move(sessionCtrls_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly before it is
    // used again.
    sessionCtrls_.clear();
    // The index holds raw pointers. It is emptied with the list and before any cleanUp(), so a
    // lookup during the loop cannot return a controller that is being taken down.
    sessionCtrlIndex_.clear();
    for (const ns::Ref<KLChatsSessionViewCtrl>& ctrl : ctrls) {
        // The undo steps are removed for the shown session too, which is why this comes before the
        // test that skips it.
        KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr;
        if (KLChatsInputTextView* text = input ? input->inputTextView() : nullptr)
            text->undoManager()->removeAllActions();
        if (!ctrl || ctrl == current)
            continue;
        // The draft is saved before cleanUp() takes the session down. A new-chat view is cleaned
        // up without saving one.
        if (!ctrl->isNewChatView() && input)
            input->saveDraft();
        ctrl->cleanUp();
    }
    if (current) {
        // The shown session goes back into both the list and the index; the two must agree, or a
        // lookup by id would miss an open session.
        sessionCtrls_.push_back(current);
        sessionCtrlIndex_[current->sessionID()] = current.get();
    }
}

void KLChatsMgr::onBeginConnecting(const ns::Notification&)
{
    // Without an internet connection the present tip stays, so "connecting" does not replace the
    // notice that the link is down.
    if (KLNewCommonAPI::isExistsAvailableInternetConnection())
        setHeaderTip(KXBundleHelper::localizedString(kConnectingKey), kConnectingColor);
}

// --- Sleep, wake and reachability ---------------------------------------------------------------------

void KLChatsMgr::systemWillSleep()
{
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->goToOffline();
    // From here until onSystemBecomeActive() reachability reports are logged but not passed on.
    isSystemSleep_ = true;
}

void KLChatsMgr::systemDidWake()
{
    // The sleep flag is cleared at once, so reachability reports count again while the resume is
    // still waiting.
    onSystemBecomeActive();
    // Wake reports come in bursts: one resume, after the last.
    ns::cancelPerforms(this, kResumeAfterWakeName);
    // Shares its name with the cancel above, which is what makes the two work together: three
    // wakes within the delay cancel the first two timers and leave one resume, counted from the
    // third wake.
    ns::perform(this, kResumeAfterWakeName, kResumeAfterWakeDelay, [this] { resumeFromOfflineWhenMachineWake(); });
}

void KLChatsMgr::resumeFromOfflineWhenMachineWake()
{
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->resumeFromOffline();
}

void KLChatsMgr::onSystemBecomeActive()
{
    logCall("onSystemBecomeActive");
    // Cleared before the messenger is told, so a reachability report that follows is not ignored.
    isSystemSleep_ = false;
    // The network is reported as up without being checked; a later reachability report can correct
    // it, now that the flag is down.
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->notifyNetworkState(true);
}

void KLChatsMgr::onReachabilityFlagsChanged(bool reachable, const std::string& address)
{
    logCall("onReachabilityFlagsChanged", {KLChatCallLog::flag(reachable), address});
    // A sleeping machine reports its network going; the wake-up tells the
    // truth again.
    if (isSystemSleep_)
        return;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        messenger->notifyNetworkState(reachable);
}

// --- Screen lock, voice prompt, calls and video --------------------------------------------------------

void KLChatsMgr::onScreenIsLocked(const ns::Notification&)
{
    // Any process may post the lock notices: they only prompt a look at
    // the session's own lock state.
    isScreenSaving_ = ns::SystemState::shared().isScreenLocked();
}

void KLChatsMgr::onVoicePromptChanged(const ns::Notification&)
{
    // The notification is only a signal; the value is read afresh from the user defaults.
    promptVoice_ = ns::UserDefaults::standardUserDefaults()->boolForKey(KLChatsMgrNotes::kVoicePrompt);
}

void KLChatsMgr::onSipCallRegisterResult(int32_t result)
{
    pttrace::record("KLChatsMgr.onSipCallRegisterResult(" + std::to_string(result) + ")");
    // The result is only traced. Success and failure alike make the shown session refresh its call
    // button.
    KLChatsSessionViewCtrl* current = currentSessionCtrl();
    if (KLChatSessionContentViewCtrl* content = current ? current->msgContentViewCtrl() : nullptr)
        content->updateSipcallBtn();
}

void KLChatsMgr::onMeetVideoOnOffSettingChanged(bool on)
{
    logCall("onMeetVideoOnOffSettingChanged", {KLChatCallLog::flag(on)});
    auto protect = ns::protect(this);
    // Walks a copy, so a window closing during the update does not disturb the loop. Windows
    // without a session id or a content view are skipped.
    for (const ns::Ref<KLChatsSingleWindowCtrl>& single : std::vector(sigleChatWindows_)) {
        KLChatsSessionViewCtrl* ctrl = single ? single->sessionViewCtrl() : nullptr;
        if (ctrl && !single->sessionID().empty() && ctrl->msgContentViewCtrl())
            ctrl->msgContentViewCtrl()->updateVideoButtonImage();
    }
    // Docked-out sessions were handled above, so this adds the current one. The new setting is not
    // passed to either; they are just told to update the button.
    KLChatsSessionViewCtrl* current = currentSessionCtrl();
    if (KLChatSessionContentViewCtrl* content = current ? current->msgContentViewCtrl() : nullptr)
        content->updateVideoButtonImage();
}
