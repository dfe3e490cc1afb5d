// The message tree of a message list: date-level rows under the root,
// message rows under their day, the header rule, look-ups and navigation.
#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "search/KLChatFileItem.h"

#include "ns/Animation.h"
#include "ns/AnimationContext.h"
#include "ns/Calendar.h"
#include "ns/ClipView.h"
#include "ns/ScrollView.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

// Indexes kept beside the nodes. A node is listed from its insertion to its
// removal; each list names the nodes in no particular order, so a question
// that wants the first in the tree's order compares places.
struct KLChatSessionContentViewCtrl::Tree {
    // The lists hold plain pointers and own nothing; the tree keeps the nodes alive. A node must
    // therefore be unindexed before it is removed, or a list would point to a freed row. One id
    // may list several nodes, since the same message can stand under more than one date-level row.
    std::unordered_map<std::string, std::vector<ns::TreeNode*>> byMessageID;
    // One node per item, so a look-up by item needs no comparison of places.
    std::unordered_map<const KLChatMsgItemInfo*, ns::TreeNode*> byItem;
    // Keyed by the item's index, for date-level rows and message rows alike. Rows that share a
    // millisecond share a list.
    std::unordered_map<int64_t, std::vector<ns::TreeNode*>> bySortKey;
    // Start of the calendar day → the date-level rows dated that day.
    std::map<double, std::vector<ns::TreeNode*>> byDay;
    // Date rows whose rows no longer stand in the order of both their time
    // stamps and their server times (a sender's clock against the
    // server's): a place in them is found by walking, not by searching.
    std::unordered_set<const ns::TreeNode*> unorderedDays;
    // How many message rows byMessageID lists, so that counting is O(1).
    int64_t messageRows = 0;
};

namespace {

using Item = KLChatMsgItemInfo;

// Every moment of a calendar day gives the same key, so a row dated at noon is found by a message
// of that evening.
double dayKey(ns::Date date)
{
    return ns::Calendar::current().startOfDayForDate(date).timeIntervalSince1970();
}

// A message's time in seconds: the server's stamp once it has one, else the
// local one.
double messageSeconds(const KLMessageAdapter& message)
{
    // Both stamps are in milliseconds: a server time of 1700000000500 gives 1700000000.5 seconds.
    if (message.svrSideTime != 0)
        return double(message.svrSideTime) / 1000.0;
    return double(message.internalTimeValue) / 1000.0;
}

// A message without a time stamp counts as 0, which places it before those stamped after 1970. The
// order kept within a day rests on this value.
double timeStampSeconds(const KLMessageAdapter& message)
{
    return message.m_timeStamp ? message.m_timeStamp->timeIntervalSince1970() : 0;
}

bool treeIsUndecoded(const KLMessageAdapter& message)
{
    return message.isE2EMessage && !message.isE2EMessageDecoded();
}

// Where a node stands in the tree's order: its top-level row's index, then
// its own (-1 for the top-level row itself, which comes before its rows).
std::pair<size_t, long> treePlace(const ns::TreeNode* node, const ns::TreeNode* root)
{
    const ns::TreeNode* parent = node->parentNode();
    if (parent == root)
        return {root->indexOfChild(node), -1};
    // A node with no parent sorts behind the placed ones. For the others, the third date-level row
    // is {2, -1}, its first message {2, 0}, and the next date-level row {3, -1}, so comparing the
    // pairs gives the order from top to bottom.
    if (!parent)
        return {std::numeric_limits<size_t>::max(), 0};
    return {root->indexOfChild(parent), long(parent->indexOfChild(node))};
}

void eraseFrom(std::vector<ns::TreeNode*>& list, const ns::TreeNode* node)
{
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}

} // namespace

// Gives null for a missing node and for one that carries no item, so callers can pass a look-up's
// result straight in and test only the answer.
KLChatMsgItemInfo* KLChatSessionContentViewCtrl::itemOf(const ns::TreeNode* node)
{
    if (!node || !node->representedObject().isObject())
        return nullptr;
    return dynamic_cast<KLChatMsgItemInfo*>(node->representedObject().objectValue().get());
}

// Replaces the lists with empty ones and leaves the nodes alone. Rows still in the tree would no
// longer be found through the indexes, so this belongs with a tree that is emptied as well.
void KLChatSessionContentViewCtrl::resetTreeIndexes()
{
    tree_ = std::make_shared<Tree>();
}

// The node must already be in the tree, because its parent decides how it is listed: directly
// under the root it goes into byDay, elsewhere into byMessageID.
void KLChatSessionContentViewCtrl::indexNode(ns::TreeNode* node)
{
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item || !tree_)
        return;
    tree_->byItem[item] = node;
    tree_->bySortKey[item->index()].push_back(node);
    if (node->parentNode() == messagesNode_.get()) {
        if (item->date())
            tree_->byDay[dayKey(*item->date())].push_back(node);
        return;
    }
    // A message without an id is not listed by id and not counted in messageRows; it can still be
    // found by its item and its sort key.
    if (KLMessageAdapter* message = item->messageInfo().get(); message && !message->m_msgID.empty()) {
        tree_->byMessageID[message->m_msgID].push_back(node);
        ++tree_->messageRows;
    }
}

// Uses the item's present index, date and message id as keys, so these must still be what they
// were when indexNode ran. If one changed in between, the node would stay behind in the list of
// its old key.
void KLChatSessionContentViewCtrl::unindexNode(ns::TreeNode* node)
{
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item || !tree_)
        return;
    tree_->byItem.erase(item);
    if (auto found = tree_->bySortKey.find(item->index()); found != tree_->bySortKey.end()) {
        eraseFrom(found->second, node);
        if (found->second.empty())
            tree_->bySortKey.erase(found);
    }
    if (item->date()) {
        if (auto found = tree_->byDay.find(dayKey(*item->date())); found != tree_->byDay.end()) {
            eraseFrom(found->second, node);
            if (found->second.empty())
                tree_->byDay.erase(found);
        }
    }
    if (KLMessageAdapter* message = item->messageInfo().get(); message && !message->m_msgID.empty()) {
        if (auto found = tree_->byMessageID.find(message->m_msgID); found != tree_->byMessageID.end()) {
            // The count drops by the number of entries actually erased, so it stays right even if
            // the node was not in this list.
            const size_t before = found->second.size();
            eraseFrom(found->second, node);
            tree_->messageRows -= int64_t(before - found->second.size());
            if (found->second.empty())
                tree_->byMessageID.erase(found);
        }
    }
    // A node created later may get the same address and must not inherit the mark.
    tree_->unorderedDays.erase(node);
    // A day's rows leave with it.
    for (ns::TreeNode* child : node->childNodes())
        unindexNode(child);
    // The selection is a plain pointer too, so it is dropped before the row can go away. The
    // recursion above does the same for a selected message whose day is removed.
    if (selectedNode_ == node)
        selectedNode_ = nullptr;
}

