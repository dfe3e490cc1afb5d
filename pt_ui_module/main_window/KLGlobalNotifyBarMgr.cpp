/*
 * Shares one banner among the storage warning, the timed chat notice and free text. Requests are
 * kept as string keys in a stack without duplicates; when the banner closes,
 * onCloseGlobalNotifyBar removes its key and checkToShowNextNotifyBar tries the newest one left.
 * Two flags remember which kinds the user has closed, and they last until cleanUp. initComponents
 * has to run before anything can show, because it makes the banner and starts listening for
 * storage checks.
 */
#include "main_window/KLGlobalNotifyBarMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatTopBanner.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"

#include <algorithm>

namespace global_notify_bar_detail {

ns::Ref<KLGlobalNotifyBarMgr>& sharedGlobalNotifyBarMgr()
{
    static ns::Ref<KLGlobalNotifyBarMgr> mgr;
    return mgr;
}

// Members and administrators get different banners but count as one kind, so closing either
// silences both.
bool isTimedChatType(uint64_t type)
{
    return type == KLChatTopBanner::kTypeTimedChat || type == KLChatTopBanner::kTypeTimedChatAdmin;
}

} // namespace global_notify_bar_detail

KLGlobalNotifyBarMgr* KLGlobalNotifyBarMgr::sharedInstance()
{
    auto& mgr = global_notify_bar_detail::sharedGlobalNotifyBarMgr();
    if (!mgr)
        mgr = ns::make<KLGlobalNotifyBarMgr>();
    return mgr.get();
}

void KLGlobalNotifyBarMgr::releaseInstance()
{
    // The shared reference is emptied first, so a call to sharedInstance during the clean-up makes
    // a new manager and does not return the one going away.
    ns::Ref<KLGlobalNotifyBarMgr> mgr = std::move(global_notify_bar_detail::sharedGlobalNotifyBarMgr());
    if (mgr)
        mgr->cleanUp();
}

KLGlobalNotifyBarMgr::~KLGlobalNotifyBarMgr()
{
    // The observer's handler holds a bare pointer to this object and must not outlive it.
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle --------------------------------------------------------------------------------

void KLGlobalNotifyBarMgr::initComponents()
{
    // The flag makes repeated calls harmless: a second observer would run the check twice for each
    // notification.
    if (!observing_) {
        observing_ = true;
        ns::NotificationCenter::defaultCenter().addObserver(
            this, kIM_CheckDiskStorage, nullptr,
            [this](const ns::Notification& notification) { onCheckDiskStorageWarningTip(&notification); });
    }
    if (!diskBanner_) {
        diskBanner_ = ns::make<KLChatTopBanner>();
        // Weak, because the manager owns the banner and the banner owns this handler.
        ns::Weak<KLGlobalNotifyBarMgr> weak = ns::weakRef(this);
        diskBanner_->setOnClosedBanner([weak](uint64_t type, const std::string& text, bool byUser) {
            if (auto self = weak.lock())
                self->onCloseGlobalNotifyBar(type, text, byUser);
        });
    }
}

void KLGlobalNotifyBarMgr::cleanUp()
{
    auto protect = ns::protect(this);
    if (observing_) {
        observing_ = false;
        ns::NotificationCenter::defaultCenter().removeObserver(this);
    }
    // A check still waiting for idle time would otherwise be posted after the clean-up, and could
    // reach a manager that has been set up again.
    ns::NotificationQueue::defaultQueue().dequeueNotificationsMatching(ns::Notification(kIM_CheckDiskStorage),
                                                                       ns::NSNotificationCoalescingOnName);
    // Forgetting what the user closed lets both notices appear again after a new initComponents.
    isHasShowStorageWarning_ = false;
    isHasShowTimedChat_ = false;
    // The close below reports to nobody.
    if (diskBanner_)
        diskBanner_->setOnClosedBanner(nullptr);
    notifyParamStack_.clear();
    // Passing the banner's own type closes whatever is up; with nothing up, the call does nothing.
    if (diskBanner_)
        closeGlobarNotifyBarWithType(diskBanner_->type());
    diskBanner_.reset();
}

// --- Storage warning ------------------------------------------------------------------------------

void KLGlobalNotifyBarMgr::checkDiskStorageWarningTip()
{
    // Despite its name, the flag is set when the user closes the warning, not when it is shown.
    if (isHasShowStorageWarning_)
        return;
    // Waits for idle time and merges by name, so many calls in a row lead to a single check of the
    // disk.
    ns::NotificationQueue::defaultQueue().enqueueNotification(ns::Notification(kIM_CheckDiskStorage),
                                                              ns::NSPostWhenIdle, ns::NSNotificationCoalescingOnName);
}

void KLGlobalNotifyBarMgr::onCheckDiskStorageWarningTip(const ns::Notification*)
{
    // Enough space takes down a warning that is still up, without counting as a close by the user
    // unless the banner reports it so.
    if (KLNewCommonAPI::fileSystemFreeSize() >= kLowStorageBytes) {
        closeGlobarNotifyBarWithType(KLChatTopBanner::kTypeStorageIssue);
        return;
    }
    showOutOfStorageNotifyTip();
}

void KLGlobalNotifyBarMgr::showOutOfStorageNotifyTip()
{
    showGlobalNotifyBar(KLChatTopBanner::kTypeStorageIssue);
}

// --- Timed chat ----------------------------------------------------------------------------------

bool KLGlobalNotifyBarMgr::isShouldShowTimedChatBar()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    uint64_t years = 0, months = 0, days = 0;
    if (!messenger || !messenger->localStorageTimeOutYear(&years, &months, &days))
        return false;
    // The bar is for short retention times only: 1 month and 30 days passes, while 2 months, 31
    // days or any full year does not.
    return years == 0 && months < 2 && days < 31;
}

