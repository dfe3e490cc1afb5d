// Where a row of the chat list stands in its group and when it moves: the
// sort of the recent chats, the index of a new row, the moves of the
// pending row and of a row whose draft changed, and the new-chat row.
//
// Every group is kept in the order of the rows' comparison, so the first
// place a rule picks is found by halving the group rather than by walking
// it. The selected row may stand out of order (it does not move while
// selected); a search leaves such a row out and then asks it on its own,
// which gives the walk's answer at a halving's cost.
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

using OrderRow = KLChatsSessionHeadInfo;
namespace orderids = KLChatsSessionIDs;

// A group's rows with up to two of them left out of the search, read by
// their place among the others. The search reads the group's list of row
// models, not the rows: one memory read fewer per step, which in a group of
// thousands is what a step costs.
class ChatOrderRows {
public:
    ChatOrderRows(const ns::TreeNode& group, size_t leftOutA, size_t leftOutB) : models_(group.childObjects())
    {
        const size_t count = models_.size();
        leftOut_ = {leftOutA < count ? leftOutA : ns::NotFound, leftOutB < count ? leftOutB : ns::NotFound};
        if (leftOut_[0] == leftOut_[1])
            leftOut_[1] = ns::NotFound;
        std::sort(leftOut_.begin(), leftOut_.end());
    }
    size_t size() const
    {
        return models_.size() - size_t(leftOut_[0] != ns::NotFound) - size_t(leftOut_[1] != ns::NotFound);
    }
    // The row's index in the group.
    size_t actual(size_t place) const
    {
        for (size_t out : leftOut_)
            if (out != ns::NotFound && place >= out)
                ++place;
        return place;
    }
    // The first place at or after `from` whose row passes, the rows failing
    // before those passing; size() when none passes.
    template <class Test>
    size_t firstPassing(size_t from, Test&& passes) const
    {
        size_t low = from, high = size();
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (passes(dynamic_cast<const OrderRow*>(models_[actual(middle)])))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }

private:
    const std::vector<ns::Object*>& models_;
    std::array<size_t, 2> leftOut_{};
};

bool chatOrderIsNewChat(const OrderRow* info)
{
    return info && info->type == OrderRow::kNewChatRow;
}

// `row` comes before `other`: strictly, by the row's comparison.
bool chatOrderBefore(const OrderRow* row, const OrderRow* other, bool byUnread)
{
    return row && other && row->compareWithOtherHeadInfo(other, byUnread) < 0;
}

} // namespace

// --- Sorting ------------------------------------------------------------------------------------

void KLChatsMainListViewController::sortChatsList(bool reload)
{
    logCall("sortChatsList", {KLChatCallLog::flag(reload)});
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    if (!KXPTAppInterfaceAdapter::sharedMessengerAdapter() || !recent)
        return;
    const bool byUnread = isSortByUnread;
    const std::vector<ns::TreeNode*> before = recent->childNodes();
    recent->sortChildren([byUnread](const ns::TreeNode& left, const ns::TreeNode& right) {
        const OrderRow* a = infoOf(&left);
        const OrderRow* b = infoOf(&right);
        if (chatOrderIsNewChat(b))
            return false;
        if (chatOrderIsNewChat(a))
            return true;
        return chatOrderBefore(a, b, byUnread);
    });
    if (!reload)
        return;
    // Reloading remakes the group's header too, which would close a menu
    // open on it: only a new order is worth it.
    if (outlineView_ && recent->childNodes() != before)
        outlineView_->reloadItem(recent, true);
    updateHoverCell();
}

// --- Insertion index ------------------------------------------------------------------------------

size_t KLChatsMainListViewController::misplacedSelectedIndex(ns::TreeNode* groupNode, size_t moving) const
{
    ns::TreeNode* selected = selectedItem();
    if (!selected || selected->parentNode() != groupNode)
        return ns::NotFound;
    const size_t index = groupNode->indexOfChild(selected);
    return isRowInRightPlace(groupNode, index, moving) ? ns::NotFound : index;
}

