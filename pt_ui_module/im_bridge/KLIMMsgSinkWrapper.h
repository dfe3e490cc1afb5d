#pragma once
// KLIMMsgSinkWrapper: owner of the messaging callback object
// (KLIMMessageSink) and where its callbacks arrive. After each successful
// sign-in it registers the sink's six sub-objects with the core's six
// messaging services; sign-out and clean-up withdraw them. It keeps the
// messaging link's connection state so that the managers hear only of
// changes, owns the user-list events object, runs the public channel
// search with the sink as its callback, and stores the system lines that
// callbacks report. Owned by KLIMMessageHelper for the life of the module;
// main thread only.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IKeloPublicRoomSearch;
class KLChatSearchFileInfo;
class KLChatSearchMessageInfo;
class KLIMMessageSink;
class KLIMUserListEvents;
class KLToast;
class KLMessageAdapter;
class KLSearchFilter;
class KXInvitationItemAdapter;

inline constexpr char kIM_ChatBeginConnecting[] = "kIM_ChatBeginConnecting";
// Conversations, messages and calls reported by the messaging core.
inline constexpr char kIM_ChatSessionUnreadUpdate[] = "kIM_ChatSessionUnreadUpdate";
inline constexpr char kIM_ChatsSessionMarkUnreadUpdate[] = "kIM_ChatsSessionMarkUnreadUpdate";
// Posted for a finished history request and for a page of history alike;
// its "shape" says which ("count" or "page") so observers need not guess
// from the other keys.
inline constexpr char kIM_SyncHistoryMessages_back[] = "kIM_SyncHistoryMessages_back";
inline constexpr char kIM_SyncHistoryShapeKey[] = "shape";
inline constexpr char kIM_SyncHistoryShapeCount[] = "count";
inline constexpr char kIM_SyncHistoryShapePage[] = "page";
inline constexpr char kIM_E2EKeyBindingFailed[] = "kIM_E2EKeyBindingFailed";
inline constexpr char kIM_RecallMessage[] = "kIM_RecallMessage";
inline constexpr char kIM_EditMessageResult[] = "kIM_EditMessageResult";
inline constexpr char kIM_GiphyInfoGot[] = "kIM_GiphyInfoGot";
inline constexpr char kIM_GiphyDownloaded[] = "kIM_GiphyDownloaded";
inline constexpr char kIM_ChatsUpdateStarredSessions[] = "kIM_ChatsUpdateStarredSessions";
inline constexpr char kIM_EditMsgBlockedByContact[] = "kIM_EditMsgBlockedByContact";
// People: expired presence subscriptions ({"type", "array"}) and the people
// a search by key found ({"search_key", "search_result": KXFriend objects}).
inline constexpr char kIM_NotifySubscribedPresenceExpired[] = "kIM_NotifySubscribedPresenceExpired";
inline constexpr char kIM_SearchBuddyByKey[] = "kIM_SearchBuddyByKey";

// Files reported by the messaging core.
inline constexpr char kIM_FileDownloadSuccess[] = "kIM_FileDownloadSuccess";
inline constexpr char kIM_FileDownloadProgress[] = "kIM_FileDownloadProgress";
inline constexpr char kIM_FileActionTimeoutByMessageID[] = "kIM_FileActionTimeoutByMessageID";
inline constexpr char kIM_DownloadWebAddonImageBack[] = "kIM_DownloadWebAddonImageBack";
inline constexpr char kIM_ShareFile_back[] = "kIM_ShareFile_back";
inline constexpr char kIM_FileUnshareBack[] = "kIM_FileUnshareBack";
inline constexpr char kIM_SessionQueryFileBack[] = "kIM_SessionQueryFileBack";
inline constexpr char kIM_RenameFile_back[] = "kIM_RenameFile_back";
inline constexpr char kIM_FileStatusUpdate[] = "kIM_FileStatusUpdate";
inline constexpr char kIM_NewFileSharedByOthers[] = "kIM_NewFileSharedByOthers";
inline constexpr char kIM_NewPersonalFile[] = "kIM_NewPersonalFile";
inline constexpr char kIM_NotifyCodeSnippetEditUpdated[] = "kIM_NotifyCodeSnippetEditUpdated";
inline constexpr char kIM_NotifyCodeSnippetEditNeedDownload[] = "kIM_NotifyCodeSnippetEditNeedDownload";
inline constexpr char KIM_IntegrationFileInfoUpdate[] = "KIM_IntegrationFileInfoUpdate";
inline constexpr char kIM_FileDeleted[] = "kIM_FileDeleted";
inline constexpr char kIM_FileDeletedByOther[] = "kIM_FileDeletedByOther";
inline constexpr char kIM_FileMessageDeleted[] = "kIM_FileMessageDeleted";