void KLGlobalNotifyBarMgr::checkTimedChatNotifyTip()
{
    if (isHasShowTimedChat_ || !isShouldShowTimedChatBar())
        return;
    showTimedChatNotifyTip();
}

void KLGlobalNotifyBarMgr::showTimedChatNotifyTip()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger the user counts as an ordinary member.
    const bool admin = messenger && messenger->isCanEditIMSettingOption();
    showGlobalNotifyBar(admin ? KLChatTopBanner::kTypeTimedChatAdmin : KLChatTopBanner::kTypeTimedChat);
}

// --- Showing and closing ---------------------------------------------------------------------------

void KLGlobalNotifyBarMgr::showGlobalNotifyBarWithContent(const std::string& content)
{
    showGlobalNotifyBar(KLChatTopBanner::kTypeContent, content, nullptr, true);
}

void KLGlobalNotifyBarMgr::showGlobalNotifyBarWithContent(ns::Ref<ns::AttributedString> content)
{
    if (!content)
        return;
    // The text is copied out before content is moved away in the next call.
    const std::string text = content->string();
    showGlobalNotifyBar(KLChatTopBanner::kTypeContent, text, std::move(content), true);
}

// Called with addToStack for new requests and without it when checkToShowNextNotifyBar replays
// one. The stack keeps plain text only, so attributed content that has to wait appears later
// without its attributes.
void KLGlobalNotifyBarMgr::showGlobalNotifyBar(uint64_t type, const std::string& text,
                                               ns::Ref<ns::AttributedString> attributed, bool addToStack)
{
    using global_notify_bar_detail::isTimedChatType;
    if (!diskBanner_)
        return;
    const uint64_t showing = diskBanner_->type();
    if (addToStack) {
        // Stacked before the test for another kind below, so that a request which can't show now
        // is not lost.
        addNotifyToStackWithType(type, text);
    } else if ((isTimedChatType(type) && isHasShowTimedChat_) ||
               (type == KLChatTopBanner::kTypeStorageIssue && isHasShowStorageWarning_)) {
        // Dropping the key matters to the replay loop, which goes on to the next request only when
        // this one has left the stack.
        removeNotifyFromStackWithType(type, text);
        return;
    }
    // Another kind is up: this one waits in the stack for it to close.
    if (showing != KLChatTopBanner::kTypeNone && showing != type)
        return;
    if (type == KLChatTopBanner::kTypeContent) {
        if (attributed)
            diskBanner_->showUpWithContent(std::move(attributed));
        else if (!text.empty())
            diskBanner_->showUpWithContent(text);
        return;
    }
    diskBanner_->showUpIfNeeded(type);
}

