#pragma once
// KLChatSessionContentViewCtrl: the message list of one open session, owned
// by its KLChatsSessionViewCtrl, which calls cleanUp before it lets go. It
// owns the session's message tree (a root whose children are date-level
// rows and whose grandchildren are message rows, each node standing for a
// KLChatMsgItemInfo), the outline that shows it and the header bar above
// it. The same class serves the starred-messages view
// ("##kKLChatsStarMessages##"), My Notes (the user's own id) and the
// new-chat pane ("##new_chat##"). Main thread only.
//
// The tree keeps indexes (message id, row model, sort key, calendar day)
// beside its nodes, so that insertion and every look-up cost about the
// size of one day rather than of the whole history.
//
// Least form: paging, row drawing and the header bar's content are not
// built: the operations that later reach them record their call in
// calls() (in the order set-up and teardown make them) and the rows show
// the sender's name and the message's text.

#include "chats/KLChatCallLog.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatAtMessageList.h"
#include "chats/composer/KLChatEditMessageViewController.h"
#include "chats/message_view/KLChatSessionHeaderBar.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "ns/Date.h"
#include "ns/IndexSet.h"
#include "ns/Object.h"
#include "ns/OutlineView.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ns {
class SavePanel;
}

class KLChatMessageOpener;
class KLChatMsgItemInfo;
class KLChatMsgItemView;
class KLChatNoMouseDownTextView;
class KLChatSessionContentView;
class KLChatsInviteContainerViewCtrl;
class KLChatsNewMessageReminderButton;
class KLChatsSessionViewCtrl;
class KLButton;
class KLDrawingView;
class KLHMenu;
class KLHMenuItem;
class KLIMOnlyImageButton;
class KLJumpToBtn;
class KLIMPresenceView;
class KLIsTypingView;
class KLStackView;
class KLTipViewMgr;
class KLMessageAdapter;
class KLNotifyBanner;
namespace ns {
class AttributedString;
class Button;
class DispatchTimerSource;
class Event;
class TableRowView;
class Image;
class ImageView;
class ProgressIndicator;
class ScrollView;
class TextField;
class TreeNode;
class View;
} // namespace ns

inline constexpr char kKLChatsStarMessagesSessionID[] = "##kKLChatsStarMessages##";
inline constexpr char kKLChatsNewChatSessionID[] = "##new_chat##";

// The root view of a message list: runs viewDidRemoveFromWindow when it is
// about to leave its window.
class KLChatSessionContentView : public ns::View {
public:
    using Block = std::function<void()>;
    explicit KLChatSessionContentView(ns::Rect frame = {});
    void setViewDidRemoveFromWindow(Block block) { viewDidRemoveFromWindow_ = std::move(block); }
    bool hasViewDidRemoveFromWindow() const { return static_cast<bool>(viewDidRemoveFromWindow_); }
    void viewWillMoveToWindow(ns::Window* window) override;
    // Runs after the sub-views followed a size change.
    void setViewDidResize(Block block) { viewDidResize_ = std::move(block); }
    void resizeSubviewsWithOldSize(ns::Size oldSize) override;

private:
    Block viewDidRemoveFromWindow_;
    Block viewDidResize_;
};