// Searches, link previews, showable messages and chatbot cards: the
// messages around a search hit ({"requestID", "sessionID", "array",
// "isLocalSearch"}), fetched previews ({"sessionID", "msgID", "array"}),
// downloaded preview pictures ({"requestID", "result", "isImage"}), a
// message that can be shown now ({"sessionID", "messageID"}), a card's
// select menu ({"sessionID", "messageID", "eventID", "data", "result"}) and
// an edited card ({"sessionID", "messageID", "result"}).
inline constexpr char kIM_MessageContext_back[] = "kIM_MessageContext_back";
inline constexpr char kIM_CrawlURLBack[] = "kIM_CrawlURLBack";
inline constexpr char kIM_LinkPreviewDownloaded[] = "kIM_LinkPreviewDownloaded";
inline constexpr char kIM_NotifyUnsupportMessageRefresh[] = "kIM_NotifyUnsupportMessageRefresh";
inline constexpr char kIM_CommonAppSelectionChange[] = "kIM_CommonAppSelectionChange";
inline constexpr char kIM_CommonAppEditChange[] = "kIM_CommonAppEditChange";

class KLIMMsgSinkWrapper : public ns::Object {
public:
    // Connection states of the messaging link.
    static constexpr uint64_t kConnectNone = 0;
    static constexpr uint64_t kConnecting = 1;
    static constexpr uint64_t kConnected = 2;
    static constexpr uint64_t kConnectFailed = 3;
    // Results per page of the public channel search.
    static constexpr uint32_t kPublicRoomPageSize = 50;

    KLIMMsgSinkWrapper();
    ~KLIMMsgSinkWrapper() override;

    // --- Lifecycle -------------------------------------------------------------------------
    // initUISink, initEvents, then the state "none".
    void init();
    void initUISink();
    void initEvents();
    // Deletes the sink (which withdraws its registrations).
    void uninitUISink();
    void uninitEvents();
    // uninitUISink, uninitEvents, then cancels the wrapper's delayed work.
    void cleanup();
    KLIMMessageSink* getIMSink() const { return imSink_.get(); }
    KLIMUserListEvents* userListEvents() const { return userListEvents_.get(); }
    void setUserListEvents(ns::Ref<KLIMUserListEvents> events);

    // --- Binding -------------------------------------------------------------------------------
    // Registers the sink's sub-objects with the messenger (20/0), the link
    // crawler (27/2), the member reader (28/2), the unsupported-message
    // service (30/3), the common-app service (29/10) and the search manager
    // (31/11), in that order; a missing service skips its row. Nothing
    // without a sink.
    void registerUISink();
    // The same six calls with null.
    void unregisterUISink();
    // Hands sink (null: none) to the six services, each asked afresh.
    static void bindSinkToCore(KLIMMessageSink* sink);

    // --- Public channel search -----------------------------------------------------------
    // Binds the sink as the search's callback, then searches for key by
    // pages of 50; the core's answer. NO without a search, a sink or a key.
    bool searchPublicRoom(IKeloPublicRoomSearch* search, const std::optional<std::string>& key);
    bool getNextPageOfPublicRooms(IKeloPublicRoomSearch* search);

    // --- Callbacks of the sink -------------------------------------------------------------
    void onDataReady() {}
    // State "connecting"; posts kIM_ChatBeginConnecting.
    void onBeginConnect();
    // 0 is connected. A failure before any attempt and a repeated outcome
    // tell nobody; a change tells the sign-in, chats and user managers,
    // then, when connected, the phone helper.
    void onConnectRetrurn(int32_t error);
    uint64_t connectType() const { return connectType_; }
    // Hands the chat list's first sessions to the user-list events.
    void updateChatsListLastMessage();

    // --- Conversations, messages and calls ---------------------------------------------
    // The session list changed: one unread-count refresh 0.5 s after the
    // last of a burst (each call restarts the wait).
    void onChatSessionListUpdated();
    // The refresh itself: the unread badges recount.
    void doUpdatedSessionUnreadCount();
    static constexpr double kUnreadRefreshDelay = 0.5;
    static constexpr const char* kUnreadRefreshPerform = "doUpdatedSessionUnreadCount";
    // These go to the chats manager unchanged.
    void onGroupListReady();
    void onRecentChatReady();
    void onChatSessionUnreadCountReady(const std::vector<std::string>& sessionIds);
    void onMessageSentConfirm(const std::string& sessionId, const std::string& messageId, uint32_t result);
    void onMessageRecieved(const std::string& sessionId, const std::string& senderId, const std::string& messageId);
    void onE2EMessageStateUpdate(const std::string& messageId, const std::string& sessionId, uint32_t state);
    void onE2ESessionStateUpdate(const std::string& sessionId, uint32_t state);
    void onOutdatedHistoryRemoved(const std::vector<std::string>& sessionIds);
    void onFileIntegrationShareSelected(const std::string& sessionId, const ns::Dict& param);
    // The peer's typing state, to the chats manager.
    void onInputStateChanged(const std::string& sessionId, uint32_t status);
    // A call invitation in chat: "Noti_IMCmd_Invitation" with the item.
    void onCallReceived(const std::string& sessionId, const std::string& senderId,
                        const ns::Ref<KXInvitationItemAdapter>& invitationItem);
    // A history request ended: kIM_SyncHistoryMessages_back (object this)
    // with the count and the error code; nothing without a session or a
    // request.
    void onHistoryReqComplete(const std::string& requestId, const std::string& sessionId, int32_t count,
                              int32_t errCode);
    void onJIDUpdated() {}

