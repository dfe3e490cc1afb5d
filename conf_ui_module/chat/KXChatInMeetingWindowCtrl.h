#pragma once
// KXChatInMeetingWindowCtrl: the meeting chat's window and panel controller,
// made by the chat manager at start and cleaned up with it. Creation loads
// its window ("KXChatInMeetingWindow", built in code with its outlets) at
// once without showing it. It owns the chat view, the split view
// chatInfoView (messages above, input below), which moves between its own
// window and the meeting window's side panel and so is kept by the
// controller itself, and that window; it keeps the receiver chosen and takes
// every chat event the manager passes on. The manager is held weakly.
//
// The controls built when the meeting is ready, the receiver outline's
// rows, the message list's contents and the menus come with their own
// pieces; until then the messages are kept in arrival order, the receivers
// are the ids the receiver list would offer, and the file and privilege
// events are noted for the list that will show them.

#include "chat/KXChatInMeetingTextView.h"

#include "KCommonUI/KLNewMessageReceivedView.h"
#include "KCommonUI/KLTextView.h"
#include "ns/Date.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/OutlineView.h"
#include "ns/SplitView.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

class KLAccessibilityStaticTextField;
class KLChatListUserInfo;
class KXChatUserOutlineView;
class KLBOLeftIconButton;
class KLButton;
class KLChatButton;
class KLCustomMenu;
class KLCustomMenuButton;
class KLGuardedOpener;
class KLHMenuItem;
class KLSearchTextField;
class KLHMenu;
class KLLine;
class KLMeetingChatFileIntegrationItem;
class KLPTSendFileCell;
class KLUILibPopupDlg;
class KXChatBackView;
class KXChatInfoBackgroundView;
class KXChatInMeeting;
class KXChatInMeetingMessageTextView;
class KXChatInMeetingWindow;
class KXConfChatMgr;
class KXSplitView;

namespace ns {
class Alert;
class Color;
class ImageView;
class Notification;
class OpenPanel;
class TextAttachment;
class TabView;
class TextField;
class TreeNode;
class View;
class Window;
}

// The window description's name, kept for the window's autosave and dumps.
inline constexpr const char kKXChatInMeetingWindowName[] = "KXChatInMeetingWindow";
// The represented object of the receiver tree's root.
inline constexpr const char kKXChatReceiverRootName[] = "Root";
// Accessibility descriptions of the input and the message list.
inline constexpr const char kKXChatInputDescription[] = "Type message here";
inline constexpr const char kKXChatListDescription[] = "Chat list";
// The notice for a file chosen after the host closed the chat.
inline constexpr const char kKXChatFileReceiverDisabled[] = "The host has disabled chat with this participant.";

