/*
 * Keeps a root node with two section nodes whose children are channel nodes, each wrapping a
 * KLChannelInfo. Changes come in as channel ids from the channel module or as starred
 * notifications; a handler looks the node up in nodesById_, edits the sections and then reports
 * the change through one of the owner's blocks. The sections own the nodes while nodesById_ holds
 * raw pointers, so a node that leaves the tree for good must leave the table as well. init
 * registers the listeners and buildNode creates the sections that inserting and moving depend on;
 * cleanUp undoes both.
 */
#include "channels/KLChannelDataSource.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSection.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "ns/NotificationCenter.h"
#include "ns/Range.h"
#include "ns/String.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"

#include <unordered_set>

namespace {

KLMessengerAdapter* listMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// False when there is no messenger, so the channel is then placed in the other section.
bool isStarredChannel(const std::string& groupId)
{
    KLMessengerAdapter* messenger = listMessenger();
    return messenger && messenger->isSessionStarred(groupId);
}

// The sort key of a channel. Missing info or a missing group gives an empty key, which sorts ahead
// of the named channels. Sorting and the binary search both use it, so they agree on the order.
std::string foldedName(const KLChannelInfo* info)
{
    return info && info->buddy ? ns::str::lowercase(info->buddy->m_gName) : std::string();
}

} // namespace

KLChannelDataSource::~KLChannelDataSource()
{
    cleanUp();
}

void KLChannelDataSource::init()
{
    // cleanUp resets the flag, so init can register again after it.
    if (registered_)
        return;
    registered_ = true;
    // shared_from_this needs an object that a shared reference already owns, so init cannot be
    // called from the constructor.
    const ns::Weak<KLChannelDataSource> weak = std::static_pointer_cast<KLChannelDataSource>(shared_from_this());
    // The module holds this target without owning it: each handler finds
    // the data source again and does nothing once it is gone.
    auto with = [weak](void (KLChannelDataSource::*handler)(const std::string&)) {
        // Fits a handler that takes just the id to the module's listener signature, dropping the
        // value and the error. The locked reference also keeps the data source alive while the
        // handler runs.
        return [weak, handler](const std::string& groupId, const ns::Value&, const ns::Error*) {
            if (auto self = weak.lock())
                ((*self).*handler)(groupId);
        };
    };
    if (KLChannelModule* channels = KLChannelModule::shareInstance()) {
        channels->addListenChannelCreateByTarget(this, with(&KLChannelDataSource::didCreateGroupById));
        channels->addListenChannelDeleteByTarget(this, with(&KLChannelDataSource::didDeleteGroupById));
        channels->addListenChannelInfoUpdateByTarget(this, with(&KLChannelDataSource::didGroupMembersUpdate));
        // Joining uses the create handler, which ignores an id already listed, so a create
        // followed by a join for the same channel adds a single row.
        channels->addListenChannelJoinByTarget(this, with(&KLChannelDataSource::didCreateGroupById));
    }
    // These two observers capture a bare this, so they must be gone before the object is; cleanUp
    // removes them by the same names.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
                       [this](const ns::Notification& note) { onChatsStarredSessionsNotification(note); });
    center.addObserver(this, kIM_ChatsUpdateStarredSessions, nullptr,
                       [this](const ns::Notification& note) { onStarredSessionsUpdate(note); });
}

void KLChannelDataSource::cleanUp()
{
    // An explicit cleanUp followed by the destructor's finds the flag cleared and skips the
    // removals.
    if (registered_) {
        registered_ = false;
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            channels->removeAllListenByTarget(this);
        auto& center = ns::NotificationCenter::defaultCenter();
        center.removeObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions);
        center.removeObserver(this, kIM_ChatsUpdateStarredSessions);
    }
    // The table goes first because it points at nodes that the resets below may free.
    nodesById_.clear();
    starredSection_.reset();
    otherSection_.reset();
    root_.reset();
    // Emptying the blocks releases whatever they captured. Handlers test a block before calling
    // it, so an empty one is skipped.
    createChannel = nullptr;
    deteleChannel = nullptr;
    moveChannel = nullptr;
    reloadChannel = nullptr;
}

// --- The tree ------------------------------------------------------------------------------------

ns::TreeNode* KLChannelDataSource::rootChannelNode()
{
    // Created on first use, so the owner can ask for the root before buildNode; it has no children
    // until then.
    if (!root_)
        root_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("root"));
    return root_.get();
}