ns::Date KLChatSessionContentViewCtrl::errorGroupDate()
{
    // Fixed at the first call and kept. addDateNodeWithDate recognises the error group by an exact
    // match with this date, which a freshly computed "now" would not give.
    if (!errorGroupDate_)
        errorGroupDate_ = ns::Date::dateWithTimeIntervalSinceNow(kErrorGroupOffset);
    return *errorGroupDate_;
}

ns::TreeNode* KLChatSessionContentViewCtrl::errorGroupNode() const
{
    // Does not set the date itself: before errorGroupDate has been called there can be no group to
    // find.
    if (!errorGroupDate_ || !tree_)
        return nullptr;
    auto found = tree_->byDay.find(dayKey(*errorGroupDate_));
    if (found == tree_->byDay.end())
        return nullptr;
    // An ordinary date row may fall on the same calendar day, so the type decides and not the day
    // alone.
    for (ns::TreeNode* node : found->second) {
        if (const Item* item = itemOf(node); item && item->infoType() == Item::kInfoTypeErrorGroup)
            return node;
    }
    return nullptr;
}

// --- Building the tree ------------------------------------------------------------------------

ns::TreeNode* KLChatSessionContentViewCtrl::addDateNodeWithDate(ns::Date date, bool doInsert)
{
    auto item = ns::make<KLChatMsgItemInfo>();
    item->setDate(date);
    // One millisecond less than the date, so the row's key lies just ahead of a message of the
    // same moment: a date of 1700000000 seconds gives 1699999999999.
    item->setIndex(int64_t(date.timeIntervalSince1970() * 1000.0 - 1));
    const bool isErrorGroup = errorGroupDate_ && errorGroupDate_->timeIntervalSince1970() == date.timeIntervalSince1970();
    item->setInfoType(isErrorGroup ? Item::kInfoTypeErrorGroup : Item::kInfoTypeDate);
    ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(item)));
    // Date-level rows stand in the order of their dates: after the last one
    // dated earlier (whole seconds, strictly).
    const double seconds = std::floor(date.timeIntervalSince1970());
    node->setSortKey({0, seconds});
    ns::TreeNode* root = messagesNode_.get();
    // Halves the range down to the first row that is not dated earlier. With rows at 100, 200 and
    // 300 and a new date of 200, it ends at 1, so the new row goes above the one of equal date.
    // This works only while the root's rows stand in ascending order of their sort keys.
    size_t low = 0;
    size_t high = root->childCount();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (root->childAt(middle)->sortKey().value < seconds)
            low = middle + 1;
        else
            high = middle;
    }
    root->insertChild(node, low);
    // Listed only once it is in place, because indexNode looks at the parent to tell a date-level
    // row from a message row.
    indexNode(node.get());
    if (doInsert && outline_) {
        // The outline is told after the tree has the row, so that both agree on the index when the
        // outline looks at the tree.
        outline_->insertItemsAtIndexes(ns::IndexSet(low), nullptr, ns::TableViewAnimation::EffectNone);
        outline_->expandItem(node.get());
    }
    return node.get();
}

ns::TreeNode* KLChatSessionContentViewCtrl::addBlankNode(bool doInsert)
{
    auto item = ns::make<KLChatMsgItemInfo>();
    const ns::Date date = ns::Date::dateWithTimeIntervalSinceNow(kBlankRowOffset);
    item->setDate(date);
    item->setIndex(int64_t(date.timeIntervalSince1970()));
    item->setInfoType(Item::kInfoTypeBlank);
    ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(item)));
    node->setSortKey({0, std::floor(date.timeIntervalSince1970())});
    ns::TreeNode* root = messagesNode_.get();
    // Appended without a search for its place. The binary search in addDateNodeWithDate relies on
    // ascending dates, so the blank row's date must not be earlier than that of the row before it.
    const size_t at = root->childCount();
    root->addChild(node);
    indexNode(node.get());
    if (doInsert && outline_)
        outline_->insertItemsAtIndexes(ns::IndexSet(at), nullptr, ns::TableViewAnimation::EffectNone);
    return node.get();
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeWithDate(ns::Date date, bool createIfNotExisted, bool doInsert)
{
    if (tree_) {
        auto found = tree_->byDay.find(dayKey(date));
        if (found != tree_->byDay.end() && !found->second.empty()) {
            // The last of that day's rows in order, as a scan from the end finds it.
            ns::TreeNode* root = messagesNode_.get();
            return *std::max_element(found->second.begin(), found->second.end(),
                                     [root](ns::TreeNode* a, ns::TreeNode* b) {
                                         return root->indexOfChild(a) < root->indexOfChild(b);
                                     });
        }
    }
    // With createIfNotExisted false this is a pure look-up that leaves tree and outline untouched,
    // which is how the getNode methods use it.
    return createIfNotExisted ? addDateNodeWithDate(date, doInsert) : nullptr;
}

