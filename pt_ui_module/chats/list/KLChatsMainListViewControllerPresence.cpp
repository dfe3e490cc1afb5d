// The chat list's presence work: the core pushes presence and cards only
// for contacts it was asked to watch, so the people of the rows in view
// are subscribed each time the rows in view change (after filling, after
// a search, when the link comes back, and once scrolling has stopped).
// Only the rows in view are looked at, never the whole tree.
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "contacts/KLUserModule.h"

#include "ns/Perform.h"

namespace {

// The models of the rows in view, in row order; nullopt when none is.
std::optional<std::vector<KLChatsSessionHeadInfo*>> listRowsInView(KLNOutlineView* outline)
{
    if (!outline)
        return std::nullopt;
    const ns::Range shown = outline->rowsInRect(outline->visibleRect());
    if (shown.length == 0 || shown.location == ns::NotFound)
        return std::nullopt;
    std::vector<KLChatsSessionHeadInfo*> rows;
    rows.reserve(shown.length);
    for (size_t row = shown.location; row < shown.location + shown.length; ++row) {
        // A row whose model cannot be read is skipped.
        const auto* node = dynamic_cast<const ns::TreeNode*>(outline->itemAtRow(long(row)));
        KLChatsSessionHeadInfo* info = KLChatsMainListViewController::infoOf(node);
        if (info && !info->sessionID.empty())
            rows.push_back(info);
    }
    return rows;
}

} // namespace

std::optional<std::vector<std::string>>
KLChatsMainListViewController::getSubscribeVisableUsersPresenceSearchMode(bool* searchMode)
{
    if (searchMode)
        *searchMode = !searchKey.empty();
    const std::optional<std::vector<KLChatsSessionHeadInfo*>> rows = listRowsInView(outlineView_.get());
    if (!rows)
        return std::nullopt;
    std::vector<std::string> jids;
    for (const KLChatsSessionHeadInfo* info : *rows)
        if (info->type == KLChatsSessionHeadInfo::kOneToOne)
            jids.push_back(info->sessionID);
    return jids;
}

void KLChatsMainListViewController::subscribeVisableUsersPresence()
{
    logCall("subscribeVisableUsersPresence");
    auto protect = ns::protect(this);
    // 1. and 2. Group chats and channels coming into view show current data.
    const std::optional<std::vector<KLChatsSessionHeadInfo*>> rows = listRowsInView(outlineView_.get());
    if (!rows)
        return;
    std::vector<std::string> groups;
    for (const KLChatsSessionHeadInfo* info : *rows)
        if (info->type == KLChatsSessionHeadInfo::kGroupChat || info->type == KLChatsSessionHeadInfo::kChannel)
            groups.push_back(info->sessionID);
    for (const std::string& groupId : groups)
        updateTabWithSessionID(groupId);
    // 3. The people in view.
    bool searchMode = false;
    const std::optional<std::vector<std::string>> jids = getSubscribeVisableUsersPresenceSearchMode(&searchMode);
    if (!jids || jids->empty())
        return;
    // 4. Search results are watched as others are, and fetched once more.
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        if (searchMode) {
            messenger->subscribeContactsPresence_v2(*jids, 1);
            messenger->getBuddiesPresence(*jids, false);
        } else {
            messenger->subscribeContactsPresence_v2(*jids, 3);
        }
    }
    // 5. Their cards.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCards(*jids);
}

void KLChatsMainListViewController::documentBoundsDidChange(KLTrackingScrollView*)
{
    // A scroll burst leads to one subscription, once the list is still.
    ns::cancelPerforms(this, kSubscribePresenceName);
    ns::perform(this, kSubscribePresenceName, kSubscribePresenceDelay, [this] { subscribeVisableUsersPresence(); });
    if (!searchKey.empty())
        return;
    // The reminders recount once the burst is over; the hover and the
    // floating headers follow the rows at once (they only move).
    auto protect = ns::protect(this);
    delayUpdateUnreadMessagesReminder();
    updateHoverCell();
    updateFloatBottomViewVisableState();
}
