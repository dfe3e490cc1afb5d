#pragma once
// KLChatsMgr: the Chats tab's controller (tab type 2), one per signed-in
// user: the UI manager makes it at sign-in unless chat is disabled (its
// chatMgr, also read as chatsMgr), sends it init and onDidLogin, and sends
// it cleanUp at sign-out before releasing it.
//
// Every messaging event meant for the chat user interface reaches it: the
// messenger sink wrapper calls it directly, "kIM_" notifications reach the
// observers initComponents registers, and the contact, user and channel
// modules call the listeners it registers. It owns the chat list
// (listViewCtrl), the session controllers of the tab's content area
// (sessionCtrls, at most one per session) and the single-chat windows.
//
// Until the tab's view loads there is no list and no session controller:
// events that would act on them are kept (the latest per session and kind,
// a bounded number) and replayed once the registrations are made. After
// cleanUp no observer, listener, monitor or delayed call of it remains.

#include "frame/KLPNetworkConnectionHelper.h"
#include "main_window/KLTabItemMgr.h"

#include "ns/SplitView.h"

#include "ns/String.h"
#include "ns/Value.h"

#include "chats/KLChatCallLog.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KLAllFileListViewController;
class KLAXSplitView;
class KLChatsMainListViewController;
class KLChatsSessionViewCtrl;
class KLDrawingView;
class KLRequestNotificationViewController;
class KLChatsSingleWindowCtrl;
class KLCommonAppEditViewCtrl;
class KLPNetworkConnectionHelper;
class KLPopupAlertViewController;
class KLToast;
namespace ns {
struct Error;
class Event;
class EventMonitor;
class Image;
class LayoutConstraint;
class Notification;
class TreeNode;
}

// The host's way in to share a web file into conversations
// ("module-action share-file FILE SESSION...") while the file lists that
// will offer it are not built; it lives as long as the Chat tab's manager.
inline constexpr const char* kHostActionShareFile = "share-file";
// The edit-failed toast's text, filled with "<sender>'s" or nothing.
inline constexpr const char* kCommonAppEditFailedKey = "LN_%@_EditFailed_62410";
// The host's look at the lines handed to the chat list while the
// conversation views that show them are not built ("module-action
// chat-line SESSION N TEXT": the session's Nth line, from 1, reads TEXT,
// where "\n" in TEXT stands for a line break).
inline constexpr const char* kHostActionChatLine = "chat-line";
// The host's ways in to opening a chat from elsewhere ("module-action
// chat-open SESSION", as a banner or a contact card does) and to the
// search views' jump to a hit ("module-action chat-jump SESSION [MSGID]")
// while those views are not built: both go through the module's API.
inline constexpr const char* kHostActionChatOpen = "chat-open";
inline constexpr const char* kHostActionChatJump = "chat-jump";
class KLMessageAdapter;

// Notification names the Chats tab controller observes, in the order it
// registers them (besides the two screen-lock names of the distributed
// centre).
namespace KLChatsMgrNotes {
inline constexpr const char* kUpdateGiphyMsg = "kIM_UpdateGiphyMsg";
inline constexpr const char* kScreenIsLocked = "com.apple.screenIsLocked";
inline constexpr const char* kScreenIsUnlocked = "com.apple.screenIsUnlocked";
inline constexpr const char* kVoicePrompt = "VoicePrompt";
} // namespace KLChatsMgrNotes

// Where the welcome view draws its picture and its hint, for a view of
// width W and height H (y grows upwards: the hint goes under the picture).
struct KLChatsWelcomeLayout {
    ns::Point imageOrigin;
    // Where the hint goes: one line from its origin, or wrapped in it.
    ns::Rect textRect;
    bool wrapped = false;
    static KLChatsWelcomeLayout make(double width, double height, ns::Size imageSize, double textWidth);
};

class KLChatsMgr : public KLTabItemMgr, public KLPNetworkConnectionSinkProtocol, public ns::SplitViewDelegate {
public:
    static constexpr unsigned kType = KLTabType::Chat;
    // Left and right mouse down and up, left drag: what the local monitor sees.
    static constexpr uint64_t kMouseMonitorMask = 0x5E;
    // How many early events are kept before the view loads.
    static constexpr size_t kMaxKeptEvents = 256;
    // The content area's pages besides sessions.
    static constexpr const char* kWelcomePage = "welcome";
    static constexpr const char* kWelcomeImage = "NewUI_Chats_Icon_Welcome";
    static constexpr const char* kWelcomeTextKey = "Start chatting by clicking or creating a chat on the left panel.";
    static constexpr double kWidth = 761;
    static constexpr double kHeight = 501;
    static constexpr double kListWidth = 240;
    static constexpr double kContentWidth = 520;
    static constexpr double kListMinWidth = 220;
    static constexpr double kListMaxWidth = 320;
    static constexpr float kWideMaxPriority = 999;
    static constexpr float kNarrowMaxPriority = 100;
    // The alone list's reach to the right edge: above the narrow maximum.
    static constexpr float kListFillPriority = 500;
    // Masks of the list's removeSession.
    static constexpr int64_t kRemoveFromRecent = 1;
    static constexpr int64_t kRemoveGone = 5;
    static constexpr int64_t kRemoveEverywhere = 7;

    KLChatsMgr();
    ~KLChatsMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLChatsMgr"; }

    // --- Life cycle -------------------------------------------------------------------
    // Auto-logout check, reachability watcher, channel-delete listener.
    void init();
    // The listeners of the contact, user and channel modules (after the
    // channel-delete one of init), in their fixed order.
    void addAllListenAction();
    // The observers in their fixed order, the local mouse monitor and the
    // single-chat window list; then the events kept so far are replayed.
    void initComponents();
    virtual void onDidLogin();
    // Twelve steps, in order: delayed calls, observers, monitor, selection
    // observation, shared players, listeners, list and network helper,
    // session controllers, single-chat windows, pages and alerts, strings
    // and views, base.
    void cleanUp() override;
    virtual void changedDarkLightMode();
    void removeLocalMouseEvt();
    bool hasLocalMouseMonitor() const { return static_cast<bool>(localMouseDownEventMonitor_); }

