// The session information panel's member and starred-message sections.
//
// Member rows are rebuilt whole (at most 20, in display order) on each
// expansion and while expanded on each member change; only the members in
// rows get a lazy profile refresh and a presence watch. Starred messages are
// filled once, on first expansion, from what the starred-messages manager
// holds, and then follow its callbacks: rows stay newest first by server
// time, one row per time, so one is placed by a binary search.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/session_info/cells/KLChatsStarredMessageCellView.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/IndexSet.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Fills two sections of an outline tree, members and starred messages, and keeps them in step with
// changes. Each section is a tree node looked up by its type; the code edits the node's children
// first and then tells the outline view to reload, redraw or remove rows, so the view follows the
// tree. Starred rows carry a sort key made from their server time, and both insertion and removal
// find their place through that key. The manager's callbacks finish by having the no-content row
// settled for whatever rows are left. Visible cells are updated separately, after the data they
// draw from.
KLMessengerAdapter* membersMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The const_cast is needed because the tree hands out const objects while callers want a
// changeable row. An object of another type gives null.
KLChatsSessionInfoBaseInfo* rowInfo(const ns::Object* object)
{
    return dynamic_cast<KLChatsSessionInfoBaseInfo*>(const_cast<ns::Object*>(object));
}

// A null result is how the code below tells separator and no-content rows from message rows.
KLChatsSessionInfoMessageInfo* messageRow(const ns::Object* object)
{
    return dynamic_cast<KLChatsSessionInfoMessageInfo*>(const_cast<ns::Object*>(object));
}

// Null at any step gives null, so callers can chain the lookups without checking each one. The
// pointer is borrowed from the row's item and must not outlive it.
KLMessageAdapter* messageOfRow(const KLChatsSessionInfoMessageInfo* row)
{
    return row && row->messageInfo ? row->messageInfo->messageInfo().get() : nullptr;
}

// Zero stands both for a missing message and for one without a server time.
int64_t serverTimeOf(const KLMessageAdapter* message)
{
    return message ? static_cast<int64_t>(message->svrSideTime) : 0;
}