void KLGlobalNotifyBarMgr::closeGlobarNotifyBarWithType(uint64_t type)
{
    // A close meant for one kind leaves a banner of another kind alone.
    if (diskBanner_ && diskBanner_->type() != KLChatTopBanner::kTypeNone && diskBanner_->type() == type)
        diskBanner_->closeBanner();
}

void KLGlobalNotifyBarMgr::onCloseGlobalNotifyBar(uint64_t type, const std::string& text, bool closedByUser)
{
    // Only a close by the user silences a kind, and free text is never silenced. The flag is set
    // before the next request is tried, so a waiting notice of the same kind is dropped and not
    // shown.
    if (closedByUser) {
        if (type == KLChatTopBanner::kTypeStorageIssue)
            isHasShowStorageWarning_ = true;
        else if (global_notify_bar_detail::isTimedChatType(type))
            isHasShowTimedChat_ = true;
    }
    removeNotifyFromStackWithType(type, text);
    checkToShowNextNotifyBar();
}

void KLGlobalNotifyBarMgr::checkToShowNextNotifyBar()
{
    // A waiting request of a kind the user closed leaves the stack without
    // showing; the one below it is next.
    while (!notifyParamStack_.empty() && diskBanner_ && diskBanner_->type() == KLChatTopBanner::kTypeNone) {
        // Copied, because the call below may remove this very entry. With timed chat below a
        // storage warning the user has closed, the first round drops the warning and the second
        // shows timed chat, which ends the loop.
        const std::string key = notifyParamStack_.back();
        const uint64_t type = typeFromKeyParam(key);
        showGlobalNotifyBar(type, type == KLChatTopBanner::kTypeContent ? key : std::string(), nullptr, false);
        // Without this the loop would try the same entry for ever.
        if (diskBanner_ && diskBanner_->type() == KLChatTopBanner::kTypeNone && !notifyParamStack_.empty() &&
            notifyParamStack_.back() == key)
            break;  // nothing could show it (no tabs manager yet); keep it
    }
}

// --- Keys ----------------------------------------------------------------------------------------

uint64_t KLGlobalNotifyBarMgr::typeFromKeyParam(const std::string& key)
{
    if (key == kTimedChatKey)
        return KLChatTopBanner::kTypeTimedChat;
    if (key == kTimedChatAdminKey)
        return KLChatTopBanner::kTypeTimedChatAdmin;
    if (key == kStorageIssueKey)
        return KLChatTopBanner::kTypeStorageIssue;
    // Any key that is not one of the fixed three is itself the text to show.
    return KLChatTopBanner::kTypeContent;
}

std::string KLGlobalNotifyBarMgr::keyParamWithType(uint64_t type, const std::string& content)
{
    // The reverse of typeFromKeyParam. The fixed kinds ignore content, so each has at most one
    // place in the stack.
    switch (type) {
    case KLChatTopBanner::kTypeStorageIssue:
        return kStorageIssueKey;
    case KLChatTopBanner::kTypeTimedChat:
        return kTimedChatKey;
    case KLChatTopBanner::kTypeTimedChatAdmin:
        return kTimedChatAdminKey;
    default:
        return content;
    }
}

void KLGlobalNotifyBarMgr::addNotifyToStackWithType(uint64_t type, const std::string& content)
{
    const std::string key = keyParamWithType(type, content);
    // A repeated request keeps its old place and does not move to the top. Empty free text has no
    // key and is not stored.
    if (key.empty() || std::find(notifyParamStack_.begin(), notifyParamStack_.end(), key) != notifyParamStack_.end())
        return;
    notifyParamStack_.push_back(key);
}

void KLGlobalNotifyBarMgr::removeNotifyFromStackWithType(uint64_t type, const std::string& content)
{
    // Built the same way as when it was added, so for free text the content has to match exactly.
    const std::string key = keyParamWithType(type, content);
    if (key.empty())
        return;
    notifyParamStack_.erase(std::remove(notifyParamStack_.begin(), notifyParamStack_.end(), key),
                            notifyParamStack_.end());
}