    // --- Layout -----------------------------------------------------------------------------
    // The view tree: the split view with the list and content containers,
    // their width limits and the welcome view.
    void setupSubViews();
    // After the tree: the layout by the window's form, the welcome page,
    // the list, its selection observation and removal callback, the
    // registrations and the timed notify tip.
    void viewDidLoad();
    // Narrow: the content container leaves and the list may fill the window.
    void switchToNarrow();
    void switchToWidth();
    void viewAppear(Completion completion) override;
    void viewDisappear(Completion completion) override;
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;
    KLAXSplitView* splitView() const { return splitView_.get(); }
    ns::View* listContainerView() const { return listContainerView_.get(); }
    ns::View* contentContainerView() const { return contentContainerView_.get(); }
    KLDrawingView* welcomeView() const { return welcomeView_.get(); }
    ns::LayoutConstraint* minWidth() const { return minWidth_.get(); }
    ns::LayoutConstraint* maxWidth() const { return maxWidth_.get(); }
    // The welcome drawing of a view of that size.
    static void drawWelcome(ns::Rect bounds);

    // --- Content area ------------------------------------------------------------------------
    // Shows the page of the identifier; false (nothing changes) for an
    // empty or repeated identifier or one without a page.
    bool selectTabViewItemWithIdentifier(const std::string& identifier);
    const std::string& lastSelectedSessionID() const { return lastSelectedSessionID_; }
    // The session's main-window controller, made when missing (a compressed
    // window expands first), and shown when asked.
    KLChatsSessionViewCtrl* createSessionViewCtrlBySessionID(const std::string& sessionId, bool shouldSelect);
    KLAllFileListViewController* selectAllFileViewController();
    KLRequestNotificationViewController* selectRequestNotifyViewController();
    void cleanUpAllFielViewController();
    KLAllFileListViewController* allFileViewController() const { return allFileViewCtrl_.get(); }
    KLRequestNotificationViewController* requestNotifyViewController() const { return requestNotifyViewCtrl_.get(); }