// A time stamp of a callback's entry: a whole number that fits 64 signed bits.
std::optional<int64_t> entryTime(const ns::Value& value)
{
    if (value.type() == ns::Value::Type::Int)
        return value.toInt64();
    // The bound keeps a large unsigned value from turning negative in the cast: 2^63 would become
    // the lowest signed time, so it is refused instead.
    if (value.type() == ns::Value::Type::UInt && value.toUInt64() <= uint64_t(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(value.toUInt64());
    return std::nullopt;
}

// The starred-message rows of a section: one run of rows, with at most the
// no-content row before it and the separator after it. [first, last).
struct MessageRun {
    size_t first = 0;
    size_t last = 0;
};

// Trims rows that are not messages from both ends. Three messages and a separator give [0, 3).
// With only a no-content row and a separator, the first loop runs to the end and the result is the
// empty run [2, 2), so callers must test against last before reading a row.
MessageRun messageRunOf(const ns::TreeNode& node)
{
    const ns::TreeNode::ObjectList rows = node.childObjects();
    size_t first = 0;
    while (first < rows.size() && !messageRow(rows[first]))
        ++first;
    size_t last = rows.size();
    while (last > first && !messageRow(rows[last - 1]))
        --last;
    return {first, last};
}

// A message row's server time as its node's key, ordered as the signed
// times are: the search then reads the parent's list of keys, not a chain of
// objects per step.
uint64_t serverTimeKey(int64_t time)
{
    // Flipping the top bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFFFFFFFFFF,
    // 0 becomes 0x8000000000000000 and 1 comes right after that.
    return uint64_t(time) ^ (uint64_t(1) << 63);
}

// The first place in the run whose server time is at most `time`.
size_t firstRowNotNewerThan(const ns::TreeNode& node, const MessageRun& run, int64_t time)
{
    // Keys stand at the same indexes as the children. The search stays inside the run, so the keys
    // of the rows around it are not compared.
    const ns::TreeNode::KeyList keys = node.childSortKeys();
    const uint64_t key = serverTimeKey(time);
    size_t low = run.first;
    size_t high = run.last;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // Rows descend by time, so a newer row sends the search to the right. The comparison is
        // strict, so an equal time ends on its own row: with 90, 70, 50, a search for 70 gives 1,
        // for 60 gives 2, and for 40 gives 3, which is the run's end.
        if (keys[middle].rank > key)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

// --- Members -------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::loadMembersChildForNode(ns::TreeNode* node)
{
    refactMemberListForNode(node);
}

// Changes only the tree. A caller whose section is already on screen must reload the outline
// afterwards, as updateMemberList does.
void KLChatsSessionInfoViewCtrl::refactMemberListForNode(ns::TreeNode* node)
{
    if (!node)
        return;
    const std::vector<ns::Ref<KLBuddyAdapter>> members = KLNewCommonAPI::orderedMemberListInSession(sessionID_);
    node->removeAllChildren();
    std::vector<std::string> jids;
    // The limit applies to the position in the list, not to rows made, so an empty entry among the
    // first ones uses up a place and leaves one row fewer.
    for (size_t i = 0; i < members.size() && i < kMaxMemberRows; ++i) {
        const ns::Ref<KLBuddyAdapter>& member = members[i];
        if (!member)
            continue;
        jids.push_back(member->m_jID);
        node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(
            ns::Value(ns::make<KLChatsSessionInfoMembersInfo>(member))));
    }
    if (members.size() > kMaxMemberRows) {
        // The title counts the whole list, not the rows left out: with 35 members, 20 rows are
        // followed by a title saying 35. At exactly 20 this row is not added.
        const std::string title = ns::str::formatv(KXBundleHelper::localizedString("View All %ld Members"),
                                                   static_cast<int64_t>(members.size()));
        addViewMoreCellToNode(node, kAllMembersActionType, title);
    }
    // Added before the early return below, so a section without members, or without a messenger,
    // still ends with its separator.
    addSeparatorCellToNode(node);
    KLMessengerAdapter* messenger = membersMessenger();
    if (jids.empty() || !messenger)
        return;
    // Only the members in rows: the rest are one click away.
    messenger->refreshBuddyVCards(jids, false);
    messenger->subscribeContactsPresence_v2(jids, kMemberPresenceType);
}

void KLChatsSessionInfoViewCtrl::updateMemberList()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionMembers);
    auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node));
    // Past this check the node is used without a null test, so it relies on the header having been
    // found.
    if (!header || !isGroupSession())
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const std::string groupID = chatSession_->getSessionID().empty() ? sessionID_ : chatSession_->getSessionID();
    if (const ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(groupID, true) : nullptr) {
        const auto count = static_cast<int64_t>(channel->getBuddyCount());
        // The header shows the count even while collapsed, so it is updated before the expansion
        // check, and redrawn only if the number changed.
        if (header->membersCount != count) {
            header->membersCount = count;
            updateCellWithNode(node);
        }
    }
    // A collapsed section may keep outdated rows, because the next expansion rebuilds them.
    if (!isNodeExpandByType(kSessionInfoSectionMembers))
        return;
    // The children must be rebuilt first, since the reload reads them.
    refactMemberListForNode(node);
    outlineView()->reloadItem(node, true);
}

// Redraws existing rows without rebuilding the list. An empty list of ids means the whole section;
// an id that has no row is skipped.
void KLChatsSessionInfoViewCtrl::reloadInfoPageMemberList(const std::vector<std::string>& jids)
{
    if (!isGroupSession() || !isNodeExpandByType(kSessionInfoSectionMembers))
        return;
    if (jids.empty()) {
        outlineView()->reloadItem(getNodeByType(kSessionInfoSectionMembers), true);
        return;
    }
    for (const std::string& jid : jids)
        if (ns::TreeNode* row = getChannelMemberByID(jid))
            updateCellWithNode(row);
}

// Finds only members that have a row, so a member beyond the row limit gives null. The view-more
// row and the separator fail the cast and are passed over.
ns::TreeNode* KLChatsSessionInfoViewCtrl::getChannelMemberByID(const std::string& jid) const
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionMembers);
    if (!node)
        return nullptr;
    for (ns::TreeNode* row : node->childNodes()) {
        auto* member = dynamic_cast<KLChatsSessionInfoMembersInfo*>(infoOf(row));
        if (member && member->buddy && member->buddy->m_jID == jid)
            return row;
    }
    return nullptr;
}

std::vector<std::string> KLChatsSessionInfoViewCtrl::getVisibleSubscribeMembers() const
{
    // A collapsed section keeps its rows but shows nobody.
    if (!isNodeExpandByType(kSessionInfoSectionMembers))
        return {};
    std::vector<std::string> jids;
    for (ns::TreeNode* row : getNodeByType(kSessionInfoSectionMembers)->childNodes()) {
        auto* member = dynamic_cast<KLChatsSessionInfoMembersInfo*>(infoOf(row));
        if (member && member->buddy)
            jids.push_back(member->buddy->m_jID);
    }
    return jids;
}

