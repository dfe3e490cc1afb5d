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

// The order of a row of the recent chats as its node's key holds it: what
// the comparison reads first (the flags and the newer of the last message's
// and the draft's dates), side by side for every row of the group. A key
// that no longer matches its model only misleads a search, which checks
// what it found on the models.
using OrderKey = ns::TreeNode::SortKey;
enum : uint64_t {
    kOrderKeySet = uint64_t(1) << 63,  // an empty key (a node never keyed) tells nothing
    kOrderKeyNewChat = 1,
    kOrderKeyMarkUnread = 2,
    kOrderKeyUnread = 4,
    kOrderKeyDated = 8,
    kOrderKeyRecentRule = 16,  // ordered as a recent chat (date before name)
};

OrderKey chatOrderKey(const OrderRow* row)
{
    if (!row)
        return {};
    OrderKey key{kOrderKeySet, 0};
    if (row->type == OrderRow::kNewChatRow)
        key.rank |= kOrderKeyNewChat;
    if (row->hasMarkUnread)
        key.rank |= kOrderKeyMarkUnread;
    if (row->hasUnread)
        key.rank |= kOrderKeyUnread;
    if (row->underType == OrderRow::kUnderRecent)
        key.rank |= kOrderKeyRecentRule;
    if (const auto date = row->fetchLastMessageOrDraftDate()) {
        key.rank |= kOrderKeyDated;
        key.value = date->timeIntervalSince1970();
    }
    return key;
}

// What a key alone tells of a test: yes, no, or ask the model.
enum class KeyAnswer { No, Yes, Unknown };

KeyAnswer keyAnswer(bool answer)
{
    return answer ? KeyAnswer::Yes : KeyAnswer::No;
}

// The keys' answer to "mine comes strictly before theirs", as the
// comparison of rows ordered as recent chats gives it; Unknown where it
// would go on to the names.
KeyAnswer keyBefore(const OrderKey& mine, const OrderKey& theirs, bool byUnread)
{
    if (!(mine.rank & theirs.rank & kOrderKeySet) || !(mine.rank & kOrderKeyRecentRule))
        return KeyAnswer::Unknown;
    const auto rank = [byUnread](uint64_t bits) {
        return std::array<int, 3>{bits & kOrderKeyNewChat ? 0 : 1, bits & kOrderKeyMarkUnread ? 0 : 1,
                                  byUnread && (bits & kOrderKeyUnread) ? 0 : 1};
    };
    const auto a = rank(mine.rank);
    const auto b = rank(theirs.rank);
    if (a != b)
        return keyAnswer(a < b);
    const bool myDate = mine.rank & kOrderKeyDated;
    const bool theirDate = theirs.rank & kOrderKeyDated;
    if (myDate != theirDate)
        return keyAnswer(myDate);
    if (myDate && mine.value != theirs.value)
        return keyAnswer(mine.value > theirs.value);
    return KeyAnswer::Unknown;
}

using KeyTest = std::function<KeyAnswer(const OrderKey&)>;