bool KLChatSessionContentViewCtrl::addMessage(const ns::Ref<KLMessageAdapter>& message, ns::TreeNode* dateNode,
                                              bool doInsert)
{
    if (!message || !dateNode)
        return false;
    const KLMessageAdapter& m = *message;
    // A message already in its day is refused before anything changes.
    if (getNodeWithMessageID(m.m_msgID, dateNode))
        return false;

    auto item = ns::make<KLChatMsgItemInfo>();
    item->setMessageInfo(message);
    const int32_t type = m.m_msgType;
    bool file = type == 10 || type == 15 || type == 6;
    // For these types the type alone does not settle it: the messenger's file record decides. No
    // messenger, no record or a screen shot leaves the row without the transferable flag.
    if (!file && (type == 1 || type == 5)) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        ns::Ref<KLChatFileItem> record = messenger ? messenger->getFileWithMessageID(m.m_msgID, m.sessionID) : nullptr;
        file = record && !record->isScreenShot;
    }
    uint64_t flags = file ? Item::kInfoFlagTransferableFile : 0;
    if (isStarMessageView_)
        flags |= Item::kInfoFlagStarred;
    if (isSearchView())
        flags |= Item::kInfoFlagSearchMode;
    item->setIInfoFlag(flags);
    // The server time is the key whenever there is one; starredRowInDay looks stamped rows up by
    // exactly this value.
    item->setIndex(m.svrSideTime != 0 ? int64_t(m.svrSideTime) : m.internalTimeValue);
    const bool isHint = type == KLMessageAdapter::kTypeTimeSeparator;
    if (isHint)
        item->setInfoType(Item::kInfoTypeUnreadHint);
    checkForLinkPreview(item.get());

    // The place: below the lowest row of the day that is not later than
    // the message. While the day's rows stand in time order that row is
    // found by a binary search; else by walking up from the bottom.
    std::optional<size_t> searched = isHint ? std::nullopt : searchPlaceInDay(m, dateNode);
    size_t d = searched ? *searched : walkPlaceInDay(m, dateNode, isHint);
    // The last point at which a message can be refused, and it needs the place found above.
    // Nothing has gone into the tree, the outline or the list of undecoded messages yet.
    if (isHint && !isNeedInsertUnreadHint(d, dateNode))
        return false;
    if (m.isE2EMessage && m.m_msgState != 8 && !m.isE2EMessageDecoded())
        undecodedMessages_.push_back(m.m_msgID);

    // Header: a plain text close after its sender's row joins it.
    if (d > 0 && !shouldAddHeaderForMessage(&m, kRowNotFound)) {
        // Climbs past rows whose header is hidden and measures the gap from a row that shows one,
        // so a run of texts cannot stretch on without a header. With a gap of 60 seconds and texts
        // at 0, 40 and 80, the second joins the first, while the third is 80 away from the header
        // row and keeps its own.
        for (size_t above = d; above > 0; --above) {
            const KLChatMsgItemInfo* row = itemOf(dateNode->childAt(above - 1));
            const KLMessageAdapter* c = row ? row->messageInfo().get() : nullptr;
            // Each row passed on the way must be a plain text by the same sender without links,
            // and on the starred page of the same session. Any other row ends the run, and the new
            // message keeps its header.
            if (!row || !c || !row->links().empty() || c->m_msgType != KLMessageAdapter::kTypeText ||
                c->m_senderID != m.m_senderID || row->infoType() == Item::kInfoTypeUnreadHint ||
                (isStarMessageView_ && c->sessionID != m.sessionID))
                break;
            if (row->isHideHead())
                continue;
            // shouldAddHeaderForMessage ignores the unread mark on the starred page, so it is
            // asked for again here and holds there too.
            const bool markedUnread = sessionAdapter_ && sessionAdapter_->isMessageMarkUnread(m.m_msgID);
            if (!m.editTime && messageSeconds(m) - messageSeconds(*c) < kHeaderGap && !markedUnread) {
                item->setIsHideHead(true);
                item->setHeight(Item::kHeightHiddenHead);
            }
        }
    }

    if (outline_ && !outline_->isItemExpanded(dateNode))
        outline_->expandItem(dateNode);
    // The row about to be pushed down may have joined the run above it, and its neighbour is now a
    // different message, so it gets its header back. This comes before the insertion, while that
    // row is still at index d.
    if (d < dateNode->childCount()) {
        const KLChatMsgItemInfo* next = itemOf(dateNode->childAt(d));
        if (next && next->messageInfo())
            addMessageHeadWithID(next->messageInfo()->m_msgID, false, false);
    }
    ns::Ref<ns::TreeNode> node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(item)));
    // The order matters: the node needs its parent before it is indexed, noteOrderInDay reads the
    // row at its final index, and the outline hears of it last, when the tree is complete.
    dateNode->insertChild(node, d);
    indexNode(node.get());
    noteOrderInDay(dateNode, d);
    if (doInsert && outline_)
        outline_->insertItemsAtIndexes(ns::IndexSet(d), dateNode, ns::TableViewAnimation::EffectNone);
    if (m.m_isUnread && (m.m_atMe || m.m_atEveryone))
        addAtMessageInfo(item.get());
    return true;
}

// --- Where a row goes in its day -----------------------------------------------------------------

namespace {

// Null for a row without a message. The search gives up on such a row, the walk steps over it.
const KLMessageAdapter* messageAt(const ns::TreeNode* day, size_t index)
{
    const KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(day->childAt(index));
    return row ? row->messageInfo().get() : nullptr;
}

} // namespace

// Returns an insertion index: the new row goes below the first row from the bottom that is not
// later, or to 0 when all are later. With time stamps 10, 20 and 30 and no server times, a message
// of 25 passes 30, stops at 20 and gets 2. A message equal to a row goes below it, so arrival
// order is kept among equals.
size_t KLChatSessionContentViewCtrl::walkPlaceInDay(const KLMessageAdapter& m, const ns::TreeNode* day,
                                                   bool isHint) const
{
    size_t d = day->childCount();
    for (; d > 0; --d) {
        const KLMessageAdapter* c = messageAt(day, d - 1);
        if (!c)
            continue;
        const bool bothStamped = m.svrSideTime != 0 && c->svrSideTime != 0;
        // Server times decide first when both sides have one, but a later server time on the row
        // does not end the matter: the time stamps are still compared below for an ordinary
        // message.
        if (bothStamped && m.svrSideTime >= c->svrSideTime)
            break;
        if (isHint) {
            const double seconds = timeStampSeconds(*c);
            // A hint has only server times to go by, except that a system row without one may also
            // stop it by its time stamp, brought to milliseconds for the comparison. A stamp of 0
            // means there is none and must not count as early.
            if (c->isSystemMessage() && c->svrSideTime == 0 && seconds > 0 && seconds * 1000 <= double(m.svrSideTime))
                break;
        } else if (timeStampSeconds(*c) <= timeStampSeconds(m)) {
            break;
        }
    }
    return d;
}