// Asks again for the presence of the members in rows without touching the rows. Nothing is sent
// when the section is collapsed or empty.
void KLChatsSessionInfoViewCtrl::subscribeMembers()
{
    const std::vector<std::string> jids = getVisibleSubscribeMembers();
    if (KLMessengerAdapter* messenger = membersMessenger(); messenger && !jids.empty())
        messenger->subscribeContactsPresence_v2(jids, kMemberPresenceType);
}

// --- Starred messages: filling and placing ---------------------------------------------------------

bool KLChatsSessionInfoViewCtrl::isStarredSectionFilled(const ns::TreeNode* node)
{
    // A first fill always ends with the separator, and only a reload of the
    // whole set takes it away: callbacks while collapsed may then leave a
    // lone no-content row, or messages without the rest, which the next
    // expansion must replace.
    for (const ns::Object* object : node->childObjects())
        if (KLChatsSessionInfoBaseInfo* info = rowInfo(object); info && info->isSeparatorCell())
            return true;
    return false;
}

void KLChatsSessionInfoViewCtrl::loadStarredMessagesChildForNode(ns::TreeNode* node)
{
    // With isE2EEnabled_ set, the section is filled only if the session's id is the user's own.
    if (!node || (isE2EEnabled_ && !KLNewCommonAPI::isMyJid(sessionID_)))
        return;
    // Makes repeated expansions cheap and keeps the current rows. To force a fresh fill, the
    // children must be removed first, as starredMesagesUpdate does.
    if (isStarredSectionFilled(node))
        return;
    node->removeAllChildren();
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance()) {
        // Listening starts before the request, so an answer to it finds this object already
        // registered.
        starred->addListeningWithTarget(this);
        // The held ones now; the missing ones later through messagesStarred.
        if (const std::optional<KLStarredMessages> held =
                starred->requestToGetStarredMessageInSession(sessionID_, this))
            for (const ns::Ref<KLMessageAdapter>& message : *held)
                addStarredMessage(message, node);
    }
    // Must come before the separator is added, or the count would not be zero for an empty
    // section.
    if (node->childCount() == 0)
        addNoContentCellToNode(node, kSessionInfoUtilNoStarred);
    // Besides closing the section, this row is what isStarredSectionFilled looks for, so leaving
    // it out would cause a refill on each expansion.
    addSeparatorCellToNode(node);
}

// Changes only the tree, leaving it to the caller to reload the outline once for a whole batch.
// Calling it again for a listed message does nothing, which lets the held messages and later
// callbacks overlap.
void KLChatsSessionInfoViewCtrl::addStarredMessage(const ns::Ref<KLMessageAdapter>& message, ns::TreeNode* node)
{
    if (!message || !node)
        return;
    const int64_t time = serverTimeOf(message.get());
    const MessageRun run = messageRunOf(*node);
    // With rows 90, 70, 50 and a separator, time 60 gives place 2 and goes in before 50. Time 70
    // gives place 1, where the times are equal, so nothing is added.
    const size_t place = firstRowNotNewerThan(*node, run, time);
    // Listed already.
    if (place < run.last && serverTimeOf(messageOfRow(messageRow(node->childObjects()[place]))) == time)
        return;

    auto item = ns::make<KLChatMsgItemInfo>();
    item->setMessageInfo(message);
    item->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
    auto row = ns::make<KLChatsSessionInfoMessageInfo>();
    row->messageInfo = item;
    ns::Ref<ns::TreeNode> child = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row));
    // The binary search reads this key rather than the message, so it must be set from the same
    // time that chose the place.
    child->setSortKey({serverTimeKey(time), 0});

    size_t index = place;
    if (place == run.last) {
        // Older than every row: before the trailing separator, if any.
        const size_t count = node->childCount();
        // With rows 90, 70, 50 and a separator, time 40 gives place 3 of 4 children and index 3,
        // just ahead of the separator. With only a no-content row and a separator the run is empty
        // at 2, and the index becomes 1, between the two.
        index = count > 0 && !messageRow(node->childObjects()[count - 1]) ? count - 1 : count;
    }
    node->insertChild(std::move(child), index);
}

// --- Starred messages: the manager's callbacks ----------------------------------------------------

void KLChatsSessionInfoViewCtrl::messagesStarred(const KLStarredMessages& messages)
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionStarred);
    if (!node)
        return;
    // Holds this object until the method returns, in case a call below lets go of the last other
    // reference.
    auto protect = ns::protect(this);
    // The batch may carry messages of other sessions, and those without a session id are dropped
    // too. Rows are added even while the section is collapsed.
    for (const ns::Ref<KLMessageAdapter>& message : messages)
        if (message && !message->sessionID.empty() && message->sessionID == sessionID_)
            addStarredMessage(message, node);
    outlineView()->reloadItem(node, true);
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionStarred);
}