int64_t KLChatsMainListViewController::firstInsertIndexForInfo(const KLChatsSessionHeadInfo* info,
                                                                ns::TreeNode* groupNode, bool bringNewNodeTop) const
{
    if (!groupNode)
        return 0;
    const std::vector<ns::TreeNode*>& rows = groupNode->childNodes();
    if (rows.empty() || !info || chatOrderIsNewChat(info))
        return 0;
    const OrderRow* header = infoOf(groupNode);
    // Starred and apps groups: before the first row the new one precedes.
    if (!header || header->type != kGroupRecent) {
        const ChatOrderRows all(*groupNode, ns::NotFound, ns::NotFound);
        return int64_t(all.firstPassing(0, [&](const OrderRow* r) { return chatOrderBefore(info, r, isSortByUnread); }));
    }
    // The new-chat row leads the recent chats; every rule skips it.
    const size_t first = chatOrderIsNewChat(infoOf(rows.front())) ? 1 : 0;
    const bool byUnread = isSortByUnread;
    std::function<bool(const OrderRow*)> passes;
    if (!byUnread && bringNewNodeTop) {
        // Right below the new-chat row when marked unread; else below the
        // rows the user marked unread.
        if (info->hasMarkUnread)
            return int64_t(std::min(first, rows.size()));
        passes = [](const OrderRow* r) { return r && !r->hasMarkUnread; };
    } else if (!byUnread) {
        passes = [info](const OrderRow* r) { return chatOrderBefore(info, r, false); };
    } else {
        std::function<bool(const OrderRow*)> candidate;
        if (info->hasMarkUnread)
            candidate = [](const OrderRow*) { return true; };
        else if (info->hasUnread)
            candidate = [](const OrderRow* r) { return r && !(r->hasUnread && r->hasMarkUnread); };
        else
            candidate = [](const OrderRow* r) { return r && !r->hasUnread; };
        if (bringNewNodeTop)
            passes = candidate;
        else
            passes = [candidate, info](const OrderRow* r) { return candidate(r) && chatOrderBefore(info, r, true); };
    }
    const size_t selected = misplacedSelectedIndex(groupNode);
    const ChatOrderRows others(*groupNode, selected, first > 0 ? 0 : ns::NotFound);
    const size_t place = others.firstPassing(0, passes);
    size_t index = place < others.size() ? others.actual(place) : rows.size();
    // The walk meets an out-of-place selected row before the rows after it.
    if (selected != ns::NotFound && selected < index && !chatOrderIsNewChat(infoOf(rows[selected])) &&
        passes(infoOf(rows[selected])))
        index = selected;
    // A new row on top does not push itself above the selected row unless
    // it also belongs above the row after it.
    if (byUnread && bringNewNodeTop && index + 1 < rows.size() && rows[index] == selectedItem() &&
        !chatOrderBefore(info, infoOf(rows[index + 1]), true))
        ++index;
    return int64_t(index);
}

// --- Right place and moves ---------------------------------------------------------------------------

bool KLChatsMainListViewController::isRowInRightPlace(ns::TreeNode* groupNode, size_t index, size_t ignored) const
{
    const std::vector<ns::TreeNode*>& rows = groupNode->childNodes();
    const size_t count = rows.size();
    if (index >= count)
        return true;
    // The neighbours, passing over the ignored row.
    size_t previous = index == 0 ? ns::NotFound : index - 1;
    if (previous != ns::NotFound && previous == ignored)
        previous = previous == 0 ? ns::NotFound : previous - 1;
    size_t next = index + 1 < count ? index + 1 : ns::NotFound;
    if (next != ns::NotFound && next == ignored)
        next = next + 1 < count ? next + 1 : ns::NotFound;
    const OrderRow* row = infoOf(rows[index]);
    const bool previousBefore =
        previous != ns::NotFound && chatOrderBefore(infoOf(rows[previous]), row, isSortByUnread);
    const bool beforeNext = next != ns::NotFound && chatOrderBefore(row, infoOf(rows[next]), isSortByUnread);
    if (previous == ns::NotFound)
        return beforeNext;
    if (next == ns::NotFound)
        return previousBefore;
    return previousBefore && beforeNext;
}

bool KLChatsMainListViewController::isNodeInRightPlaceInRecentChats(ns::TreeNode* node) const
{
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    if (!recent || !node || node->parentNode() != recent)
        return true;
    return isRowInRightPlace(recent, recent->indexOfChild(node));
}