// The walk stops at the lowest row whose time stamp is not later, or whose
// server time is not later when both are stamped. In a day kept in order of
// both, the first is where the time stamps pass the message's, and no row
// below it can meet the second unless the first stamped row below it does;
// then (the message breaks the order) the walk decides.
std::optional<size_t> KLChatSessionContentViewCtrl::searchPlaceInDay(const KLMessageAdapter& m,
                                                                     const ns::TreeNode* day) const
{
    // An empty result sends addMessage to walkPlaceInDay, which needs no order. Without the
    // indexes nobody keeps track of whether the day is ordered, so that case walks too.
    if (!tree_ || tree_->unorderedDays.count(day))
        return std::nullopt;
    const double stamp = timeStampSeconds(m);
    size_t low = 0;
    size_t high = day->childCount();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const KLMessageAdapter* c = messageAt(day, middle);
        // A row without a message gives nothing to halve by, so no half of the range could be
        // ruled out.
        if (!c)
            return std::nullopt;
        // Rows with an equal stamp count as earlier, so the search ends below them, just where the
        // walk would stop.
        if (timeStampSeconds(*c) <= stamp)
            low = middle + 1;
        else
            high = middle;
    }
    // Without a server time the message can only be placed by its time stamp, so there is nothing
    // left to check.
    if (m.svrSideTime == 0)
        return low;
    // Take time stamps 10, 20, 30 with server times 100, 200, 300, and a message stamped 15 with
    // server time 250. The stamps alone give place 1, but the first stamped row below has 200,
    // which is not later than 250. The walk then decides: it passes 300, stops at 200 and returns
    // 2.
    for (size_t below = low; below < day->childCount(); ++below) {
        const KLMessageAdapter* c = messageAt(day, below);
        if (!c)
            return std::nullopt;
        if (c->svrSideTime == 0)
            continue;
        if (c->svrSideTime <= m.svrSideTime)
            return std::nullopt;
        // One stamped row is enough: in an ordered day the server times rise downwards, so if this
        // one is later, those below it are later too.
        break;
    }
    return low;
}

// A row that breaks the day's order of time stamps or of server times
// (against its nearest stamped neighbours) sends the day's later places to
// the walk; removals never break the order.
void KLChatSessionContentViewCtrl::noteOrderInDay(const ns::TreeNode* day, size_t index)
{
    // A day already marked stays marked until its row is unindexed, so there is no need to look at
    // it again.
    if (!tree_ || tree_->unorderedDays.count(day))
        return;
    const KLMessageAdapter* m = messageAt(day, index);
    // Comparing the new row with its neighbours is enough, because the day was in order before it
    // came. A row without a message, or one next to such a row, also marks the day, since the
    // search could not use it.
    bool ordered = m != nullptr;
    if (ordered && index > 0) {
        const KLMessageAdapter* above = messageAt(day, index - 1);
        ordered = above && timeStampSeconds(*above) <= timeStampSeconds(*m);
    }
    if (ordered && index + 1 < day->childCount()) {
        const KLMessageAdapter* below = messageAt(day, index + 1);
        ordered = below && timeStampSeconds(*m) <= timeStampSeconds(*below);
    }
    if (ordered && m->svrSideTime != 0) {
        // Rows without a server time are passed over in both directions: they say nothing about
        // the server order, and a stamped row beyond them could still break it.
        for (size_t above = index; ordered && above > 0; --above) {
            const KLMessageAdapter* c = messageAt(day, above - 1);
            if (c && c->svrSideTime == 0)
                continue;
            ordered = c && c->svrSideTime <= m->svrSideTime;
            break;
        }
        for (size_t below = index + 1; ordered && below < day->childCount(); ++below) {
            const KLMessageAdapter* c = messageAt(day, below);
            if (c && c->svrSideTime == 0)
                continue;
            ordered = c && m->svrSideTime <= c->svrSideTime;
            break;
        }
    }
    if (!ordered)
        tree_->unorderedDays.insert(day);
}

void KLChatSessionContentViewCtrl::addAtMessageInfo(const KLChatMsgItemInfo* item)
{
    const KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
    if (!message || message->m_msgID.empty())
        return;
    // The row's message is the one the session answers for its id.
    const int64_t timeMs = message->svrSideTime != 0 ? int64_t(message->svrSideTime) : message->internalTimeValue;
    atMessageArray_.insert(message->m_msgID, timeMs);
}

// --- Removing ---------------------------------------------------------------------------------

void KLChatSessionContentViewCtrl::removeNodeAtIndex(size_t index, ns::TreeNode* parent)
{
    if (!parent || index >= parent->childCount())
        return;
    ns::TreeNode* root = messagesNode_.get();
    // The last message takes its date row with it, so no day is left standing empty. Both leave as
    // one removal at the top level of the outline.
    if (index == 0 && parent->childCount() == 1) {
        const size_t at = root->indexOfChild(parent);
        if (at == ns::NotFound)
            return;
        // The root may hold the only reference to the day, so it is kept alive until the outline
        // has been told.
        ns::Ref<ns::TreeNode> held = ns::protect(parent);
        unindexNode(parent);
        root->removeChildAtIndex(at);
        if (outline_)
            outline_->removeItemsAtIndexes(ns::IndexSet(at), nullptr, ns::TableViewAnimation::EffectFade);
        return;
    }
    // Unindexing reads the node's item, so it has to come before the removal, which may free the
    // node.
    unindexNode(parent->childAt(index));
    parent->removeChildAtIndex(index);
    if (outline_)
        outline_->removeItemsAtIndexes(ns::IndexSet(index), parent, ns::TableViewAnimation::EffectFade);
    // The row that moved up to this index has a new neighbour above it, so its header is judged
    // again. If the removed row was the last one, the index is out of range and nothing is done.
    updateNodeHeadAtIndex(index, parent);
}