    // --- Split view delegate --------------------------------------------------------------------
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return true; }
    // Fixed while the window is compressed.
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                                ns::Rect, long) override;

    // --- Small entry points ------------------------------------------------------------------------
    void scrollSentSessionToTopWithSessionId(const std::string& sessionId);
    void showJoinMeetingMenuWithNumber(const std::string& meetingNumber);
    void updateSessionInfoPanel(const std::string& sessionId);

    // --- Lookups -------------------------------------------------------------------------
    // The main window's controller first, then the single-chat windows';
    // null for an empty id or a session with none.
    virtual KLChatsSessionViewCtrl* getSessionCtrlByID(const std::string& sessionId) const;
    KLChatsSessionViewCtrl* getSessionCtrlInChatWindowByID(const std::string& sessionId) const;
    KLChatsSessionViewCtrl* getSessionCtrlInSingleWindowByID(const std::string& sessionId) const;
    bool isSessionDockOut(const std::string& sessionId) const;
    // The main window's controller of the selected row; never a docked-out one.
    KLChatsSessionViewCtrl* currentSessionCtrl() const;
    std::string currentSessionID() const;
    // {"sessionID", "sessionName", "isOneToOneChat"}; nil without a selection.
    std::optional<ns::Dict> currentSessionInfo() const;
    // Saves the draft (not for the new chat), clears undo, cleans the
    // controller up and drops it; false when none matched.
    bool removeViewCtrlBySessionID(const std::string& sessionId);

    KLChatsMainListViewController* listViewCtrl() const { return listViewCtrl_.get(); }
    const std::vector<ns::Ref<KLChatsSessionViewCtrl>>& sessionCtrls() const { return sessionCtrls_; }
    const std::vector<ns::Ref<KLChatsSingleWindowCtrl>>& sigleChatWindows() const { return sigleChatWindows_; }
    // The session's controller (any window's), made for the main window
    // when it has none; nothing is shown.
    KLChatsSessionViewCtrl* openSessionCtrl(const std::string& sessionId);
    void closeSessionCtrl(const std::string& sessionId);

    // --- Commands --------------------------------------------------------------------------
    // A reply typed into a system notification: the Chats tab shows, the
    // session opens and the reply is sent; nothing for an empty id or body.
    virtual void sendMessageByNotificationWith(const std::string& sessionId, const std::string& body);
    const std::vector<std::pair<std::string, std::string>>& repliesByNotification() const
    {
        return repliesByNotification_;
    }
    void sendFiles(const std::vector<std::string>& paths, const std::string& sessionId);
    virtual void startSearchChat();
    // The selected row has no unread message and sits in the recent chats
    // (and, to ask, the tab's view has a window).
    virtual bool canCloseCurrentSession() const;
    virtual void closeCurrentSession();
    // A terminated or hidden account's conversation leaves the chat list,
    // and so do the conversations of bots that were deleted.
    virtual void removeTerminateOrHiddenAccountWithJid(const std::string& jid);
    virtual void removeDeleteRobotFromChatListWithJids(const std::vector<std::string>& jids);
    void makeSendFailedMsgWithID(const std::string& messageId, const std::string& sessionId, int32_t action);
    // Made on first read.
    KLPopupAlertViewController* popupAlertViewController();
    void setPopupAlertViewController(ns::Ref<KLPopupAlertViewController> controller);
    // Shows the card line's editor (made on first use, then reused) as the
    // main window's alert view, editing info ({"sessionID", "messageID",
    // "eventID", "oldValue", "key"}).
    virtual void beginEditCommonAppMessageWithInfo(const ns::Dict& info);
    // The error toast on the main window that an edit of the message failed,
    // naming its sender; it stays until closed.
    virtual void showCommonAppEditFailedToastWith(const std::string& messageId, const std::string& sessionId);
    KLCommonAppEditViewCtrl* commonAppEditViewCtrl() const { return commonAppEditViewCtrl_.get(); }
    // The bot command window starts afresh.
    virtual void resetRobotCommand();
    // Screenshots: offered while a session row other than the starred
    // messages is selected; taken by the current session's composer.
    virtual bool shouldShowScreenShot() const;
    virtual void onScreenShot();
    void screenShotReceivedWithInfo(const ns::Value& item);

    // --- Direct calls of the messenger sink wrapper --------------------------------------------
    // Each is traced ("KLChatsMgr.name(arguments)") as it arrives. Until
    // the tab's view loads, what they do to the list and the sessions waits
    // (deliver); the banner is asked at once.
    //
    // An incoming message: the banner is asked, the row opened and moved up
    // (not for a docked-out session), then the session's controller adds it.
    virtual void onMessageRecieved(const std::string& sessionId, const std::string& senderId,
                                   const std::string& messageId);
    // A file sent (result 0) or not: the message and the starred views
    // are refreshed, and the screen reader says so.
    virtual void onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result);
    // My message confirmed: the incoming road without the banner.
    virtual void onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, uint32_t result);
    // The list is told, or the report is kept until the list exists.
    virtual void onGroupListReady();
    virtual void onRecentChatReady();
    virtual void onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds);
    virtual void onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId, uint32_t state);
    virtual void onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state);
    virtual void onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds);
    // A cloud file picked for a chat: written to a local file of mine and
    // handed to the messenger when the chat may take it.
    virtual void onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param);
    virtual void inputStatusChangedWithSessionId(const std::string& sessionId, uint32_t status);
    // The messaging link's outcome (0: connected), told only on a change.
    virtual void onConnectReturn(int32_t result);
    // A system line of a conversation: a group's member changes (types 21,
    // 22, 24) open the row where it stands, any other line moves it up; a
    // type 22 line of a group I am not in is dropped. The latest lines are
    // also kept for the host's look at them (systemMessageObjects).
    virtual void onSystemMessageReceived(KLMessageAdapter* message, bool scrollToBottom);
    void onSystemMessageReceived(KLMessageAdapter* message) { onSystemMessageReceived(message, false); }
    // A local notice in a session: type 100, id "temp_N" over one counter of
    // the process, timed now; it moves the row up. Nothing for an empty id.
    virtual void addTempMessageWithContent(const std::string& content, const std::string& sessionId);
    // A session's send-error state (0 or 1; higher values are ignored):
    // its row and its group's mark are refreshed.
    virtual void onSendErrorMessageStatusChangedWithJid(const std::string& sessionId, uint64_t status);
    // The message type of local notices, and what the notices are called.
    static constexpr int32_t kTempMessageType = 100;
    // "temp_" and the counter's value.
    static constexpr const char* kTempMessageIDPrefix = "temp_";
    // How long an auto-hiding notice strip stays.
    static constexpr double kNoticeStripSeconds = 10.0;
    // The refreshes a session owes after its outdated history went.
    static constexpr int64_t kOutdatedHistoryFlags = 0x1 | 0x4;
    static constexpr const char* kFailedEditGroupKey = "LN_Failed_Edit_Group_84801";

    // --- Routed notifications ----------------------------------------------------------------
    // Each acts on the list, the session's controller (when it has one) and
    // the starred views, as its name says; an empty id does nothing.
    void onMessageRevoked(const ns::Notification& notification);
    void onSyncMessagesBack(const ns::Notification& notification);
    void onMessageEditedBack(const ns::Notification& notification);
    // The new-chat composer's chat: a named group of two or more is made
    // (with me in it) and gets the content; otherwise the first JID's chat
    // does. A failed group is told in a toast and the composer opens again.
    void onNewChat(const ns::Notification& notification);
    void onNotificationTypeChanged(const ns::Notification& notification);
    void onNotificationTypeChangedFromSettingWindow(const ns::Notification& notification);
    void onSessionMarkUnreadUpdate(const ns::Notification& notification);
    void onJumpToSearchModeSession(const ns::Notification& notification);
    void onChatsUnreadCountChange(const ns::Notification& notification);
    void onSessionResetUnreadCount(const ns::Notification& notification);
    void onChatSessionNotification(const ns::Notification& notification);
    void onOpenChatSessionInfoNotification(const ns::Notification& notification);
    void onEditMsgBlockedByContact(const ns::Notification& notification);
    // The number of starred messages changed: the list shows or hides its
    // starred-messages row.
    void onStarredMessageCountChanged(const ns::Notification& notification);

    // --- File, snippet and starred-message events ----------------------------------------------
    // A message changed after it was shown is refreshed wherever it is on
    // screen: its session's message list, the starred-messages page and the
    // information panel's starred list.
    //
    // Starred views' actions: 0 removed (applied without fetching the
    // message), 1 download progress, 2 animation ("isAnimation" of data),
    // 3 changed (data: the changes, nil: the whole message). Any other
    // value only checks the starred state. Nothing for an empty id or when
    // neither the starred page nor the session has a controller; a message
    // no longer starred only loses its animation timers (action 2).
    virtual void updateStarredMessage(const std::string& messageId, const std::string& sessionId, int32_t action,
                                      const ns::Dict* data);
    // Action 2 only: the animation timers of the information panel's and
    // the starred page's cells of the message.
    void removeStarMsgItemAnimation(int32_t action, const std::string& sessionId, const std::string& messageId);
    // The file list page: reloaded while shown, otherwise emptied.
    virtual void updateAllFileView();
    // A message view's cancel button: the message, the starred views, its
    // cell's timers and the session's send-error mark.
    virtual void onCancelFileDownload(const std::string& sessionId, const std::string& messageId);
    // The "Shared with NAME" toast of a channel or a buddy (none for an id
    // that is neither); a click opens the chat.
    void showShareSuccessToastWithJid(const std::string& sessionId);
    void clickShareSuccessToast(KLToast* toast);
    // Offers the pending snippet edit to the controller's session: the
    // snippet message's editor or a new snippet. False when it is not that
    // session's, not in a window, or nothing is pending.
    bool tryPopupCodeSnippetEditDialog(KLChatsSessionViewCtrl* ctrl);
    // The session a code-snippet edit waits for the style bundle in (an
    // empty message id: a new snippet); cleared by the bundle's arrival.
    void setDownloadCodeSnippetSession(std::string sessionId, std::string messageId);
    const std::string& downloadCodeSnippetSession() const { return downloadCodeSnippetSession_; }
    const std::string& downloadCodeSnippetMsgId() const { return downloadCodeSnippetMsgId_; }
    // A cloud-file share may go to the shown or a docked-out chat; for
    // another known chat the refusal toast shows and the answer is false.
    bool checkFileIntegrationShareSession(const std::string& sessionId);
    // The application comes forward with the session's window.
    void activeWindowAfterFileIntegrationSent(const std::string& sessionId);
    // Observed notifications of file transfers, shares, animated images,
    // crawled links and code snippets.
    void onFileDownloaded(const ns::Notification& notification);
    void onFileDownloadProgress(const ns::Notification& notification);
    void OnFileActionTimeOut(const ns::Notification& notification);
    void onFileMsgDeleted(const ns::Notification& notification);
    void onShareFileBack(const ns::Notification& notification);
    void onShareMessageBack(const ns::Notification& notification);
    void onGiphyMsgUpdate(const ns::Notification& notification);
    void onCrawURLBack(const ns::Notification& notification);
    void onCodeSnippetSend(const ns::Notification& notification);
    void onCodeSnippetBundleDownload(const ns::Notification& notification);
    void onCodeSnippetDownloadCompletionResult(const ns::Notification& notification);
    // The download result of a file that may not be downloaded.
    static constexpr int64_t kFileCanNotBeDownloadResult = 5061;
    // Bit of a content controller's pending refreshes: snippets redrawn.
    static constexpr int64_t kCodeSnippetStyleFlag = 0x8;
    // A cloud-file share brings its window forward this long after the
    // last share to that chat.
    static constexpr double kFileIntegrationActivateDelay = 0.3;
    static constexpr const char* kActiveWindowAfterFileIntegrationSent = "activeWindowAfterFileIntegrationSent";
    static constexpr const char* kSharedWithKey = "LN_SharedWith_%@_93432";
    static constexpr const char* kFailedUploadFileToKey = "LN_FailedUploadFile_To_%@_68763";
    static constexpr const char* kFailedUploadFileInChannelKey = "LN_FailedUploadFile_In_%@_Channel_68763";
    static constexpr const char* kFileSentKey = "has been sent out.";
    static constexpr const char* kFileSendFailedKey = "failed to send";
    static constexpr int kShareToastType = 0;
    static constexpr int kShareRefusedToastType = 2;
    // --- End of file, snippet and starred-message events -----------------------------------------

    // The calls the routing made, in order ("target.call(arguments)"), the
    // latest 1,024.
    const KLChatCallLog& road() const { return road_; }
    const std::vector<std::pair<std::string, bool>>& systemMessagesReceived() const { return systemMessages_; }
    const std::vector<ns::Ref<KLMessageAdapter>>& systemMessageObjects() const { return systemMessageObjects_; }
    // --- Add-on images and link previews ----------------------------------------------------------
    // Pictures that live on the web: images of app cards and web messages
    // (add-on images) and the picture and site icon of a link preview. The
    // messenger downloads them; this controller keeps the pending ones and
    // tells the views that show them to redraw when one arrives.
    //
    // The picture at a card's or web message's image address, or null while
    // it is not loaded; the message is redrawn when it arrives. Each address
    // is downloaded once per sign-in into the account's add-on cache
    // (KLMessengerAdapter::addonImageCachePath), where a later sign-in finds
    // it; a file is used only when it decodes as an image. After a failed
    // download the address is tried again, at most once a minute.
    virtual ns::Ref<ns::Image> requestToGetWebAddonImageWithURL(const std::string& url, const std::string& sessionId,
                                                               const std::string& messageId, bool isNewApp);
    // "kIM_DownloadWebAddonImageBack" {"requestID", "result"}.
    void onWebAddonImageDownloaded(const ns::Notification& notification);
    // Downloads a link preview's picture (info "imageURL", page "url") or
    // site icon (info "favicon", page "url") for a message; on success the
    // place it will be written to is added to info ("imagePath" or
    // "faviconPath") for the message view, which is redrawn when it
    // arrives. Nothing is recorded when the messenger refuses.
    void downloadLinkPreviewImageWithInfo(ns::Dict& info, const std::string& sessionId, const std::string& messageId);
    void downloadLinkPreviewFaviconWithInfo(ns::Dict& info, const std::string& sessionId,
                                            const std::string& messageId);
    // "kIM_LinkPreviewDownloaded" {"requestID", "result"}: observed only
    // while a link-preview picture is pending.
    void onLinkPreviewDownloaded(const ns::Notification& notification);
    bool isObservingLinkPreviews() const { return observingLinkPreviews_; }
    size_t pendingLinkPreviewCount() const { return previewImagesDownloadInfo_.size(); }
    size_t pendingWebAddonImageCount() const { return webAddonImageRequestIndex_.size(); }
    // A chatbot card's selection or edit result and a message that can now
    // be shown ({"sessionID", "messageID"[, "result"]}).
    void onCommonAppSelectChange(const ns::Notification& notification);
    void onCommonAppEditChange(const ns::Notification& notification);
    void refreshUnsupportMessage(const ns::Notification& notification);
    // The largest add-on picture read; a larger file is deleted undecoded.
    static constexpr uint64_t kMaxWebAddonImageBytes = uint64_t(10) << 20;
    // The least time between two downloads of an address that failed.
    static constexpr double kWebAddonImageRetryInterval = 60.0;