class KLChatSessionContentViewCtrl : public ns::Object,
                                     public ns::OutlineViewDataSource,
                                     public ns::OutlineViewDelegate,
                                     public KLPTMessagesScrollViewDelegate,
                                     public KLPTMessagesOutlineViewDelegate,
                                     public KLChatEditMessageViewDelegate,
                                     public KLChatsStarredMessageCallBack,
                                     public KLChatsStarredAllMessageCallBack {
public:
    // Bits of iChatViewFlag: refreshes waiting until the list is shown.
    static constexpr int64_t kFlagReloadHistory = 0x1;
    static constexpr int64_t kFlagOffline = 0x2;
    static constexpr int64_t kFlagReloadFiles = 0x4;
    static constexpr int64_t kFlagCodeSnippetStyle = 0x8;
    static constexpr int64_t kFlagPresenceChanged = 0x10;
    // Where the send-failed group and the blank end row stand: that far
    // after the list is made.
    static constexpr double kErrorGroupOffset = 252288000;
    static constexpr double kBlankRowOffset = 315360000;
    // A plain text this soon after its sender's previous one joins it
    // without a header; from this many seconds on it shows its own.
    static constexpr double kHeaderGap = 300;
    static constexpr float kNewChatPickerHeight = 40;
    // The row argument of the header rule that stands for "no row".
    static constexpr long kRowNotFound = -1;
    static constexpr double kTitleBarHeight = 56;

    // The constructor only keeps the id; initWithSessionID does the work.
    explicit KLChatSessionContentViewCtrl(std::string sessionId);
    ~KLChatSessionContentViewCtrl() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // Creation: the session's flags and record, the empty tree.
    void initWithSessionID();
    // The container that owns this list (it clears this before it goes),
    // and whether that container is a single-chat window rather than the
    // main window.
    void setSessionViewCtrl(KLChatsSessionViewCtrl* owner);
    void setIsInSingleChatWindow(bool single) { inSingleChatWindow_ = single; }
    bool isInSingleChatWindow() const { return inSingleChatWindow_; }
    // The list's view, built on the first ask; awakeFromNib then sets it up.
    ns::View* view();
    // The first time only: clears isFirstTimeLoad and runs customViewDidLoad.
    void awakeFromNib();
    // Builds the view's content, in order (see the source).
    void customViewDidLoad();
    bool isFirstTimeLoad() const { return isFirstTimeLoad_; }
    bool hasNewChatMemberPicker() const { return memberPicker_ != nullptr; }
    KLChatsInviteContainerViewCtrl* memberPicker() const { return memberPicker_.get(); }
    // The members chosen in the new-chat picker ({"jids", "name"}); nil
    // without a picker or a choice.
    std::optional<ns::Dict> getNewChatMembersInfo() const;
    // The session was shown: the picker takes the keyboard focus again.
    void viewDidShow();
    // Teardown before release, in order (see the source).
    virtual void cleanUp();
    bool isCleanedUp() const { return cleanedUp_; }

    // --- Queries ------------------------------------------------------------------------
    const std::string& sessionID() const { return sessionId_; }
    // My Notes: the title field's text; otherwise the session's title (or
    // the name the container gave).
    std::string sessionName() const;
    void setSessionName(std::string name);
    bool isSessionActive() const { return active_; }
    int64_t iChatViewFlag() const { return iChatViewFlag_; }
    void setIChatViewFlag(int64_t flag) { iChatViewFlag_ = flag; }
    bool isStarMessageView() const { return isStarMessageView_; }
    bool isMyNotesView() const { return isMyNotesView_; }
    bool isE2EEnabled() const { return isE2EEnabled_; }
    bool shouldScrollToEnd() const { return shouldScrollToEnd_; }
    KLMessageSessionAdapter* sessionAdapter() const { return sessionAdapter_.get(); }
    std::string getMyJID() const;
    bool amIAdmin() const;
    bool validateCopyMenuItem() const { return selectedIndexs_.count() > 0; }
    void copy(ns::Object* sender);
    // Posts "kIM_OpenChatSession" for a one-to-one chat with the user,
    // unless the id is empty or this session, the user is terminated, or a
    // bot that is no contact; the user's own id only with My Notes.
    bool openPeerChat(const std::string& userId);

    // --- Views --------------------------------------------------------------------------
    KLPTMessagesOutlineView* messagesOutlineView() const { return outline_.get(); }
    ns::ScrollView* messagesScrollView() const;
    KLDrawingView* titleBarView() const { return titleBarView_.get(); }
    ns::ImageView* e2eImageView() const { return e2eImageView_.get(); }
    KLButton* participantBtn() const { return participantBtn_.get(); }
    KLIMOnlyImageButton* showSessionInfoButton() const { return showSessionInfoButton_.get(); }
    KLIMOnlyImageButton* dragBtn() const { return dragBtn_.get(); }
    KLNotifyBanner* notifyBanner() const { return notifyBanner_.get(); }
    ns::ProgressIndicator* loadingIndicator() const { return loadingIndicator_.get(); }
    KLChatsNewMessageReminderButton* reminderButton() const { return reminderButton_.get(); }
    // The row over the list's foot, centred, that holds the jump button,
    // the marks' pill and the new-message pill, closing up around the
    // hidden ones.
    KLStackView* reminderBtnStackViews() const { return reminderBtnStackViews_.get(); }
    // The jump button over the list's foot, made hidden on first use; its
    // type follows the start mode (latest message, or first unread).
    KLJumpToBtn* jumpToBtn();
    void updateJumpToBtnStyle();
    // Hides it, then jumps to the end or to the unread line.
    void onJumpToButtonClicked(ns::Object* sender);
    // The header's presence badge and "presenting" text beside the title
    // (one-to-one chats with a known person who is no bot).
    KLStackView* buddyStatusStackView() const { return buddyStatusStackView_.get(); }
    KLIMPresenceView* buddyPresenceView();
    ns::TextField* buddyStatusTextField();
    // Clears the presence-changed flag and shows the peer's presence.
    void updateBuddyPresenceView();
    double scrollViewTop() const { return scrollViewTop_; }
    double inviteViewHeight() const { return inviteViewHeight_; }

    // --- Header bar (KLChatSessionContentViewCtrlHeader.cpp) -----------------------------
    // The bar's star, meet, phone buttons and separators, and its lengths.
    KLChatSessionHeaderBar& headerBar() const { return *header_; }
    ns::TextField* sessionTitleField() const { return sessionTitle_.get(); }
    // The title's text again, then its place.
    void updateSessionTitle();
    // Centres the title over the list between the bar's buttons.
    void updateSessionTitleLayout();
    void onSessionStarBtnClicked(ns::Object* sender);
    void onParticipantBtnClicked(ns::Object* sender);
    void meet(ns::Object* sender);
    void meetMenu(ns::Object* sender);
    void onStartMeetingWithoutVideo(ns::Object* sender);
    void onSipCallBtnClicked(ns::Object* sender);
    void startMeetingWithVideo(bool video);
    void updateDragButtonVisible();
    // The content frames of the rows in view.
    void resetCellHeight();
    bool shouldReloadForOutdated() const { return (iChatViewFlag_ & kFlagReloadHistory) != 0; }
    bool shouldReloadForOffline() const { return (iChatViewFlag_ & kFlagOffline) != 0; }
    bool isJumpToUnreadHint() const { return isJumpToUnreadHint_; }

    // --- Asked by the session container -----------------------------------------------
    // The header's information button asks the container for its panel:
    // (show, memberList).
    using ShowSessionInfo = std::function<void(bool show, bool memberList)>;
    void setShowSessionInfo(ShowSessionInfo block) { showSessionInfo_ = std::move(block); }
    const ShowSessionInfo& showSessionInfo() const { return showSessionInfo_; }
    // The information button's action: the panel, not its member list.
    void showSessionInfo(ns::Object* sender);
    // The information button shows only while the panel is hidden; never
    // beside a member picker, and the new chat's is left alone.
    void setButtonHidden(bool hidden);
    // Keeps the list at its end after the composer's height changed.
    void checkAutoScroll();
    // The say-hi tip follows a block or deactivation of the partner.
    void updateTipView();
    // The header follows a block or deactivation (one-to-one chats only).
    void updateUIForBlock(bool blocked);
    // The header's lock follows the session's encryption.
    void updateE2EStatus(bool enabled);

    // --- Message tree -------------------------------------------------------------------
    ns::TreeNode* messagesNode() const { return messagesNode_.get(); }
    // Made on first use, now + 252,288,000 s, kept for the list's life.
    ns::Date errorGroupDate();
    // Inserts a message row under the date row; NO when the message is
    // already in the tree or an unread hint is refused.
    bool addMessage(const ns::Ref<KLMessageAdapter>& message, ns::TreeNode* dateNode, bool doInsert);
    ns::TreeNode* addDateNodeWithDate(ns::Date date, bool doInsert);
    ns::TreeNode* getNodeWithDate(ns::Date date, bool createIfNotExisted, bool doInsert);
    // Removes a message row, or its date row when it was the last.
    void removeNodeAtIndex(size_t index, ns::TreeNode* parent);
    void removeMessageWithMessageID(const std::string& messageId, ns::TreeNode* parent);
    // A message under its day (a failed send in the send-failed group),
    // the day's row made when missing.
    bool insertMessageUnderItsDay(const ns::Ref<KLMessageAdapter>& message, bool doInsert);
    // The blank row that closes the list, appended at the top level.
    ns::TreeNode* addBlankNode(bool doInsert);

    // Header rule.
    bool shouldAddHeaderForMessage(const KLMessageAdapter* message, long row);
    bool shouldAddHeaderForMessage(const KLMessageAdapter* message, const KLMessageAdapter* lastMessage);
    void addMessageHeadWithID(const std::string& messageId, bool isLayoutDateField, bool isSyncNextRow);
    void addMessageHeadWithID(const std::string& messageId) { addMessageHeadWithID(messageId, false, true); }
    bool updateMessageHeadWithRow(long row);
    void updateNodeHeadAtIndex(size_t index, ns::TreeNode* parent);
    void addAtMessageInfo(const KLChatMsgItemInfo* item);
    // The unread mentions, oldest first.
    const KLChatAtMessageList& atMessageArray() const { return atMessageArray_; }
    const std::vector<std::string>& undecodedMessages() const { return undecodedMessages_; }

    // Look-ups: nil (or -1, NO) for empty arguments and whatever is missing.
    ns::TreeNode* getNodeByMessage(const KLMessageAdapter* message);
    ns::TreeNode* getNodeByMessageID(const std::string& messageId);
    ns::TreeNode* getNodeByMessageID(const std::string& messageId, const std::string& sessionId);
    ns::TreeNode* getNodeByMessageInfo(const KLChatMsgItemInfo* item);
    ns::TreeNode* getMessageNodeByMessageInfo(const KLChatMsgItemInfo* item) const;
    ns::TreeNode* getNodeWithMessageID(const std::string& messageId, ns::TreeNode* parent) const;
    ns::TreeNode* findDeleteMessageByMessageID(const std::string& messageId, ns::TreeNode** outParentNode) const;
    ns::TreeNode* getErrorMessageNodeWithMessageInfo(const KLChatMsgItemInfo* item) const;
    ns::TreeNode* getErrorMessageNodeWithMessageID(const std::string& messageId) const;
    bool isExistNodeWithNodeInfo(const ns::TreeNode* node, const ns::TreeNode* parent) const;
    ns::TreeNode* getNodeByIndex(int64_t index) const;
    ns::TreeNode* getNodeByType(uint64_t type) const;
    ns::TreeNode* getNextNodeWithCurrentNode(const ns::TreeNode* node) const;
    ns::TreeNode* getLastNodeWithCurrentNode(const ns::TreeNode* node) const;
    ns::TreeNode* getLastMessageNode() const;
    int64_t getMessageCount() const;

    // Rows and their views.
    int64_t getIndexOfRow(long row) const;
    long getRowOfIndex(int64_t index) const;
    KLChatMsgItemView* viewItemOfRow(long row) const;
    ns::View* baseViewItemOfRow(long row) const;
    KLChatMsgItemView* getAvailableRowViewByMessage(const KLMessageAdapter* message) const;
    // The shown row of a message, found through the index of rows handed
    // to the outline (constant time, whatever the length of the list).
    KLChatMsgItemView* getAvailableRowViewByMessageID(const std::string& messageId) const;
    KLChatMsgItemView* getRowViewByLocationInOutlineView(ns::Point point) const;
    KLMessageAdapter* getSelectedMessage() const;
    KLChatMsgItemInfo* getSelectedMsgItemInfo() const;
    KLMessageAdapter* getSelectedMsgWhenConnectionGood() const;
    KLChatMsgItemInfo* getSelectedMsgItemInfoWhenConnectionGood() const;
    void setSelectedNode(ns::TreeNode* node) { selectedNode_ = node; }
    ns::TreeNode* selectedNode() const { return selectedNode_; }
    ns::IndexSet& selectedIndexs() { return selectedIndexs_; }

    // Navigation.
    bool jumpToNode(ns::TreeNode* node);
    bool jumpNodeToVisibleMiddleArea(ns::TreeNode* node);
    bool jumpToMessageID(const std::string& messageId);
    void scrollToEndOfDocument();
    void jumpToLastSuccessMessage();
    void noteHeightOfRowsWithIndexesChangedWithoutAnimation(const ns::IndexSet& rows);

    // A node's row model; null for the root and for nodes of another kind.
    static KLChatMsgItemInfo* rowModelOf(const ns::TreeNode* node) { return itemOf(node); }

    // The in-session search variant answers YES: its rows carry flag 8.
    virtual bool isSearchView() const { return false; }

    // --- Outline data source and delegate ----------------------------------------------
    // Row views are reused under these identifiers.
    static constexpr const char* kDateCellIdentifier = "dateCellIdentifier";
    static constexpr const char* kMessageCellIdentifier = "messageCellIdentifier";
    // Room the text of a message row leaves in the list's width (3 + 60 + 11).
    // This is the list's first guess: a shown row measures itself and
    // reports its own height through the height-change handler.
    static constexpr double kTextWidthMargin = 74;
    // A text row's height beyond its text, with its header, per link
    // preview, and for a failed send's line.
    static constexpr double kTextRowPadding = 24;
    static constexpr double kHeaderHeight = 33;
    static constexpr double kLinkPreviewHeight = 100;
    static constexpr double kFailedLineHeight = 34;
    // A picture row: the picture plus 33 + 6; 129 without one.
    static constexpr double kPictureRowPadding = 39;
    static constexpr double kPictureRowDefaultHeight = 129;
    static constexpr double kDateRowHeight = 40;
    static constexpr double kErrorGroupRowHeight = 0.01;

    // A node's children (nil: the root's); empty for anything else.
    std::vector<ns::TreeNode*> childrenForItem(ns::TreeNode* node) const;
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override;
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView*, ns::Object* item) override;
    // Only message rows; the outline takes the keyboard focus first unless
    // a text view inside it has it.
    bool shouldSelectItem(ns::OutlineView*, ns::Object* item) override;
    void outlineViewSelectionDidChange(const ns::Notification&) override { updateHoverRow(); }
    void didAddRowView(ns::OutlineView*, ns::TableRowView*, long row) override;
    // Moves the highlight to the outline's selected row.
    void updateHoverRow();
    // The message row under the pointer becomes the selected, highlighted
    // row; it stops being it when the pointer leaves it for no row.
    void outlineViewHoverRow(ns::OutlineView* outline, const ns::Value& row) override;
    void outlineViewUnhoverRow(ns::OutlineView* outline, const ns::Value& row) override;
    void updateNode(ns::TreeNode* node, bool toBeSelected);
    // The outline's key-down intercept: Home and End select the first and
    // last message rows; always NO, so that the outline handles the key too.
    bool processOutlineViewKeyEvent(ns::Event& event);
    // The one attributed string every text measurement reuses.
    static ns::AttributedString& measuringString();
    // How many text rows have been measured (a measurement is cached in its
    // row model until something clears isHeightReady).
    static uint64_t textMeasurementCount();

    // --- Outline commands ----------------------------------------------------------------
    bool respondsToOnMenuCopyMessage() const override { return true; }
    void onMenuCopyMessage(ns::Object* sender) override;
    bool respondsToPerformDragOperation() const override { return true; }
    bool performDragOperation(ns::DraggingInfo& info, ns::OutlineView* outline) override;
    // A row's more buttons (the message's menu, a picture's or file's menu).
    void showMenuWithMessage(KLMessageAdapter* message, ns::Button* button);
    void showImageMenuWithMessage(KLMessageAdapter* message, int64_t fileStatus, ns::Button* button);
    // A row view reports that its height changed: queued for the height
    // timer, which notes one queued row per tick, the newest first, and
    // waits while the user scrolls the list.
    void cellViewHeightDidChange(KLChatMsgItemInfo* item);
    // A row view's height change applied at once (flag NO of the handler).
    void applyRowHeightChange(KLChatMsgItemInfo* item);
    // Notes one row's new height: the list stays at its end when it was
    // there, and the text in view keeps its place when a row above it
    // changed; a row being edited that grew below the view is scrolled to.
    void didChangeCellHeightForNode(ns::TreeNode* node);
    // One tick of the height timer.
    void messageViewHeightChangeHandle();
    static constexpr double kHeightChangeInterval = 0.03;
    bool hasHeightChangeTimer() const { return dispatchTimer_ != nullptr; }
    const std::vector<ns::Ref<KLChatMsgItemInfo>>& needChangeHeightItems() const { return needChangeHeightItems_; }
    bool isScrolling() const { return isScrolling_; }
    // The outline's width changed: rows measured at the old width are
    // measured again as the outline asks, the shown rows at once and the
    // rest a few hundred per run-loop pass, the shown rows staying in place.
    void rowWidthDidChange();
    // Rows re-measured for a new width per pass, after the shown ones.
    static constexpr long kWidthSweepChunk = 256;

    // --- Actions ------------------------------------------------------------------------
    // In the main window docks the session out; in a single-chat window
    // merges it back, or, while the main window is compressed, asks that
    // window to close ("kIM_SingleChatSessionWillClose" with "SessionID").
    void onDragBtnClicked(ns::Object* sender);
    // Applies the pending refreshes and clears them; the information
    // panel's files and images are reloaded through the container.
    void updateUIByChatViewFlag();
    void onSessionActiveChanged(bool active);
    void setBuddyPresenceDirtyFlag();
    // Offline: flag 0x2 and the pending history request dropped.
    void setOffline();
    // Back online: the unread line, the newest page and the marks start over.
    void resetUnreadHint();
    void resetMarkUnreadWhenViewDidShow();
    void closeTipView();
    void reloadNewestPage();

    // --- Messages: loading, paging and sync ------------------------------------------------
    using Messages = KLMessageSessionAdapter::Messages;
    // Newest pages hold the unread count doubled, at least this many and at most 80.
    static constexpr int64_t kMinPageCount = 20;
    // A page request the server does not answer this long is given up.
    static constexpr double kSyncTimeOut = 15;
    static constexpr const char* kSyncTimeOutName = "timeOutOfSyncMessage";
    // Within this many points of its end the list follows new messages.
    static constexpr double kFollowDistance = 70;
    // Past this many unread messages a pending newest page is asked again,
    // sized by the new count.
    static constexpr int64_t kRerequestUnreadCount = 20;
    static constexpr double kLoadMoreRowHeight = 28;
    static constexpr double kLoadMoreBottomOffset = 315360010;

    // The first load: the newest page by the unread count, the failed sends
    // in their group, the bottom kept unless the list opens at its first
    // unread message.
    virtual void initMessages();
    // The newest page again (after being offline, or when reloads wait);
    // NO while offline or while a request is pending.
    bool reqestNewPageAfterOnlineAgain();
    // Puts a page into the tree (failed sends are left to their group) and reloads.
    void loadMoreMessages(const Messages& messages);
    // Adds messages under their days without telling the outline.
    void addMessages(const Messages& messages);
    void updateOldestMessageID();
    const std::string& oldestMessageID() const { return oldestMessageID_; }
    void decodeAllMessages();
    // The load-more row at the top (up) or the bottom.
    void addLoadMoreAnimation();
    void addLoadMoreAnimationWithDirectory(bool up);
    void stopLoadMoreAnimation();
    // The answer to a page request ("kIM_SyncHistoryMessages_back").
    void onSyncMessagesBack(const ns::Dict& userInfo);
    void updateMessagesAfterSync(const Messages& messages, bool isFirstTime);
    // 15 s without an answer: the request is cancelled and what came with it applies.
    void timeOutOfSyncMessage();
    void onChatSessionUnreadCountReady();
    void onOfflineMsgReady(const ns::Value& /*info*/) {}
    // A message of this session arrived: its row joins the tree.
    void onMessageRecieved(const std::string& messageId);
    void receiveMessage(KLMessageAdapter* message);
    void addMessageWithId(const std::string& messageId);
    // Adds a message or refreshes its row; a failed send moves to its group.
    void addMessage(const ns::Ref<KLMessageAdapter>& message);
    void removeAllMessages();
    void loadSendErrorMessage();
    void updateUnreadCount();
    void onOutlineRowCountChanged();
    void onMsgCountChanged();
    bool isContainedLastMessage(const Messages& messages) const;
    // The messages not yet in the tree (same id and server time); nil when none.
    std::optional<Messages> messagesNotInLocalFromArray(const Messages& messages) const;
    // The older page before the oldest loaded message (the scroll view asks
    // when the wheel passes the top); YES when a request was made.
    bool scrollToShowMoreMessages() override;
    bool respondsToScrollToShowMoreMessages() const override { return true; }
    // The up-arrow key at the top of the list: within 43 points of the top
    // it asks for the older page, at most once per half second, and the row
    // that was second before the page came is selected again after it.
    void keyCodeUpToShowMoreMessages();
    static constexpr double kKeyPagingTopDistance = 43;
    static constexpr double kKeyPagingInterval = 0.5;
    // When the up key last had a page asked for; none before the first.
    const std::optional<ns::Date>& lastTime() const { return lastTime_; }
    bool hasRecoverLastSelectedRow() const { return static_cast<bool>(recoverLastSelectedRow_); }
    // The line that closes the top of a history the session has no more
    // of: a top-level row dated 1 January 1970, once, above everything.
    void addTimedChatMessage();
    void removeTimedChatMessage();
    ns::TreeNode* timedChatNode() const;
    static constexpr double kTimedChatRowHeight = 60;
    const std::string& syncRequestID() const { return syncRequestID_; }
    bool isRequestPending() const { return !syncRequestID_.empty(); }
    bool synced() const { return synced_; }
    bool isSyncDoneWhenInit() const { return isSyncDoneWhenInit_; }
    int64_t unreadCount() const { return unreadCount_; }
    const Messages& dirtyMessages() const { return dirtyMessages_; }
    void setRecoverLastSelectedRow(std::function<void(long)> block) { recoverLastSelectedRow_ = std::move(block); }
    KLPTMessagesScrollView* messagesContentScrollView() const;
    KLPTMessagesClipView* messagesClipView() const;

    // --- New-message reminder -------------------------------------------------------------
    // Shows or hides the reminder 0.1 s later.
    virtual void checkRemindInfoView();
    void checkRemindInfoViewVisible();
    // The kind of mention out of view (0 none, 1 me, 2 all); *up: above it.
    uint64_t checkUnvisableAtMessagesWithDirection(bool* up);
    virtual void reminderButtonClicked(ns::Object* sender);
    void setReminderButtonToVisible(bool visible);
    void cleanUpUnreadMessages();
    void markAllMsgRead();
    void markReadStateWithMessage(KLMessageAdapter* message, bool unread);
    void inputStatusChangedWithStatus(uint32_t status);
    // Redraws a message decoded (or being decoded); see kE2EPromotedBarDelay.
    void updateE2EMessageWithID(const std::string& messageId, bool isDecoding);
    void updateVisableAvatar(const std::vector<std::string>& jids);
    void updateVisableAvatar();
    void decodeWhenSomeoneOnline();
    void updateParticipantButton();
    // Resends a failed message the way its kind is sent (an encrypted
    // picture with its preview, an animated image, anything else).
    void makeSendFailedMsgWithID(const std::string& messageId, int32_t action);

    // --- The visible area, decoding, typing ----------------------------------------------------
    // The list moved: the reminder, the unread count at the end in the main
    // window, decoding 0.5 s after the list rests, the jump button and the editor.
    void documentBoundsDidChange(KLTrackingScrollView* scrollView) override;
    // What the visible encrypted rows need: the lowest one in state 13
    // (the peer must be online), 11 (can be tried again), or none.
    static constexpr int64_t kE2EStatusCannotDecrypt = 0;
    static constexpr int64_t kE2EStatusNeedsPeer = 1;
    static constexpr int64_t kE2EStatusNone = 2;
    // e2eNotiType: no banner yet, the "peer must be online" banner (type
    // 13), the "cannot be decrypted" banner (type 12), closed for good.
    static constexpr uint64_t kE2EBannerNone = 0;
    static constexpr uint64_t kE2EBannerNeedsPeer = 1;
    static constexpr uint64_t kE2EBannerCannotDecrypt = 2;
    static constexpr uint64_t kE2EBannerClosed = 3;
    // The visible messages that are encrypted and not decoded, in row order.
    Messages getVisableUndecodedMessagesAndOutputStatus(int64_t* status) const;
    // Offers them to the core, then decides the banner.
    void decodeVisableUndecodedMessages();
    void checkE2EPromotedBarWithStatus(int64_t status, bool hasUndecodedMessages);
    uint64_t e2eNotiType() const { return e2eNotiType_; }
    bool shoudDecodeWhenSomeoneOnline() const { return shoudDecodeWhenSomeoneOnline_; }
    // The banner's close: an encryption notice closed never comes back.
    void closeNotifyView();
    // The peer's typing status 3 shows the line naming him, for 10 s after
    // the last such event; any other status hides it.
    static constexpr uint32_t kInputStatusTyping = 3;
    static constexpr double kTypingLineDuration = 10.0;
    KLIsTypingView* typingView();
    void hideTypingView();
    // A drop sends 1 to this many files.
    static constexpr size_t kMaxDroppedFiles = 5;

    // --- Row updates -------------------------------------------------------------------------
    // Every update ends in the node's: the row model and its message are read
    // again, a row view that exists redraws (none is made), and a message that
    // has become a failed send moves from its day into the send-failed group.
    // NO for a nil node or one without row model.
    bool updateMessageWithNode(ns::TreeNode* node, uint64_t typeOfFileMessage, bool isDecoding, bool isTimeOut);
    bool updateMessageWithNode(ns::TreeNode* node, bool isDecoding, bool isTimeOut);
    // NO for an empty id or a message not in the tree.
    bool updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut(const std::string& messageId,
                                                                 uint64_t typeOfFileMessage, bool isDecoding,
                                                                 bool isTimeOut);
    void updateMessageWithID(const std::string& messageId);
    void updateMessageWithIDTypeOfFileMessage(const std::string& messageId, uint64_t typeOfFileMessage);
    // The time-out variants: callers pass YES.
    void updateMessageWithID(const std::string& messageId, bool isTimeout);
    void updateMessageWithIDTypeOfFileMessageIsTimeout(const std::string& messageId, uint64_t typeOfFileMessage,
                                                       bool isTimeout);
    void updateMessageWithIDIsDecodingIsTimeOut(const std::string& messageId, bool isDecoding, bool isTimeOut);
    bool updateMessageWithMessageID(const std::string& messageId, bool shouldOpen);
    // The starred-messages view finds the row by the message's own session.
    void updateMessageWithID(const std::string& messageId, const std::string& sessionId);
    // Only the row view in sight takes the changes; NO without changes or view.
    bool updateMessageWithID(const std::string& messageId, const ns::Dict& changes);
    // A transfer that timed out is cancelled before its row shows the time-out.
    void messageTimeout(const std::string& messageId, bool isDownload);
    // Half a second after the last decoding update, the banner check runs once.
    static constexpr double kE2EPromotedBarDelay = 0.5;
    static constexpr const char* kE2EPromotedBarPerform = "checkE2EPromotedBar";
    void checkE2EPromotedBar();
    // Removes the newest row of the id, its day's row when it was the last,
    // and the unread line when nothing after it is left.
    void deleteMessageWithID(const std::string& messageId);
    void tryToRemoveUnreadHintWhenRevokeMsg();
    // The core names a recalled or edited message by its XMPP guid, the list
    // by its message id: the id of the guid's message, else the guid itself.
    std::string messageIDForXMPPGuid(const std::string& guid) const;
    // The failed-send line's Retry and Delete: the core sends the message
    // again, or deletes it and its row goes.
    void resendFailedMessage(const std::string& messageId);
    void deleteFailedMessage(const std::string& messageId);
    // Delete of a message's menu, a failed send's Cancel and a file cell's
    // delete: an unsent message goes locally at once; a shared file is
    // unshared from this chat and any other message revoked, each once the
    // user confirms.
    void onDeleteMessage(KLMessageAdapter* message);
    void onMessageRevoked(const ns::Dict& userInfo);
    void onMessageEditedBack(const ns::Dict& userInfo);
    void onSessionMarkUnreadUpdate();
    void onFileDownloadProgress(const ns::Dict& progress);
    void showNotifyViewWithType(int32_t type, const ns::Value& param, bool autoHide, double second);
    // Redraws the snippet rows once the editor add-on has arrived (flag 8).
    void refreshAllCodeSnippetMsg();
    // A snippet is edited in the code editor window; without the editor
    // add-on it is fetched first and the edit waits for it.
    void onCodeSnippetEdit(const std::string& messageId);
    void updateVideoButtonImage();
    void updateSipcallBtn();
    void showMenuWithNumber(const std::string& meetingNumber);
    void commonAppSelectionChangeBackWithInfo(const ns::Dict& info);
    void updateWebHookMessageForURL(const std::string& url, const ns::Ref<ns::Image>& image);
    void handleMouseEvent(ns::Event* event);
    void updateAnimationCellMsg(const std::string& messageId, bool isAnimation);
    // The starred-messages page's list.
    void deleteStarredMessageWithMesssageID(const std::string& messageId, const std::string& sessionId);
    void updateStarredMessage(const ns::Dict& info);
    // The starred page's row of the message, read again and redrawn; NO
    // when the page does not show it.
    bool updateStarredMessage(const KLMessageAdapter* message);

    // --- Tips, notices and the starred page (KLChatSessionContentViewCtrlTips.cpp,
    //     KLChatSessionContentViewCtrlStarred.cpp) ------------------------------------------
    // The tip over an empty list is 10 inside the view's sides and centred
    // on it; the say-hi tip is 100 high, the welcomes 300.
    static constexpr double kTipSideInset = 10;
    static constexpr double kSayHiTipHeight = 100;
    static constexpr double kWelcomeTipHeight = 300;
    // A pending starred page shows its load-more row this long at most.
    static constexpr double kStarredLoadMoreTimeout = 15;
    static constexpr const char* kCloseNotifyViewPerform = "closeNotifyView";
    static constexpr const char* kStopLoadMorePerform = "stopLoadMoreAnimation";
    KLTipViewMgr* tipViewMgr() const { return tipViewMgr_.get(); }
    // Makes the tip of that type once; later calls keep the first type.
    void initTipView(uint64_t tipType);
    void showSayHiView();
    bool isSayHiViewVisible() const;
    void showNoteTipView();
    void showStarTipView();
    void closeNotifyViewWithType(uint64_t type);
    // The starred page's row of that session and server time goes (its
    // day's row too when it was the last).
    void removeMessageWithGroupID(const std::string& sessionId, int64_t serverTime);
    bool isMessageExistedWithSessionID(const std::string& sessionId, int64_t serverTime);
    // The starred-messages manager's calls.
    void messagesUnstarred(const ns::Array& entries) override;
    void starredMesagesUpdate(const ns::Array& allEntries) override;
    void messagesStarred(const KLStarredMessages& messages) override;
    void starredMessagesSyncFailed(const std::string& requestId, int32_t result) override;
    void loadMoreStarredMessages(const KLStarredMessages& messages) override;
    void loadMoreStarredMessagesFailed(int32_t result) override;
    // Files dropped on the list, after a message was deleted, after the
    // start-with-video default changed, the cell's cancel button (which
    // the chats controller then handles for every view of the message).
    void sendFiles(const std::vector<std::string>& paths, const std::string& sessionId);
    void onSendErrorMessageStatusChangedWithJid(const std::string& jid, int32_t status);
    void onMeetVideoOnOffSettingChanged(bool on);
    void onCancelFileDownload(const std::string& sessionId, const std::string& messageId);

    // --- In-place edit ----------------------------------------------------------------------
    // Tags of the message menu's items.
    static constexpr int64_t kMenuTagCopy = 9990;
    static constexpr int64_t kMenuTagShareMessage = 9991;
    static constexpr int64_t kMenuTagOpenFile = 9992;
    static constexpr int64_t kMenuTagShowInFinder = 9993;
    static constexpr int64_t kMenuTagSaveAs = 9994;
    static constexpr int64_t kMenuTagShare = 9995;
    static constexpr int64_t kMenuTagDelete = 9996;
    static constexpr int64_t kMenuTagAddToEmojis = 9997;
    static constexpr int64_t kMenuTagMarkUnread = 9999;
    static constexpr int64_t kMenuTagEdit = 10000;
    static constexpr int64_t kMenuTagJoinCall = 10001;
    static constexpr int64_t kMenuTagDownload = 10002;
    static constexpr int64_t kMenuTagCancelDownload = 10003;
    static constexpr int64_t kMenuTagOpenIn = 10004;
    static constexpr int64_t kMenuTagCopyNumber = 10005;
    static constexpr int64_t kMenuTagJoinNumber = 10006;
    static constexpr int64_t kMenuTagPhoneCall = 10007;
    // Save to integration t: this plus t.
    static constexpr int64_t kMenuTagSaveToIntegrationBase = 19000;
    // The delays of showing the editor, placing it and redrawing it.
    static constexpr double kShowEditViewDelay = 0.05;
    static constexpr double kEditLocationDelay = 0.02;
    static constexpr double kEditRedrawDelay = 0.2;
    static constexpr double kHoverRowAfterEditDelay = 0.3;
    // Whether the Edit item is offered for the message (one's own plain
    // text, not encrypted, sent, or one's own snippet while the code editor
    // may be used; never in a chat with a blocked or deactivated partner).
    bool shouldAddEditMenuForMessage(const KLMessageAdapter* message);
    // Ends any edit, then lays the editor over the message's row (0.05 s
    // later) filled with its text.
    void beginEditMessage(const std::string& messageId);
    void showEditView();
    void createEditView();
    void moveEditViewToTop();
    void schedule2UpdateCellEditViewLocation();
    void updateCellEditViewLocation();
    void setItemView(KLChatMsgItemView* view, bool isEdited);
    // Cancel, a new edit, the chat list: the editor empties and hides and
    // the composer takes the keyboard again.
    void endEditMessage() override;
    // The core's answer to an edit.
    void cancelEditWithResult(bool result, const std::string& messageId);
    // The editor's Save: handed unchanged to the session's composer; "".
    std::string EditOrSendTextMessageWithInfo(const ns::Dict& info) override;
    void showEmojiWnd(ns::Object* sender) override;
    void closeEmojiWnd(ns::Object* sender) override;
    // An emoji picked for the editor goes into its text.
    void addEmojiToEditView(const std::string& emoji);
    // The picker's choice for the message editor goes to its text view.
    void addEmojiToEditView(const ns::Dict& emoji);
    void updateHoverRowWhenEndEdit();
    KLChatEditMessageViewController* editView() const { return editView_.get(); }
    const std::string& editingMessageID() const { return editingMessageID_; }
    // The list's scroll view on the screen, 20 higher; zero parts where a
    // view or the window is missing.
    ns::Rect contentViewScreenRect() const;

    // --- Message menu ----------------------------------------------------------------------
    // Builds the items for the message (status and share as the menu's
    // callers give them).
    void updateMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus, bool includeShareMenu);
    // The same; file-only builds the menu of a picture's or file's button.
    void updateMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus, bool includeShareMenu,
                               bool isOnlyFileMenuItem);
    // The menu of a meeting or phone number in a message's text.
    void updateMenuWithNumber(const std::string& number);
    // Pops the built menu up beside the button (the row's more button).
    void showMoreMenuForButton(ns::Button* button);
    void onMenuMarkUnread(ns::Object* sender);
    void onMenuDelete(ns::Object* sender);
    // Share of the selected message's file (with a button, its row is
    // selected first).
    void onShareBtnClicked(ns::Object* sender);
    void shareFileWithMessage(KLMessageAdapter* message);
    // Pops the built menu up at a point of the window; nothing without
    // items or over the open editor.
    void showMenuAtPoint(ns::Point pointInWindow);
    void onMenuItemClicked(ns::Object* sender);
    void onMenuEditMessage(ns::Object* sender);
    KLHMenu* chatMenu() const { return chatMenu_.get(); }
    const std::vector<ns::Ref<KLHMenuItem>>& chatMenuItems() const { return chatMenuItems_; }
    // --- Selection across rows (points of the view unless named) -------------------------------
    // A right click at a view point: YES when it hits the selection, or
    // selects the message under it.
    bool isClickedOnSelectedRange(ns::Point point);
    // Selects the message whose bubble holds the point; its row, or -1.
    long selectMessageAtPoint(ns::Point point);
    // A drag from the press to the point: the first and last rows partly,
    // those between wholly.
    void selectMessagesToPoint(ns::Point point);
    // A press and a release at an outline point, handed to the row there.
    void doubleClickViewAtPoint(ns::Point outlinePoint, ns::Event* event);
    void onMouseUpAtPoint(ns::Point outlinePoint, ns::Event* event);
    // Selects the row's whole message, alone.
    void selectRow(long row);
    void unselectRow(long row);
    void selectIndex(int64_t index);
    void unselectIndex(int64_t index);
    void unselectedAll();
    // Clears the shown rows' selection, but for the given message indexes.
    void cleanAllSelectionWithException(const ns::IndexSet* exception);
    // Selects the row a button lies in; its message row view, or null.
    KLChatMsgItemView* selectMsgItemWithBtn(ns::Object* sender);
    // The standard select-all selects nothing in the list.
    void selectAll(ns::Object* /*sender*/) {}
    void updateWhenMouseMove(ns::Event* event) override;
    void updateWhenMouseExited(ns::Event* /*event*/) override {}
    void onMouseMoveEvt(ns::Event* event);
    void onMouseMoveOnMsgItemView(KLChatMsgItemView* rowView, ns::Point outlinePoint);
    // Where the left press began (outline); (-10, -10) when none.
    ns::Point startPoint() const { return startPoint_; }

    // What reached the list, in order.
    const KLChatCallLog& calls() const { return calls_; }
    // The steps of set-up and teardown that later features fill in, in order.
    const KLChatCallLog& steps() const { return steps_; }
    // The work of later features that loading and arrivals reached, in order.
    const KLChatCallLog& reached() const { return reached_; }

    // --- Mark-unread reminders (KLChatSessionContentViewCtrlMarks.cpp) ----------------------
    // The pill counts the session's marked-unread messages the user cannot
    // see, less those marked in this view since it was last shown; a marked
    // message on screen for a second is unmarked, and its row's mark goes
    // six seconds later. A mark update costs the marks and the rows in view,
    // never a walk of the tree. Marks change one at a time: one is dropped
    // only when the core reported its message gone (a message the core does
    // not hold locally keeps its mark and is reached through the search view).
    static constexpr double kMarkCountDelay = 0.5;
    static constexpr double kMarkCountDelayBeforeSync = 3.0;
    static constexpr double kMarkCountDelayInSearch = 1.0;
    static constexpr double kMarkSeenDelay = 1.0;
    static constexpr double kMarkRowRefreshDelay = 6.0;
    static constexpr double kMarkJumpBackLayoutDelay = 0.5;
    // The pill, made on first use (hidden, 120 x 22, arrow up, the marks' kind).
    KLChatsNewMessageReminderButton* markUnreadReminderBtn();
    KLChatsNewMessageReminderButton* markUnreadReminderView() const { return markUnreadReminderView_.get(); }
    bool isMarkUnreadReminderBtnVisible() const;
    // GUIDs marked unread in this view since it was last shown.
    const std::vector<std::string>& newAddedMarkUnreadMsgArray() const { return newAddedMarkUnreadMsgArray_; }
    bool isNewAddedMarkUnreadMsg(const std::string& guid) const;
    void emptyNewAddedMarkUnreadMsgArray();
    // Posts "kIM_UpdateSessionTab" {"sessionID", "isMarkUnread": YES} and
    // refreshes the unread totals, after the count is scheduled.
    void markUnreadOrReadChanged();
    // The row's header again (a marked message always shows its header and mark).
    void addOrRemoveHeaderForMessageWithIDByMarkUnread(const KLMessageAdapter* message);
    void addOrRemoveHeaderForMessageWithIDByMarkUnreadWithMsgID(const std::string& messageId);
    void updateMarkUnreadReminderView();
    void updateMarkUnreadReminderViewWith(uint64_t count, bool isUpArrow);
    void setMarkUnreadReminderBtnVisible(bool visible);
    void cleanVisibleAreaMarkUnreadMsg(ns::Object* sender);
    void onJump2LatestMarkUnreadMessage(ns::Object* sender);
    // Jumps to the oldest mark: its row, or the search view when it is not loaded.
    void jump2LatestMarkUnreadMessage();
    void jump2MarkUnreadMessage(const KLMessageAdapter* message);
    void jumpToUnloadMsg(const KLMessageAdapter* message);
    // Posts "kIM_SearchChatSession" with a hit of that server time.
    void jumpToSearchUnreadMsg(uint64_t serverTime);
    // The search view showed that message: its mark goes.
    void onJumpToSearchMarkUnreadMsgWithSvrSideTime(uint64_t serverTime);
    // Unmarks, one by one, the marks of messages the core reported gone; YES
    // when any went. A refused unmark is tried again next time.
    bool filterInvalidMarkUnreadMsg();
    // The core reported the message gone: its mark is dropped.
    void noteMarkedMessageGone(const KLMessageAdapter* message);
    uint64_t invalidMarkUnreadMsgCount() const;
    bool isNeedScroll2BottomByMarkUnread();
    KLMessageAdapter* getVisibleAreaFirstMsg() const;