void KLChatSessionContentViewCtrl::removeMessageWithMessageID(const std::string& messageId, ns::TreeNode* parent)
{
    if (messageId.empty() || !parent)
        return;
    ns::TreeNode* node = getNodeWithMessageID(messageId, parent);
    if (node)
        removeNodeAtIndex(parent->indexOfChild(node), parent);
}

// --- Header rule ------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::shouldAddHeaderForMessage(const KLMessageAdapter* m, long row)
{
    if (!m || !m->m_isSupportedMessage || m->editTime || m->m_msgType != KLMessageAdapter::kTypeText ||
        treeIsUndecoded(*m))
        return true;
    if (!isStarMessageView_ && sessionAdapter_ && sessionAdapter_->isMessageMarkUnread(m->m_msgID))
        return true;
    // A negative row asks about the message alone. addMessage uses this to skip its climb when the
    // message must have a header whatever stands above it.
    if (row < 0)
        return false;
    // The neighbour comes from the views in the outline, not from the tree. If no message view
    // answers for the row above, the message gets a header.
    KLChatMsgItemView* above = viewItemOfRow(row - 1);
    if (!above)
        return true;
    const KLChatMsgItemInfo* item = above->item();
    const KLMessageAdapter* q = item ? item->messageInfo().get() : nullptr;
    if (!q)
        return false;
    // A row above without a sender id is not taken for a different sender; its type and time still
    // count.
    if (!q->m_senderID.empty() && q->m_senderID != m->m_senderID)
        return true;
    if (q->m_msgType != KLMessageAdapter::kTypeText)
        return true;
    // Exactly kHeaderGap already brings a header. A message earlier than the one above gives a
    // negative difference and so none.
    return messageSeconds(*m) - messageSeconds(*q) >= kHeaderGap;
}

// The same rules for a neighbour the caller has at hand, for rows without a view. A null q adds no
// header, so a caller that wants one for the first row must see to it, as updateNodeHeadAtIndex
// does.
bool KLChatSessionContentViewCtrl::shouldAddHeaderForMessage(const KLMessageAdapter* m, const KLMessageAdapter* q)
{
    if (!m || !m->m_isSupportedMessage || m->editTime || m->m_msgType != KLMessageAdapter::kTypeText ||
        treeIsUndecoded(*m))
        return true;
    if (!isStarMessageView_ && sessionAdapter_ && sessionAdapter_->isMessageMarkUnread(m->m_msgID))
        return true;
    if (!q)
        return false;
    if (!q->m_senderID.empty() && q->m_senderID != m->m_senderID)
        return true;
    if (q->m_msgType != KLMessageAdapter::kTypeText)
        return true;
    return messageSeconds(*m) - messageSeconds(*q) >= kHeaderGap;
}

bool KLChatSessionContentViewCtrl::updateMessageHeadWithRow(long row)
{
    KLChatMsgItemView* view = viewItemOfRow(row);
    KLChatMsgItemInfo* item = view ? view->item() : nullptr;
    if (!item)
        return false;
    KLMessageAdapter* message = item->messageInfo().get();
    // Refreshed before the rule is applied, because the rule reads the message's type, edit time
    // and sender.
    if (message)
        message->update();
    // Works in one direction only: a hidden header can come back, but a shown one is not hidden
    // here. The result tells whether the row had a view with an item, not whether anything
    // changed.
    if (item->isHideHead() && shouldAddHeaderForMessage(message, row)) {
        item->setIsHideHead(false);
        view->updateHeadHideFlag();
        view->updateUI();
    }
    return true;
}

void KLChatSessionContentViewCtrl::updateNodeHeadAtIndex(size_t index, ns::TreeNode* parent)
{
    if (!parent || index >= parent->childCount())
        return;
    ns::TreeNode* node = parent->childAt(index);
    const long row = outline_ ? outline_->rowForItem(node) : -1;
    // A row with a view goes through the view, so that the screen follows the change. For the
    // others only the item is set, and there the header may be hidden as well as shown.
    if (row >= 0 && viewItemOfRow(row)) {
        updateMessageHeadWithRow(row);
        return;
    }
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item)
        return;
    KLMessageAdapter* message = item->messageInfo().get();
    if (message)
        message->update();
    // Compares with the row directly above even if that row's own header is hidden, unlike
    // addMessage, which climbs to a row that shows one.
    const KLChatMsgItemInfo* previous = index > 0 ? itemOf(parent->childAt(index - 1)) : nullptr;
    if (!previous) {
        item->setIsHideHead(false);
        return;
    }
    item->setIsHideHead(!shouldAddHeaderForMessage(message, previous->messageInfo().get()));
}

void KLChatSessionContentViewCtrl::addMessageHeadWithID(const std::string& messageId, bool isLayoutDateField,
                                                        bool isSyncNextRow)
{
    if (messageId.empty())
        return;
    // A row on screen needs both its item and its view changed; without a view the code below
    // changes only the item. In both cases the header is forced on without asking
    // shouldAddHeaderForMessage.
    if (KLChatMsgItemView* view = getAvailableRowViewByMessageID(messageId)) {
        KLChatMsgItemInfo* item = view->item();
        if (item && item->messageInfo())
            item->messageInfo()->update();
        if (item)
            item->setIsHideHead(false);
        view->updateHeadHideFlag();
        view->updateUI();
        if (isLayoutDateField)
            view->updateDateLocation();
        if (isSyncNextRow && outline_) {
            // The next row here is the outline's next row, whereas the path without a view takes
            // the next sibling under the same day.
            const long row = outline_->rowForItem(getNodeByMessageID(messageId));
            KLChatMsgItemView* below = row >= 0 ? viewItemOfRow(row + 1) : nullptr;
            if (below && below->item() && below->item()->isHideHead()) {
                below->item()->setIsHideHead(false);
                below->updateUI();
            }
        }
        return;
    }
    ns::TreeNode* node = nullptr;
    if (tree_) {
        auto found = tree_->byMessageID.find(messageId);
        if (found != tree_->byMessageID.end() && !found->second.empty())
            node = found->second.front();
    }
    KLChatMsgItemInfo* item = itemOf(node);
    if (!item)
        return;
    if (item->messageInfo())
        item->messageInfo()->update();
    item->setIsHideHead(false);
    if (isSyncNextRow) {
        if (KLChatMsgItemInfo* next = itemOf(getNextNodeWithCurrentNode(node))) {
            if (next->messageInfo())
                next->messageInfo()->update();
            next->setIsHideHead(false);
        }
    }
}