private:
    struct WebAddonImageRecord {
        ns::Ref<ns::Image> image;  // once loaded
        std::string requestID;     // while pending
        std::string filePath;
        std::string messageID;
        std::string sessionID;
        bool isNewApp = false;
    };
    struct LinkPreviewDownload {
        std::string url;
        std::string messageID;
        std::string sessionID;
        // Where the picture is written.
        std::string place;
    };
    void downloadLinkPreviewPicture(ns::Dict& info, const std::string& sessionId, const std::string& messageId,
                                    bool favicon);
    void onWebAddonImageFailed(const std::string& url, std::string filePath);
    void appResultArrived(const ns::Notification& notification, bool isEdit);

    // Image address -> its record; request id -> image address of the
    // pending ones, so that a result finds its record at once.
    std::unordered_map<std::string, WebAddonImageRecord> webAddonImageRequests_;
    std::unordered_map<std::string, std::string> webAddonImageRequestIndex_;
    // Image address -> when its download last failed (seconds since 1970).
    std::unordered_map<std::string, double> webAddonImageFailures_;
    // Request id -> the link preview waiting for it.
    std::unordered_map<std::string, LinkPreviewDownload> previewImagesDownloadInfo_;
    bool observingLinkPreviews_ = false;

public:
    // --- End of add-on images and link previews ----------------------------------------------------

    // --- Presence, contacts and connection state --------------------------------------------
    // The chat user interface follows three outside states here: the
    // presence of the contacts on screen, the contact, block and channel
    // data of the contact, user and channel modules, and the messaging
    // link with the machine's sleep, wake and reachability.
    //
    // Presence subscription types: 3 for the people of the list's visible
    // one-to-one rows outside search mode, 1 for everyone else (members of
    // the open session, the mention candidates, search results).
    static constexpr int32_t kPresenceListType = 3;
    static constexpr int32_t kPresenceOtherType = 1;
    // The header tips of the main tab bar.
    static constexpr const char* kConnectingKey = "Connecting...";
    static constexpr uint32_t kConnectingColor = 0x747487;
    static constexpr const char* kUnableToConnectKey = "LN_Unable_Connect_Internet_33447";
    static constexpr uint32_t kUnableToConnectColor = 0xE02828;
    // The wake-up resumes the link once, this long after the last wake.
    static constexpr double kResumeAfterWakeDelay = 1.0;
    static constexpr const char* kResumeAfterWakeName = "resumeFromOfflineWhenMachineWake";
    // Texts of the add-contact result and of the channel-deleted toasts.
    static constexpr const char* kAddContactSentKey = "Your request has been sent successfully!";
    static constexpr const char* kAddContactRestrictedKey = "LN_Contact_CannotAdd_RestrictByMe_NewIM";
    static constexpr const char* kAddContactFailedKey = "LN_Contact_CannotAdd_NewIM";
    static constexpr const char* kChannelDeletedKey = "LN_Channel_been_deleted_%@_61519";
    static constexpr const char* kRemovedFromChannelKey = "LN_You_Removed_from_Channel_Name_%@_61519";
    // Reasons of a channel deletion that may show a toast.
    static constexpr int64_t kChannelReasonDeleted = 2;
    static constexpr int64_t kChannelReasonRemoved = 3;
    static constexpr int kChannelDeletedToastType = 1;

    // Refreshes every presence subscription of what is on screen: the
    // list's visible rows, the shown session's members, the mention list.
    void subscribeContactsPresence();
    // Renews the given contacts that are still on screen (nil: none).
    void subscribeContactsPresenceWithOverdue(const std::optional<std::vector<std::string>>& jids);
    // "kIM_NotifySubscribedPresenceExpired": queued on the main queue, then
    // renewed while the link is good, otherwise unsubscribed.
    void onSubscribedPresenceExpired(const ns::Notification& notification);
    // Buddies changed (nil: all of them) or their block state did (empty: all).
    void updateBuddies(const std::optional<std::vector<std::string>>& jids);
    void updateBlockBuddies(const std::vector<std::string>& jids);
    void updatePageInfo(const std::string& jid);
    void updateSystemNotificationWithJid(const std::string& jid);
    // The shown session's (or its window's) name, panel and pictures after
    // connecting or a channel change; nothing without a selected row.
    void updateCurrentViewInfo(const std::optional<std::string>& sessionId);
    // Listener callbacks of the contact, user and channel modules.
    void onChannelDeleted(const std::string& channelId, const ns::Value& info);
    void onChannelInfoUpdated(const std::string& channelId);
    void onChannelCreated(const std::string& channelId);
    void onChannelJoined(const std::string& channelId);
    void onAddContactResult(const std::string& jid, const ns::Value& result, const ns::Error* error);
    void onContactRemoved(const std::string& jid, const ns::Value& reason, const ns::Error* error);
    void onAppsAdded(const std::string& groupId, const ns::Value& jids);
    void onAppsRemoved(const std::string& groupId, const ns::Value& jids);
    void onAppsUpdated(const std::string& groupId);
    // Connection: YES removes the header tip and tries a held deep link;
    // NO shows the red tip and keeps only the current session controller.
    void setOnline(bool online);
    // "kIM_ChatBeginConnecting": the grey tip while the machine has a network.
    void onBeginConnecting(const ns::Notification& notification);
    void onReachabilityFlagsChanged(bool reachable, const std::string& address) override;
    // Asked when the main window becomes key: after a sleep the Chat tab
    // wakes up here.
    void windowDidBecomeKey();
    void onSystemBecomeActive();
    void setIsSystemSleep(bool sleeping) { isSystemSleep_ = sleeping; }
    // The machine sleeps (the messenger goes offline) and wakes (one
    // resume, kResumeAfterWakeDelay after the last wake).
    virtual void systemWillSleep();
    virtual void systemDidWake();
    void resumeFromOfflineWhenMachineWake();
    bool isAsleep() const { return isSystemSleep_; }
    bool isSystemSleep() const { return isSystemSleep_; }
    // The screen lock notices of the distributed centre: the state is read
    // from the system session, whoever posted the notice.
    void onScreenIsLocked(const ns::Notification& notification);
    bool isScreenSaving() const { return isScreenSaving_; }
    // "VoicePrompt": the user default of that name is read again.
    void onVoicePromptChanged(const ns::Notification& notification);
    bool promptVoice() const { return promptVoice_; }
    // The phone registered or changed status: the shown session's call
    // button is refreshed.
    virtual void onSipCallRegisterResult(int32_t result);
    // The start-meeting-with-video default changed: every video button.
    virtual void onMeetVideoOnOffSettingChanged(bool on);
    // --- Deep links --------------------------------------------------------------------------------
    // A chat link names a contact or a channel (the session id) and may
    // carry an e-mail address. The UI manager hands it over here.
    virtual void openSessionWithId(const std::string& sessionId, const std::string& email);
    // Offline, the link is held (a later one replaces it) until the next
    // connection result: tried on success, dropped on failure. Online it
    // opens the chat when the target is reachable and chat is enabled,
    // else offers to add the contact (a valid e-mail, adding allowed), else
    // looks the id up among the public channels (no e-mail) and offers to
    // join; every other way ends in the open-failed alert: a terminated
    // account, an organisation check that failed, an unusable e-mail, no id
    // or no such channel.
    virtual void openChatAfterOnlineWithsessionId(const std::string& sessionId, const std::string& email);
    // The join prompt naming the channel, over the main window: its confirm
    // joins and, once joined, opens the channel; Cancel only closes it.
    // Nothing when either text is empty; a prompt still shown goes first.
    virtual void showJoinChannelAlertWithSessionId(const std::string& channelId, const std::string& channelName);
    KLPopupAlertViewController* joinChannelAlertViewController() const { return joinChannelAlertViewController_.get(); }
    const std::string& deepLinkChannelJid() const { return deepLinkChannelJid_; }
    const std::string& deepLinkEmail() const { return deepLinkEmail_; }
    // Every link tried online, oldest first (the held link included).
    const std::vector<std::pair<std::string, std::string>>& deepLinksTried() const { return deepLinksTried_; }