void KLChatsSessionInfoViewCtrl::messagesUnstarred(const ns::Array& entries)
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionStarred);
    if (!node)
        return;
    auto protect = ns::protect(this);
    for (const ns::Value& entry : entries) {
        // An entry that is no dictionary, names another session or has no usable time is skipped
        // without stopping the rest of the batch.
        if (!entry.isDict())
            continue;
        const ns::Value& session = entry[KLChatsStarredMessageMgr::kSessionIDKey];
        const std::optional<int64_t> time = entryTime(entry[KLChatsStarredMessageMgr::kTimestampKey]);
        if (!session.isString() || session.stringValue() != sessionID_ || !time)
            continue;
        // The entry's time is enough to find the row, because the section holds one row per server
        // time.
        removeStarredMessageWithGroupID(sessionID_, *time, node);
    }
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionStarred);
}

// The entries passed in are not used; the set is requested again from the manager.
void KLChatsSessionInfoViewCtrl::starredMesagesUpdate(const ns::Array& /*allEntries*/)
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionStarred);
    if (!node)
        return;
    auto protect = ns::protect(this);
    // This also removes the separator, so the load below sees an unfilled section and does not
    // return early. While collapsed the section stays unfilled until it is expanded.
    node->removeAllChildren();
    if (isNodeExpandByType(kSessionInfoSectionStarred))
        loadStarredMessagesChildForNode(node);
    // Also while collapsed: the outline must not keep the rows that went.
    outlineView()->reloadItem(node, true);
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionStarred);
}

void KLChatsSessionInfoViewCtrl::starredMessagesSyncFailed(const std::string& /*requestId*/, int32_t /*result*/)
{
    // The messages being fetched will not come: the section shows what it
    // has, or says it has nothing.
    if (getNodeByType(kSessionInfoSectionStarred))
        addOrRemoveNoContentCellByGroupType(kSessionInfoSectionStarred);
}

// --- Starred messages: single rows ------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::removeStarredMessageWithGroupID(const std::string& /*sessionID*/, int64_t serverTime,
                                                                 ns::TreeNode* node)
{
    if (!node)
        return;
    const MessageRun run = messageRunOf(*node);
    const size_t place = firstRowNotNewerThan(*node, run, serverTime);
    // The place found may belong to an older message, so the times must match exactly. With rows
    // 90, 70, 50, removing 60 finds the row of 50 and leaves it alone.
    if (place < run.last && serverTimeOf(messageOfRow(messageRow(node->childObjects()[place]))) == serverTime) {
        // The reference keeps the node alive while the outline drops its row. The tree changes
        // first, and the same index serves both, since the outline's rows under this node are its
        // children in order.
        ns::Ref<ns::TreeNode> removed = node->removeChildAtIndex(place);
        if (outlineView()->isItemExpanded(node))
            outlineView()->removeItemsAtIndexes(ns::IndexSet(place), node, ns::TableViewAnimation::EffectFade);
    }
    addOrRemoveNoContentCellByGroupType(kSessionInfoSectionStarred);
}

void KLChatsSessionInfoViewCtrl::removeStarredMessageWithMesssageID(const std::string& messageID)
{
    ns::TreeNode* row = getMessageNodeByMessageID(messageID);
    if (!row)
        return;
    // Removal works by server time, so the id is first turned into the time of the row's own
    // message.
    const int64_t time = serverTimeOf(messageOfRow(messageRow(infoOf(row))));
    removeStarredMessageWithGroupID(sessionID_, time, row->parentNode());
}

// Rows are ordered by time, not by id, so this walks through them all. An empty id matches
// nothing, even a message whose own id is empty.
ns::TreeNode* KLChatsSessionInfoViewCtrl::getMessageNodeByMessageID(const std::string& messageID) const
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionStarred);
    if (!node || messageID.empty())
        return nullptr;
    for (ns::TreeNode* row : node->childNodes()) {
        const KLMessageAdapter* message = messageOfRow(messageRow(infoOf(row)));
        if (message && !message->m_msgID.empty() && message->m_msgID == messageID)
            return row;
    }
    return nullptr;
}

// Matches the very same item object, not an equal message. It is more than a lookup: on a match it
// copies the item's current height into the row.
ns::TreeNode* KLChatsSessionInfoViewCtrl::getMessageNodeByMessageInfo(const KLChatMsgItemInfo* info) const
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionStarred);
    if (!node || !info)
        return nullptr;
    for (ns::TreeNode* row : node->childNodes()) {
        KLChatsSessionInfoMessageInfo* model = messageRow(infoOf(row));
        if (model && model->messageInfo.get() == info) {
            model->setHeight(static_cast<float>(info->height()));
            return row;
        }
    }
    return nullptr;
}