    // --- People (KLIMMsgSinkWrapperPeople.cpp) ---------------------------------------------
    // My presence, to the user module.
    void onMyPresenceChanged();
    // The buddy list changed: one didAllBuddyListUpdate on the user module
    // 1.0 s after the last of a burst. The request is the user module's, so
    // the wrapper's cleanup leaves it.
    void onBuddyListUpdated();
    static constexpr double kBuddyListRefreshDelay = 1.0;
    static constexpr const char* kBuddyListRefreshPerform = "didAllBuddyListUpdate";
    // These go to the user module (nothing for an empty id).
    void onBuddyInfoUpdated(const std::string& jid);
    void onLargeBuddyInfoUpdated(const std::vector<std::string>& jids);
    // These go to the contacts module, each dropped for an empty group or
    // identifier (members: when none).
    void onBuddyGroupsRemoved(const std::vector<std::string>& groupIds);
    void onBuddyGroupAdded(const std::string& groupId);
    void onBuddyGroupInfoUpdated(const std::string& groupId);
    void onBuddyGroupMembersAdded(const std::string& groupId, const std::vector<std::string>& jids);
    void onBuddyGroupMembersRemoved(const std::string& groupId, const std::vector<std::string>& jids);
    void onBuddyGroupReload(const std::string& groupId);
    void onRemoveContact(const std::string& jid);
    void notifySubscribeRequest(const std::string& jid);
    void notifySubscriptionAccepted(const std::string& jid);
    void notifySubscriptionDenied(const std::string& jid);
    void notifySubscribeRequestUpdated(const std::string& jid);
    // A search by e-mail ended: the JIDs of everyone found go to the user
    // module; nothing is posted.
    void onSearchBuddy(const std::string& email, uint32_t result);
    // A search by key ended: people who are not my contacts get their
    // presence and cards asked for, the user module hears the JIDs, and
    // kIM_SearchBuddyByKey carries them as friends. Myself is left out.
    void onSearchBuddyByKey(const std::string& key, uint32_t result);
    // The account's conversation leaves the chat list and the contact goes.
    void onBuddyAccountTerminateOrHiddenWithSessionId(const std::string& jid);

    // --- Availability alerts --------------------------------------------------------------
    // The contact is available: its toast in the main window (one per JID,
    // updated in place) and, unless notifications are off, in a call or in
    // do-not-disturb, a system notification. Nothing for an unknown contact.
    void onAvailableAlert(const std::string& jid);
    // The toast's button: a chat (or a meeting with chat disabled) with a
    // contact still available, else the alert is turned on again; either
    // way the contact's delivered notifications go.
    void onToastAction(KLToast* toast);
    // The toast closed: the contact's delivered notifications go.
    void onToastClose(KLToast* toast);
    // The button's title: chat, or meet while chat is disabled.
    static std::string availableAlertActionLabel();
    // The toast's text for a contact available now, or one who has been
    // for that many whole minutes.
    static std::string availableAlertText(const std::string& name, bool availableNow, int64_t minutes);
    static constexpr const char* kUserAvailableKey = "UserAvailable";