private:
    void addNewAddedMarkUnreadMsg(const std::string& guid, const std::string& messageId);
    void removeNewAddedMarkUnreadMsg(const std::string& guid);
    void scheduleMarkRowRefresh(const std::string& messageId);
    // The rows in view, empty without a window.
    ns::Range visibleMarkRows() const;
    // The reminder row closes up around the buttons shown now.
    void relayoutReminderButtons();
    ns::Ref<KLChatsNewMessageReminderButton> markUnreadReminderView_;
    std::vector<std::string> newAddedMarkUnreadMsgArray_;
    // GUID -> message id of the recently marked, for look-ups without a walk.
    std::unordered_map<std::string, std::string> newAddedMarkUnreadMsgIDs_;
    // Server times of marked messages the core reported gone, not yet unmarked.
    std::vector<uint64_t> goneMarkTimes_;

protected:
    KLChatCallLog& reachedLog() { return reached_; }

private:
    // --- Set-up steps (later features complete them) -----------------------------------
    void buildView();
    void layoutListArea();
    void placeMemberPicker(float height);
    void setSessionTitleValue();
    void updateStarButton();
    void setSipcallBtnImage();
    void updateVideoButton();
    void updateDragButton();
    void updateDragButtonLayout();
    bool isNotAllowHideBtn() const;
    bool showsBuddyPresence() const;
    void addObservers();
    void initMenu();
    void initMarkUnreadComponent();
    void setupReminderButtons();
    void addListenEvent();
    void removeListenEvent();
    void stopMessageViewHeightChangeProcessing();
    void createMessageViewHeightChangeDispathTimer();
    void clearLinkPreviewRecord();
    void removeStarMessageListening();
    void releaseMenu();
    void cleanMarkUnreadComponent();
    void cleanUpTipView();
    void cleanUpJumpToBtn();
    void cleanUpReminderButton();
    void buildHeaderControls();
    void layoutHeaderControls();
    void updateVerLineVisible();
    void updateVideoButtonConstaint();
    KLHMenu* createMeetMenu();
    void updateMeetMenuItemOption();
    void closeMeetMenu();
    bool isInMeeting() const;
    bool isPeerBlockedOrDeactivated() const;
    bool showsVideoButton() const;
    void scheduleDragButtonRefresh();
    void scheduleDecodeVisableUndecodedMessages();
    void updateMarkUnreadReminderViewPosition();
    void schedule2UpdateMarkUnreadReminderView();
    void schedule2CleanVisibleAreaMarkUnreadMsg();
    bool isJumpToBtnVisible() const;
    void scheduleUpdateJumpToBtnPosition();
    void sessionTitleBarMouseLocactionChanged(bool inside);
    void onStartMeetWithVideoUpdateNotification();
    void sessionStarredChange(const ns::Notification& notification);
    // Frame changes, window activation and live scrolling.
    void scrollViewDidChange();
    void viewFrameDidChange();
    void outlineViewFrameDidChange();
    void windowDidBecomeMain();
    void scrollViewDidEndLiveScroll();
    void scrollViewWillStartLiveScroll();
    void checkForLinkPreview(KLChatMsgItemInfo* item);
    bool isNeedInsertUnreadHint(size_t index, ns::TreeNode* parent);
    void emptyList();
    // cleanUpUnreadMessages without its record, for the list's own use.
    void clearUnreadMessages();
    void applyNewestPage(const Messages& page);
    bool isInMainWindow() const;
    void cancelSyncTimeOut();
    void scheduleSyncTimeOut();
    // Steps of later features that loading reaches (least forms).
    void onSyncDone();
    void setReadedMsgTimeWithForce(bool force);
    bool isStartAtFirstUnread() const;
    void addUnreadHintMsgWithSchedule(bool schedule);
    void jumpToUnreadHintWithIsSchedule(bool schedule);
    void removeUnreadHintMsg();
    void initStarredMessages();
    // The starred-messages view's older page.
    bool scrollToShowMoreStarredMessages();
    bool jumpToBtnCanVisible() const;
    void updateJumpToBtnPositionAfterScroll();
    void updateJumpToBtnVisible(bool visible);
    void jumpToUnreadHintMsg();
    // Sized to its title and arrow, 30 high.
    void sizeJumpToBtn();

    // --- Tree storage ------------------------------------------------------------------
    struct Tree;
    void resetTreeIndexes();
    void indexNode(ns::TreeNode* node);
    void unindexNode(ns::TreeNode* node);
    // The node's row model; null for the root and for nodes of another kind.
    static KLChatMsgItemInfo* itemOf(const ns::TreeNode* node);
    // Where a message goes among its day's rows (see addMessage).
    size_t walkPlaceInDay(const KLMessageAdapter& message, const ns::TreeNode* day, bool isHint) const;
    std::optional<size_t> searchPlaceInDay(const KLMessageAdapter& message, const ns::TreeNode* day) const;
    void noteOrderInDay(const ns::TreeNode* day, size_t index);
    ns::TreeNode* errorGroupNode() const;
    long rowOfNode(ns::TreeNode* node) const;
    // The row view of a row model, reused by kind.
    ns::Ref<ns::View> messageRowViewForItem(ns::OutlineView* outline, KLChatMsgItemInfo* item);
    double measuredTextRowHeight(KLChatMsgItemInfo& item, KLMessageAdapter& message);
    // The width text is measured at: the outline's less the row's margins.
    double textMeasureWidth() const;
    // A row whose cached height was measured at another width.
    bool isMeasuredAtOtherWidth(const KLChatMsgItemInfo* item) const;
    // Asks the outline again for the heights of those rows among `rows`
    // measured at another width, keeping the shown rows where they are (or
    // the end in view); false when there were none.
    bool remeasureRowsAtOtherWidth(ns::Range rows);
    // One pass of the re-measuring after a width change: the shown rows,
    // then the next chunk from the end up; schedules the next pass.
    void continueWidthSweep();
    void scheduleWidthSweep();
    // Where the list stands: at its end, or its first shown row and how far
    // the visible top is below that row's top.
    struct ScrollAnchor {
        bool atEnd = true;
        ns::Weak<ns::TreeNode> node;
        double offset = 0;
    };
    ScrollAnchor captureScrollAnchor() const;
    void restoreScrollAnchor(const ScrollAnchor& anchor);
    double measuredPictureRowHeight(KLChatMsgItemInfo& item, KLMessageAdapter& message);
    // A press on the header bar, the member picker or the open editor is not the list's.
    bool isPressOutsideTheList(ns::Point viewPoint) const;
    bool isPressOnAViewAboveTheList(ns::Event& event) const;

