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
// user defaults) is selected again when its row exists.
//
// The selection is selectedItem plus its row model's isSelected (the
// outline draws none of its own); the hover cursor is the tracking scroll
// view's hovered row, moved by the pointer and the arrow keys alike. Narrow
// mode parks the selection in lastSelectedItem. Main thread only.

#include "chats/KLChatCallLog.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/Observable.h"
#include "ns/OutlineView.h"
#include "ns/String.h"
#include "ns/TreeNode.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KLChatsNewMessageReminderButton;
class KLChatsSearchFieldCtrl;
class KLChatsSessionHeadInfo;
class KLFirstUseView;
class KLSearchResultItem;
class KLSessionMenuImpl;
namespace ns {
struct Error;
class Event;
class Notification;
class TableRowView;
} // namespace ns

class KLChatsMainListViewController : public KLBaseViewController,
                                      public ns::OutlineViewDataSource,
                                      public KLNOutlineViewDelegate,
                                      public KLIMTrackingScrollViewDelegate,
                                      public KLChatsGroupCellDelegate,
                                      public KLHMenuDelegate {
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
    // Selects the row above (below) the selected one in its own group; false
    // at the group's first (last) row.
    bool selectPreviewCell();
    bool selectNextCell();
    // Selects the node's row in the outline (its group expanded first), as a
    // selection by program: the selection-change steps follow, the
    // should-select rules are not asked; scrolls it into view when
    // isAutoScrollAfterSelected. False for a null node, a node outside a
    // group (in tree mode) or one without a row.
    bool selectNode(ns::TreeNode* node);
    bool selectSessionWithSessionID(const std::string& sessionId, const std::string& parentId);
    // The row model's isSelected / isHovered, passed on to the row's cell
    // when it has one (never made here). A negative row is ignored.
    void updateNode(ns::TreeNode* node, bool toBeSelected);
    void updateRow(long row, bool toBeHovered);
    // The node under the hover cursor (the scroll view's hovered row); null
    // when none.
    ns::TreeNode* hoverNode() const;
    // Moves the hover cursor one row up or down over the rows shown,
    // headers included, skipping collapsed groups and never wrapping, and
    // scrolls it to 108 points above the bottom or 72 below the top when it
    // comes closer to either edge.
    void hoverIndex(bool up);
    static constexpr double kHoverBottomMargin = 108;
    static constexpr double kHoverTopMargin = 72;
    // The cursor's neighbours in the tree; null at either end and for a node
    // without a row model.
    ns::TreeNode* previewNodeOfNode(ns::TreeNode* node) const;
    ns::TreeNode* nextNodeOfNode(ns::TreeNode* node) const;
    // The existing row view of a row; null outside the rows or without one.
    ns::TableRowView* getTableRowViewByRow(long row) const;
    ns::TreeNode* previewSelectedNode() const { return previewSelectedNode_.get(); }
    ns::TreeNode* otherGroupPreviewSelectedNode() const { return otherGroupPreviewSelectedNode_.get(); }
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

    // --- Search mode ----------------------------------------------------------------------------
    // While the jump-to field holds text the outline shows searchResult, a
    // flat list of matches: local ones at once, the directory's people
    // merged in 0.5 s after the last key of 3 or more characters. Only the
    // answer for the current key counts. Each entry point is logged.
    using SearchItems = std::vector<ns::Ref<KLSearchResultItem>>;
    static constexpr double kWebSearchDelay = 0.5;
    static constexpr const char* kWebSearchName = "startWebSearch";
    static constexpr size_t kWebSearchMinLength = 3;
    static constexpr double kSearchSpeechDelay = 0.5;
    static constexpr const char* kSpeakResultName = "spkSearchResult";
    static constexpr const char* kSpeakNoResultName = "spkNoResult";
    // A new key; the empty key ends search mode and shows the tree again.
    void searchBykey(const std::string& key);
    void startWebSearch();
    void searchRemoteBuddyBackWithKey(const std::string& key, const std::optional<SearchItems>& result,
                                      const ns::Error* error);
    // Rebuilds searchResult from tempSearchData and reloads; before the
    // directory answer the first result takes the highlight, after it a
    // highlight the user moved stays where it is.
    void updateSearchDataBeforeWebSearch(bool beforeWebSearch);
    // Moves the highlight (up: towards the top), never wrapping.
    void selectNextSearchNodeWithOrder(bool up);
    // Opens the highlighted result as a chat (its own window, when it has
    // one, comes forward instead); Return places the row at the fixed
    // place, a click keeps it under the pointer.
    void openSelectedSearchSession();
    void startSearchChat();
    // The merged raw results for the current key.
    SearchItems tempSearchData;
    // The session a result stands for: a buddy's JID, a channel's id, a
    // fixed entry's id; empty when it has none.
    static std::string sessionIDForSearchItem(const KLSearchResultItem* item);
    // The directory's found people merged into the current results: new
    // buddies and channels appended (fixed entries and items already there
    // skipped), the whole in the messenger's order, then the fixed entries
    // for the key after at most six of them.
    static SearchItems mergeDirectoryResults(const SearchItems& current, const SearchItems& found,
                                             const SearchItems& fixedEntries, const std::string& key);
    // The result rows (placeholders left out), and the highlighted one.
    size_t searchResultCount() const;
    ns::TreeNode* highlightedSearchNode() const;
    // Spoken only while VoiceOver runs, 0.5 s after the last update.
    void schedule2SpkSearchResult();
    void schedule2SpkNoResult();
    void spkSearchResult();
    void spkNoResult();
    void spkSelectedItem();
    std::optional<std::string> selectedBuddyVoiceString() const;
    // --- End of search mode -----------------------------------------------------------------------

    // --- Presence of the rows in view ---------------------------------------------------
    static constexpr double kSubscribePresenceDelay = 0.5;
    static constexpr const char* kSubscribePresenceName = "subscribeVisableUsersPresence";
    // The people of the one-to-one rows in view, in row order, once per
    // row; nil when no row is in view. *searchMode (when given) tells
    // whether the rows are search results.
    std::optional<std::vector<std::string>> getSubscribeVisableUsersPresenceSearchMode(bool* searchMode);
    // Refreshes the group and channel rows in view and subscribes the
    // people in view (type 3; search results: type 1 and a fetch), then
    // asks for their cards. Only the rows in view are looked at.
    void subscribeVisableUsersPresence();

    // --- Ordering ---------------------------------------------------------------------------
    // Sorts the recent chats (the new-chat row first, then the rows'
    // comparison); with reload the outline shows the new order. Nothing
    // without a messenger or the group.
    void sortChatsList(bool reload);
    // Where a new row with that model goes in the group: after the rows it
    // does not precede; in the recent chats a row brought to the top goes
    // below the rows marked unread (or, sorting by unread, the unread rows
    // its own state yields to), and not above the selected row unless it
    // also precedes the row after it.
    int64_t firstInsertIndexForInfo(const KLChatsSessionHeadInfo* info, ns::TreeNode* groupNode,
                                    bool bringNewNodeTop) const;
    int64_t firstInsertIndexForInfo(const KLChatsSessionHeadInfo* info, ns::TreeNode* groupNode) const
    {
        return firstInsertIndexForInfo(info, groupNode, true);
    }
    // Whether the row strictly follows the row above it and precedes the
    // row below it (one of the two at the ends); true for a row outside
    // the recent chats.
    bool isNodeInRightPlaceInRecentChats(ns::TreeNode* node) const;
    // Moves the pending row (previewSelectedNode) to its place and clears
    // it; an out-of-place selected row is no anchor. Nothing when both it
    // and the selected row are in place.
    void relocateCurrentSessionInRecentChats();
    // Moves the session's row in the recent chats to its place, when it is
    // not there.
    void relocateSessionInRecentWithSessionId(const std::string& sessionId);
    // The new-chat row (on top of the recent chats), selected when asked;
    // a second call adds nothing.
    void newChatAndShouldSelect(bool shouldSelect);
    void removeNewChat();
    // An abandoned new chat (no draft, no members chosen) leaves the list
    // unless it is selected.
    void relocateNewChatInRecentChats();

    // --- Opening and refreshing rows -----------------------------------------------------------
    // Gives the session a row in its home group (starred or recent chats,
    // made when missing) or refreshes it; an existing recent row moves to
    // its place with moveToTop; a new one goes where bringNewNodeTop puts
    // it. Selected when asked.
    void openChatSessionWithID(const std::string& sessionId, bool shouldSelect, bool moveToTop,
                               bool bringNewNodeTop);
    void openChatSessionWithID(const std::string& sessionId, bool shouldSelect, bool moveToTop)
    {
        openChatSessionWithID(sessionId, shouldSelect, moveToTop, true);
    }
    // A session back from its own window gets its row again, unselected.
    void addUnselectedPopOutSession(const std::string& sessionId);
    // The row's model reloads and its cell, when shown, redraws.
    void updateCellByNode(ns::TreeNode* node);
    void updateCellDraftInfoByNode(ns::TreeNode* node);
    // The refreshed row's index in the group; -1 without the group or row.
    int64_t updateTabWithSessionID(const std::string& sessionId, ns::TreeNode* groupNode);
    // The index in the home group (the apps group's row refreshed too).
    int64_t updateTabWithSessionID(const std::string& sessionId);
    // The row's unread state changed: refreshed and, unless selected, moved.
    void sessionUnreadCountReset(const std::string& sessionId);
    void updateOrCreateTabWithSessionID(const std::string& sessionId);
    void updateAllSessionTab();
    void updateAllOneToOneSessions();
    void updateAllOneToOneSessionsInParent(const std::string& groupId);
    void updateGroupSendErrorStatusWithSessionID(const std::string& sessionId);

    // --- Persisted selection ------------------------------------------------------------------------
    static constexpr const char* kLastOpenedSessionKey = "kIM_LastOpenedSession";
    // Writes the selected row's session id ("" with none) to the defaults.
    void saveLastSelectedSession();

    // --- Observed notifications (each call is logged) -------------------------------------------
    // The row of "sessionID" refreshed; with "isMarkUnread" also moved to its place.
    void updateTab(const ns::Notification& notification);
    // The starred and recent rows refreshed, the recent chats re-sorted.
    void updateAllTabsForMarkUnread(const ns::Notification& notification);
    // Opens and selects the session (its own window, when it has one, comes
    // to the front instead); before the first fill only remembers it.
    void openChat(const ns::Notification& notification);
    // Selects the search hit's session and passes the request on as
    // "kIM_JumpToSearchModeSession" (at once for a docked-out session); in
    // the narrow layout it is asked again 0.5 s later.
    void jumpToSearchChat(const ns::Notification& notification);
    void removeNewChat(const ns::Notification&) { removeNewChat(); }
    // Re-reads the sort setting and re-sorts.
    void onSortRuleChanged(const ns::Notification& notification);
    // Every row's unread state reloaded and the whole list shown again.
    void onSettingShowUnreadStyleChanged(const ns::Notification& notification);
    // The draft on the row of "sessionID" refreshed; the row moves only
    // while the selection is in the apps group.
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

    // --- Keys, pointer and group headers ---------------------------------------------------------
    // The outline's keys before its own handling: the arrows move the hover
    // cursor, Return and Space toggle a hovered header or act on the hovered
    // row (its focused control first, else selecting it). True: consumed.
    bool processOutlineView(KLNOutlineView* outline, ns::Event& event);
    // A focused header hands Up and Down back ("groupCellInfo", "groupCellEvent").
    void takeOverGroupCellKeyEventWithInfo(const ns::Dict& info) override;
    // The pointer moved: the avatar of a person's row under it hears of it.
    void updateWhenMouseMove(ns::Event* event) override;
    // A header was clicked: its group opens or closes; a floating header
    // brings its group's header to the top.
    void clickGroupCellWithInfo(KLChatsSessionHeadInfo* info) override;
    // Collapses an expanded group; expands a collapsed one and shows up to
    // two of its rows.
    void expandOrCollapseGroupCellWithInfo(KLChatsSessionHeadInfo* info) override;

    // --- Placing the selected row ---------------------------------------------------------------
    static constexpr double kRightPlaceDelay = 0.5;
    static constexpr const char* kRightPlaceName = "scrollSelectedRowToRightPlace";
    void scrollSelectedSessionToVisible();
    // One scrollSelectedRowToRightPlace 0.5 s after the last request.
    void delayScrollSelectedRowToRightPlace();
    void scrollSelectedRowToRightPlace() { scrollSelectedRowToTheRightPlace(true); }
    // Fixed: the row's top 108 below the visible top. Otherwise the row
    // stays under the pointer that opened it (nothing when the pointer is
    // off the list).
    void scrollSelectedRowToTheRightPlace(bool fixed);
    // After a rebuild: the saved session's row, else the row of the
    // selected session, becomes selectedItem (flags only). False when none.
    bool selectLastOpenSession();

    // --- Modes and appearance ------------------------------------------------------------------
    // Narrow mode parks the selection in lastSelectedItem and brings it back.
    void updateToNarrowModel(bool narrow);
    // The list's background, field and outline colours for dark and narrow.
    void updateBackgroud();
    // Reloads the outline (groups keep their expanded state) and re-lays
    // the floating headers.
    void reloadList();
    // Adds the channel's row to the recent chats; false for an empty id.
    bool joinOrCreateChannelSessionWithID(const std::string& sessionId);
    const KLChatCallLog& calls() const { return calls_; }

    // The hover follows the pointer again: the row under it hovered, every
    // other hovered row let go (only rows with views are visited).
    void updateHoverCell() override;

    // --- Group headers ------------------------------------------------------------------------
    // A collapsed recent or starred header shows its rows' unread sum, an
    // expanded one none; the floating header follows.
    void updateGroupCellUnreadCount(ns::TreeNode* groupNode);

    // --- Outline delegate: selection, expansion, menus -----------------------------------------
    bool isGroupItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldExpandItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldCollapseItem(ns::OutlineView*, ns::Object* item) override;
    // Headers and placeholders only while the screen reader runs; the
    // selected row never again; search rows always.
    bool shouldSelectItem(ns::OutlineView*, ns::Object* item) override;
    void outlineViewSelectionDidChange(const ns::Notification& notification) override;
    void outlineViewItemDidExpand(const ns::Notification& notification) override;
    void outlineViewItemDidCollapse(const ns::Notification& notification) override;
    // The session menu at the point, offering close only for a recent chat
    // without unread messages; none for headers, search rows and empty ids.
    void outlineViewRightMouseDown(KLNOutlineView* outline, ns::Point point) override;
    std::optional<std::vector<ns::Ref<ns::View>>> outlineViewCanBecomeKeyViews(KLNOutlineView* outline) override;
    // The hover followed the pointer or the keyboard.
    void outlineViewHoverRow(ns::OutlineView*, const ns::Value& row) override;
    void outlineViewUnhoverRow(ns::OutlineView*, const ns::Value& row) override;
    // Scrolling: the presence of the rows in view follows once the list
    // has been still for kSubscribePresenceDelay.
    void documentBoundsDidChange(KLTrackingScrollView*) override;
    // A menu naming the list as delegate pauses the hover while it is open.
    void menuWillShow(KLHMenu* menu) override;
    void menuDidClosed(KLHMenu* menu) override;
    // The rows of the outline: the tree's, or the search results in search mode.
    std::vector<ns::TreeNode*> childrenForItem(ns::TreeNode* node) const;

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
    std::vector<ns::Ref<ns::TreeNode>> searchResult;
    int64_t lastSystemNotificationUnreadCount = 0;

    // --- Unread reminders and floating headers -------------------------------------------------
    // The two buttons count the unread messages of the rows out of sight
    // above and below and jump to the unread rows; the floating copies of
    // the recent-chats and apps headers stand in the bottom strip while the
    // real headers are further down. Nothing here shows in search mode.
    // Recounts are debounced: scrolling fires continuously.
    static constexpr double kReminderDelay = 0.2;
    static constexpr const char* kReminderName = "updateUnreadMessagesReminder";
    static constexpr const char* kFloatBottomName = "updateFloatBottomViewVisableState";
    // Narrower scroll views keep the floating headers where they were.
    static constexpr double kFloatHeaderMinWidth = 200;
    // One updateUnreadMessagesReminder 0.2 s after the last request.
    void delayUpdateUnreadMessagesReminder();
    // Both buttons recounted: hidden at 0 (and in search mode), else
    // showing the count with their arrow.
    void updateUnreadMessagesReminder();
    // The signed sum of unread messages in the rows above (up) or below the
    // visible ones: the partly visible first row counts above, apps rows
    // never, a collapsed group adds its header's total above and nothing
    // below; fewer than 3 rows in view give 0. Costs a few look-ups in the
    // groups' running sums, whatever the length of the list.
    int64_t getAllUnvisableCellUnreadCount(bool up);
    // Button actions: the button hides, and the first (last) unread row or
    // collapsed header of the whole list is scrolled into view, the last
    // one with up to two rows below it.
    void showUnreadSession(ns::Object* sender);
    void showDownUnreadSession(ns::Object* sender);
    // Lays the floating headers in the bottom strip (apps at H - 36, recent
    // chats at H - 72 above it, or alone at H - 36), then re-evaluates them.
    void scrollViewFramDidChange(const ns::Notification* notification);
    void outlineViewFramDidChange(const ns::Notification& notification);
    // One updateFloatBottomViewVisableState 0.2 s after the last request.
    void delayUpdateFloatBottomViewVisableState();
    // Shows a floating header while its real header lies in or below the
    // strip it covers (with its group's badges), and places the first-use
    // tip at the recent-chats header.
    void updateFloatBottomViewVisableState();
    // A recent or starred header shows a send error when one of its rows
    // does; the floating header follows, for the apps header too.
    void updateGroupSendErrorStatusWithGroupNode(ns::TreeNode* groupNode);
    // --- End of unread reminders and floating headers -------------------------------------------

    // --- Outline data source ------------------------------------------------------------------
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    ns::Value objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    // The row's cell, reused by its kind's identifier: the placeholder cell
    // for search placeholders, the header for groups, else a session cell.
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    // 30 for placeholders; every other row 50 in narrow mode, else 36.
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

    // --- Starred group, apps group and special rows --------------------------------------------
    // Rebuilds the starred group from the messenger's starred list (a failed
    // query keeps it as it is): the starred sessions by name under the
    // pinned pages that belong (starred messages, contact requests while
    // that pseudo-session is starred, all files, My Notes). The group goes
    // with its last row.
    void addAllStarredSessions();
    // The starred list was synchronised: the group is rebuilt, newly
    // starred sessions leave the recent chats, the outline reloads.
    void onStarredSessionsUpdate(const ns::Notification& notification);
    // "isStarred" moves the row of "sessionID" between the recent chats and
    // the starred group, keeping its selection; nothing for a session in a
    // window of its own.
    void sessionStarredChange(const ns::Notification& notification);
    // Whether the starred-messages, My Notes and all-files rows belong.
    bool needShowStarMessageCelll() const;
    bool needShowMyNotesCelll() const;
    bool needShowChatContent() const;
    // Adds or removes the starred-messages row as needShowStarMessageCelll says.
    void updateStarredSessonVisible();
    // Rebuilds the apps group from the installed apps (the messenger's buddy
    // group 61), sorted by name; nothing without an app marketplace.
    void addAllAppsAndShouldReload(bool reload);
    // Rows for newly installed apps, each at its ordered place.
    void addApps(const std::vector<std::string>& jids);
    // Clears the session of an app removed on purpose: its starred
    // messages, unread state, history, shown messages and last-opened
    // record. Its rows are removed by the caller.
    void removeAppFromListWithSessionId(const std::string& sessionId);
    // Adds the contact-request row to the starred group (pseudo-session
    // starred) or the recent chats (display on) when it has none.
    void addSystenNotificationNode();
    // A contact-request event: the row is refreshed (and the new count
    // spoken) or added.
    void updateSystemNotification();
    // One spoken count of unread contact requests, 4 s after the last of a
    // burst, while the screen reader runs; an unchanged count, none or more
    // than 99 say nothing.
    static constexpr double kSystemNotificationSpeechDelay = 4.0;
    static constexpr const char* kSystemNotificationSpeechName = "delaySpeekSystemNotificationUnreadString";
    void speekSystemNotificationUnreadString();
    void delaySpeekSystemNotificationUnreadString();
    // --- Row updates ---------------------------------------------------------------------------
    // Every row of the group refreshed.
    void updateAllTabsInParent(const std::string& groupId);
    // The one-to-one rows (buddies, My Notes) of those JIDs: each JID's row
    // in the starred group, else in the recent chats, and its row in the
    // apps group; then the search hits. Found through the groups' indexes.
    void updateOneToOneSessions(const std::vector<std::string>& jids);
    // The group's one-to-one row of that JID refreshed; false without one.
    bool updateOneToOneSession(const std::string& jid, const std::string& groupId);
    // The group's rows' unread counts summed; *hasUnread (when given) says
    // whether any row has unread messages. 0 for null, the flag untouched.
    // Only rows noted unread are read: every model load through the list
    // notes its row, so the sum costs the unread rows, not the group.
    int64_t getTotalUnreadMessagesCountUnderParentNode(ns::TreeNode* groupNode, bool* hasUnread);
    // The floating header of the model's group (recent chats or apps), when
    // it is shown, takes the group's badge state.
    void updateFloatViewUnreadStatusWithInfo(KLChatsSessionHeadInfo* info);
    // The search hits of those ids (all with none) refreshed.
    void updateSearchNodeWithJIDs(const std::vector<std::string>& jids);
    // A jump asked in the narrow layout waits for the wide one: one retry
    // pending at a time.
    static constexpr double kJumpRetryDelay = 0.5;
    static constexpr const char* kJumpRetryName = "jumpToSearchChat";
    static constexpr double kHeaderRecountDelay = 0.2;
    // Bumped by each whole-list refresh; a row loaded before it reloads
    // when it comes into view (refreshIfStale).
    uint64_t rowsGeneration() const { return rowsGeneration_; }
    void refreshIfStale(ns::TreeNode* node);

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
    // The node's place among its siblings, from the rows when they are shown.
    size_t siblingIndex(const ns::TreeNode* node) const;
    bool isGroupOpen(ns::TreeNode* groupNode) const;
    // The header after / before a group's; null at either end.
    ns::TreeNode* adjacentGroup(const ns::TreeNode* groupNode, int direction) const;
    void applySelectionChange();
    // Ordering: the index of the group's selected row when it stands out
    // of order (NotFound otherwise), the place test, and a row's move.
    size_t misplacedSelectedIndex(ns::TreeNode* groupNode, size_t moving = ns::NotFound) const;
    bool isRowInRightPlace(ns::TreeNode* groupNode, size_t index, size_t ignored = ns::NotFound) const;
    void moveRowToItsPlace(ns::TreeNode* recent, ns::TreeNode* node, bool skipMisplacedSelected);
    // Gives the row's node the key of its model's order, which the searches
    // of its group read in place of the models.
    static void noteOrderKey(ns::TreeNode* node);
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
    // Search mode's own state.
    // --- End of search mode's own state.
    KLChatCallLog calls_;
    ns::Observable<ns::Ref<ns::TreeNode>> selectedItem_;
    ns::Ref<ns::TreeNode> lastSelectedItem_;
    ns::Ref<ns::TreeNode> previewSelectedNode_;
    ns::Ref<ns::TreeNode> otherGroupPreviewSelectedNode_;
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

    // The starred and apps groups: a group's rows dropped, a group's rows
    // put in their order, a row taken to another group with its model.
    void emptyGroupRows(uint64_t type);
    void sortGroupRows(ns::TreeNode* groupNode);
    void moveRowToGroup(ns::TreeNode* row, ns::TreeNode* fromGroup, size_t fromIndex, ns::TreeNode* toGroup,
                        size_t toIndex);
    // Row updates: the row's model was (re)loaded; stamps it with the
    // generation and notes or forgets it among its group's unread rows.
    void noteRowLoaded(ns::TreeNode* node);
    void forgetRowUnread(ns::TreeNode* groupNode, const std::string& sessionId);
    bool isGroupCollapsed(const ns::TreeNode* groupNode) const;
    using IdSet = std::unordered_set<std::string, ns::str::Hash, std::equal_to<>>;
    // Per group type: ids of rows whose model showed unread when loaded (a
    // superset of the unread rows; entries without a row are dropped when met).
    IdSet unreadRows_[3];
    uint64_t rowsGeneration_ = 0;

    // The reminders' and floating headers' own state.
    // A group's rows that show an unread count, in row order, with running
    // sums: the counts above or below a row are two look-ups. Rebuilt from
    // the group's unread rows when its rows or their models changed, so a
    // scroll step never walks the list.
    struct UnreadOrder {
        ns::Weak<ns::TreeNode> group;
        uint64_t childrenVersion = 0;
        uint64_t stamp = 0;
        bool valid = false;
        // Child indexes of the rows with a non-zero count that count (not
        // apps rows), and the sums of their counts up to and including each.
        std::vector<size_t> counted;
        std::vector<int64_t> sums;
        // Child indexes of the rows with a count above 0, any row kind.
        std::vector<size_t> positive;
    };
    const UnreadOrder& unreadOrder(ns::TreeNode* groupNode);
    // The sum of the counted rows with a child index below (above) index.
    static int64_t unreadSumBefore(const UnreadOrder& order, size_t index);
    static int64_t unreadSumAfter(const UnreadOrder& order, size_t index);
    // The row of a group's child, checked against the outline; -1 when it has none.
    long rowOfGroupChild(ns::TreeNode* groupNode, long headerRow, size_t index) const;
    // The first (up) or last row of the list to jump to; -1 when none.
    long unreadJumpTarget(bool up);
    // Bumped whenever a row's model reloads, so the running sums rebuild.
    uint64_t unreadStamp_ = 0;
    UnreadOrder unreadOrders_[3];
    // --- End of the reminders' and floating headers' own state.
};
