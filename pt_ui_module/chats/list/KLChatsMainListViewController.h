#pragma once
// KLChatsMainListViewController: the chat list at the left of the Chats
// tab, one per tab controller (its listViewCtrl). It holds the tree shown
// by its outline: a root ("root") whose children are up to three group
// nodes (starred first, recent chats, apps last), whose children are the
// session rows (KLChatsSessionHeadInfo). A session has at most one row per
// group, and none while it lives in a single-chat window.
//
// Each group keeps an index from session id to its node, so adding,
// finding and removing a row cost the same with 10 or 10,000 rows. Every
// removal ends by calling removeViewCtrl with the id, through which the tab
// controller drops the session's controller. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Observable.h"
#include "ns/OutlineView.h"
#include "ns/String.h"
#include "ns/TreeNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

class KLChatsSessionHeadInfo;

class KLChatsMainListViewController : public KLBaseViewController,
                                      public ns::OutlineViewDataSource,
                                      public ns::OutlineViewDelegate {
public:
    // Group types (an index into the group ids).
    enum GroupType : uint64_t { kGroupRecent = 0, kGroupApps = 1, kGroupStarred = 2 };
    static constexpr const char* kRecentGroupID = "##kKLChatsRecentChats##";
    static constexpr const char* kAppsGroupID = "##kKLChatsApps##";
    static constexpr const char* kStarredGroupID = "##kKLChatsStarred##";
    // Group masks of removeSession.
    static constexpr int64_t kMaskRecent = 1;
    static constexpr int64_t kMaskApps = 2;
    static constexpr int64_t kMaskStarred = 4;
    // The group id of a type; null past 2.
    static const char* groupIDForType(uint64_t type);

    KLChatsMainListViewController();
    ~KLChatsMainListViewController() override;

    // Withdraws pending announcements of the rows and lets go of the tree.
    void cleanUp() override;

    // --- Groups -------------------------------------------------------------------------
    // The existing group, or a new one at its place (starred first, apps
    // last, recent chats before apps).
    ns::TreeNode* addGroupCellWithType(uint64_t type, bool shouldRelead);
    void removeStarredGroupIfNeed();

    // --- Rows -------------------------------------------------------------------------------
    // The new row's node; null when no row was added (empty id, no group,
    // docked out, already there, unknown or invalid session).
    ns::TreeNode* addCellWithSessionID(const std::string& sessionId, ns::TreeNode* groupNode, bool reload,
                                       bool bringNewNodeTop);
    ns::TreeNode* addCellWithSessionID(const std::string& sessionId, ns::TreeNode* groupNode, bool reload)
    {
        return addCellWithSessionID(sessionId, groupNode, reload, true);
    }
    ns::TreeNode* addCellWithSessionID(const std::string& sessionId, const std::string& groupId, bool reload);
    // Removes the session's rows from the groups of the mask (1 recent,
    // 2 apps, 4 starred), moving a selection on it to a neighbour in its
    // group, then calls removeViewCtrl.
    void removeSession(const std::string& sessionId, int64_t type, bool isUnstarAction);
    void removeSession(const std::string& sessionId, int64_t type) { removeSession(sessionId, type, true); }
    bool removeCellWithSessionID(const std::string& sessionId, const std::string& parentId);

    // --- Lookups --------------------------------------------------------------------------
    ns::TreeNode* getGroupNodeByID(const std::string& groupId) const;
    ns::TreeNode* getGroupNodeByType(uint64_t type) const;
    ns::TreeNode* getNodeByID(const std::string& sessionId, ns::TreeNode* groupNode, int64_t* outIndex) const;
    ns::TreeNode* getNodeByID(const std::string& sessionId) const;
    // The parent, or for a node out of the tree the group of its row's underType.
    ns::TreeNode* parentNodeForItem(ns::TreeNode* node) const;
    bool isSession(const std::string& sessionId, ns::TreeNode* groupNode) const;
    // The row in the group where the session belongs (starred or recent).
    bool isSessionCellExisted(const std::string& sessionId) const;
    static KLChatsSessionHeadInfo* infoOf(const ns::TreeNode* node);

    // --- Selection ------------------------------------------------------------------------
    // Selects the row above (below) the selected one in its group; false
    // when there is none.
    // Least form: keyboard navigation, scrolling and the outline's own
    // selection join with the list's navigation; only the row models'
    // flags and selectedItem move.
    bool selectPreviewCell();
    bool selectNextCell();
    // Changes are published to observers before the setter returns.
    ns::TreeNode* selectedItem() const { return selectedItem_.get().get(); }
    void setSelectedItem(ns::Ref<ns::TreeNode> node);
    ns::Observable<ns::Ref<ns::TreeNode>>& selectedItemObservable() { return selectedItem_; }
    ns::TreeNode* lastSelectedItem() const { return lastSelectedItem_.get(); }
    void setLastSelectedItem(ns::Ref<ns::TreeNode> node) { lastSelectedItem_ = std::move(node); }

    // --- Events of the tab controller -------------------------------------------------------
    // Least form: the fill from the messenger joins with the list's set-up;
    // the reports are only kept.
    void onGroupListReady() { groupListReady_ = true; }
    void onRecentChatReady() { isReloadFromRecentChatsReady = true; }
    bool isGroupListReady() const { return groupListReady_; }
    // Least form: the list search joins with its search field.
    void startSearchChat() { ++searchStarts_; }
    int searchStartCount() const { return searchStarts_; }
    // Least form: the colours of the list's views join with its cells.
    void updateBackgroud() { ++backgroundUpdates_; }
    int backgroundUpdateCount() const { return backgroundUpdates_; }

    // --- Fields -----------------------------------------------------------------------------
    ns::TreeNode* dataNode() const { return dataNode_.get(); }
    ns::OutlineView* outlineView();
    bool hasOutlineView() const { return static_cast<bool>(outlineView_); }
    using RemoveViewCtrl = std::function<void(const std::string& sessionId)>;
    void setRemoveViewCtrl(RemoveViewCtrl callback) { removeViewCtrl_ = std::move(callback); }
    const std::string& openSessionAfterReady() const { return openSessionAfterReady_; }
    void setOpenSessionAfterReady(std::string sessionId) { openSessionAfterReady_ = std::move(sessionId); }

    bool isNarrowModel = false;
    bool isReloadFromRecentChatsReady = false;
    bool isSortByUnread = false;
    bool isShowApp = false;
    bool isAutoScrollAfterSelected = true;
    bool listIsReady = false;
    std::string appGroupID;
    std::string searchKey;
    std::string lastSelectedSearchSessionID;
    std::string previewLoginSelectedSessionID;
    int64_t lastSystemNotificationUnreadCount = 0;

    // --- Outline data source ------------------------------------------------------------------
    // Least form: the outline's cells and row views join with the list's
    // cells; the rows are the tree's.
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    ns::Value objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    using NodeIndex = std::unordered_map<std::string, ns::TreeNode*, ns::str::Hash, std::equal_to<>>;
    // Where the row index of a group lives; null for a node that is no group.
    NodeIndex* indexOfGroup(const ns::TreeNode* groupNode) const;
    // The row of that id in the group with its place; the index is
    // verified against the tree and mended when a row moved out of it.
    ns::TreeNode* findRow(const std::string& sessionId, ns::TreeNode* groupNode) const;
    bool insertRow(ns::Ref<ns::TreeNode> node, ns::TreeNode* groupNode, size_t index);
    void forgetRow(ns::TreeNode* groupNode, ns::TreeNode* row);
    bool selectSibling(int direction);
    std::string resolvedSessionID(const std::string& sessionId) const;

    ns::Ref<ns::TreeNode> dataNode_;
    ns::Ref<ns::OutlineView> outlineView_;
    ns::Observable<ns::Ref<ns::TreeNode>> selectedItem_;
    ns::Ref<ns::TreeNode> lastSelectedItem_;
    RemoveViewCtrl removeViewCtrl_;
    std::string openSessionAfterReady_;
    // Session id -> row, per group type.
    mutable NodeIndex rowIndex_[3];
    bool groupListReady_ = false;
    int searchStarts_ = 0;
    int backgroundUpdates_ = 0;
};