// A group's rows with up to two of them left out of the search, read by
// their place among the others. The search reads the group's list of row
// models, not the rows: one memory read fewer per step, which in a group of
// thousands is what a step costs; with a test of the keys, it reads the
// list of keys first, and a model only where a key cannot tell.
class ChatOrderRows {
public:
    ChatOrderRows(const ns::TreeNode& group, size_t leftOutA, size_t leftOutB)
        : models_(group.childObjects()), keys_(group.childSortKeys())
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
            if (passes(row(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
    // As above, asking the keys first. The place found is taken only if
    // the models agree that it is where failing turns to passing; a stale
    // key that led the search astray costs a second search on the models.
    template <class Test>
    size_t firstPassing(size_t from, Test&& passes, const KeyTest& keyPasses) const
    {
        size_t low = from, high = size();
        narrowToBlock(low, high, passes, keyPasses);
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            const KeyAnswer answer = keyPasses(keys_[actual(middle)]);
            if (answer == KeyAnswer::Unknown ? passes(row(middle)) : answer == KeyAnswer::Yes)
                high = middle;
            else
                low = middle + 1;
        }
        if ((low == from || !passes(row(low - 1))) && (low == size() || passes(row(low))))
            return low;
        return firstPassing(from, passes);
    }

private:
    const OrderRow* row(size_t place) const { return dynamic_cast<const OrderRow*>(models_[actual(place)]); }
    // The place of a row that is not left out.
    size_t placeOf(size_t index) const
    {
        size_t place = index;
        for (size_t out : leftOut_)
            if (out != ns::NotFound && out < index)
                --place;
        return place;
    }
    // Narrows [low, high) to the rows between the last block whose first
    // row fails and the first block whose first row passes: the steps of a
    // search over thousands then stay in one block instead of each landing
    // in another.
    template <class Test>
    void narrowToBlock(size_t& low, size_t& high, Test&& passes, const KeyTest& keyPasses) const
    {
        const size_t blocks = keys_.blockCount();
        if (blocks < 2)
            return;
        const size_t count = models_.size();
        // The place of the block's first row kept in the search and whether
        // it passes; a block whose rows are all left out passes with place
        // size() only past the end.
        const auto probe = [&](size_t block, size_t& place) {
            size_t index = keys_.blockStart(block);
            while (index < count && (index == leftOut_[0] || index == leftOut_[1]))
                ++index;
            if (index >= count) {
                place = size();
                return true;
            }
            place = placeOf(index);
            const KeyAnswer answer = keyPasses(index == keys_.blockStart(block) ? keys_.blockFront(block)
                                                                                 : keys_[index]);
            return answer == KeyAnswer::Unknown ? passes(row(place)) : answer == KeyAnswer::Yes;
        };
        size_t first = 1, last = blocks; // the first passing block is in [first, last]
        size_t passingPlace = high, failingPlace = ns::NotFound;
        while (first < last) {
            const size_t middle = first + (last - first) / 2;
            size_t place = 0;
            if (probe(middle, place)) {
                last = middle;
                passingPlace = place;
            } else {
                first = middle + 1;
                failingPlace = place;
            }
        }
        if (failingPlace != ns::NotFound)
            low = std::max(low, failingPlace + 1);
        high = std::clamp(passingPlace, low, high);
        // What is left lies in the block before the first passing one.
        keys_.startIn(first - 1);
        models_.startIn(first - 1);
    }

    const ns::TreeNode::ObjectList models_;
    const ns::TreeNode::KeyList keys_;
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
    const std::vector<ns::TreeNode*> before = recent->childNodes().toVector();
    for (ns::TreeNode* row : before)
        noteOrderKey(row);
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
    if (outlineView_ && recent->childNodes().toVector() != before)
        outlineView_->reloadItem(recent, true);
    updateHoverCell();
}

void KLChatsMainListViewController::noteOrderKey(ns::TreeNode* node)
{
    if (node)
        node->setSortKey(chatOrderKey(infoOf(node)));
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
    const ns::TreeNode::NodeList rows = groupNode->childNodes();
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
    // Each rule twice: on a row's model, and on its key where that can tell.
    const OrderKey mine = chatOrderKey(info);
    const auto keyed = [](uint64_t bits, const OrderKey& key, bool set) {
        return !(key.rank & kOrderKeySet) ? KeyAnswer::Unknown : keyAnswer(((key.rank & bits) != 0) == set);
    };
    std::function<bool(const OrderRow*)> passes;
    KeyTest keyPasses;
    if (!byUnread && bringNewNodeTop) {
        // Right below the new-chat row when marked unread; else below the
        // rows the user marked unread.
        if (info->hasMarkUnread)
            return int64_t(std::min(first, rows.size()));
        passes = [](const OrderRow* r) { return r && !r->hasMarkUnread; };
        keyPasses = [keyed](const OrderKey& k) { return keyed(kOrderKeyMarkUnread, k, false); };
    } else if (!byUnread) {
        passes = [info](const OrderRow* r) { return chatOrderBefore(info, r, false); };
        keyPasses = [mine](const OrderKey& k) { return keyBefore(mine, k, false); };
    } else {
        std::function<bool(const OrderRow*)> candidate;
        KeyTest keyCandidate;
        if (info->hasMarkUnread) {
            candidate = [](const OrderRow*) { return true; };
            keyCandidate = [](const OrderKey&) { return KeyAnswer::Yes; };
        } else if (info->hasUnread) {
            candidate = [](const OrderRow* r) { return r && !(r->hasUnread && r->hasMarkUnread); };
            keyCandidate = [](const OrderKey& k) {
                return !(k.rank & kOrderKeySet)
                           ? KeyAnswer::Unknown
                           : keyAnswer(!((k.rank & kOrderKeyUnread) && (k.rank & kOrderKeyMarkUnread)));
            };
        } else {
            candidate = [](const OrderRow* r) { return r && !r->hasUnread; };
            keyCandidate = [keyed](const OrderKey& k) { return keyed(kOrderKeyUnread, k, false); };
        }
        if (bringNewNodeTop) {
            passes = candidate;
            keyPasses = keyCandidate;
        } else {
            passes = [candidate, info](const OrderRow* r) { return candidate(r) && chatOrderBefore(info, r, true); };
            keyPasses = [keyCandidate, mine](const OrderKey& k) {
                const KeyAnswer first = keyCandidate(k);
                return first == KeyAnswer::Yes ? keyBefore(mine, k, true) : first;
            };
        }
    }
    const size_t selected = misplacedSelectedIndex(groupNode);
    const ChatOrderRows others(*groupNode, selected, first > 0 ? 0 : ns::NotFound);
    const size_t place = others.firstPassing(0, passes, keyPasses);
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
    const ns::TreeNode::NodeList rows = groupNode->childNodes();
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
    const ns::TreeNode::NodeList rows = recent->childNodes();
    const size_t from = recent->indexOfChild(node);
    if (from == ns::NotFound)
        return;
    const OrderRow* moving = infoOf(node);
    // The row moves because its model changed, whoever changed it.
    noteOrderKey(node);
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
