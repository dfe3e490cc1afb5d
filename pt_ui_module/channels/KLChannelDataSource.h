#pragma once
// KLChannelDataSource: the tree behind the Contacts tab's channel list: a
// root holding the starred section, then the section of all other
// channels, each holding one node per channel (a KLChannelInfo), sorted by
// name ignoring case. Only channels are listed, never plain group chats,
// and each channel is in one section only.
//
// The owner builds the tree once (buildNode) and sets the four blocks; from
// then on the data source follows the channel module's create, join, leave
// and info events and the starred-session notifications node by node, and
// tells the owner through the blocks. Member lists are loaded only for the
// channels the owner names (its visible rows). A node is found by channel
// id through a table, so no change walks a section. Registrations end in
// cleanUp, which the destructor runs too. Main thread only.

#include "ns/IndexSet.h"
#include "ns/Object.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {
class Notification;
class TreeNode;
}
class KLChannelInfo;
class KLSessionGroupAdapter;

class KLChannelDataSource : public ns::Object {
public:
    // (index set of the node's index, the node, its section node).
    using ChangeBlock = std::function<void(const ns::IndexSet&, ns::TreeNode* node, ns::TreeNode* section)>;
    // (node, old index or ns::NotFound, section left, new index, section entered).
    using MoveBlock = std::function<void(ns::TreeNode* node, size_t fromIndex, ns::TreeNode* fromSection,
                                         size_t toIndex, ns::TreeNode* toSection)>;
    // A section node, a channel node or null.
    using ReloadBlock = std::function<void(ns::TreeNode* node)>;

    KLChannelDataSource() = default;
    ~KLChannelDataSource() override;
    // Registers with the channel module and the notification centre.
    void init();
    // Ends every registration and lets the tree and the blocks go.
    void cleanUp();

    // --- The tree ---------------------------------------------------------------------------
    // Builds the two sections and their channels, once.
    void buildNode();
    ns::TreeNode* rootChannelNode();
    ns::TreeNode* starredSectionNode() const { return starredSection_.get(); }
    ns::TreeNode* otherSectionNode() const { return otherSection_.get(); }
    // The channel's node; null for an empty id or a channel not listed.
    ns::TreeNode* getNodeByGroupId(const std::string& groupId) const;
    static KLChannelInfo* channelInfoOf(const ns::TreeNode* node);
    // Sorts a section's channels by name ignoring case.
    void sortChannelByGroupNode(ns::TreeNode* section);
    // The channels I am in, split by whether the messenger has them starred.
    void getNonStarredChannels(std::vector<ns::Ref<KLChannelInfo>>& nonStarred,
                               std::vector<ns::Ref<KLChannelInfo>>& starred);
    // The messenger's starred sessions that are channels, in its order.
    std::vector<ns::Ref<KLChannelInfo>> getStarredChannels();

    // --- Members -------------------------------------------------------------------------------
    // The owner's visible rows: local members now, then a refresh from the core.
    void refreshChannelMembers(const std::vector<std::string>& channelIds);
    void loadLocalChannelMembers(const std::vector<std::string>& channelIds);
    // Stores the channel module's model in each node whose members are not
    // loaded yet (every node with needReload) and reloads its row.
    void refreshLocalChannelMembers(const std::vector<std::string>& channelIds, bool needReload);

    // --- Events --------------------------------------------------------------------------------
    void didCreateGroupById(const std::string& groupId);
    void didDeleteGroupById(const std::string& groupId);
    void didGroupMembersUpdate(const std::string& groupId);
    void didModifyGroupName(const std::string& name, const std::string& groupId);
    void onChatsStarredSessionsNotification(const ns::Notification& notification);
    void onStarredSessionsUpdate(const ns::Notification& notification);

    // --- The owner's blocks ------------------------------------------------------------------
    ChangeBlock createChannel;
    ChangeBlock deteleChannel;
    MoveBlock moveChannel;
    ReloadBlock reloadChannel;

private:
    ns::Ref<ns::TreeNode> makeChannelNode(const ns::Ref<KLSessionGroupAdapter>& group);
    // Where a channel of that name goes among the section's sorted channels.
    size_t sortedIndexFor(const ns::TreeNode* section, const std::string& foldedName) const;
    // Puts the node at its sorted place; its index.
    size_t insertSorted(ns::TreeNode* section, const ns::Ref<ns::TreeNode>& node);
    void forgetNode(const ns::TreeNode* node);

    ns::Ref<ns::TreeNode> root_;
    ns::Ref<ns::TreeNode> starredSection_;
    ns::Ref<ns::TreeNode> otherSection_;
    std::unordered_map<std::string, ns::TreeNode*> nodesById_;
    bool registered_ = false;
};
