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
// controller drops the session's controller.
//
// Its view loads at once: the jump-to field over the outline's scroll view,
// the two unread reminders, the translucent background. The tree fills
// from the messenger 0.5 s after the set-up and after the last of each
// burst of ready notices; the session selected at sign-out (kept in the
// user defaults) is selected again when its row exists. Main thread only.

#include "chats/KLChatCallLog.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/Observable.h"
#include "ns/OutlineView.h"
#include "ns/String.h"
#include "ns/TreeNode.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

class KLChatsNewMessageReminderButton;
class KLChatsSearchFieldCtrl;
class KLChatsSessionHeadInfo;
class KLFirstUseView;
class KLIMTrackingScrollView;
class KLSessionMenuImpl;
namespace ns {
class Event;
class Notification;
} // namespace ns

class KLChatsMainListViewController : public KLBaseViewController,
                                      public ns::OutlineViewDataSource,
                                      public KLNOutlineViewDelegate,
                                      public KLTrackingScrollViewProtocol,
                                      public KLChatsGroupCellDelegate {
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

    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    // The hover tracking of the list's scroll view.
    static constexpr uint64_t kTrackingType = 6;

    // Saves the selection, cancels every delayed call, removes the
    // observers, cleans the companions up and lets go of the tree.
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

    // --- Set-up ---------------------------------------------------------------------------------
    // Runs once, when the view loads: the tree's root, the sort setting,
    // the scroll view, the reminder buttons, the jump-to field, the saved
    // selection, the observers, the first fill 0.5 s later, the background
    // and the narrow flag.
    void setup();
    // The thirteen observers, in their fixed order.
    void constructNotification();
    bool isSetUp() const { return setUp_; }

    // --- Filling ----------------------------------------------------------------------------------
    static constexpr double kFillDelay = 0.5;
    static constexpr const char* kFillName = "constructCell";
    // Rebuilds the tree from the messenger and shows it.
    void constructCell();
    // The messenger's lists are ready: one fill 0.5 s after the last notice.
    void onGroupListReady();
    void onRecentChatReady();
    bool isGroupListReady() const { return groupListReady_; }
    int fillCount() const { return fills_; }
    // The recent chats: the messenger's last-opened sessions, in its order.
    void addLastOpenedSessions();
    // Every session with unread messages, in the starred or recent group.
    void addAllUnreadSessions();
    // Least form (the next eleven): the starred and apps groups, the
    // contact-request row, the ordering, scrolling, the restored
    // selection, the new-chat row, the reminders, presence and the
    // floating headers join with their own parts of the list; each call is
    // logged (calls()), and the restored selection selects the saved
    // session's row when it exists.
    void addAllStarredSessions();
    void addSystenNotificationNode();
    void addAllAppsAndShouldReload(bool reload);
    void removeAppFromListWithSessionId(const std::string& sessionId);
    void sortChatsList(bool reload);
    void delayScrollSelectedRowToRightPlace();
    void selectLastOpenSession();
    void newChatAndShouldSelect(bool shouldSelect);
    void delayUpdateUnreadMessagesReminder();
    void subscribeVisableUsersPresence();
    void scrollViewFramDidChange(const ns::Notification* notification);
    void outlineViewFramDidChange(const ns::Notification& notification);
    // Least form: the row is added to the recent chats when missing and
    // selected; its move to the top joins with the list's ordering.
    void openChatSessionWithID(const std::string& sessionId, bool shouldSelect, bool moveToTop);

    // --- Persisted selection ------------------------------------------------------------------------
    static constexpr const char* kLastOpenedSessionKey = "kIM_LastOpenedSession";
    // Writes the selected row's session id ("" with none) to the defaults.
    void saveLastSelectedSession();

    // --- Observed notifications (Least form: each is logged; the row and
    // group updates join with the list's row updates) -------------------------------------------
    void updateTab(const ns::Notification& notification);
    void updateAllTabsForMarkUnread(const ns::Notification& notification);
    // Opens and selects the session; before the first fill only remembers it.
    void openChat(const ns::Notification& notification);
    void jumpToSearchChat(const ns::Notification& notification);
    void sessionStarredChange(const ns::Notification& notification);
    void removeNewChat(const ns::Notification& notification);
    void onStarredSessionsUpdate(const ns::Notification& notification);
    // Re-reads the sort setting and re-sorts.
    void onSortRuleChanged(const ns::Notification& notification);
    void onSettingShowUnreadStyleChanged(const ns::Notification& notification);
    void inputDraftChange(const ns::Notification& notification);

    // --- Companion objects (made on first read) ---------------------------------------------------
    KLIMTrackingScrollView* scrollView();
    KLChatsSearchFieldCtrl* searchFieldCtrl();
    KLChatsNewMessageReminderButton* remindButton();
    KLChatsNewMessageReminderButton* downRemindButton();
    KLSessionMenuImpl* sessionMenuImpl();
    // The context menu opens (true) or closes: hover tracking pauses meanwhile.
    void sessionMenuWillShow(bool open);
    // The first-use hint, hidden in the scroll view; once.
    void addFirstView();
    void closeFirstView() override;
    KLFirstUseView* firstView() const { return firstView_.get(); }
    ns::View* visualEffectView() const { return visualEffectView_.get(); }
    // The floating copies of the recent-chats and apps headers, made on first read.
    KLChatsGroupCellView* floatRecentView();
    KLChatsGroupCellView* floatAppView();

    // --- Interaction (Least form: keyboard navigation, hover, narrow rows,
    // the list search and the reminders join with the list's navigation;
    // each call is logged) ---------------------------------------------------------------------------
    bool processOutlineView(KLNOutlineView* outline, ns::Event& event);
    void updateHoverCell() override;
    void showUnreadSession(ns::Object* sender);
    void showDownUnreadSession(ns::Object* sender);
    void searchBykey(const std::string& key);
    void selectNextSearchNodeWithOrder(bool up);
    void openSelectedSearchSession();
    void updateToNarrowModel(bool narrow);
    // Reloads the outline and expands every group.
    void reloadList();
    void scrollSelectedSessionToVisible();
    void startSearchChat();
    // Least form: the colours of the list's views join with its cells.
    void updateBackgroud() { calls_.record("updateBackgroud"); }
    const KLChatCallLog& calls() const { return calls_; }

    // --- Fields -----------------------------------------------------------------------------
    ns::TreeNode* dataNode() const { return dataNode_.get(); }
    KLNOutlineView* outlineView();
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
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    ns::Value objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    // The row's cell, reused by its kind's identifier: the placeholder cell
    // for search placeholders, the header for groups, else a session cell.
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    // 30 for placeholders, 36 for groups and wide rows, 50 for narrow rows.
    double heightOfRowByItem(ns::OutlineView*, ns::Object* item) override;
    static constexpr double kPlaceholderRowHeight = 30;
    static constexpr double kWideRowHeight = 36;
    static constexpr double kNarrowRowHeight = 50;
    // The shown cell of a node; null while the row has no view (never made here).
    ns::View* cellViewForNode(const ns::TreeNode* node) const;
    // Every row gets a fresh KLIMGroupRowView (100 x 40): no selection
    // painted behind the cells, no disclosure triangles.
    ns::Ref<ns::TableRowView> rowViewForItem(ns::OutlineView*, ns::Object* item) override;

    // --- Group header cells ----------------------------------------------------------------------
    // The header's new-chat command: the new-chat row, selected.
    void newChat() override { newChatAndShouldSelect(true); }
    // Least form (the next two): the group's node is collapsed or expanded
    // and its model's isExpanded follows, redrawing the header; the
    // scrolling, the hover and the reminders join with the list's navigation.
    void clickGroupCellWithInfo(KLChatsSessionHeadInfo* info) override;
    void expandOrCollapseGroupCellWithInfo(KLChatsSessionHeadInfo* info) override;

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
    ns::Ref<KLNOutlineView> outlineView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLChatsSearchFieldCtrl> searchFieldCtrl_;
    ns::Ref<KLChatsNewMessageReminderButton> remindButton_;
    ns::Ref<KLChatsNewMessageReminderButton> downRemindButton_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    ns::Ref<KLFirstUseView> firstView_;
    ns::Ref<ns::View> visualEffectView_;
    ns::Ref<KLChatsGroupCellView> floatRecentView_;
    ns::Ref<KLChatsGroupCellView> floatAppView_;
    KLChatCallLog calls_;
    ns::Observable<ns::Ref<ns::TreeNode>> selectedItem_;
    ns::Ref<ns::TreeNode> lastSelectedItem_;
    RemoveViewCtrl removeViewCtrl_;
    std::string openSessionAfterReady_;
    // Session id -> row, per group type.
    mutable NodeIndex rowIndex_[3];
    void logCall(std::string_view name, std::initializer_list<std::string_view> arguments = {});
    void scheduleFill();
    KLChatsGroupCellView* makeFloatingHeader(uint64_t type);
    bool groupListReady_ = false;
    bool setUp_ = false;
    int fills_ = 0;
};