class KXChatInMeetingWindowCtrl : public ns::Object,
                                  public ns::WindowDelegate,
                                  public ns::SplitViewDelegate,
                                  public ns::OutlineViewDataSource,
                                  public ns::OutlineViewDelegate,
                                  public KLTextViewDelegate,
                                  public KXChatInMeetingTextViewDelegate,
                                  public KLNewMessageReceivedViewDelegate {
public:
    static constexpr double kContentSide = 320;
    static constexpr double kDividerPosition = 300;
    static constexpr uint64_t kCollectionBehavior = 258;

    ~KXChatInMeetingWindowCtrl() override;

    // --- Lifecycle ---------------------------------------------------------------
    // Called right after make; the manager is not retained. Loads the window
    // at once (windowDidLoad) and then initNotifications.
    void initWithManager(KXConfChatMgr* manager);
    KXConfChatMgr* manager() const { return manager_.lock().get(); }
    // The window-controller hook: the window description's set-up.
    void windowDidLoad();
    // Subscribes to nothing (the manager observes the chat); logs a line.
    void initNotifications();
    // The tear-down in its eleven steps; safe before the meeting was ready.
    void cleanUp();
    // The meeting is ready: roles and chat settings from the core, the
    // "To:" row and the input laid out, the controls made in code built once,
    // private chat and the header words handed to the core.
    void onConfReady();
    // Titles, the "To:" row, the message area (collapsed input for an
    // attendee who may not chat), the privilege, the receiver list and the
    // own window's origin and level.
    void adjustWindowInfo();
    // Fits the message list and the input to their scroll views' widths.
    void adjustTextviewSize();

    // --- The view and the window ---------------------------------------------------
    // The chat view: the split view, kept by the controller from load on.
    ns::View* chatView();
    KXSplitView* chatInfoView() const { return chatInfoView_.get(); }
    // The own window (loaded at creation; null after cleanUp).
    ns::Window* window();
    ns::Window* existingWindow() const;
    // Shows the own window with the chat view in it: 370 x 420 and centred
    // with the history the first time; a view moved in from the side panel
    // locks the split view.
    void showChat();
    void closeWindow();
    // The more menu as it is now, and whether its button shows; then the
    // file button.
    void updateMoreButton();
    int moreButtonUpdates() const { return moreButtonUpdates_; }
    void updateFileButton();
    void setCannotChangeSplitView(bool cannot) { cannotChangeSplitView_ = cannot; }
    bool cannotChangeSplitView() const { return cannotChangeSplitView_; }
    bool shouldMakeselfFirstResponder() const { return shouldMakeselfFirstResponder_; }
    void setShouldMakeselfFirstResponder(bool should) { shouldMakeselfFirstResponder_ = should; }
    const std::string& saveFileMsgID() const { return saveFileMsgID_; }
    void setSaveFileMsgID(std::string messageId) { saveFileMsgID_ = std::move(messageId); }
    // Keeps the input pane between 80 and 150 points high (nothing while it
    // is collapsed).
    void relayoutChatUI();
    // The cannot-chat notice of the message area and its close button.
    void setShowCannotChatTip(bool show);
    bool isShowTip() const { return isShowTip_; }
    // The close button of the notice: the list takes the notice's room; the
    // input stays collapsed.
    void closeNotify(ns::Object*);
    // Collapses the input pane under the notice, or brings it back (nothing
    // when it is not collapsed).
    void setInputViewHidden(bool hidden);

    // --- Window events --------------------------------------------------------------------
    // Closing closes the receiver popup and the more menu; the toolbar's
    // chat button follows.
    void windowWillClose(ns::Window*) override;
    // Becoming key reads the chat: the unread counts go, an empty list is
    // filled and the caret goes to the input.
    void windowDidBecomeKey(ns::Window*) override;
    void windowDidResize(ns::Window*) override;
    ns::Size windowWillResize(ns::Window*, ns::Size proposed) override;

    // --- The split view: the input pane 80 to 150 points high -------------------------------
    double splitViewConstrainMaxCoordinate(ns::SplitView* split, double proposedMaximum, long) override;
    double splitViewConstrainMinCoordinate(ns::SplitView* split, double proposedMinimum, long) override;
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return true; }
    bool splitViewShouldAdjustSizeOfSubview(ns::SplitView*, ns::View* subview) override;
    bool splitViewCanCollapseSubview(ns::SplitView*, ns::View* subview) override;
    bool respondsToSplitViewResizeSubviewsWithOldSize() const override { return true; }
    void splitViewResizeSubviewsWithOldSize(ns::SplitView* split, ns::Size oldSize) override;

    // --- Outlets of the window description -------------------------------------------
    KXChatInfoBackgroundView* chatInfoBackgroundView() const { return chatInfoBackgroundView_.get(); }
    KXChatBackView* inputBackView() const { return inputBackView_.get(); }
    KXChatInMeetingMessageTextView* textView() const { return textView_.get(); }
    KXChatInMeetingTextView* inputTextView() const { return inputTextView_.get(); }
    KXChatUserOutlineView* listOutlineView() const { return listOutlineView_.get(); }
    KLAccessibilityStaticTextField* sendToInfo() const { return sendToInfo_.get(); }
    KLChatButton* saveButton() const { return saveButton_.get(); }
    KLChatButton* sendButton() const { return sendButton_.get(); }
    KLNewMessageReceivedView* newMessageRemindView() const { return newMessageRemindView_.get(); }
    ns::View* tipView() const { return tipView_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    ns::TextField* saveInfo() const { return saveInfo_.get(); }
    ns::ImageView* imageView() const { return imageView_.get(); }
    KLButton* showInFinderButton() const { return showInFinderButton_.get(); }
    KLButton* closeTipButton() const { return closeTipButton_.get(); }
    ns::TextField* leftInfo() const { return leftInfo_.get(); }
    KLButton* closeNotifyButton() const { return closeNotifyButton_.get(); }
    // The attributes of message text.
    const ns::Dict& textAttribute() const { return textAttribute_; }
    int selectID() const { return selectedReceiverId_; }
    int totleLength() const { return totleLength_; }
    bool isFirstTimeShowChatWindow() const { return isFirstTimeShowChatWindow_; }
    bool isPrivateOff() const { return isPrivateOff_; }
    bool isWebinar() const { return isWebinar_; }
    bool isHost() const { return isHost_; }
    bool isAttendee() const { return isAttendee_; }
    bool isPanelist() const { return isPanelist_; }

    // --- Controls built when the meeting is ready --------------------------------------
    KLBOLeftIconButton* sendtoUserSelectButton() const { return sendtoUserSelectButton_.get(); }
    ns::TextField* sendtoRightLabel() const { return sendtoRightLabel_.get(); }
    ns::TextField* disabledByHostLabel() const { return disabledByHostLabel_.get(); }
    KLUILibPopupDlg* userlistPopupDlg() const { return userlistPopupDlg_.get(); }
    KLSearchTextField* searchField() const { return searchField_.get(); }
    KLLine* searchSeparatorLine() const { return searchSeparatorLine_.get(); }
    KLButton* fileButton() const { return fileButton_.get(); }
    KLHMenu* fileMenu() const { return fileMenu_.get(); }
    KLButton* moreButton() const { return moreButton_.get(); }
    KLCustomMenu* moreMenu() const { return moreMenu_.get(); }
    KLCustomMenuButton* saveMenuItem() const { return saveMenuItem_.get(); }
    KLCustomMenuButton* allowAttendeeChatTo() const { return allowAttendeeChatTo_.get(); }
    KLCustomMenuButton* send2NoneMenuItem() const { return send2NoneMenuItem_.get(); }
    KLCustomMenuButton* send2HostOnlyMenuItem() const { return send2HostOnlyMenuItem_.get(); }
    KLCustomMenuButton* send2HostAndPublicMenuItem() const { return send2HostAndPublicMenuItem_.get(); }
    KLCustomMenuButton* send2PanelistsMenuItem() const { return send2PanelistsMenuItem_.get(); }
    KLCustomMenuButton* send2EveryoneMenuItem() const { return send2EveryoneMenuItem_.get(); }
    KLCustomMenuButton* dockToVideoWindowMenuItem() const { return dockToVideoWindowMenuItem_.get(); }
    KLCustomMenuButton* separatorMenuItem() const { return separatorMenuItem_.get(); }
    bool isEnableFileTransfer() const { return isEnableFileTransfer_; }
    // The file menu's item for a source (0 the computer, 1-4 the clouds);
    // null for another type.
    ns::Ref<KLHMenuItem> menuItemWithFileIntegrationType(int type, const std::string& name);
    // Whether a file may go to the chosen receiver: never with file transfer
    // off; always to everyone or all panelists; else as the receiver's core
    // user says (none: NO).
    bool canSendFile() const;
    // Opens the receiver popup under (or above) the receiver button, sized
    // by the list, with the search field from 8 rows on.
    void sendtoUserSelectButtonClicked();
    // The entries whose names hold the search text (case ignored, never
    // separators) replace the list shown.
    void onSearch(ns::Object*);
    const std::vector<ns::Ref<ns::Object>>& searchResultNodes() const { return searchResultNodes_; }
    // The local picker at once when the menu holds only the computer or in a
    // webinar; otherwise the file menu opens above the button, or closes.
    void fileButtonClicked();
    bool onlySupportLocalFileInFileMenu() const;
    // The open panel as a sheet on the window holding the chat (one file);
    // the file chosen goes to the receiver, a refusal shows why.
    void sendFile(ns::Object*);
    ns::OpenPanel* openPanel() const { return openPanel_.get(); }
    // The file menu's items by tag: 0 the computer, 1 to 4 the clouds.
    void onFileMenuItemClicked(ns::Object* item);
    // The cloud service's picker page of the item's tag (1 to 4), opened
    // only when it is the service's own https page.
    void sendFileIntegration(ns::Object* item);
    // The meeting window forward again, unless it may not or need not be.
    void tryToActiveMainWindow();
    // Pops the more menu under the more button, or closes it when shown.
    void moreButtonClicked();
    // The more menu's items for the meeting and role as they are now.
    void resetMenu();
    // The core saves the chat; the tip bar's "save" page for 5 s.
    void saveFile(ns::Object*);
    // The saved chat's folder in the file viewer (only an existing folder).
    void showInFinder(ns::Object*);
    void closeTip(ns::Object*);
    // The host's attendee-chat choices (privilege 4 no one, 3 host only, 5
    // host and public, 2 all panelists, 1 everyone).
    void sendtoNoneChecked(ns::Object*);
    void sendtoHostOnlyChecked(ns::Object*);
    void sendtoHostAndPublicChecked(ns::Object*);
    void sendtoPanelistsChecked(ns::Object*);
    void sendtoEveryoneChecked(ns::Object*);
    // Pop-out off, the own window closed and the chat back in the side
    // panel with the same receiver.
    void docktoVideoWindow();
    // Does nothing (the menus' items carry their own actions).
    void onMenuAction(ns::Object*) {}

    // --- Messages -------------------------------------------------------------------
    // A message arrived (the manager's order of arrival): appended, scrolled
    // or counted by the new-message indicator.
    void receiveMessage(KXChatInMeeting* message);
    const std::vector<ns::Ref<KXChatInMeeting>>& messages() const { return messages_; }
    // Fills an empty list with the meeting's messages, in the core's order.
    void reloadMessages();
    int reloads() const { return reloads_; }
    // Appending one message of each kind, and the header step.
    void addTextMessage(KXChatInMeeting* message);
    void addFileMessage(KXChatInMeeting* message);
    void addShareFileMessage(KXChatInMeeting* message);
    void addHeaderFrom(KXChatInMeeting* message);
    // Marks web and mail links (http, https, mailto only) in place; the
    // final separator is left out of the search.
    void parseURLs(ns::AttributedString& text);
    // The list's clip view moved: within 30 points of the end the indicator goes.
    void boundsDidChange(const ns::Notification& notification);
    void newMessageReceivedViewClicked(KLNewMessageReceivedView* sender) override;
    // Text-view delegate calls: header clicks, link clicks, the sharing gate.
    void textViewClickedOnCell(ns::TextView* view, ns::TextAttachmentCell* cell, ns::Rect cellFrame,
                               size_t charIndex) override;
    bool textViewClickedOnLink(ns::TextView* view, const ns::Value& link, size_t charIndex) override;
    std::vector<ns::Value> textViewWillShowSharingServicePicker(ns::TextView* view,
                                                                const std::vector<ns::Value>& items) override;
    // The opener every link of the list goes through.
    KLGuardedOpener* linkOpener();
    const std::string& lastUserName() const { return lastUserName_; }
    std::optional<ns::Date> lastDate() const { return lastDate_; }
    KXChatInMeeting* lastMessage() const { return lastMessage_.get(); }
    // Whether a message or file may go to the receiver: all panelists in a
    // webinar always, nobody for a meeting participant whom the host let
    // chat with no one, else a receiver listed (in a webinar also by the
    // attendee's JID).
    bool canSendToUser(int receiverId, const std::string& jid) const;
    // Whether the receiver is still in the meeting (everyone always; in a
    // webinar all panelists and attendees the Q&A knows).
    bool isUserInSession(int receiverId) const;

    // --- Notices of the tip bar ---------------------------------------------------------
    void showNotInSessionError();
    // A sent file's notice ("File (%@) sent successfully.") and an upload's failure (the core's code).
    void showFileSentInfo(const std::string& fileName);
    void showUploadError(int code);
    void showSendMessageFailed();
    void hideTipView();

    // --- Receivers (0 everyone, 1 all panelists, else a participant) ---------------
    // Rebuilds the list for the meeting's kind, the local role and the
    // attendee chat privilege, then selects the receiver again.
    void updateUserList();
    // The same list without separators or privilege cases (nothing calls it).
    void updateUserList_();
    // The ids of the entries listed (no separators), in list order.
    const std::vector<int>& receivers() const { return receivers_; }
    // The receiver list asks for a selection: the next one found gives the
    // input the focus.
    bool needSelectedUser();
    // Selects the entry with that id, else in a webinar the attendee with
    // that JID; NO for a negative id (nothing changes) and when neither is
    // listed (the selection is cleared when asked).
    bool selectFriendById(int receiverId, const std::string& jid, bool shouldDeselect);
    // Removes the first entry with that id from node's subtree, depth first.
    bool removeNodeWithNodeID(uint32_t nodeId, ns::TreeNode* node);
    int selectedReceiverId() const { return selectedReceiverId_; }
    // The chosen receiver as the user reads it ("Everyone", a name).
    std::string selectedReceiverName() const;
    // A click (or Return) in the receiver list: its selected entry becomes the receiver.
    void cellCliecked(ns::Object*);

    // --- The input and the receiver line ------------------------------------------------
    // Every change of the input passes here: past 1024 UTF-16 units an
    // insertion is refused with a beep and a replacement is cut to the last
    // whole character within 1024; a lone line break sends the input and is
    // never inserted. Other text views: YES.
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    // Tab moves to the next key view (handled); Shift-Tab to the previous
    // one and lets the input's own handling follow.
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    // Shows the input, "To:", the receiver and the more button, or the
    // disabled-by-host text in their place.
    void setInputViewEnabled(bool enabled);
    // Makes the entry the receiver: its id and name, the check mark, the
    // copy to all panelists, then the receiver line.
    void updateUIForSelectedCtroller(KLChatListUserInfo* entry);
    // The receiver line, the file and send buttons and the placeholder.
    void updateSelectedString();
    // The receiver line as one label ("To: Ann (Privately)").
    void showChattoWithLabel(const std::string& label, const std::string& name);
    // The receiver line as "To:", the receiver button and its suffix.
    void showChattoWithSelectionButton();
    // The button form's texts and widths, without showing the controls
    // (webinar host or panelist, or a meeting with private chat on).
    void updateSelectedString_();
    // "checked, menu item" on the chosen attendee-chat item, "menu item" on the others.
    void resetMenItemuAccessibilityString();
    bool isCCToAllString() const { return isCCToAllString_; }
    KLChatListUserInfo* theOldCheckedUser() const { return theOldCheckedUser_.get(); }
    // The receiver tree's root (null before the first list).
    ns::TreeNode* userNodes() const { return userNodes_.get(); }
    // The node of the receiver with that id, the first depth first through
    // the whole tree (also while a search shows part of it), by an index
    // rebuilt with the tree.
    ns::TreeNode* getItemByID(int userId) const;
    ns::TreeNode* getItemByID(int userId, ns::TreeNode* node) const;
    // The notice for an attendee whose address the meeting does not know.
    void showAttendeeUnreachable();

    // --- The receiver outline's rows ----------------------------------------------------
    // An item's children as the outline sees them: for the root, the search
    // results while the search field holds text, else the tree's.
    struct Children {
        const std::vector<ns::Ref<ns::Object>>* found = nullptr;
        ns::TreeNode* node = nullptr;
        size_t count() const;
        // Null past the end.
        ns::Ref<ns::Object> at(long index) const;
    };
    Children childrenForItem(ns::Object* item) const;
    long numberOfChildrenOfItem(ns::OutlineView* view, ns::Object* item) override;
    ns::Value objectValueForTableColumn(ns::OutlineView* view, ns::TableColumn* column, ns::Object* item) override;
    // Neither group rows nor separators can be chosen.
    bool shouldSelectItem(ns::OutlineView* view, ns::Object* item) override;
    bool shouldCollapseItem(ns::OutlineView*, ns::Object*) override { return true; }
    void outlineViewItemDidExpand(const ns::Notification&) override {}
    ns::Ref<ns::Object> child(ns::OutlineView* view, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView* view, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView* view, ns::Object* item) override;
    void willDisplayCell(ns::OutlineView* view, ns::Cell* cell, ns::TableColumn* column, ns::Object* item) override;
    std::string toolTipForCell(ns::OutlineView* view, ns::Cell* cell, ns::Rect& rect, ns::TableColumn* column,
                               ns::Object* item, ns::Point mouse) override;
    void splitViewDidResizeSubviews(const ns::Notification& notification) override;

    // --- Events the manager passes on --------------------------------------------------
    // The privilege and attendee chat as the core has them now: the hosts'
    // items, an attendee's collapsed input or single receiver, a meeting
    // participant's input.
    void onAttendeeChatPrivilegeChanged();
    uint8_t previousChatpPrivilege() const { return previousChatpPrivilege_; }
    void attendeeRemovedWithNodeID(uint32_t nodeId);
    void refreshAttendeeList(uint32_t nodeId);
    // Only a change of my own host-or-co-host state counts: the items, the
    // input, the list and the more menu follow it.
    void cohostChagne(uint32_t userId);
    void hostChagne(uint32_t userId);
    // A host or panelist chose to chat with that webinar attendee: kept for
    // every rebuild and listed at once when not listed yet.
    void setCanChat2WebinarAttendee(const std::string& jid);
    const std::string& webinarAttendeeJid() const { return webinarAttendeeJid_; }
    // A file picked in a cloud service's page goes to the receiver's entry.
    void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item);
    // The public link of a file to save: Dropbox's save page opens; answers 0.
    int onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success);
    // An upload ended (0 done): the sending cell fails or becomes a sent file.
    void fileUplaodedWithMessageID(const std::string& messageId, uint32_t result);
    // A transfer's speed, ratio and bytes so far, as the core counts them.
    void updateFileProgressWithMessageID(const std::string& messageId, uint32_t ratio, uint32_t completeSize,
                                         uint32_t speed);
    // The core's file state 11 fails a receive, 13 finishes it.
    void fileStateChangeWithMessageID(const std::string& messageId);
    // The transfer cell of a message (null for none or a sent-file cell),
    // found through an index kept as the list grows.
    KLPTSendFileCell* findCellWithMessageID(const std::string& messageId);
    // Applies the held upload result to the message's sending cell; YES
    // when one was changed.
    bool updateAttachmentWithMessageID(const std::string& messageId);
    // The save-to-cloud menu of a received file (made once), or closed when shown.
    void showSaveToCloudMenuInPoint(ns::Point point);
    KLHMenu* cellMoreMenu() const { return cellMoreMenu_.get(); }
    void onSaveToDropboxClick(ns::Object*);

    // --- Files pasted or dropped into the input --------------------------------------
    // The unsupported-file notice for a folder (its last path component).
    void showDictionaryErrorInfo(const std::string& folderName) override;
    const std::vector<std::string>& folderErrors() const { return folderErrors_; }
    // One question naming the files and the receiver (a sheet on the window
    // showing the chat); Cancel sends none.
    void confirmSendingFiles(const std::vector<std::string>& paths, std::function<void(bool)> answer) override;
    ns::Alert* sendFilesAlert() const { return sendFilesAlert_.get(); }
    // A dropped or pasted file goes to the receiver when files may go and
    // the receiver may be chatted with; a refusal shows its notice for 5 s.
    void dragFileWithPath(const std::string& path) override;