void KLChatsMainListViewController::moveRowToItsPlace(ns::TreeNode* recent, ns::TreeNode* node, bool skipMisplacedSelected)
{
    const std::vector<ns::TreeNode*>& rows = recent->childNodes();
    const size_t from = recent->indexOfChild(node);
    if (from == ns::NotFound)
        return;
    const OrderRow* moving = infoOf(node);
    // The selected row is judged without the moving row, whose own change
    // would otherwise make its neighbour look out of place.
    size_t selected = node == selectedItem() ? ns::NotFound : misplacedSelectedIndex(recent, from);
    const auto before = [this, moving](const OrderRow* r) { return chatOrderBefore(moving, r, isSortByUnread); };
    const ChatOrderRows others(*recent, from, selected);
    const size_t place = others.firstPassing(0, before);
    size_t at = place < others.size() ? others.actual(place) : rows.size();
    // Without skipping, an out-of-place selected row is met as the walk meets it.
    if (!skipMisplacedSelected && selected != ns::NotFound && selected < at && before(infoOf(rows[selected])))
        at = selected;
    const size_t target = at >= rows.size() ? rows.size() - 1 : at - (from < at ? 1 : 0);
    if (target == from)
        return;
    const ns::Ref<ns::TreeNode> keep = ns::protect(node);
    recent->moveChild(from, target);
    if (outlineView_)
        outlineView_->moveItemAtIndex(long(from), recent, long(target), recent);
    updateHoverCell();
}

void KLChatsMainListViewController::relocateCurrentSessionInRecentChats()
{
    logCall("relocateCurrentSessionInRecentChats");
    if (!previewSelectedNode_)
        return;
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    if (!recent || previewSelectedNode_->parentNode() != recent)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> pending = previewSelectedNode_;
    if (ns::TreeNode* selected = selectedItem();
        selected && isNodeInRightPlaceInRecentChats(selected) && isNodeInRightPlaceInRecentChats(pending.get())) {
        previewSelectedNode_.reset();
        return;
    }
    moveRowToItsPlace(recent, pending.get(), true);
    if (previewSelectedNode_ == pending)
        previewSelectedNode_.reset();
}

void KLChatsMainListViewController::relocateSessionInRecentWithSessionId(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    ns::TreeNode* recent = getGroupNodeByType(kGroupRecent);
    ns::TreeNode* row = recent ? getNodeByID(sessionId, recent, nullptr) : nullptr;
    if (!row || isNodeInRightPlaceInRecentChats(row))
        return;
    auto protect = ns::protect(this);
    moveRowToItsPlace(recent, row, false);
}

// --- The new-chat row ------------------------------------------------------------------------------------

void KLChatsMainListViewController::newChatAndShouldSelect(bool shouldSelect)
{
    logCall("newChatAndShouldSelect", {KLChatCallLog::flag(shouldSelect)});
    addCellWithSessionID(orderids::kNewChat, kRecentGroupID, true);
    if (!shouldSelect)
        return;
    // A list not shown yet: the row models alone carry the selection.
    if (!selectSessionWithSessionID(orderids::kNewChat, kRecentGroupID))
        if (ns::TreeNode* row = getNodeByID(orderids::kNewChat, getGroupNodeByType(kGroupRecent), nullptr))
            setSelectedItem(ns::protect(row));
    delayScrollSelectedRowToRightPlace();
}

void KLChatsMainListViewController::removeNewChat()
{
    logCall("removeNewChat");
    removeSession(orderids::kNewChat, kMaskRecent);
}

void KLChatsMainListViewController::relocateNewChatInRecentChats()
{
    logCall("relocateNewChatInRecentChats");
    if (chatOrderIsNewChat(infoOf(selectedItem())))
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* ctrl = chats ? chats->getSessionCtrlByID(orderids::kNewChat) : nullptr;
    KLChatSessionContentViewCtrl* content = ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    if (!content)
        return;
    const ns::Ref<ns::AttributedString> draft = ctrl->fetchCurrentDraft();
    if ((draft && !draft->string().empty()) || content->getNewChatMembersInfo())
        return;
    removeNewChat();
}