public:
    // The gate every link and file of the list's messages opens through.
    KLChatMessageOpener* messageOpener();

private:
    ns::Ref<KLChatMessageOpener> opener_;
    // In-place edit and the message menu.
    void updateMenuItemByTag(int64_t tag, bool added, const std::string& title);
    KLHMenuItem* menuItemByTag(int64_t tag) const;
    // The item rules of the message menu, one each.
    void updateShareMessageMenuWithMessage(KLMessageAdapter* message);
    void updateCopyMenuWithMessage(KLMessageAdapter* message);
    void updateEditMenuWithMessage(KLMessageAdapter* message);
    void updateDeleteMenuWithMessage(KLMessageAdapter* message);
    void updateAddToEmojiMenuWithMessage(KLMessageAdapter* message);
    void updateCallMenuWithMessage(KLMessageAdapter* message);
    void updateDownloadMenuWithMessage(KLMessageAdapter* message, uint64_t fileStatus);
    void updateFileMenuWithMessage(KLMessageAdapter* message);
    void updateIntegrationFileMenuWithMessage(KLMessageAdapter* message);
    void updateIntegrationFileManagerMenuWithMessage(KLMessageAdapter* message);
    void updateShareMenu(bool include, KLMessageAdapter* message);
    void updateMarkUnreadMenuWithMessage(KLMessageAdapter* message);
    void addNumberMenuWithType(int64_t tag, const std::string& title, const std::string& number);
    // Shows the built items at a point of the outline.
    void popUpMenu(ns::Point inOutline, int anchorCorner);
    void onNumberMenuItem(int64_t tag, const ns::Value& number);
    void joinMeetingByID(const std::string& meetingId);
    void saveMessageFileAs(KLMessageAdapter* message);
    void addMessageToEmojis(KLMessageAdapter* message);
    ns::Ref<ns::SavePanel> savePanel_;
    // Answers NO while the outline is gone or the editor is hidden.
    bool isEditViewVisible() const;
    void onRightMouseDown(ns::Event& event, ns::Point viewPoint);
    ns::Ref<KLChatEditMessageViewController> editView_;
    std::string editingMessageID_;
    ns::Ref<KLHMenu> chatMenu_;
    std::vector<ns::Ref<KLHMenuItem>> chatMenuItems_;

    // Message id -> the row view last handed out for it; an entry counts
    // only while that view still shows the message in the outline.
    mutable std::unordered_map<std::string, ns::Weak<KLChatMsgItemView>> shownRows_;
    std::string sessionId_;
    std::string sessionName_;
    ns::Ref<KLMessageSessionAdapter> sessionAdapter_;
    bool isStarMessageView_ = false;
    bool isMyNotesView_ = false;
    bool isE2EEnabled_ = false;
    bool isFirstTimeLoad_ = true;
    bool synced_ = false;
    bool shouldScrollToEnd_ = false;
    ns::Ref<ns::TreeNode> messagesNode_;
    std::optional<ns::Date> errorGroupDate_;
    // Shared so that the type may stay incomplete where the list is destroyed.
    std::shared_ptr<Tree> tree_;
    std::vector<std::string> undecodedMessages_;
    KLChatAtMessageList atMessageArray_;
    ns::IndexSet selectedIndexs_;
    ns::TreeNode* selectedNode_ = nullptr;
    std::vector<ns::Ref<KLChatMsgItemInfo>> needChangeHeightItems_;
    // The rows of needChangeHeightItems_, so that queueing one costs no walk of the queue.
    std::unordered_set<const KLChatMsgItemInfo*> queuedHeightItems_;
    // The outline width the rows' heights follow, and the row the sweep
    // after a width change goes on from (downwards; 0 when done).
    double heightsWidth_ = -1;
    long widthSweepNext_ = 0;
    std::optional<ScrollAnchor> widthAnchor_;
    uint64_t e2eNotiType_ = 0;
    bool shoudDecodeWhenSomeoneOnline_ = false;
    ns::Ref<KLIsTypingView> typingView_;

    KLChatsSessionViewCtrl* owner_ = nullptr;
    ns::Ref<KLChatSessionContentView> view_;
    ns::Ref<KLDrawingView> titleBarView_;
    ns::Ref<ns::TextField> sessionTitle_;
    ns::Ref<ns::ImageView> e2eImageView_;
    ns::Ref<KLButton> participantBtn_;
    ns::Ref<KLIMOnlyImageButton> showSessionInfoButton_;
    ShowSessionInfo showSessionInfo_;
    ns::Ref<KLIMOnlyImageButton> dragBtn_;
    ns::Ref<KLPTMessagesScrollView> scrollView_;
    ns::Ref<KLPTMessagesOutlineView> outline_;
    ns::Point startPoint_{-10, -10};
    // The last left-button event: a press (1) or a drag (6).
    uint64_t preEvtType_ = 0;
    ns::Ref<ns::ProgressIndicator> loadingIndicator_;
    ns::Ref<KLNotifyBanner> notifyBanner_;
    ns::Ref<KLTipViewMgr> tipViewMgr_;
    // The starred page's row of the message of that session and server time
    // under the day's row; null when there is none.
    ns::TreeNode* starredRowInDay(const std::string& sessionId, int64_t serverTime, ns::TreeNode* day) const;
    ns::TreeNode* starredDayOf(int64_t serverTime);
    // Every row of the message id, in no particular order.
    std::vector<ns::TreeNode*> getNodesWithMessageID(const std::string& messageId) const;
    ns::Ref<KLChatsNewMessageReminderButton> reminderButton_;
    ns::Ref<KLJumpToBtn> jumpToBtn_;
    bool jumpToBtnCanVisible_ = false;
    ns::Ref<KLStackView> buddyStatusStackView_;
    ns::Ref<KLStackView> reminderBtnStackViews_;
    ns::Ref<KLIMPresenceView> buddyPresenceView_;
    ns::Ref<ns::TextField> buddyStatusTextField_;
    double scrollViewTop_ = kTitleBarHeight;
    ns::Ref<KLChatsInviteContainerViewCtrl> memberPicker_;
    double inviteViewHeight_ = 0;
    KLChatCallLog calls_;
    KLChatCallLog steps_;
    KLChatCallLog reached_;
    // Paging.
    std::string syncRequestID_;
    std::string oldestMessageID_;
    Messages dirtyMessages_;
    bool isSyncDoneWhenInit_ = false;
    bool shouldReloadAgainForFaild_ = false;
    bool shouldReloadAgainForNoResult_ = false;
    bool isFirstSessionActived_ = false;
    bool isScrolling_ = false;
    // The height-change timer, while rows wait or a tick is due.
    ns::Ref<ns::DispatchTimerSource> dispatchTimer_;
    int64_t unreadCount_ = 0;
    int64_t readedMsgTime_ = 0;
    std::function<void(long)> recoverLastSelectedRow_;
    std::optional<ns::Date> lastTime_;
    int64_t iChatViewFlag_ = 0;
    std::shared_ptr<KLChatSessionHeaderBar> header_ = std::make_shared<KLChatSessionHeaderBar>();
    bool isJumpToUnreadHint_ = false;
    bool inSingleChatWindow_ = false;
    bool active_ = false;
    bool cleanedUp_ = false;

    // --- Unread line and jump button (KLChatSessionContentViewCtrlUnread.cpp) ------------------