// Gives null for a node that has no row in the outline, and for a row whose cell view does not
// exist, so callers must be ready to update the data alone.
KLChatsStarredMessageCellView* KLChatsSessionInfoViewCtrl::existingStarredCellOfNode(ns::TreeNode* node)
{
    const long row = rowOfNode(node);
    if (row < 0)
        return nullptr;
    return dynamic_cast<KLChatsStarredMessageCellView*>(outlineView()->viewAtColumn(0, row, false));
}

void KLChatsSessionInfoViewCtrl::updateStarredMessage(const std::string& messageID)
{
    ns::TreeNode* row = getMessageNodeByMessageID(messageID);
    KLChatsSessionInfoMessageInfo* model = messageRow(infoOf(row));
    // Covers an unknown id as well as a row without an item.
    if (!model || !model->messageInfo)
        return;
    KLChatMsgItemInfo* item = model->messageInfo.get();
    item->setIsDecoding(false);
    if (auto* card = dynamic_cast<KLCommonAppData*>(item->commonAppData().objectPointer()))
        card->constructData();
    // The index is set after update(), so it uses the times that call left behind. A message whose
    // server time is zero falls back to its internal time.
    if (KLMessageAdapter* message = item->messageInfo().get()) {
        message->update();
        item->setIndex(message->svrSideTime != 0 ? static_cast<int64_t>(message->svrSideTime)
                                                 : message->internalTimeValue);
        message->isTimeout = false;
    }
    // Comes last because the cell should redraw from the refreshed item. Without a cell, only the
    // data changes.
    if (KLChatsStarredMessageCellView* cell = existingStarredCellOfNode(row))
        cell->updateUI();
}

// An existing cell handles the changes itself. Without one, only an animation change matters, and
// the image timer of that message is removed.
void KLChatsSessionInfoViewCtrl::updateStarredMessage(const std::string& messageID, const ns::Dict& changes)
{
    ns::TreeNode* row = getMessageNodeByMessageID(messageID);
    if (KLChatsStarredMessageCellView* cell = existingStarredCellOfNode(row)) {
        cell->updateMsgItemView(changes);
        return;
    }
    // Only the presence of the key counts here, not its value.
    if (changes.find("isAnimation") == changes.end() || messageID.empty())
        return;
    const KLMessageAdapter* message = messageOfRow(messageRow(infoOf(row)));
    // The message's own session is preferred; the panel's session serves when the row, its message
    // or that message's session id is missing.
    const std::string session = message && !message->sessionID.empty() ? message->sessionID : sessionID_;
    if (KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance())
        animations->removeImageCellTimerWithMsgID(messageID, session, false, true);
}

// Looks the message up in the messenger and goes on only if it is still starred under its server
// time. The row is then searched by the id of the message found.
void KLChatsSessionInfoViewCtrl::updateStarredMessageWithMessageID(const std::string& messageID)
{
    KLMessengerAdapter* messenger = membersMessenger();
    if (!messenger || messageID.empty())
        return;
    const ns::Ref<KLMessageAdapter> message = messenger->getMessageInSessoin(sessionID_, messageID);
    if (message && messenger->isStarredMessage(sessionID_, serverTimeOf(message.get())))
        updateStarredMessage(message->m_msgID);
}

void KLChatsSessionInfoViewCtrl::didChangeStarredMessageCellHightWithMessageInfo(KLChatMsgItemInfo* info)
{
    if (!info)
        return;
    // After the current layout pass.
    const ns::Weak<ns::Object> weak = weak_from_this();
    // The item is held strongly because the later lookup compares its address, which must not pass
    // to another object meanwhile. The controller is held weakly, so a pending call does not keep
    // it alive.
    ns::Ref<ns::Object> held = ns::refOf(info);
    ns::RunLoop::main().async([weak, held] {
        auto self = std::static_pointer_cast<KLChatsSessionInfoViewCtrl>(weak.lock());
        // The controller may still exist after its cleanup, so being alive is not enough to go on.
        if (!self || self->isCleanedUp())
            return;
        // The row is looked up only now, as it may have been removed since the call was queued.
        // The lookup also stores the new height in the row before the outline is told of the
        // change.
        if (ns::TreeNode* row = self->getMessageNodeByMessageInfo(static_cast<KLChatMsgItemInfo*>(held.get())))
            self->didChangeCellHeightForNode(row);
    });
}
