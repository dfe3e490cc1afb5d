#pragma once
// KLChatsSessionInfoViewCtrl: the collapsible information panel beside one
// chat session. A header (title, private-channel icon, close button) sits
// above an outline of sections: the peer's profile or the member list, the
// images and files shared in the session, its starred messages, the
// notification setting and further options, with an invite row on top.
//
// The tree below the root has two levels: section headers (one per kind)
// and their rows. A section is filled when it is first expanded, and
// updates reload only expanded sections, so a collapsed one picks changes
// up at its next expansion. Without a session for its id the panel shows
// only its header and every update finds nothing to do.
//
// One panel belongs to one session view, which makes it on first show and
// forwards updates; the row under the pointer is the selected row. Main
// thread only; cleanUp (also run at destruction) drops observers, delayed
// calls, pending searches and the starred-messages listening.

#include "chats/KLChatCallLog.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLIMTrackingScrollView.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "ns/OutlineView.h"

#include <functional>
#include <string>
#include <vector>

class KLBuddyAdapter;
class KLChatFileItem;
class KLChatMsgItemInfo;
class KLChatsGroupInfoMemberCellView;
class KLChatsStarredMessageCellView;
class KLIMOnlyImageButton;
class KLMessageAdapter;
class KLMessageSessionAdapter;
class KLSearchResultItem;
class KLSessionMenuImpl;
namespace ns {
class Button;
struct Error;
class Event;
class ImageView;
class LayoutConstraint;
class Notification;
class TextField;
class TreeNode;
} // namespace ns