public:
    // The hint is added this long after a scheduled request, the jump to it
    // comes this long after a scheduled one, and the jump button is decided
    // again this long after a change (the longer while marked messages wait).
    static constexpr double kUnreadHintAddDelay = 0.2;
    static constexpr double kUnreadHintJumpDelay = 0.5;
    static constexpr double kJumpToBtnDelay = 0.5;
    static constexpr double kJumpToBtnMarkedDelay = 1.0;
    // After the jump to the line, this little left below the view brings the list to its end.
    static constexpr double kUnreadHintEndSnapDistance = 39;
    // The read time the line is built from (milliseconds); below 1: no line.
    int64_t readedMsgTime() const { return readedMsgTime_; }
    // The line's row, when the tree holds it.
    ns::TreeNode* unreadHintNode();
    // Another device read the session: a list not on screen drops its line.
    void onSessionUnreadCountResetFromOtherPlatform();

private:
    void resetReadedMsgTime();
    ns::Ref<KLMessageAdapter> getUnreadHintMessage() const;
    ns::Ref<KLMessageAdapter> unreadHintMessageWithReadedTime(int64_t readTime) const;
    // Inserts the line where the tree places it, when a real message follows it.
    void addUnreadHintMessage();
    // The line inserted last; its row is found through its day and id.
    ns::Ref<KLMessageAdapter> unreadHint_;
};

// Posted by a single-chat window's list when the main window is compressed.
inline constexpr char kIM_SingleChatSessionWillClose[] = "kIM_SingleChatSessionWillClose";
inline constexpr char kSingleChatSessionIDKey[] = "SessionID";