private:
    // The open-failed alert over the UI manager's window while signed in,
    // on its own otherwise.
    static void showDeepLinkOpenFailedAlert();
    // Whether the link's target may be chatted with: a colleague, a contact
    // or a group I am in.
    static bool isDeepLinkTargetReachable(const std::string& sessionId, bool sameOrg);
    // No e-mail: the id may name a public channel to join.
    void openPublicChannelOfDeepLink(const std::string& sessionId);
    // At clean-up: the join prompt goes with the controller it belongs to.
    void cleanUpDeepLinks();
    ns::Ref<KLPopupAlertViewController> joinChannelAlertViewController_;

public:
    // --- End of deep links -------------------------------------------------------------------------

    // --- History and read state ---------------------------------------------------------------
    // Texts of the clear-history confirmation and of the notice left in a
    // cleared one-to-one chat; the confirmation's text names the chat.
    static constexpr const char* kClearHistoryTitleKey = "LN_Clear_Chat_History_63356";
    static constexpr const char* kClearHistoryDescKey = "LN_Clear_Chat_History_Desc_63356";
    static constexpr const char* kClearHistoryNamedKey = "LN_Clear_Chat_History_Named_%@";
    static constexpr const char* kClearedAllMessagesKey = "LN_You_Cleared_AllMsg_63356";
    // The host's way in to the session menu's history items while that menu
    // is not built ("module-action chat-history SESSION clear|read|unread").
    static constexpr const char* kHostActionChatHistory = "chat-history";
    // Asks, on the shared popup shown over the session's window, whether to
    // clear the session's history. The question is bound to that session and
    // names it; a request while one is shown dismisses that one first, so a
    // confirm only ever clears the chat its text names. Confirm clears and
    // Cancel only closes the question. Nothing for an empty id.
    virtual void clearSessionHistoryMessage(const std::string& sessionId);
    // The window a confirmation about the session shows on: the session's
    // single-chat window when it is docked out, else the tab view's window,
    // else the main window (when loaded); null when there is none.
    ns::Window* getPopAlertShowWindowWithSessionId(const std::string& sessionId);
    // The clearing: stars, unread counts, marks and the local history go,
    // the open view empties, a one-to-one chat other than my notes gets the
    // cleared notice; the row and the badges are refreshed in every case.
    virtual void onClearSessionHistoryMessage(const std::string& sessionId);
    // Through the open view when the session has one, else on the session
    // itself; the row is refreshed.
    virtual void markAllMsgReadWithSessionID(const std::string& sessionId);
    // The last text message is marked unread (through the open view, which
    // refreshes the row itself); nothing when it cannot be marked.
    virtual void markSessionAsUnreadWithSessionID(const std::string& sessionId);
    // The session the shown clear-history confirmation is about; empty
    // while none is shown.
    std::string clearHistoryConfirmationSessionID() const;