KLChannelInfo* KLChannelDataSource::channelInfoOf(const ns::TreeNode* node)
{
    // Callers pass lookup results straight in, so a null node is accepted and gives null, as does
    // a represented object of another type.
    return node ? dynamic_cast<KLChannelInfo*>(node->representedObject().objectValue().get()) : nullptr;
}

ns::Ref<ns::TreeNode> KLChannelDataSource::makeChannelNode(const ns::Ref<KLSessionGroupAdapter>& group)
{
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<KLChannelInfo>(group)));
    // Replaces an entry already stored under this id. The table does not keep the node alive: the
    // caller has to hold the returned reference until a section owns the node.
    nodesById_[group->m_gID] = node.get();
    return node;
}

void KLChannelDataSource::forgetNode(const ns::TreeNode* node)
{
    const KLChannelInfo* info = channelInfoOf(node);
    if (!info || !info->buddy)
        return;
    const auto found = nodesById_.find(info->buddy->m_gID);
    // Erases the entry only if it still points at this node, because a newer node may have been
    // registered under the same id.
    if (found != nodesById_.end() && found->second == node)
        nodesById_.erase(found);
}

void KLChannelDataSource::buildNode()
{
    ns::TreeNode* root = rootChannelNode();
    // A root with children has been built already; going on would add a second pair of sections.
    if (!root->isLeaf())
        return;
    otherSection_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(KLChannelSection::nonStarredSection()));
    starredSection_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(KLChannelSection::starredSection()));
    root->addChild(starredSection_);
    root->addChild(otherSection_);
    std::vector<ns::Ref<KLChannelInfo>> others, starred;
    // Without a channel module both lists stay empty. The sections exist by now, so another
    // buildNode would return early and channels could come in only through events.
    getNonStarredChannels(others, starred);
    auto fill = [this](ns::TreeNode* section, const std::vector<ns::Ref<KLChannelInfo>>& infos) {
        std::vector<ns::Ref<ns::TreeNode>> nodes;
        nodes.reserve(infos.size());
        // makeChannelNode wraps the group in a new KLChannelInfo, so the infos collected above
        // just carry the groups here.
        for (const ns::Ref<KLChannelInfo>& info : infos)
            nodes.push_back(makeChannelNode(info->buddy));
        section->setChildNodes(std::move(nodes));
        // Later inserts find their place by binary search, which needs the section sorted from the
        // start.
        sortChannelByGroupNode(section);
    };
    fill(starredSection_.get(), starred);
    fill(otherSection_.get(), others);
}

// The pointer is borrowed from the section holding the node. A caller that needs the node past its
// removal must hold a reference of its own.
ns::TreeNode* KLChannelDataSource::getNodeByGroupId(const std::string& groupId) const
{
    if (groupId.empty())
        return nullptr;
    const auto found = nodesById_.find(groupId);
    return found == nodesById_.end() ? nullptr : found->second;
}

void KLChannelDataSource::sortChannelByGroupNode(ns::TreeNode* section)
{
    if (!section || section->isLeaf())
        return;
    // Folded once per child: the comparison reads keys, a strict weak order.
    std::unordered_map<const ns::TreeNode*, std::string> folded;
    folded.reserve(section->childCount());
    for (ns::TreeNode* child : section->childNodes())
        folded.emplace(child, foldedName(channelInfoOf(child)));
    // The children got their keys in the loop above, so operator[] just reads here and inserts
    // nothing during the sort.
    section->sortChildren([&folded](const ns::TreeNode& a, const ns::TreeNode& b) { return folded[&a] < folded[&b]; });
}

size_t KLChannelDataSource::sortedIndexFor(const ns::TreeNode* section, const std::string& name) const
{
    const ns::TreeNode::ObjectList objects = section->childObjects();
    size_t low = 0, high = objects.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // Equal names count as smaller, so a new channel lands after those of the same name. With
        // alpha, beta, beta, delta and the name beta, the search tries index 2 (low becomes 3),
        // then index 3 (high becomes 3), and returns 3. The section must be sorted and the name
        // already lower-cased.
        if (foldedName(dynamic_cast<const KLChannelInfo*>(objects[middle])) <= name)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

size_t KLChannelDataSource::insertSorted(ns::TreeNode* section, const ns::Ref<ns::TreeNode>& node)
{
    // Detached before the search, so a node already in this section does not count towards its own
    // index. The caller's reference keeps it alive in between.
    if (node->parentNode())
        node->parentNode()->removeChild(node.get());
    const size_t index = sortedIndexFor(section, foldedName(channelInfoOf(node.get())));
    section->insertChild(node, index);
    return index;
}

// Appends to both vectors without clearing them, in the module's order; buildNode sorts
// afterwards.
void KLChannelDataSource::getNonStarredChannels(std::vector<ns::Ref<KLChannelInfo>>& nonStarred,
                                                std::vector<ns::Ref<KLChannelInfo>>& starred)
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!channels)
        return;
    for (const ns::Ref<KLSessionGroupAdapter>& group : channels->getAllChannelsWithoutMUC()) {
        auto info = ns::make<KLChannelInfo>(group);
        (isStarredChannel(group->m_gID) ? starred : nonStarred).push_back(std::move(info));
    }
}