class KLChatsSessionInfoViewCtrl : public KLBaseViewController,
                                   public ns::OutlineViewDataSource,
                                   public KLNOutlineViewDelegate,
                                   public KLIMTrackingScrollViewDelegate,
                                   public KLChatsStarredMessageCallBack {
public:
    // Header layout, in points.
    static constexpr double kTitleLeading = 16;
    static constexpr double kTitleLeadingWithIcon = 30;
    static constexpr double kTitleTop = 11;
    static constexpr double kTitleMaxWidth = 100;
    // The title's width is the view's less this and its leading.
    static constexpr double kTitleWidthInset = 67;
    static constexpr double kScrollTop = 39;
    static constexpr double kCloseButtonSize = 24;
    // Heights are measured for this width before the view is laid out.
    static constexpr double kDefaultWidth = 280;
    // The images grid is re-measured this long after the last frame change.
    static constexpr double kImagesCheckDelay = 0.5;
    // Action type of the invite row (and of every option under the root).
    static constexpr uint64_t kInviteActionType = 6;

    explicit KLChatsSessionInfoViewCtrl(std::string sessionID);
    ~KLChatsSessionInfoViewCtrl() override;

    // --- Life cycle ---------------------------------------------------------------------
    void setCloseInfoView(std::function<void()> handler) { closeInfoView_ = std::move(handler); }
    // The close button's action: calls the close handler, if any.
    void close(ns::Object* sender);
    void viewDidAppear();
    void cleanUp() override;
    bool isCleanedUp() const { return cleanedUp_; }

    // --- State --------------------------------------------------------------------------
    const std::string& sessionID() const { return sessionID_; }
    const std::string& sessionName() const { return sessionName_; }
    bool isMyNotes() const { return isMyNotes_; }
    bool isE2EEnabled() const { return isE2EEnabled_; }
    bool isGroupSession() const;
    // A channel of either kind, rather than a group chat or a person.
    bool isChannelSession() const;
    KLMessageSessionAdapter* chatSession() const { return chatSession_.get(); }
    ns::TreeNode* dataNode() const { return dataNode_.get(); }
    KLNOutlineView* outlineView();
    KLIMTrackingScrollView* scrollView() const { return scrollView_.get(); }
    ns::Button* closeButton();
    ns::ImageView* privateChannelView();
    ns::TextField* sessionNameTextField();
    ns::LayoutConstraint* labelWidth() const { return labelWidth_.get(); }
    ns::LayoutConstraint* labelLeading() const { return labelLeading_.get(); }
    const std::string& fileRequestID() const { return fileRequestID_; }
    const std::string& imageRequestID() const { return imageRequestID_; }
    // The members' context menu, made on first use.
    KLSessionMenuImpl* sessionMenuImpl();
    bool hasSessionMenuImpl() const { return static_cast<bool>(sessionMenuImpl_); }

    // --- Updates pushed by the session view and the chats controller -----------------------
    void updateInfoPage();
    void updateE2EStatusChange(bool enabled);
    void updateProfileInfo();
    void updateFileImageList();
    // The member rows of those buddies (empty: all) after a change.
    void reloadInfoPageMemberList(const std::vector<std::string>& jids);
    void expandMemberNode();
    bool isMemberNodeExpand() const;
    void expandProfileNode();
    void subscribeMembers();
    std::vector<std::string> getVisibleSubscribeMembers() const;
    void updateStarredMessage(const std::string& messageID);
    void updateStarredMessage(const std::string& messageID, const ns::Dict& changes);
    void removeStarredMessageWithMesssageID(const std::string& messageID);
    void updateStarredMessageWithMessageID(const std::string& messageID);
    // The profile detail cell's height changed (row type 10).
    void itemViewHeightChanged(uint64_t rowType);

    // --- Starred-messages listening -------------------------------------------------------
    void messagesUnstarred(const ns::Array& entries) override;
    void starredMesagesUpdate(const ns::Array& allEntries) override;
    void messagesStarred(const KLStarredMessages& messages) override;
    void starredMessagesSyncFailed(const std::string& requestId, int32_t result) override;

    // --- Tree -----------------------------------------------------------------------------
    ns::TreeNode* getNodeByType(uint64_t type) const;
    ns::TreeNode* getNodeByRepresentation(const KLChatsSessionInfoBaseInfo* info) const;
    // The images-grid row of the images section while it is expanded.
    ns::TreeNode* getImagesNode();
    bool isExpandableNodeWithType(uint64_t type);
    bool isNodeExpandByType(uint64_t type) const;
    void expandNodeByType(uint64_t type);
    void reloadNodeWithNodeType(uint64_t type);
    void loadChildWithGroupNode(ns::TreeNode* node);
    ns::TreeNode* addGroupNodeWithType(uint64_t type);
    void addGroupNodeWithTypeAtRightPlace(uint64_t type);
    ns::Ref<ns::TreeNode> newGroupNodeWithType(uint64_t type) const;
    void removeGroupNodeWithType(uint64_t type);
    void addOptionNodeWithTitle(const std::string& title, uint64_t actionType, ns::TreeNode* parent,
                                bool isHighlight);
    // Asks the row's existing cell (none is made) to redraw.
    void updateCellWithNode(ns::TreeNode* node);
    // Newest time stamp first.
    void sortFileItems(std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>>& items) const;
    bool hasImagesAndFilesGroup() const;

    // --- Utility rows and heights -----------------------------------------------------------
    void addSeparatorCellToNode(ns::TreeNode* node);
    bool isHasSeparatorCell(ns::TreeNode* node);
    bool addNoContentCellToNode(ns::TreeNode* node, uint64_t kind);
    void removeNoContentCellFromNode(ns::TreeNode* node, uint64_t kind);
    void addOrRemoveNoContentCellOnImageNode();
    void addOrRemoveNoContentCellByGroupType(uint64_t type);
    void addTimedChatCellToNode(ns::TreeNode* node, bool isFileTimedChatType, bool isAddedToOutline = false);
    void removeTimedChatCellInType(uint64_t type);
    bool isHasAddedTimedChatInNode(ns::TreeNode* node);
    void addViewMoreCellToNode(ns::TreeNode* node, uint64_t actionType, const std::string& title);
    bool isHasAddedViewMoveInNode(ns::TreeNode* node);
    bool isCanInsertItemToNode(ns::TreeNode* node);
    void didChangeCellHeightForNode(ns::TreeNode* node);
    void checkImagesViewChange();

    // --- Outline data source and delegate ------------------------------------------------------
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    bool isGroupItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldExpandItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldCollapseItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::TableRowView> rowViewForItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView*, ns::Object* item) override;
    bool shouldSelectItem(ns::OutlineView*, ns::Object* item) override;
    bool selectionShouldChangeInOutlineView(ns::OutlineView*) override;
    void outlineViewSelectionDidChange(const ns::Notification&) override;

    // --- Input ----------------------------------------------------------------------------------
    bool processOutlineView(ns::OutlineView* outline, ns::Event& keyEvent);
    void outlineViewBecomeFirstResponse(ns::OutlineView* outline, bool became);
    void updateWhenMouseMove(ns::Event*) override;
    void updateWhenMouseExited(ns::Event*) override;
    void deselectedView(ns::Object* sender) override;
    void updateCurrentSelectedView(bool selected);
    void clickGroupCellWithInfo(KLChatsSessionInfoBaseInfo* info);
    void onStarMsgMouseDownEvent(const ns::Notification& notification);
    void outlineCellClick(ns::Object* sender);
    void outlineCellDoubleClick(ns::Object* sender);

    // --- Options, members, files (the section contents) --------------------------------------------
    void onClickOptionCell(KLChatsSessionInfoOptionsInfo* info);
    void chatToBuddy(KLBuddyAdapter* buddy);
    void callToBuddy(KLBuddyAdapter* buddy);
    void moreButtonClick(ns::Button* button, KLChatsGroupInfoMemberCellView* cell);
    // Holds the pointer tracking back while a row's menu is open.
    void stopForMenuPopup(bool stop);
    void updateMoreOptions();
    void updateGroupNotificationSettings();
    void updateMemberList();
    void didChangeStarredMessageCellHightWithMessageInfo(KLChatMsgItemInfo* info);
    void deleteFile(const std::string& webFileID);
    void removeItemWithFileID(const std::string& webFileID);

    // What reached the section contents that are not built yet, in order.
    const KLChatCallLog& calls() const { return calls_; }

    // --- Members and starred messages -------------------------------------------------------
    // At most this many member rows; more members get a view-more row.
    static constexpr size_t kMaxMemberRows = 20;
    // The action of the members' view-more row (all members).
    static constexpr uint64_t kAllMembersActionType = 15;
    // Presence subscriptions of shown members are of this type.
    static constexpr int32_t kMemberPresenceType = 1;
    // The first member row of the members section for that JID, or null.
    ns::TreeNode* getChannelMemberByID(const std::string& jid) const;
    // The first starred-message row of that message id; null for an empty id
    // or without a starred-messages section.
    ns::TreeNode* getMessageNodeByMessageID(const std::string& messageID) const;
    // The starred-message row holding that very item; copies the item's
    // height into the row on a match.
    ns::TreeNode* getMessageNodeByMessageInfo(const KLChatMsgItemInfo* info) const;
    // Places one starred message newest first by server time; a time already
    // listed adds nothing. Model only: callers reload the section.
    void addStarredMessage(const ns::Ref<KLMessageAdapter>& message, ns::TreeNode* node);
    // Removes the row of that server time (the session id is not matched)
    // from the model and the outline, then adds or removes the no-content row.
    void removeStarredMessageWithGroupID(const std::string& sessionID, int64_t serverTime, ns::TreeNode* node);

    // --- Options' actions -------------------------------------------------------------------------
    // Turns the one-to-one peer's presence alert on or off and tells the
    // user in a toast; nothing while the connection is bad or when the core
    // refuses.
    void toggleSubscribeAvailableAlert();

    // --- Utility rows, heights and the outline (added) ------------------------------------------
    // The images grid's height for that many pictures: two a line.
    static double imagesGridHeight(size_t count);

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void setupHeader(ns::View* view);
    void constructSessionInfo();
    void contructAllHead();
    void updatePrivateChannelView();
    void viewFrameDidChange(const ns::Notification& notification);
    bool isPeerBlockedOrDeactivated() const;
    ns::Ref<ns::TreeNode> newInviteNode() const;

    // Section loaders, by section type.
    void loadProfileInfoChildForNode(ns::TreeNode* node);
    void loadMembersChildForNode(ns::TreeNode* node);
    void loadImagesChildForNode(ns::TreeNode* node);
    void loadFilesChildForNode(ns::TreeNode* node);
    void loadSessionFilesWithImageOnly(bool imageOnly);
    void loadStarredMessagesChildForNode(ns::TreeNode* node);
    void loadNotificationsChildForNode(ns::TreeNode* node);
    void loadOptionsChildForNode(ns::TreeNode* node);

    // File notifications.
    void onFileDeleted(const ns::Notification& notification);
    void onFileDeletedByOthers(const ns::Notification& notification);
    void onFileStatusUpdate(const ns::Notification& notification);
    void onNewFileSharedByOthers(const ns::Notification& notification);
    void onNewPersonalFile(const ns::Notification& notification);
    void onShareFileBack(const ns::Notification& notification);
    void addFileWithID(const std::string& fileID);
    void updateFileWithID(const std::string& fileID);

    // Rows of a section node, helpers of the utility-row operations.
    KLChatsSessionInfoBaseInfo* infoOf(const ns::TreeNode* node) const;
    // A section node as the call log names it: its row type.
    static std::string nodeCallName(const ns::TreeNode* node);
    // The node's row in the outline, -1 when not shown.
    long rowOfNode(ns::TreeNode* node);
    void noteHeightChangeOfRow(long row);

    // Members and starred messages.
    void refactMemberListForNode(ns::TreeNode* node);
    // The section holds what its first fill gave it (it ends with its separator).
    static bool isStarredSectionFilled(const ns::TreeNode* node);
    // The cell shown for a starred-message row; none is made.
    KLChatsStarredMessageCellView* existingStarredCellOfNode(ns::TreeNode* node);

    // Options: the rows of group and one-to-one sessions, and adding the
    // peer to the contacts.
    void addGroupOptionsToNode(ns::TreeNode* node);
    void addPeerOptionsToNode(ns::TreeNode* node);
    void addToContactList();

    // Utility rows and the outline (added).
    // A section header's node that is open or opening.
    bool isSectionNodeExpanded(ns::TreeNode* node);
    // Cell set-up: once when made, and for every row it shows.
    void setUpNewCell(ns::View* view, bool isGroupCell);
    void setUpCellForRow(ns::View* view, KLChatsSessionInfoBaseInfo* info);
    static void sendUpdateUI(ns::View* view);
    // Deselects every row, telling the selected cell first.
    void deselectAllRows();

    // --- Images and files sections --------------------------------------------------------------
    // Fills a section from a query answer (local: webLoad NO; server: YES).
    void showMergeFilesData(const std::vector<ns::Ref<KLSearchResultItem>>& items, bool imageOnly, bool webLoad);
    void showFilesLoadingWithImageOnly(bool imageOnly, bool webLoad);
    void showFilesEmptyImageOnly(bool imageOnly, bool webLoad);
    // Shows the failure row unless the section already shows content.
    void showFilesLoadError(const ns::Error* error, bool imageOnly, bool webLoad);
    void addFilesFromFile(std::vector<ns::Ref<KLChatFileItem>>& files, ns::TreeNode* node);
    void addImagesFromFile(std::vector<ns::Ref<KLChatFileItem>>& files, ns::TreeNode* node);
    void addFileItem(const ns::Ref<KLChatFileItem>& file);
    void addImageItem(const ns::Ref<KLChatFileItem>& file);
    void updateFileItemWithWebID(const std::string& webFileID);
    void updateImageItemWithWebID(const std::string& webFileID);
    // Removes that file (already looked up) from both sections.
    void removeItemWithFile(const ns::Ref<KLChatFileItem>& file);
    void removeFileItem(const ns::Ref<KLChatFileItem>& file);
    void removeImageItem(const ns::Ref<KLChatFileItem>& file);
    void removeNode(ns::TreeNode* node, ns::TreeNode* parent);
    // The file of that web id with its time for this session; null for an
    // id the core does not know.
    ns::Ref<KLChatFileItem> fileItemWithWebID(const std::string& webFileID) const;
    ns::Ref<KLChatsSessionInfoFilesInfo> newFilesInfo(const ns::Ref<KLChatFileItem>& file) const;
    // Rows of the files, newest first; missing files are skipped.
    std::vector<ns::Ref<KLChatsSessionInfoFilesInfo>> sortedFilesRows(
        const std::vector<ns::Ref<KLChatFileItem>>& files) const;
    // Reloads the whole outline or just the section after a new content list.
    void reloadFilesSection(ns::TreeNode* node, bool webLoad);

    std::string sessionID_;
    std::string sessionName_;
    ns::Ref<KLMessageSessionAdapter> chatSession_;
    bool isMyNotes_ = false;
    bool isE2EEnabled_ = false;
    bool cleanedUp_ = false;
    ns::Ref<ns::TreeNode> dataNode_;
    ns::Ref<KLNOutlineView> outlineView_;
    ns::Ref<KLIMTrackingScrollView> scrollView_;
    ns::Ref<KLIMOnlyImageButton> closeButton_;
    ns::Ref<ns::ImageView> privateChannelView_;
    ns::Ref<ns::TextField> sessionNameTextField_;
    ns::Ref<ns::LayoutConstraint> labelWidth_;
    ns::Ref<ns::LayoutConstraint> labelLeading_;
    std::string fileRequestID_;
    std::string imageRequestID_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    std::function<void()> closeInfoView_;
    KLChatCallLog calls_;
};