private:
    // Header tip of the main tab bar; empty text removes it.
    void setHeaderTip(const std::string& text, uint32_t color);
    std::string deepLinkChannelJid_;
    std::string deepLinkEmail_;
    std::vector<std::pair<std::string, std::string>> deepLinksTried_;

public:
    // --- Banners and auto logout ---------------------------------------------------------------
    // Whether an incoming message is told outside the chat view: a system
    // notification (with its sound when "VoicePrompt" is on), then a badge
    // recount that asks for the dock icon's attention ("shouldBounce").
    // Nothing for an empty id, my own message, an offline, filtered
    // (filterType other than 1) or read message, a chat shown in the active
    // main window's Chats tab or in its own active window, and, when the
    // user mutes notices in calls, during a meeting or a phone call.
    // Travels as "banner.showMsgNotificationWithMsgId(M, S, X)".
    virtual void showMsgNotificationWithMsgId(const std::string& messageId, const std::string& senderId,
                                              const std::string& sessionId);
    static constexpr const char* kShouldBounceKey = "shouldBounce";
    // Sign-out after a time without activity. E (minutes, from the
    // messenger) and S (seconds, from the user profile) are read once, here,
    // by init; a value below 1 is unset. With either set, the first check
    // comes after E x 60 s or S s (the sooner when both are set), then one
    // check per kAutoLogoutPollSeconds until the user is signed out.
    void checkAutoLogoutInfo();
    // One check: the messenger core says whether the user has been idle for
    // E minutes / ceil(S / 60) minutes. While a meeting, a phone call or a
    // file transfer goes on, a due sign-out is owed (needAutoLogout) rather
    // than done; an owed one is done as the end-to-end one once the user is
    // free, unless the core's out-flag withdrew it. Without a messenger the
    // checks end.
    void checkLogout();
    static constexpr double kAutoLogoutPollSeconds = 1.0;
    static constexpr const char* kCheckLogoutPerform = "checkLogout";
    bool needAutoLogout() const { return needAutoLogout_; }
    void setNeedAutoLogout(bool need) { needAutoLogout_ = need; }
    int64_t autoLogoutMinutes() const { return autoLogoutMinutes_; }
    int64_t ssoAutoLogoutSeconds() const { return ssoAutoLogoutSeconds_; }
    // Seconds until the first check; 0 while auto logout is off.
    double autoLogoutFirstDelay() const;

    // --- Single-chat windows ------------------------------------------------------------------
    // A docked-out session lives in a window of its own (KLChatsSingleWindowCtrl,
    // at most one per session id), without a row in the recent and starred
    // groups and without a controller in sessionCtrls.
    //
    // Docking out opens a window this far right of the chat list's right
    // edge and this far below the main window's top, of this size.
    static constexpr double kSingleChatWindowGap = 20;
    static constexpr double kSingleChatWindowDrop = 70;
    static constexpr double kSingleChatWindowSize = 640;
    // Merging back moves the window onto the main window's content pane
    // (the main window's frame less the list's width on the left and the
    // title strip on top), then the session moves in.
    static constexpr double kMergeListInset = 240;
    static constexpr double kMergeTopInset = 55;
    static constexpr double kMergeSeconds = 0.2;
    // A closed window is dropped, and its row put back, this much later.
    static constexpr double kSingleChatCloseDelay = 0.2;
    // The first window of that session; null for an empty id or none.
    KLChatsSingleWindowCtrl* getSingleChatWindowCtrlWithID(const std::string& sessionId) const;
    // Shows the session's window in front; false, showing nothing, when
    // the session is not docked out.
    virtual bool tryActiveSingleChatWindow(const std::string& sessionId);
    // Docks the session's main-window controller out: its rows leave the
    // recent and starred groups (the session stays starred), a window is
    // made unless the session has one (then the badges are recounted), and
    // the window is placed beside the list and shown. Nothing for an empty
    // id or a session without a main-window controller.
    virtual void startSingleChatWindowWithSessionID(const std::string& sessionId);
    // Merges the session back: its window glides onto the main window's
    // content pane, and combineSingleChatWindow follows kMergeSeconds
    // later (once per session however often asked meanwhile).
    virtual void removeSingleChatWindowWithSessionID(const std::string& sessionId);
    // The merge itself: the Chats tab shows, the window's controller joins
    // sessionCtrls (unless the tab has one for the session already), the
    // list opens and selects the session, and the window goes.
    void combineSingleChatWindow(const std::string& sessionId);
    // Takes the window's session controller into sessionCtrls, out of the
    // window, unless the session has a main-window controller already.
    void addSessionViewCtrl(KLChatsSingleWindowCtrl* single);
    // Closes (without the close notice), cleans up and drops one window,
    // then recounts the badges; nothing for one not in sigleChatWindows.
    void removeSingleChatWindowCtrl(KLChatsSingleWindowCtrl* single);
    void removeSingleChatWindowCtrlWithID(const std::string& sessionId);
    // A window the user closed ("kIM_SingleChatSessionWillClose"):
    // onSingleChatWindowClosed follows kSingleChatCloseDelay later, once
    // per session however many notices came meanwhile.
    void onSingleChatWindowClosedNotification(const ns::Notification& notification);
    // Drops the session's window and gives it back its row, unselected.
    void onSingleChatWindowClosed(const std::string& sessionId);
    // Unread messages of the docked-out sessions as the settings count
    // them plus their marked-unread ones (the answer); each one's whole
    // unread count is also added to *total when it is given.
    virtual uint64_t unreadCountInSingleChatWindows(uint64_t* total) const;
    uint64_t unreadCountInSingleChatWindows(uint64_t& total) const { return unreadCountInSingleChatWindows(&total); }
    // Docks the session out (made in the tab first when it has no
    // controller) or merges it back at once, without the animation.
    void setUndockedSession(const std::string& sessionId, bool undocked);
    const std::string& lastActivatedSingleChat() const { return lastActivated_; }
    // Whether the Chats tab is the main tabs' current tab.
    virtual bool isViewVisible();
    // Starts or stops the animation of a message's cell: the session's
    // controller (when it has one), then, but for the starred page's own
    // cells, the starred views. Nothing for an empty id.
    virtual void updateAnimationCellMsg(const std::string& messageId, const std::string& sessionId, bool isAnimation);

    // --- What reached it (tests and the host) --------------------------------------------------
    // The least-form handlers' log: one line per event, the latest 1,024.
    const KLChatCallLog& calls() const { return calls_; }
    size_t keptEventCount() const { return keptEvents_.size(); }
    int didLoginCount() const { return didLogins_; }
    int darkLightChangeCount() const { return darkLightChanges_; }
    const std::pair<std::string, std::string>& requestedSession() const { return requestedSession_; }
    uint64_t windowDidBecomeKeyCount() const { return becameKeyCount_; }
    bool isOnline() const { return isOnline_; }
    bool isGroupListReady() const { return isGroupListReady_; }