// --- Look-ups ---------------------------------------------------------------------------------

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeWithMessageID(const std::string& messageId,
                                                                 ns::TreeNode* parent) const
{
    if (messageId.empty() || !parent || !tree_)
        return nullptr;
    auto found = tree_->byMessageID.find(messageId);
    if (found == tree_->byMessageID.end())
        return nullptr;
    ns::TreeNode* first = nullptr;
    for (ns::TreeNode* node : found->second) {
        if (node->parentNode() == parent &&
            (!first || parent->indexOfChild(node) < parent->indexOfChild(first)))
            first = node;
    }
    return first;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByMessage(const KLMessageAdapter* message)
{
    if (!message)
        return nullptr;
    // A message that failed to send is looked for in the error group first. If it is not there,
    // the search goes on in the day of its time stamp.
    if (message->isSendErrorMessage()) {
        if (ns::TreeNode* failed = getErrorMessageNodeWithMessageID(message->m_msgID))
            return failed;
    }
    if (!message->m_timeStamp)
        return nullptr;
    return getNodeWithMessageID(message->m_msgID, getNodeWithDate(*message->m_timeStamp, false, false));
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByMessageID(const std::string& messageId)
{
    return getNodeByMessageID(messageId, sessionId_);
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByMessageID(const std::string& messageId,
                                                               const std::string& sessionId)
{
    if (messageId.empty() || sessionId.empty())
        return nullptr;
    ns::Ref<KLMessageAdapter> message = sessionAdapter_ ? sessionAdapter_->getMessageByID(messageId) : nullptr;
    if (message && message->isSendErrorMessage()) {
        if (ns::TreeNode* failed = getErrorMessageNodeWithMessageID(messageId))
            return failed;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The day comes from the messenger's time for the message, not from the tree. A row whose
    // message the messenger has no time for is therefore not found here, even though byMessageID
    // may list it.
    std::optional<ns::Date> date = messenger ? messenger->msgTimeStampWithId(messageId, sessionId) : std::nullopt;
    if (!date)
        return nullptr;
    return getNodeWithMessageID(messageId, getNodeWithDate(*date, false, false));
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByMessageInfo(const KLChatMsgItemInfo* item)
{
    const KLMessageAdapter* message = item ? item->messageInfo().get() : nullptr;
    if (!message)
        return nullptr;
    if (message->isSendErrorMessage()) {
        if (ns::TreeNode* failed = getErrorMessageNodeWithMessageInfo(item))
            return failed;
    }
    if (!message->m_timeStamp || !tree_)
        return nullptr;
    ns::TreeNode* day = getNodeWithDate(*message->m_timeStamp, false, false);
    auto found = tree_->byItem.find(item);
    // Found by the identity of the item, not by message id, and accepted only under the day its
    // time stamp names. A second item for the same message does not match.
    return day && found != tree_->byItem.end() && found->second->parentNode() == day ? found->second : nullptr;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getMessageNodeByMessageInfo(const KLChatMsgItemInfo* item) const
{
    if (!item || !tree_)
        return nullptr;
    auto found = tree_->byItem.find(item);
    // Date-level rows are listed in byItem too and must not pass for messages.
    if (found == tree_->byItem.end() || found->second->parentNode() == messagesNode_.get())
        return nullptr;
    return found->second;
}

ns::TreeNode* KLChatSessionContentViewCtrl::findDeleteMessageByMessageID(const std::string& messageId,
                                                                         ns::TreeNode** outParentNode) const
{
    if (messageId.empty() || !tree_)
        return nullptr;
    // Goes by the index alone, without asking the session or the messenger, so it also finds rows
    // of messages they no longer answer for.
    auto found = tree_->byMessageID.find(messageId);
    if (found == tree_->byMessageID.end() || found->second.empty())
        return nullptr;
    const ns::TreeNode* root = messagesNode_.get();
    // Newest first: the last in the tree's order.
    ns::TreeNode* last = *std::max_element(found->second.begin(), found->second.end(),
                                           [root](ns::TreeNode* a, ns::TreeNode* b) {
                                               return treePlace(a, root) < treePlace(b, root);
                                           });
    // Written only on success; when nothing is found the caller's pointer keeps its old value.
    if (outParentNode)
        *outParentNode = last->parentNode();
    return last;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getErrorMessageNodeWithMessageInfo(const KLChatMsgItemInfo* item) const
{
    ns::TreeNode* group = item ? errorGroupNode() : nullptr;
    if (!group || !tree_)
        return nullptr;
    auto found = tree_->byItem.find(item);
    return found != tree_->byItem.end() && found->second->parentNode() == group ? found->second : nullptr;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getErrorMessageNodeWithMessageID(const std::string& messageId) const
{
    if (messageId.empty())
        return nullptr;
    // Without an error group the parent is null, and the look-up answers null.
    return getNodeWithMessageID(messageId, errorGroupNode());
}

bool KLChatSessionContentViewCtrl::isExistNodeWithNodeInfo(const ns::TreeNode* node, const ns::TreeNode* parent) const
{
    return node && parent && node->parentNode() == parent;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByIndex(int64_t index) const
{
    if (!tree_)
        return nullptr;
    auto found = tree_->bySortKey.find(index);
    if (found == tree_->bySortKey.end() || found->second.empty())
        return nullptr;
    const ns::TreeNode* root = messagesNode_.get();
    // Several rows can share a millisecond; the uppermost is taken, so the answer does not depend
    // on the order in which they were listed.
    return *std::min_element(found->second.begin(), found->second.end(), [root](ns::TreeNode* a, ns::TreeNode* b) {
        return treePlace(a, root) < treePlace(b, root);
    });
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNodeByType(uint64_t type) const
{
    // Types are not indexed, so this goes through the tree from top to bottom, each date-level row
    // before its own messages, and stops at the first match.
    for (ns::TreeNode* day : messagesNode_->childNodes()) {
        if (const Item* item = itemOf(day); item && item->infoType() == type)
            return day;
        for (ns::TreeNode* row : day->childNodes()) {
            if (const Item* item = itemOf(row); item && item->infoType() == type)
                return row;
        }
    }
    return nullptr;
}

ns::TreeNode* KLChatSessionContentViewCtrl::getNextNodeWithCurrentNode(const ns::TreeNode* node) const
{
    const ns::TreeNode* parent = node ? node->parentNode() : nullptr;
    if (!parent)
        return nullptr;
    // Looks among siblings only: a message's neighbour in the next day is not considered.
    const size_t at = parent->indexOfChild(node);
    return at == ns::NotFound ? nullptr : parent->childAt(at + 1);
}

ns::TreeNode* KLChatSessionContentViewCtrl::getLastNodeWithCurrentNode(const ns::TreeNode* node) const
{
    const ns::TreeNode* parent = node ? node->parentNode() : nullptr;
    if (!parent)
        return nullptr;
    const size_t at = parent->indexOfChild(node);
    // The check for 0 is needed because the index is unsigned and would wrap round to a huge
    // value.
    return at == ns::NotFound || at == 0 ? nullptr : parent->childAt(at - 1);
}

ns::TreeNode* KLChatSessionContentViewCtrl::getLastMessageNode() const
{
    // Takes the first row under the first date-level row, which is the uppermost message position
    // in the tree.
    ns::TreeNode* first = messagesNode_ ? messagesNode_->childAt(0) : nullptr;
    return first ? first->childAt(0) : nullptr;
}

int64_t KLChatSessionContentViewCtrl::getMessageCount() const
{
    // Rows, not distinct messages: an id listed twice counts twice, and rows without an id are
    // left out.
    return tree_ ? tree_->messageRows : 0;
}

// --- Rows and views -----------------------------------------------------------------------------

long KLChatSessionContentViewCtrl::rowOfNode(ns::TreeNode* node) const
{
    // Gives -1 when there is no outline. The jump methods rely on this: a row of 0 or more tells
    // them that outline_ can be used.
    return node && outline_ ? outline_->rowForItem(node) : -1;
}

int64_t KLChatSessionContentViewCtrl::getIndexOfRow(long row) const
{
    const auto* node = outline_ ? dynamic_cast<const ns::TreeNode*>(outline_->itemAtRow(row)) : nullptr;
    const Item* item = itemOf(node);
    // The result is the item's time-based key, not a position in the list; getRowOfIndex goes the
    // other way.
    return item ? item->index() : -1;
}

long KLChatSessionContentViewCtrl::getRowOfIndex(int64_t index) const
{
    ns::TreeNode* node = getNodeByIndex(index);
    return node ? rowOfNode(node) : -1;
}

ns::View* KLChatSessionContentViewCtrl::baseViewItemOfRow(long row) const
{
    if (!outline_ || row < 0 || row >= outline_->numberOfRows())
        return nullptr;
    return outline_->viewAtColumn(0, row, false);
}

KLChatMsgItemView* KLChatSessionContentViewCtrl::viewItemOfRow(long row) const
{
    // Rows drawn by another kind of view give null through the cast, so callers treat them like a
    // row without a view.
    return dynamic_cast<KLChatMsgItemView*>(baseViewItemOfRow(row));
}

KLChatMsgItemView* KLChatSessionContentViewCtrl::getAvailableRowViewByMessageID(const std::string& messageId) const
{
    if (messageId.empty() || !outline_)
        return nullptr;
    // shownRows_ is only a hint of where to look, as its entries can go stale. Each hit is checked
    // against the view's present message and its place in the outline, and an entry that fails is
    // erased on the spot.
    const auto found = shownRows_.find(messageId);
    if (found == shownRows_.end())
        return nullptr;
    const ns::Ref<KLChatMsgItemView> view = found->second.lock();
    const KLChatMsgItemInfo* item = view ? view->item() : nullptr;
    // A view reused for another message, or taken out of its row, no longer shows this one.
    const ns::View* rowView = view ? view->superview() : nullptr;
    if (!item || !item->messageInfo() || item->messageInfo()->m_msgID != messageId || !rowView ||
        rowView->superview() != outline_.get()) {
        shownRows_.erase(found);
        return nullptr;
    }
    // The local reference ends here; the view stays alive because its row view, just checked,
    // holds it.
    return view.get();
}

KLChatMsgItemView* KLChatSessionContentViewCtrl::getAvailableRowViewByMessage(const KLMessageAdapter* message) const
{
    if (!message || !outline_)
        return nullptr;
    outline_->beginUpdates();
    KLChatMsgItemView* view = getAvailableRowViewByMessageID(message->m_msgID);
    outline_->endUpdates();
    return view;
}

KLChatMsgItemView* KLChatSessionContentViewCtrl::getRowViewByLocationInOutlineView(ns::Point point) const
{
    const long row = outline_ ? outline_->rowAtPoint(point) : -1;
    return row >= 0 ? viewItemOfRow(row) : nullptr;
}

KLChatMsgItemInfo* KLChatSessionContentViewCtrl::getSelectedMsgItemInfo() const
{
    // With two or more rows selected there is no single selected message, so the answer is null
    // although selectedNode_ may still be set.
    if (!selectedNode_ || selectedIndexs_.count() >= 2)
        return nullptr;
    return itemOf(selectedNode_);
}

KLMessageAdapter* KLChatSessionContentViewCtrl::getSelectedMessage() const
{
    KLChatMsgItemInfo* item = getSelectedMsgItemInfo();
    return item ? item->messageInfo().get() : nullptr;
}

KLChatMsgItemInfo* KLChatSessionContentViewCtrl::getSelectedMsgItemInfoWhenConnectionGood() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The connection is asked about first; without a good one the answer is the same as for no
    // selection.
    return messenger && messenger->isConnectionGood() ? getSelectedMsgItemInfo() : nullptr;
}

KLMessageAdapter* KLChatSessionContentViewCtrl::getSelectedMsgWhenConnectionGood() const
{
    KLChatMsgItemInfo* item = getSelectedMsgItemInfoWhenConnectionGood();
    return item ? item->messageInfo().get() : nullptr;
}

// --- Navigation -----------------------------------------------------------------------------------

bool KLChatSessionContentViewCtrl::jumpToNode(ns::TreeNode* node)
{
    const long row = rowOfNode(node);
    if (row < 0 || row >= outline_->numberOfRows() || !scrollView_)
        return false;
    ns::ClipView* clip = scrollView_->contentView();
    const ns::Rect rowRect = outline_->rectOfRow(row);
    // Brings the row's top edge to the top of the visible area and keeps the horizontal position.
    clip->scrollToPoint({clip->bounds().origin.x, rowRect.origin.y});
    scrollView_->reflectScrolledClipView(clip);
    return true;
}

bool KLChatSessionContentViewCtrl::jumpNodeToVisibleMiddleArea(ns::TreeNode* node)
{
    const long row = rowOfNode(node);
    if (row < 0 || row >= outline_->numberOfRows() || !scrollView_)
        return false;
    ns::ClipView* clip = scrollView_->contentView();
    const ns::Rect rowRect = outline_->rectOfRow(row);
    // Puts the row's top edge, not its centre, at half height: a row at 1000 in a clip 600 high
    // scrolls to 700.
    clip->scrollToPoint({clip->bounds().origin.x, rowRect.origin.y - clip->bounds().size.height / 2});
    scrollView_->reflectScrolledClipView(clip);
    return true;
}

bool KLChatSessionContentViewCtrl::jumpToMessageID(const std::string& messageId)
{
    calls_.record("jumpToMessageID", {messageId});
    // Goes through the one-argument getNodeByMessageID, so only messages of this controller's own
    // session are found.
    ns::TreeNode* node = messageId.empty() ? nullptr : getNodeByMessageID(messageId);
    const long row = rowOfNode(node);
    if (row < 0)
        return false;
    outline_->scrollRowToVisible(row);
    return true;
}

void KLChatSessionContentViewCtrl::scrollToEndOfDocument()
{
    // Set before scrolling, so the clip view already keeps to the bottom when the scroll moves it.
    if (KLPTMessagesClipView* clip = messagesClipView())
        clip->setShouldKeepBottom(true);
    if (outline_ && outline_->numberOfRows() > 0)
        outline_->scrollRowToVisible(outline_->numberOfRows() - 1);
}

void KLChatSessionContentViewCtrl::jumpToLastSuccessMessage()
{
    ns::TreeNode* group = errorGroupNode();
    if (!group) {
        scrollToEndOfDocument();
        return;
    }
    const size_t at = messagesNode_->indexOfChild(group);
    // Climbs from the error group to the nearest day that has rows and goes to its last one;
    // date-level rows without messages, such as a blank row, are passed over. If there is none,
    // the list stays where it is.
    for (size_t i = at; i > 0; --i) {
        ns::TreeNode* day = messagesNode_->childAt(i - 1);
        if (day->childCount() > 0) {
            jumpToNode(day->childAt(day->childCount() - 1));
            return;
        }
    }
}

void KLChatSessionContentViewCtrl::noteHeightOfRowsWithIndexesChangedWithoutAnimation(const ns::IndexSet& rows)
{
    if (!outline_)
        return;
    // The grouping confines the zero duration to this one change; animations outside it keep their
    // own.
    ns::AnimationContext::beginGrouping();
    ns::AnimationContext::currentContext().setDuration(0);
    outline_->noteHeightOfRowsWithIndexesChanged(rows);
    ns::AnimationContext::endGrouping();
}

// --- The starred page's rows, by session and server time -----------------------------------------

ns::TreeNode* KLChatSessionContentViewCtrl::starredDayOf(int64_t serverTime)
{
    // Milliseconds are cut to whole seconds, 1700000000123 to 1700000000. This does not matter
    // here, since only the calendar day is used to find the row.
    const auto seconds = double(serverTime / 1000);
    return getNodeWithDate(ns::Date::dateWithTimeIntervalSince1970(seconds), false, false);
}

ns::TreeNode* KLChatSessionContentViewCtrl::starredRowInDay(const std::string& sessionId, int64_t serverTime,
                                                            ns::TreeNode* day) const
{
    if (!day || !tree_)
        return nullptr;
    const auto matches = [&](const ns::TreeNode* node) {
        const Item* item = itemOf(node);
        const KLMessageAdapter* m = item ? item->messageInfo().get() : nullptr;
        // Messages of different sessions can carry the same server time, so the session id has to
        // match as well.
        return m && node->parentNode() == day && int64_t(m->svrSideTime) == serverTime && m->sessionID == sessionId;
    };
    // A stamped row is listed under its server time: the candidates are the
    // few rows of that time, not the day.
    if (serverTime != 0) {
        auto found = tree_->bySortKey.find(serverTime);
        if (found == tree_->bySortKey.end())
            return nullptr;
        ns::TreeNode* first = nullptr;
        for (ns::TreeNode* node : found->second) {
            // The list has no set order, so places are compared to get the uppermost match, the
            // same row that the scan below would reach first.
            if (matches(node) && (!first || day->indexOfChild(node) < day->indexOfChild(first)))
                first = node;
        }
        return first;
    }
    // A server time of 0 cannot be looked up: unstamped rows are listed under their local time, so
    // the day itself is searched.
    for (ns::TreeNode* node : day->childNodes()) {
        if (matches(node))
            return node;
    }
    return nullptr;
}

std::vector<ns::TreeNode*> KLChatSessionContentViewCtrl::getNodesWithMessageID(const std::string& messageId) const
{
    if (!tree_)
        return {};
    auto found = tree_->byMessageID.find(messageId);
    // Returns a copy, so a caller may remove the nodes while going through them, although each
    // removal changes the list in the index.
    return found == tree_->byMessageID.end() ? std::vector<ns::TreeNode*>{} : found->second;
}
