#pragma once
// KLIMMessageSink: the module's one messaging callback object. It is all
// seven of the core's messaging callback interfaces at once, in the order
// below (the core is handed pointers to the separate base sub-objects, so
// the order is part of the contract), and hands every callback to its
// owner, KLIMMsgSinkWrapper. One allocation per wrapper, never copied; the
// core calls it on the main thread. Its destruction withdraws all six
// registrations from the core first, so the core never calls a sink that
// is gone.

#include "core/AsynReadGroupMemberUICallback.h"
#include "core/CommonAppUICallback.h"
#include "core/CrawlerUICallback.h"
#include "core/IKeloMessengerUI.h"
#include "core/IKeloPublicRoomSearchSink.h"
#include "core/SearchMgrUICallBack.h"
#include "core/UnsupportMessageUICallBack.h"

class KLIMMsgSinkWrapper;

// A messenger slot that does nothing and returns.
#define KL_IM_EMPTY_SLOT(n) \
    int reserved##n() override { return 0; }

class KLIMMessageSink final : public ns_kelo_messager::IKeloMessengerUI,
                              public ns_kelo_messager::IKeloPublicRoomSearchSink,
                              public ns_im_crawler::CrawlerUICallback,
                              public ns_kelo_messager::AsynReadGroupMemberUICallback,
                              public ns_unsupport_message::UnsupportMessageUICallBack,
                              public ns_kelo_messager::SearchMgrUICallBack,
                              public ns_kelo_messager::CommonAppUICallback {
public:
    // The messenger slots with an empty body.
    static constexpr int kEmptySlots[] = {5,   28,  29,  30,  34,  49,  50,  57,  64,  74,  75,  78,  83,
                                          86,  88,  93,  94,  106, 114, 115, 116, 117, 119, 121, 122, 123,
                                          126, 132, 140, 142, 143, 144, 146, 149, 162, 163, 176, 177, 181};

    explicit KLIMMessageSink(KLIMMsgSinkWrapper* wrapper) : wrapper_(wrapper) {}
    ~KLIMMessageSink() override;
    KLIMMessageSink(const KLIMMessageSink&) = delete;
    KLIMMessageSink& operator=(const KLIMMessageSink&) = delete;

    // --- IKeloMessengerUI ---------------------------------------------------------------
    void OnDataReady() override;
    void OnBeginConnect() override;
    void OnConnectReturn(int32_t error) override;
    // --- People: presence, contacts, groups, requests, blocking, profiles
    // and availability alerts (KLIMMessageSinkPeople.cpp). An empty key
    // identifier drops the call unless said otherwise.
    void OnMyPresenceChanged() override;
    void OnBuddyListUpdated() override;
    void OnBuddyInfoUpdated(const Rnx::CStringT<char>& jid) override;
    void OnBuddyInfoUpdated7(const Rnx::CStringT<char>& jid) override { OnBuddyInfoUpdated(jid); }
    // Then the availability-alert pass over the same contacts.
    void OnLargeBuddyInfoUpdated(const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnBuddyGroupsRemoved(const std::vector<Rnx::CStringT<char>>& groupIds) override;
    // A contact's presence goes to the contacts module, which tells its
    // listeners.
    void OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid) override;
    void OnBuddyGroupAdded(const Rnx::CStringT<char>& groupId) override;
    void OnBuddyGroupInfoUpdated(const Rnx::CStringT<char>& groupId) override;
    void OnBuddyGroupMembersAdded(const Rnx::CStringT<char>& groupId,
                                  const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnBuddyGroupMembersRemoved(const Rnx::CStringT<char>& groupId,
                                    const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnBuddiesInfoUpdated(int32_t reserved, const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnBuddyGroupsReloaded(const std::vector<ns_kelo_messager::BuddyGroupReload_s>& groups) override;
    void OnBuddyJoinedGroups(const Rnx::CStringT<char>& jid, const std::set<Rnx::CStringT<char>>& groupIds) override;
    void OnBuddiesPresenceUpdated(const std::vector<Rnx::CStringT<char>>& first,
                                  const std::vector<Rnx::CStringT<char>>& second) override;
    void OnBuddiesPresenceSynced(const std::vector<Rnx::CStringT<char>>& first,
                                 const std::vector<Rnx::CStringT<char>>& second) override;
    void OnBuddiesPresenceUpdated20(const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnBuddiesPresenceUpdated21(const std::vector<Rnx::CStringT<char>>& jids) override;
    // Posts kIM_NotifySubscribedPresenceExpired at once.
    void OnSubscribedPresenceExpired(const std::vector<Rnx::CStringT<char>>& jids, int32_t type) override;
    void OnAddLocalPendingBuddy(const Rnx::CStringT<char>& jid, int32_t result,
                                const Rnx::CStringT<char>& groupId) override;
    void OnRemoveBuddyResult(const Rnx::CStringT<char>& jid, int32_t result, const Rnx::CStringT<char>&) override;
    // A search by e-mail (slot 25) and by key (26; 27 also for an empty key).
    void OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result) override;
    void OnSearchBuddyByKey(const Rnx::CStringT<char>& key, uint32_t result) override;
    void OnSearchBuddyByKeyV2(const Rnx::CStringT<char>& key, uint32_t result) override;
    void OnSubscribeRequest(const Rnx::CStringT<char>& jid) override;
    void OnSubscriptionAccepted(const Rnx::CStringT<char>& jid) override;
    void OnSubscriptionDenied(const Rnx::CStringT<char>& jid) override;
    // Told also for an empty identifier (as the empty string).
    void OnSubscribeRequestUpdated(const Rnx::CStringT<char>& jid) override;
    void OnAddBuddyRestricted(const Rnx::CStringT<char>& jid, bool restrictedByMe) override;
    void OnAddBuddyRequestSent(const Rnx::CStringT<char>& jid) override;
    void OnBuddyInfoUpdated128(const Rnx::CStringT<char>& jid, int32_t) override { OnBuddyInfoUpdated(jid); }
    void OnBuddyAccountStateChanged(const Rnx::CStringT<char>& jid, int32_t kind) override;
    void OnBlockUsersUpdated() override;
    // Empty identifiers stay in the lists.
    void OnUsersBlocked(const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnUsersUnblocked(const std::vector<Rnx::CStringT<char>>& jids) override;
    void OnProfileFetched(const ns_kelo_messager::UserProfileResult_s& profile) override;
    void OnCustomGroupCallback(const ns_kelo_messager::CustomGroupCallback_s& record) override;
    void OnCustomGroupNotify(int32_t action, const Rnx::CStringT<char>& groupId,
                             const std::vector<Rnx::CStringT<char>>& jids) override;
    // Reads the core's alert set and runs the alert pass over it.
    void OnAvailableAlertSetReady() override;
    void OnBuddyInfoUpdated152(const Rnx::CStringT<char>& jid) override { OnBuddyInfoUpdated(jid); }
    // The contact's information, then its alert.
    void OnAvailableAlertBuddyUpdated(const Rnx::CStringT<char>& jid) override;
    void OnBuddyInfoUpdated154(const Rnx::CStringT<char>& jid) override { OnBuddyInfoUpdated(jid); }
    void OnBuddyChanged(const Rnx::CStringT<char>& jid, int32_t kind) override;
    // The alert pass: each listed contact in the core's alert set that is
    // available gets its alert shown and leaves the set; the rest of the
    // set is added again.
    void OnAvailableAlertCheck(const std::vector<Rnx::CStringT<char>>& jids) override;
    // --- Channels and group chats (KLIMMessageSinkGroups.cpp) ------------------------
    // Each reaches the channel module through the wrapper; most also write
    // a line into the group's conversation, worded for a channel or a group
    // chat. A callback without a group id is dropped.
    void OnGroupCreated(const ns_kelo_messager::GroupOperation_s& operation) override;
    void OnGroupRenamed(const ns_kelo_messager::GroupOperation_s& operation) override;
    void OnGroupFlagModified(int32_t result, const Rnx::CStringT<char>& actorId, const Rnx::CStringT<char>& groupId,
                             int64_t flag, const Rnx::Time& time) override;
    void OnGroupModified(int32_t result, const ns_kelo_messager::GroupModify_s& modify) override;
    void OnGroupLeft(int32_t result, const Rnx::CStringT<char>& actorId, const Rnx::CStringT<char>& groupId,
                     const Rnx::Time& time) override;
    // The channel module hears of every addition, failed or not.
    void OnGroupMembersAdded(const ns_kelo_messager::GroupOperation_s& operation) override;
    // A line about my own removal is stored but not shown.
    void OnGroupMembersRemoved(const ns_kelo_messager::GroupOperation_s& operation) override;
    void OnGroupDeleted(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                        const Rnx::Time& time) override;
    void OnGroupDisbanded(int32_t result, const Rnx::CStringT<char>& actorId, const Rnx::CStringT<char>& groupId,
                          int32_t reserved, const Rnx::Time& time) override;
    // One line per named administrator.
    void OnGroupAdminsAssigned(const ns_kelo_messager::GroupOperation_s& operation) override;
    void OnGroupInfoUpdated(const Rnx::CStringT<char>& groupId) override;
    void OnGroupInfoUpdated52(const Rnx::CStringT<char>& groupId) override { OnGroupInfoUpdated(groupId); }
    void OnGroupInfoUpdated174(const Rnx::CStringT<char>& groupId) override { OnGroupInfoUpdated(groupId); }
    void OnPublicRoomSearchResult(uint32_t result, uint32_t startIndex, uint32_t count) override;
    // A joined channel gets its line only on success.
    void OnPublicRoomJoined(const Rnx::CStringT<char>& groupId, int32_t result) override;

    // --- Conversations, messages and calls (KLIMMessageSinkSessions.cpp) -----------
    void OnChatSessionListUpdated() override;
    void OnSessionUnreadCountReset(const Rnx::CStringT<char>& sessionId) override;
    void OnSessionsMarkUnreadUpdated(const std::set<Rnx::CStringT<char>>& sessionIds) override;
    void OnStarMessageDataUpdate() override;
    void OnSessionUnreadUpdated(const Rnx::CStringT<char>& sessionId) override;
    void OnStarMessagesSynced(const Rnx::CStringT<char>& requestId, int32_t result,
                              const std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages) override;
    void OnSessionListLoaded() override;
    void OnJIDUpdated() override;
    void OnGroupListReady() override;
    void OnRecentChatReady() override;
    void OnSessionUnreadCountReady(const std::set<Rnx::CStringT<char>>& sessionIds) override;
    void OnRobotCommandsReset() override;
    void OnSignedInDevicesChanged66() override { reloadSignedInDevices(); }
    void OnSignedInDevicesChanged67() override { reloadSignedInDevices(); }
    void OnSignedInDevicesChanged68() override { reloadSignedInDevices(); }
    void OnSignedInDevicesChanged69() override { reloadSignedInDevices(); }
    void OnMessageSentConfirm(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                              uint32_t result) override;
    void OnMessageReceived(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& senderId,
                           const Rnx::CStringT<char>& messageId) override;
    void OnInputStateChanged(const Rnx::CStringT<char>& sessionId, uint32_t status) override;
    // A call's line in its conversation and in the call history.
    void OnCallMessageReceived(const ns_kelo_messager::IMCallMessage_s& call) override;
    void OnCallMessageUpdated(const ns_kelo_messager::IMCallMessage_s& call) override;
    void OnHistoryRequestComplete(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                  int32_t errorCode, int32_t count) override;
    void OnCallInvitationReceived(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& senderId,
                                  const InvitationItem& item) override;
    void OnHistoryMessagesBack(const ns_kelo_messager::HistoryMessagesResult_s& result) override;
    void OnE2ESessionStateUpdate(const Rnx::CStringT<char>& sessionId, int64_t reserved, uint32_t state) override;
    void OnE2EMessageStateUpdate(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                 uint32_t state) override;
    void OnE2EKeyBindingFailed(const Rnx::CStringT<char>& sessionId,
                               const std::vector<Rnx::CStringT<char>>& messageIds) override;
    // kIM_RecallMessage, then the "deleted" line where the user may see it.
    void OnMessageRecalled(const ns_kelo_messager::RecallMessageInfo_s& recall, int32_t flag) override;
    void OnMessageEdited(const ns_kelo_messager::EditMessageResult_s& edit, bool result) override;
    void OnGiphyInfoGot(const ns_kelo_messager::GiphyInfoResult_s& result) override;
    void OnGiphySearchBack(const ns_kelo_messager::GiphyInfoResult_s& result) override { OnGiphyInfoGot(result); }
    void OnGiphyDownloaded(const ns_kelo_messager::GiphyDownloadResult_s& result) override;
    void OnOutdatedHistoryRemoved(const std::vector<Rnx::CStringT<char>>& sessionIds) override;
    // The tip that chatting is not possible, as a line of the conversation.
    void OnChatNotAllowed(const Rnx::CStringT<char>& jid, uint32_t kind) override;
    void OnStarredSessionsUpdated() override;
    void OnFileIntegrationShareSelected(const Rnx::CStringT<char>& sessionId,
                                        const ns_kelo_messager::FileIntegrationShareInfo_s& info) override;
    void OnBringToFront(const Rnx::CStringT<char>& id) override;
    // Opens only https addresses: a link the core passes on comes from
    // other people, and no other scheme is safe to hand to the system.
    void OnOpenLink(const Rnx::CStringT<char>& id, const ns_kelo_messager::OpenLinkContext_s* context,
                    const Rnx::CStringT<char>& address, int32_t flag) override;

    // --- Files (KLIMMessageSinkFiles.cpp) ---------------------------------------------
    void OnMessageFileDownloaded(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t result) override;
    void OnMessageFilePreviewDownloaded(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t result) override;
    // Each entry in map order until the first with an empty id.
    void OnMessageFilesDownloaded(const std::map<Rnx::CStringT<char>, Rnx::CStringT<char>>& messages,
                                  int32_t result) override;
    void OnMessageFileSent(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, uint32_t result) override;
    void OnMessageFileProgress(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, uint32_t ratio, uint32_t completedSize,
                               uint32_t bitsPerSecond) override;
    void OnWebFileDownloadProgress(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t ratio, uint32_t completedSize,
                                   uint32_t bitsPerSecond) override;
    void OnUploadFileProgress(const Rnx::CStringT<char>& requestId, uint32_t ratio, uint32_t completedSize, uint32_t bitsPerSecond) override;
    void OnMessageFileDownloadTimeout(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t reserved) override;
    void OnMessageFileUploadTimeout(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t reserved) override;
    void OnWebFileDownloadTimeout(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId) override;
    void OnDownloadFileByUrlDone(const Rnx::CStringT<char>& requestId, int32_t result) override;
    void OnWebFileDeleted(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) override;
    // A failed share is presented as an error naming the file.
    void OnWebFileShared(const Rnx::CStringT<char>& reserved, const Rnx::CStringT<char>& fileId, const Rnx::CStringT<char>& third, const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                         int32_t result) override;
    void OnMessageFileShared(const Rnx::CStringT<char>& reserved, const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& fourth, int32_t result) override;
    void OnWebFileUnshared(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, int32_t result) override;
    void OnUploadFileDone(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& webFileId, uint32_t result) override;
    void OnWebFileDownloaded(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) override;
    void OnWebFilePreviewDownloaded(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) override;
    void OnQueryFilesBack(const Rnx::CStringT<char>& requestId, int32_t result, const std::vector<Rnx::CStringT<char>>& fileIds,
                          int32_t reserved, int64_t timeStamp) override;
    void OnSessionQueryFilesBack(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId, int32_t result,
                                 const std::vector<Rnx::CStringT<char>>& fileIds, int64_t pageTime,
                                 int64_t searchTime) override;
    void OnQueryImagesBack(const Rnx::CStringT<char>& requestId, int32_t result, const std::vector<Rnx::CStringT<char>>& fileIds,
                           int32_t reserved, int64_t timeStamp) override
    {
        OnQueryFilesBack(requestId, result, fileIds, reserved, timeStamp);
    }
    void OnWebFileRenamed(int32_t result, const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId) override;
    void OnFileStatusUpdated(const Rnx::CStringT<char>& fileId) override;
    void OnNewFileSharedByOthers(const Rnx::CStringT<char>& fileId) override;
    void OnNewPersonalFile(const Rnx::CStringT<char>& fileId) override;
    void OnFileMessageDeleted(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) override;
    // A snippet edit that needs a download, or another user's deletion with
    // its line in each conversation that carried the file.
    void OnFileAction(const ns_kelo_messager::FileActionInfo_s& action) override;
    void OnCodeSnippetEdited(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& editRequestId, int32_t result, int32_t reserved,
                             const std::map<Rnx::CStringT<char>, Rnx::CStringT<char>>& messages) override;
    void OnFileAttachInfoUpdate(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) override;

    // --- Searches, link previews, showable messages and cards
    // (KLIMMessageSinkSearch.cpp). The secondary interfaces' slots land on
    // these same operations. An empty request, conversation or message id
    // drops the call.
    void OnMessageContextBack(int32_t reserved, const Rnx::CStringT<char>& requestId,
                              const Rnx::CStringT<char>& sessionId,
                              const std::set<Rnx::CStringT<char>>& messageIds) override;
    // The page's hits as search results, with the record's paging filter;
    // a failure or no hits gives none.
    void OnMessageSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                             const ns_kelo_messager::MessageSearchRecord_s& record) override;
    void OnLocalMessageSearchBack(const Rnx::CStringT<char>& requestId,
                                  const ns_kelo_messager::MessageSearchRecord_s& record) override;
    void OnLocalMessageContextBack(const Rnx::CStringT<char>& requestId,
                                   const std::vector<Rnx::CStringT<char>>& messageIds) override;
    // A server search that failed or found nothing gives nil files; a local
    // one always gives its (possibly empty) list.
    void OnFileSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                          const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files) override;
    void OnLocalFileSearchBack(const Rnx::CStringT<char>& requestId,
                               const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files) override;
    // kIM_CrawlURLBack with the previews that have an address, a title and
    // a description.
    void OnCrawlLinkBack(const ns_im_crawler::CrawlLinkResult_s& result) override;
    // kIM_LinkPreviewDownloaded. A finished picture this module asked for
    // is checked first: one too large or not an image is deleted and
    // reported as kLinkPreviewRefused.
    void OnLinkPreviewImageDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) override;
    void OnLinkPreviewFaviconDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) override;
    static constexpr int32_t kLinkPreviewRefused = -1;
    void OnUnsupportMessageRefresh(int32_t result, int32_t reserved, const Rnx::CStringT<char>& sessionId,
                                   const Rnx::CStringT<char>& messageId) override;
    void OnCommonAppSelectionChanged(bool result, const ns_kelo_messager::CommonAppSelectionChange_s& record) override;
    void OnCommonAppEditChanged(bool result, const ns_kelo_messager::CommonAppEditChange_s& record) override;
    void OnCommonAppEditChanged180(bool result, const ns_kelo_messager::CommonAppEditChange_s& record) override
    {
        OnCommonAppEditChanged(result, record);
    }

    KL_IM_EMPTY_SLOT(5)
    KL_IM_EMPTY_SLOT(28)
    KL_IM_EMPTY_SLOT(29)
    KL_IM_EMPTY_SLOT(30)
    KL_IM_EMPTY_SLOT(34)
    KL_IM_EMPTY_SLOT(49)
    KL_IM_EMPTY_SLOT(50)
    KL_IM_EMPTY_SLOT(57)
    KL_IM_EMPTY_SLOT(64)
    KL_IM_EMPTY_SLOT(74)
    KL_IM_EMPTY_SLOT(75)
    KL_IM_EMPTY_SLOT(78)
    KL_IM_EMPTY_SLOT(83)
    KL_IM_EMPTY_SLOT(86)
    KL_IM_EMPTY_SLOT(88)
    KL_IM_EMPTY_SLOT(93)
    KL_IM_EMPTY_SLOT(94)
    KL_IM_EMPTY_SLOT(106)
    KL_IM_EMPTY_SLOT(114)
    KL_IM_EMPTY_SLOT(115)
    KL_IM_EMPTY_SLOT(116)
    KL_IM_EMPTY_SLOT(117)
    KL_IM_EMPTY_SLOT(119)
    KL_IM_EMPTY_SLOT(121)
    KL_IM_EMPTY_SLOT(122)
    KL_IM_EMPTY_SLOT(123)
    KL_IM_EMPTY_SLOT(126)
    KL_IM_EMPTY_SLOT(132)
    KL_IM_EMPTY_SLOT(140)
    KL_IM_EMPTY_SLOT(142)
    KL_IM_EMPTY_SLOT(143)
    KL_IM_EMPTY_SLOT(144)
    KL_IM_EMPTY_SLOT(146)
    KL_IM_EMPTY_SLOT(149)
    KL_IM_EMPTY_SLOT(162)
    KL_IM_EMPTY_SLOT(163)
    KL_IM_EMPTY_SLOT(176)
    KL_IM_EMPTY_SLOT(177)
    KL_IM_EMPTY_SLOT(181)

    // --- IKeloPublicRoomSearchSink: as messenger slots 164 and 165 --------------------
    void OnSearchResult(uint32_t result, uint32_t startIndex, uint32_t count) override
    {
        OnPublicRoomSearchResult(result, startIndex, count);
    }
    void OnJoinRoomResult(const Rnx::CStringT<char>& groupId, int32_t result) override
    {
        OnPublicRoomJoined(groupId, result);
    }

    // --- AsynReadGroupMemberUICallback: as messenger slot 48 ----------------------------
    void OnGroupMembersRead(const Rnx::CStringT<char>& groupId) override { OnGroupInfoUpdated(groupId); }

    // The sub-objects the core is handed, one per interface.
    ns_kelo_messager::IKeloMessengerUI* messengerUI() { return this; }
    ns_kelo_messager::IKeloPublicRoomSearchSink* publicRoomSearchSink() { return this; }
    ns_im_crawler::CrawlerUICallback* crawlerCallback() { return this; }
    ns_kelo_messager::AsynReadGroupMemberUICallback* groupMemberCallback() { return this; }
    ns_unsupport_message::UnsupportMessageUICallBack* unsupportMessageCallback() { return this; }
    ns_kelo_messager::SearchMgrUICallBack* searchMgrCallback() { return this; }
    ns_kelo_messager::CommonAppUICallback* commonAppCallback() { return this; }

    KLIMMsgSinkWrapper* wrapper() const { return wrapper_; }

private:
    void reloadSignedInDevices();

    KLIMMsgSinkWrapper* wrapper_;  // not owned; the owner outlives the sink
};

#undef KL_IM_EMPTY_SLOT