protected:
    // setupSubViews, then viewDidLoad.
    ns::Ref<ns::View> loadView() override;

private:
    // One observed notification: its name, and whether it comes through
    // the distributed centre.
    struct Observed {
        const char* name;
        // The handler's name, as the call log shows it.
        const char* handlerName;
        void (KLChatsMgr::*handler)(const Observed& entry, const ns::Notification&);
        bool distributed;
    };
    static const std::vector<Observed>& observedNotifications();
    // Logs "name(notification)" in the call log, before the handler runs.
    void onObservedNotification(const Observed& entry, const ns::Notification& notification);
    // A routed notification: logged, then handled.
    template <void (KLChatsMgr::*Handler)(const ns::Notification&)>
    void routed(const Observed& entry, const ns::Notification& notification)
    {
        onObservedNotification(entry, notification);
        (this->*Handler)(notification);
    }
    // The expiry notice may come from another thread: it is logged with
    // its handling, on the main queue.
    void onSubscribedPresenceExpiredEntry(const Observed& entry, const ns::Notification& notification);
    // One line of the road.
    void travel(std::string_view target, std::string_view call, std::initializer_list<std::string_view> arguments = {});
    // The new chat's group came back (or failed) from the channel module.
    void onNewChatGroupCreated(const std::string& groupId, const ns::Error* error, const ns::Value& data);
    // Opens the chat the new-chat composer made (unless it has a window of
    // its own and openDockedOut is false), hands it the composed content and
    // drops the new-chat row.
    void openNewChatResult(const std::string& sessionId, const ns::Value& data, bool openDockedOut);
    // "jid" of the user information: its session's information panel.
    void onUpdateAutoAnswerMenu(const Observed& entry, const ns::Notification& notification);
    // Runs now once the components exist; until then keeps the latest
    // event of each kind and session (at most kMaxKeptEvents, oldest dropped).
    void deliver(std::string kind, const std::string& sessionId, std::function<void()> apply);
    void replayKeptEvents();
    void handleMouseEvent(ns::Event* event);
    void logCall(std::string_view name, std::initializer_list<std::string_view> arguments = {});
    void onSelectionChanged();
    static bool shareFileForHost(const std::vector<std::string>& arguments, std::string& error);
    static bool chatLineForHost(const std::vector<std::string>& arguments, std::string& error);
    // The signed-in Chats tab a host action works on; null with the error
    // set while there is none.
    static KLChatsMgr* chatsForHost(std::string& error);
    static bool chatHistoryForHost(const std::vector<std::string>& arguments, std::string& error);

    struct KeptEvent {
        std::string key;
        std::function<void()> apply;
    };

    ns::Ref<KLChatsMainListViewController> listViewCtrl_;
    ns::Ref<ns::View> rootView_;
    ns::Ref<KLAXSplitView> splitView_;
    ns::Ref<ns::View> listContainerView_;
    ns::Ref<ns::View> contentContainerView_;
    ns::Ref<KLDrawingView> welcomeView_;
    ns::Ref<ns::LayoutConstraint> minWidth_;
    ns::Ref<ns::LayoutConstraint> maxWidth_;
    ns::Ref<ns::LayoutConstraint> listFill_;
    // The content pane's place, withdrawn while it is out.
    std::vector<ns::Ref<ns::LayoutConstraint>> contentTies_;
    ns::Ref<KLAllFileListViewController> allFileViewCtrl_;
    ns::Ref<KLRequestNotificationViewController> requestNotifyViewCtrl_;
    std::vector<ns::Ref<KLChatsSessionViewCtrl>> sessionCtrls_;
    std::vector<ns::Ref<KLChatsSingleWindowCtrl>> sigleChatWindows_;
    // Session id -> its controller in sessionCtrls_.
    std::unordered_map<std::string, KLChatsSessionViewCtrl*, ns::str::Hash, std::equal_to<>> sessionCtrlIndex_;
    ns::Ref<ns::EventMonitor> localMouseDownEventMonitor_;
    ns::Ref<KLPNetworkConnectionHelper> nectworkHelper_;
    ns::Ref<KLPopupAlertViewController> popupAlertViewController_;
    // The session the shown clear-history confirmation would clear.
    std::string clearHistorySessionId_;
    ns::Ref<KLCommonAppEditViewCtrl> commonAppEditViewCtrl_;
    ns::Ref<ns::Object> selectionObservation_;
    std::list<KeptEvent> keptEvents_;
    std::unordered_map<std::string, std::list<KeptEvent>::iterator> keptEventIndex_;
    KLChatCallLog calls_;
    KLChatCallLog road_;
    bool componentsReady_ = false;
    bool isScreenSaving_ = false;
    bool promptVoice_ = false;
    // Auto logout's settings as read at creation (0: unset) and the
    // sign-out owed from a busy period.
    int64_t autoLogoutMinutes_ = 0;
    int64_t ssoAutoLogoutSeconds_ = 0;
    bool needAutoLogout_ = false;
    bool isOnline_ = false;
    bool isGroupListReady_ = false;
    bool isSystemSleep_ = false;
    std::string downloadCodeSnippetSession_;
    std::string downloadCodeSnippetMsgId_;
    std::string lastSelectedSessionID_;
    int didLogins_ = 0;
    int darkLightChanges_ = 0;
    std::pair<std::string, std::string> requestedSession_;
    uint64_t becameKeyCount_ = 0;
    std::string lastActivated_;
    std::vector<std::pair<std::string, std::string>> repliesByNotification_;
    // Message id and scroll flag of each system line received.
    std::vector<std::pair<std::string, bool>> systemMessages_;
    std::vector<ns::Ref<KLMessageAdapter>> systemMessageObjects_;
};