std::vector<ns::Ref<KLChannelInfo>> KLChannelDataSource::getStarredChannels()
{
    KLMessengerAdapter* messenger = listMessenger();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    if (!messenger || !channels)
        return {};
    std::vector<ns::Ref<KLChannelInfo>> starred;
    std::unordered_set<std::string> seen;
    // No list from the messenger is read as an empty one, so no channel counts as starred.
    for (const std::string& id : messenger->getAllStarredSession(nullptr).value_or(std::vector<std::string>{})) {
        // insert reports false for an id met before: ids a, b, a give the entries a and b.
        if (!seen.insert(id).second)
            continue;
        const ns::Ref<KLSessionGroupAdapter> group = channels->getChannelById(id);
        if (group && group->isRoom())
            starred.push_back(ns::make<KLChannelInfo>(group));
    }
    return starred;
}

// --- Members -------------------------------------------------------------------------------------

void KLChannelDataSource::refreshChannelMembers(const std::vector<std::string>& channelIds)
{
    if (channelIds.empty())
        return;
    // Fills just the nodes that have no members yet, whereas the module's refresh below is asked
    // for all the ids.
    loadLocalChannelMembers(channelIds);
    if (KLChannelModule* channels = KLChannelModule::shareInstance())
        channels->refreshMembersByChannelIds(channelIds);
}

void KLChannelDataSource::loadLocalChannelMembers(const std::vector<std::string>& channelIds)
{
    refreshLocalChannelMembers(channelIds, false);
}

void KLChannelDataSource::refreshLocalChannelMembers(const std::vector<std::string>& channelIds, bool needReload)
{
    // A block called in the loop may drop the last outside reference to this object; this one
    // keeps it alive until the method returns.
    auto protect = ns::protect(this);
    KLChannelModule* channels = KLChannelModule::shareInstance();
    for (const std::string& id : channelIds) {
        ns::TreeNode* node = getNodeByGroupId(id);
        KLChannelInfo* info = channelInfoOf(node);
        if (!needReload && info && info->buddy && !info->buddy->m_buddies.empty())
            continue;
        const ns::Ref<KLSessionGroupAdapter> group = channels ? channels->getChannelById(id) : nullptr;
        // The list holds channels only: one whose flag now makes it a group
        // chat leaves it rather than staying in its row.
        if (info && group && !group->isRoom()) {
            // The removal may free node and info, so neither can be used afterwards and the loop
            // moves on.
            didDeleteGroupById(id);
            continue;
        }
        // A model without members does not replace the one in the node, and the row is not
        // reloaded, even with needReload.
        if (!group || group->m_buddies.empty())
            continue;
        if (info)
            info->buddy = group;
        // An id that has members but no node in the list gets here with a null node, which the
        // block has to accept.
        if (reloadChannel)
            reloadChannel(node);
    }
}

// --- Events --------------------------------------------------------------------------------------

void KLChannelDataSource::didCreateGroupById(const std::string& groupId)
{
    // Before buildNode there are no sections and the event is dropped; buildNode reads the
    // module's whole list anyway. Ignoring a listed id keeps a channel from getting a second node.
    if (groupId.empty() || getNodeByGroupId(groupId) || !starredSection_ || !otherSection_)
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    const ns::Ref<KLSessionGroupAdapter> group = channels ? channels->getChannelById(groupId) : nullptr;
    if (!group || !group->isRoom())
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* section = isStarredChannel(groupId) ? starredSection_.get() : otherSection_.get();
    const ns::Ref<ns::TreeNode> node = makeChannelNode(group);
    const size_t index = insertSorted(section, node);
    if (createChannel)
        createChannel(ns::IndexSet(index), node.get(), section);
}