    // --- Files (KLIMMsgSinkWrapperFiles.cpp) ---------------------------------------------
    // To the chats manager.
    void onFTSend(const std::string& messageId, const std::string& sessionId, uint32_t result);
    // Both ids non-empty: to the search callback module.
    void onFileDownloadProgress(const ns::Dict& info, const std::string& requestId, const std::string& fileId);
    void onFileDownloaded(const std::string& requestId, const std::string& fileId, uint32_t result);
    void onFilePreviewDownloaded(const std::string& requestId, const std::string& fileId, uint32_t result);
    void onFileDownloadTimeOut(const std::string& requestId, const std::string& fileId);
    // KIM_IntegrationFileInfoUpdate (object this), then the search callback module.
    void onFileAttachInfoUpdate(const std::string& requestId, const std::string& fileId, uint32_t result);
    // kIM_FileDeleted, kIM_FileDeletedByOther, kIM_FileMessageDeleted (object this).
    void onFileDeleteFile(const std::string& fileId, const std::string& requestId, uint32_t result);
    void onFileDeletedByOther(const ns::Dict& info);
    void onFileMessageDeletedInSession(const std::string& sessionId, const std::string& messageId);
    // Nobody listens to these yet.
    void onUploadFileProgressWithRequestID(const std::string&, uint32_t, uint32_t, uint32_t) {}
    void onUploadFileDoneWithRequestID(const std::string&, const std::string&, uint32_t) {}

    // --- Searches (KLIMMsgSinkWrapperSearch.cpp) -------------------------------------------
    // To the search module (its request completes).
    void onMessageSearchBackWithRequestID(const std::string& requestId, uint32_t result,
                                          const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                          const ns::Ref<KLSearchFilter>& filter);
    void onFileSearchBackWithRequestID(const std::string& requestId, uint32_t result,
                                       const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files);
    // kIM_MessageContext_back (object this), then the search callback module.
    void onMessageContextBackWithRequestID(const std::string& requestId, const std::vector<std::string>& messageIds,
                                           const std::string& sessionId);
    // Nothing for an empty request.
    void onLocalMessageContextBackWithRequestID(const std::string& requestId,
                                                const std::vector<std::string>& messageIds);
    // --- Channels and group chats (KLIMMsgSinkWrapperGroups.cpp) -----------------------
    // Each goes to the channel module (KLChannelModule::shareInstance), when
    // there is one.
    void onMakeGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t time,
                     const std::string& requestID);
    void onModifyGroup(int32_t result, const std::string& name, int64_t flag, const std::string& owner,
                       const std::string& groupID, int64_t time, const std::string& reqId);
    void onModifyGroupFlag(int32_t result, const std::string& owner, const std::string& groupID, int64_t flag,
                           int64_t time);
    void onModifyGroupName(int32_t result, const std::string& owner, const std::string& groupID,
                           const std::string& newName, int64_t time);
    void onDeleteGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t time,
                       const std::string& name);
    void onDisbandGroup(int32_t result, const std::string& owner, const std::string& groupID, int64_t time);
    void onRemovedFromGroup(int32_t result, const std::string& owner, const std::string& groupID,
                            const std::vector<std::string>& buddies, int64_t time);
    void onAssignGroupAdmin(int32_t result, const std::string& owner, const std::string& groupID,
                            const std::vector<std::string>& newAdmins, int64_t time);
    void onGroupInfoChangedWithId(const std::string& groupID);
    void OnJoinRoom(const std::string& groupID, int32_t result);
    void onPublicRoomSearchBack(uint32_t result, uint32_t count, uint32_t fromIndex);
    // A group request failed: the alert names the code, or for code 40 the
    // largest number of members allowed.
    static constexpr uint32_t kGroupMaxAllowedCode = 40;
    void onOperateGroupFailed(uint32_t code, uint32_t maxAllowed);
    static std::string operateGroupFailedText(uint32_t code, uint32_t maxAllowed);

    // --- System lines ---------------------------------------------------------------------
    // A change a callback reports as a line in a conversation.
    struct SystemLine {
        std::string groupSessionId;  // empty for a one-to-one session
        std::string messageId;
        std::optional<std::string> buddyId;  // one-to-one sessions only
        std::string body;                    // localised
        std::optional<ns::Date> time;
        int32_t messageType = 0;
        bool isRead = false;
        std::optional<uint64_t> serverSideTime;
        uint64_t prevMessageTime = 0;
        std::optional<std::string> senderId;
        bool scrollToBottom = false;
        // The message object's own time and server time where they differ
        // from what is stored (a line stored without a time is shown now).
        std::optional<ns::Date> shownTime;
        std::optional<uint64_t> shownServerSideTime;
    };
    // Stores the line through the messenger adapter and, when the core gave
    // it an id, shows it through the chats manager. The stored id; empty
    // when nothing was stored.
    std::string insertSystemMessage(const SystemLine& line);
    // Stores the line without showing it: the message object to show, null
    // when nothing was stored.
    ns::Ref<KLMessageAdapter> storeSystemMessage(const SystemLine& line);
    void onSystemMessageReceive(KLMessageAdapter* message);
    void onSystemMessageReceive(KLMessageAdapter* message, bool scrollToBottom);

private:
    std::unique_ptr<KLIMMessageSink> imSink_;
    ns::Ref<KLIMUserListEvents> userListEvents_;
    uint64_t connectType_ = kConnectNone;
};