private:
    void buildWindowDescription();
    // Return in the input: the checks, the send by meeting kind and role,
    // and what the input keeps.
    void sendInputText();
    // The button form's texts, widths and suffix place (no privilege check,
    // nothing shown).
    void layoutReceiverButton();
    // The new list replaces the old one: ids and index, outline, search.
    void installUserNodes(ns::Ref<ns::TreeNode> root);
    void reindexUserNodes();
    void indexSubtree(ns::TreeNode* node);
    // The host's choice of whom attendees may chat with, by its privilege.
    void applyPrivilegeChoice(uint8_t privilege);
    // State On on the privilege item of that value, Off on the rest.
    void markPrivilegeItem(uint8_t privilege);
    void redrawMessageList();
    bool isSearching() const;
    void buildReadyControls();
    ns::Ref<KLCustomMenuButton> makeMoreMenuItem(const std::string& title, int iconType, double iconRightMargin,
                                                 void (KXChatInMeetingWindowCtrl::*action)(ns::Object*));
    void showTip(const std::string& text, double delay, const std::string& spoken);
    void appendToList(const ns::AttributedString& piece);
    void appendFilePiece(KXChatInMeeting* message, ns::Ref<ns::TextAttachmentCell> cell);
    // The file chosen in the open panel, after the checks of its ending.
    void sendChosenFile(const std::string& path);
    // The file goes to the receiver; the core's refusal shows its notice.
    void uploadToReceiver(const std::string& path);
    ns::Ref<ns::TextAttachmentCell> fileCellForMessage(const KXChatInMeeting& message);
    void noteFileCell(const ns::Ref<ns::TextAttachment>& attachment, size_t index);
    std::optional<size_t> fileCellIndexOf(const std::string& messageId);
    // An edit of the list's text: cells at or after it are checked again
    // when next found; messages appended after every cell move none.
    void noteListEdit();
    void redrawVisibleList();
    // A click on a file, sent-file or cloud-file cell; NO for other cells.
    bool clickFileCell(ns::TextAttachmentCell* cell, ns::Rect cellFrame);
    void firstFileAction(KLPTSendFileCell* cell);
    void nextFileAction(KLPTSendFileCell* cell);
    void moreFileAction(KLPTSendFileCell* cell, ns::Point point);
    // A claimed free place in Downloads for the cell's file (its name then
    // shows the name taken); none for a name that is no file name.
    std::optional<std::string> downloadPlaceForCell(KLPTSendFileCell* cell);
    void startDownload(KLPTSendFileCell* cell);
    bool clickInNameArea(ns::Point point, ns::Rect cellFrame, ns::Rect area);
    void pickUserFromHeader(int userId, const std::string& jid, const std::string& name);

    ns::Weak<KXConfChatMgr> manager_;
    std::string saveFileMsgID_;
    bool cannotChangeSplitView_ = false;
    bool shouldMakeselfFirstResponder_ = false;

    // The window description's outlets.
    ns::Ref<KXChatInMeetingWindow> window_;
    ns::Ref<KXSplitView> chatInfoView_;
    ns::Ref<KXChatInfoBackgroundView> chatInfoBackgroundView_;
    ns::Ref<KXChatBackView> inputBackView_;
    ns::Ref<KXChatInMeetingMessageTextView> textView_;
    ns::Ref<KXChatInMeetingTextView> inputTextView_;
    ns::Ref<KXChatUserOutlineView> listOutlineView_;
    ns::Ref<KLAccessibilityStaticTextField> sendToInfo_;
    ns::Ref<KLChatButton> saveButton_;
    ns::Ref<KLChatButton> sendButton_;
    ns::Ref<KLNewMessageReceivedView> newMessageRemindView_;
    ns::Ref<ns::View> tipView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TextField> saveInfo_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<KLButton> showInFinderButton_;
    ns::Ref<KLButton> closeTipButton_;
    ns::Ref<ns::TextField> leftInfo_;
    ns::Ref<KLButton> closeNotifyButton_;

    // Controls built when the meeting is ready (none before).
    ns::Ref<KLBOLeftIconButton> sendtoUserSelectButton_;
    ns::Ref<ns::TextField> sendtoRightLabel_;
    ns::Ref<ns::TextField> disabledByHostLabel_;
    ns::Ref<KLUILibPopupDlg> userlistPopupDlg_;
    ns::Ref<KLSearchTextField> searchField_;
    ns::Ref<KLLine> searchSeparatorLine_;
    ns::Ref<KLButton> fileButton_;
    ns::Ref<KLHMenu> fileMenu_;
    ns::Ref<KLButton> moreButton_;
    // The more menu and its items.
    ns::Ref<KLCustomMenu> moreMenu_;
    ns::Ref<KLCustomMenuButton> saveMenuItem_;
    ns::Ref<KLCustomMenuButton> allowAttendeeChatTo_;
    ns::Ref<KLCustomMenuButton> send2NoneMenuItem_;
    ns::Ref<KLCustomMenuButton> send2HostOnlyMenuItem_;
    ns::Ref<KLCustomMenuButton> send2HostAndPublicMenuItem_;
    ns::Ref<KLCustomMenuButton> send2PanelistsMenuItem_;
    ns::Ref<KLCustomMenuButton> send2EveryoneMenuItem_;
    ns::Ref<KLCustomMenuButton> dockToVideoWindowMenuItem_;
    ns::Ref<KLCustomMenuButton> separatorMenuItem_;
    ns::Ref<KLGuardedOpener> linkOpener_;
    ns::Ref<KLHMenu> cellMoreMenu_;
    std::vector<ns::Ref<ns::Object>> searchResultNodes_;

    // Receiver and message-list state.
    ns::Ref<ns::TreeNode> userNodes_;
    ns::Ref<KLChatListUserInfo> theOldCheckedUser_;
    std::vector<ns::Ref<KXChatInMeeting>> messages_;
    ns::Ref<KXChatInMeeting> lastMessage_;
    std::optional<ns::Date> lastDate_;
    ns::Dict textAttribute_;
    std::string lastUserName_;
    std::vector<int> receivers_;
    // The first entry of each id among the root's children (no
    // separators): selecting by id needs no walk.
    std::unordered_map<int, ns::TreeNode*> nodeById_;
    // The first node of each id in the whole tree, depth first.
    std::unordered_map<int, ns::TreeNode*> itemById_;
    struct FileCellPlace {
        ns::Ref<ns::TextAttachment> attachment;
        size_t index = 0;
    };
    std::unordered_map<std::string, FileCellPlace> fileCellIndex_;
    // Places below this one have not moved since they were noted.
    size_t fileCellsUnmovedBelow_ = SIZE_MAX;
    // The last noted place (none: 0 cells).
    size_t fileCellsEnd_ = 0;
    ns::Ref<ns::OpenPanel> openPanel_;
    std::vector<std::string> folderErrors_;
    ns::Ref<ns::Alert> sendFilesAlert_;
    std::string webinarAttendeeJid_;
    int selectedReceiverId_ = 0;
    int totleLength_ = 0;
    int lastFileError_ = 0;
    int moreButtonUpdates_ = 0;
    int reloads_ = 0;
    uint8_t previousChatpPrivilege_ = 0;
    bool isWebinar_ = false;
    bool isHost_ = false;
    bool isAttendee_ = false;
    bool isPanelist_ = false;
    bool isEnableFileTransfer_ = false;
    bool isPrivateOff_ = false;
    bool isShowTip_ = false;
    bool isCCToAllString_ = false;
    bool isFirstTimeShowChatWindow_ = false;
};