void KLChannelDataSource::didDeleteGroupById(const std::string& groupId)
{
    ns::TreeNode* found = getNodeByGroupId(groupId);
    if (!found)
        return;
    auto protect = ns::protect(this);
    // The table gives the node but not its section, so both are searched.
    for (ns::TreeNode* section : {starredSection_.get(), otherSection_.get()}) {
        const size_t index = section ? section->indexOfChild(found) : ns::NotFound;
        if (index == ns::NotFound)
            continue;
        const ns::Ref<ns::TreeNode> node = section->removeChildAtIndex(index);
        // The entry goes before the block runs, so a lookup made from inside the block no longer
        // finds the channel. The index passed on is the one the node had before its removal.
        forgetNode(node.get());
        if (deteleChannel)
            deteleChannel(ns::IndexSet(index), node.get(), section);
        return;
    }
}

void KLChannelDataSource::didGroupMembersUpdate(const std::string& groupId)
{
    // needReload is true because members already loaded may be the ones that changed.
    if (!groupId.empty())
        refreshLocalChannelMembers({groupId}, true);
}

void KLChannelDataSource::didModifyGroupName(const std::string& name, const std::string& groupId)
{
    ns::TreeNode* node = getNodeByGroupId(groupId);
    KLChannelInfo* info = channelInfoOf(node);
    if (!info || !info->buddy)
        return;
    auto protect = ns::protect(this);
    // Writes into the group model the node refers to, so other holders of that same model see the
    // new name too.
    info->buddy->m_gName = name;
    if (reloadChannel)
        reloadChannel(node);
}

void KLChannelDataSource::onChatsStarredSessionsNotification(const ns::Notification& notification)
{
    const ns::Value& id = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kSessionID);
    ns::TreeNode* found = getNodeByGroupId(id.isString() ? id.stringValue() : std::string());
    if (!found || !starredSection_ || !otherSection_)
        return;
    auto protect = ns::protect(this);
    const ns::Value& starredValue = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kIsStarred);
    // A flag that is not a number counts as unstarred.
    const bool starred = starredValue.isNumber() && starredValue.toBool();
    ns::TreeNode* source = starred ? otherSection_.get() : starredSection_.get();
    ns::TreeNode* target = starred ? starredSection_.get() : otherSection_.get();
    // The section's reference goes away when insertSorted detaches the node, so one is taken here.
    const ns::Ref<ns::TreeNode> node = ns::protect(found);
    // Read before insertSorted takes the node out. It is ns::NotFound when the node is already in
    // the target, as after a repeated notification; insertSorted then just places it again.
    const size_t fromIndex = source->indexOfChild(found);
    const size_t toIndex = insertSorted(target, node);
    if (moveChannel)
        moveChannel(node.get(), fromIndex, source, toIndex, target);
}

void KLChannelDataSource::onStarredSessionsUpdate(const ns::Notification&)
{
    if (!starredSection_ || !otherSection_)
        return;
    auto protect = ns::protect(this);
    // The channels starred so far; those no longer starred go back among
    // the others, so every channel stays listed once.
    std::vector<ns::Ref<ns::TreeNode>> before;
    for (ns::TreeNode* child : starredSection_->childNodes())
        before.push_back(ns::protect(child));
    starredSection_->removeAllChildren();
    // With these entries gone, a hit in the next loop means a node of the other section.
    for (const ns::Ref<ns::TreeNode>& node : before)
        forgetNode(node.get());

    bool othersChanged = false;
    std::unordered_set<std::string> starredIds;
    std::vector<ns::Ref<ns::TreeNode>> nodes;
    for (const ns::Ref<KLChannelInfo>& info : getStarredChannels()) {
        const std::string& id = info->buddy->m_gID;
        if (ns::TreeNode* other = getNodeByGroupId(id)) {
            // The section holds the only reference: keep the node for the clean-up.
            const ns::Ref<ns::TreeNode> leaving = ns::protect(other);
            otherSection_->removeChild(leaving.get());
            forgetNode(leaving.get());
            othersChanged = true;
        }
        starredIds.insert(id);
        nodes.push_back(makeChannelNode(info->buddy));
    }
    starredSection_->setChildNodes(std::move(nodes));
    // If a and b were starred and the new list is b and c, then b has a new node, c has left the
    // other section, and a goes back there here with its old node, entered in the table again.
    for (const ns::Ref<ns::TreeNode>& node : before) {
        const KLChannelInfo* info = channelInfoOf(node.get());
        if (!info || !info->buddy || starredIds.count(info->buddy->m_gID) || getNodeByGroupId(info->buddy->m_gID))
            continue;
        nodesById_[info->buddy->m_gID] = node.get();
        insertSorted(otherSection_.get(), node);
        othersChanged = true;
    }
    if (reloadChannel)
        reloadChannel(starredSection_.get());
    if (othersChanged && reloadChannel)
        reloadChannel(otherSection_.get());
}
