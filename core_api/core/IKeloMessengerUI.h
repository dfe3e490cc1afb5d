#pragma once
// IKeloMessengerUI: the messenger's callback interface, implemented by the
// main-window module and registered with messenger slot 0 (null withdraws
// it). 183 slots; 160 and 161 are the destructor pair. The core calls it on
// the main thread; strings and lists it passes live for the call only.
// Slots whose arguments nothing reads yet stay placeholders.

#include "core/CommonAppUIRecords.h"
#include "core/CoreSlots.h"
#include "core/InvitationItem.h"
#include "core/LinkCrawlerRecords.h"
#include "core/MessengerUIRecords.h"
#include "core/SearchRecords.h"

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ns_kelo_messager {

class IKeloMessengerUI {
public:
    // Slot 0: the messenger's local data is ready.
    virtual void OnDataReady() = 0;
    // Slot 1: the messaging link starts connecting.
    virtual void OnBeginConnect() = 0;
    // Slot 2: the outcome of connecting; 0 is connected.
    virtual void OnConnectReturn(int32_t error) = 0;
    // Slot 3: the signed-in user's own presence changed.
    virtual void OnMyPresenceChanged() = 0;
    // Slot 4: the buddy list changed as a whole.
    virtual void OnBuddyListUpdated() = 0;
    CV_RESERVED_SLOT(5)
    // Slot 6: one contact's information changed.
    virtual void OnBuddyInfoUpdated(const Rnx::CStringT<char>& jid) = 0;
    // Slot 7: one contact's information changed (another road).
    virtual void OnBuddyInfoUpdated7(const Rnx::CStringT<char>& jid) = 0;
    // Slot 8: many contacts' information changed at once.
    virtual void OnLargeBuddyInfoUpdated(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 9: contact groups were removed.
    virtual void OnBuddyGroupsRemoved(const std::vector<Rnx::CStringT<char>>& groupIds) = 0;
    // Slot 10: one contact's presence changed.
    virtual void OnBuddyPresenceUpdated(const Rnx::CStringT<char>& jid) = 0;
    // Slots 11 and 12: a contact group was added, or its information changed.
    virtual void OnBuddyGroupAdded(const Rnx::CStringT<char>& groupId) = 0;
    virtual void OnBuddyGroupInfoUpdated(const Rnx::CStringT<char>& groupId) = 0;
    // Slots 13 and 14: members joined or left a contact group.
    virtual void OnBuddyGroupMembersAdded(const Rnx::CStringT<char>& groupId,
                                          const std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual void OnBuddyGroupMembersRemoved(const Rnx::CStringT<char>& groupId,
                                            const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 15: these contacts' information changed (the first argument is
    // the core's).
    virtual void OnBuddiesInfoUpdated(int32_t reserved, const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 16: contact groups' members were reloaded.
    virtual void OnBuddyGroupsReloaded(const std::vector<BuddyGroupReload_s>& groups) = 0;
    // Slot 17: a contact joined these groups.
    virtual void OnBuddyJoinedGroups(const Rnx::CStringT<char>& jid, const std::set<Rnx::CStringT<char>>& groupIds) = 0;
    // Slots 18 to 21: the presence of these contacts changed.
    virtual void OnBuddiesPresenceUpdated(const std::vector<Rnx::CStringT<char>>& first,
                                          const std::vector<Rnx::CStringT<char>>& second) = 0;
    virtual void OnBuddiesPresenceSynced(const std::vector<Rnx::CStringT<char>>& first,
                                         const std::vector<Rnx::CStringT<char>>& second) = 0;
    virtual void OnBuddiesPresenceUpdated20(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual void OnBuddiesPresenceUpdated21(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 22: presence subscriptions of that kind expired.
    virtual void OnSubscribedPresenceExpired(const std::vector<Rnx::CStringT<char>>& jids, int32_t type) = 0;
    // Slot 23: a pending contact was added locally to a group; 0 is success.
    virtual void OnAddLocalPendingBuddy(const Rnx::CStringT<char>& jid, int32_t result,
                                        const Rnx::CStringT<char>& groupId) = 0;
    // Slot 24: removing a contact ended; 0 is success (the third argument
    // is the core's).
    virtual void OnRemoveBuddyResult(const Rnx::CStringT<char>& jid, int32_t result,
                                     const Rnx::CStringT<char>& reserved) = 0;
    // Slot 25: a server search of contacts (messenger slot 43) ended; 0 is
    // success, the people found are in messenger slot 46.
    virtual void OnSearchBuddy(const Rnx::CStringT<char>& key, uint32_t result) = 0;
    // Slots 26 and 27: a search of contacts by key ended (slot 27 also
    // for an empty key); the people found are in messenger slot 46.
    virtual void OnSearchBuddyByKey(const Rnx::CStringT<char>& key, uint32_t result) = 0;
    virtual void OnSearchBuddyByKeyV2(const Rnx::CStringT<char>& key, uint32_t result) = 0;
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    // Slots 31 to 33: a contact request came in, or mine was accepted or
    // declined.
    virtual void OnSubscribeRequest(const Rnx::CStringT<char>& jid) = 0;
    virtual void OnSubscriptionAccepted(const Rnx::CStringT<char>& jid) = 0;
    virtual void OnSubscriptionDenied(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(34)
    // Slot 35: a contact request changed.
    virtual void OnSubscribeRequestUpdated(const Rnx::CStringT<char>& jid) = 0;
    // Slot 36: the contact cannot be added (restricted by me or not); slot
    // 37: the request to add it went out.
    virtual void OnAddBuddyRestricted(const Rnx::CStringT<char>& jid, bool restrictedByMe) = 0;
    virtual void OnAddBuddyRequestSent(const Rnx::CStringT<char>& jid) = 0;
    // --- Groups and channels (slots 38 to 48, 52, 164, 165, 174) ---
    // Slots 38 and 39: a group was made, renamed.
    virtual void OnGroupCreated(const GroupOperation_s& operation) = 0;
    virtual void OnGroupRenamed(const GroupOperation_s& operation) = 0;
    // Slot 40: a group's option bits changed.
    virtual void OnGroupFlagModified(int32_t result, const Rnx::CStringT<char>& actorId,
                                     const Rnx::CStringT<char>& groupId, int64_t flag, const Rnx::Time& time) = 0;
    // Slot 41: a group was changed (name and options).
    virtual void OnGroupModified(int32_t result, const GroupModify_s& modify) = 0;
    // Slot 42: a group was left.
    virtual void OnGroupLeft(int32_t result, const Rnx::CStringT<char>& actorId, const Rnx::CStringT<char>& groupId,
                             const Rnx::Time& time) = 0;
    // Slots 43 and 44: members were added, removed.
    virtual void OnGroupMembersAdded(const GroupOperation_s& operation) = 0;
    virtual void OnGroupMembersRemoved(const GroupOperation_s& operation) = 0;
    // Slot 45: a group was deleted (its name given).
    virtual void OnGroupDeleted(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                                const Rnx::Time& time) = 0;
    // Slot 46: a group was disbanded (the fourth argument is the core's).
    virtual void OnGroupDisbanded(int32_t result, const Rnx::CStringT<char>& actorId,
                                  const Rnx::CStringT<char>& groupId, int32_t reserved, const Rnx::Time& time) = 0;
    // Slot 47: members became administrators.
    virtual void OnGroupAdminsAssigned(const GroupOperation_s& operation) = 0;
    // Slot 48: a group's information changed (also slots 52 and 174).
    virtual void OnGroupInfoUpdated(const Rnx::CStringT<char>& groupId) = 0;
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    // Slot 51: the conversation list changed.
    virtual void OnChatSessionListUpdated() = 0;
    virtual void OnGroupInfoUpdated52(const Rnx::CStringT<char>& groupId) = 0;
    // Slot 53: a conversation's unread count was reset.
    virtual void OnSessionUnreadCountReset(const Rnx::CStringT<char>& sessionId) = 0;
    // Slot 54: the list changed with these conversations' unread marks.
    virtual void OnSessionsMarkUnreadUpdated(const std::set<Rnx::CStringT<char>>& sessionIds) = 0;
    // Slot 55: the starred messages changed.
    virtual void OnStarMessageDataUpdate() = 0;
    // Slot 56: one conversation's unread state changed.
    virtual void OnSessionUnreadUpdated(const Rnx::CStringT<char>& sessionId) = 0;
    CV_RESERVED_SLOT(57)
    // Slot 58: a starred-message synchronisation ended (message ids by
    // conversation).
    virtual void OnStarMessagesSynced(const Rnx::CStringT<char>& requestId, int32_t result,
                                      const std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages) = 0;
    // Slot 59: the conversations' last messages and the group list are loaded.
    virtual void OnSessionListLoaded() = 0;
    // Slot 60: the own JID changed.
    virtual void OnJIDUpdated() = 0;
    // Slot 61: the group list is ready.
    virtual void OnGroupListReady() = 0;
    // Slot 62: the recent conversations are ready.
    virtual void OnRecentChatReady() = 0;
    // Slot 63: the unread counts of these conversations are known.
    virtual void OnSessionUnreadCountReady(const std::set<Rnx::CStringT<char>>& sessionIds) = 0;
    CV_RESERVED_SLOT(64)
    // Slot 65: the bots' commands were reset.
    virtual void OnRobotCommandsReset() = 0;
    // Slots 66 to 69: the signed-in devices changed.
    virtual void OnSignedInDevicesChanged66() = 0;
    virtual void OnSignedInDevicesChanged67() = 0;
    virtual void OnSignedInDevicesChanged68() = 0;
    virtual void OnSignedInDevicesChanged69() = 0;
    // Slot 70: the server confirmed a message I sent; 0 is success.
    virtual void OnMessageSentConfirm(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                      uint32_t result) = 0;
    // --- Files (slots 71 to 113 and 159) ---
    // Slot 71: a message's file was downloaded; slot 72: its preview.
    virtual void OnMessageFileDownloaded(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t result) = 0;
    virtual void OnMessageFilePreviewDownloaded(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t result) = 0;
    // Slot 73: the files of these messages (by conversation) were downloaded.
    virtual void OnMessageFilesDownloaded(const std::map<Rnx::CStringT<char>, Rnx::CStringT<char>>& messages,
                                          int32_t result) = 0;
    CV_RESERVED_SLOT(74)
    CV_RESERVED_SLOT(75)
    // Slot 76: a message arrived.
    virtual void OnMessageReceived(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& senderId,
                                   const Rnx::CStringT<char>& messageId) = 0;
    // Slot 77: the peer's typing state.
    virtual void OnInputStateChanged(const Rnx::CStringT<char>& sessionId, uint32_t status) = 0;
    CV_RESERVED_SLOT(78)
    // Slot 79: a meeting call placed through chat.
    virtual void OnCallMessageReceived(const IMCallMessage_s& call) = 0;
    // Slot 80: a call's line changed.
    virtual void OnCallMessageUpdated(const IMCallMessage_s& call) = 0;
    // Slot 81: a history request ended.
    virtual void OnHistoryRequestComplete(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                          int32_t errorCode, int32_t count) = 0;
    // Slot 82: a call invitation arrived in a conversation.
    virtual void OnCallInvitationReceived(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& senderId,
                                          const InvitationItem& item) = 0;
    CV_RESERVED_SLOT(83)
    // Slot 84: a message's file was sent.
    virtual void OnMessageFileSent(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, uint32_t result) = 0;
    // Slot 85: a message's file download progressed.
    virtual void OnMessageFileProgress(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, uint32_t ratio, uint32_t completedSize,
                                       uint32_t bitsPerSecond) = 0;
    CV_RESERVED_SLOT(86)
    // Slot 87: a web file's download progressed.
    virtual void OnWebFileDownloadProgress(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t ratio, uint32_t completedSize,
                                           uint32_t bitsPerSecond) = 0;
    CV_RESERVED_SLOT(88)
    // Slot 89: an upload progressed.
    virtual void OnUploadFileProgress(const Rnx::CStringT<char>& requestId, uint32_t ratio, uint32_t completedSize,
                                      uint32_t bitsPerSecond) = 0;
    // Slots 90 and 91: a message's file download, upload timed out.
    virtual void OnMessageFileDownloadTimeout(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t reserved) = 0;
    virtual void OnMessageFileUploadTimeout(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, int32_t reserved) = 0;
    // Slot 92: a web file's download timed out.
    virtual void OnWebFileDownloadTimeout(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId) = 0;
    CV_RESERVED_SLOT(93)
    CV_RESERVED_SLOT(94)
    // Slot 95: an address downloaded with messenger slot 192 arrived.
    virtual void OnDownloadFileByUrlDone(const Rnx::CStringT<char>& requestId, int32_t result) = 0;
    // Slot 96: a web file was deleted.
    virtual void OnWebFileDeleted(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) = 0;
    // Slot 97: a web file was shared into a conversation; slot 98: a
    // message's file was.
    virtual void OnWebFileShared(const Rnx::CStringT<char>& reserved, const Rnx::CStringT<char>& fileId, const Rnx::CStringT<char>& third, const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                 int32_t result) = 0;
    virtual void OnMessageFileShared(const Rnx::CStringT<char>& reserved, const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& fourth, int32_t result) = 0;
    // Slot 99: a web file was taken back from conversations.
    virtual void OnWebFileUnshared(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, int32_t result) = 0;
    // Slot 100: an upload ended with that web file.
    virtual void OnUploadFileDone(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& webFileId, uint32_t result) = 0;
    // Slots 101 and 102: a web file, its preview, was downloaded.
    virtual void OnWebFileDownloaded(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) = 0;
    virtual void OnWebFilePreviewDownloaded(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) = 0;
    // Slots 103 to 105: the server's answer to a file query (slot 104: of
    // one conversation, with the page's and the search's time stamps).
    virtual void OnQueryFilesBack(const Rnx::CStringT<char>& requestId, int32_t result, const std::vector<Rnx::CStringT<char>>& fileIds,
                                  int32_t reserved, int64_t timeStamp) = 0;
    virtual void OnSessionQueryFilesBack(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId, int32_t result,
                                         const std::vector<Rnx::CStringT<char>>& fileIds, int64_t pageTime,
                                         int64_t searchTime) = 0;
    virtual void OnQueryImagesBack(const Rnx::CStringT<char>& requestId, int32_t result, const std::vector<Rnx::CStringT<char>>& fileIds,
                                   int32_t reserved, int64_t timeStamp) = 0;
    CV_RESERVED_SLOT(106)
    // Slot 107: a web file was renamed.
    virtual void OnWebFileRenamed(int32_t result, const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId) = 0;
    // Slots 108 to 110: a file's status changed; someone shared a file with
    // me; a file of mine is new.
    virtual void OnFileStatusUpdated(const Rnx::CStringT<char>& fileId) = 0;
    virtual void OnNewFileSharedByOthers(const Rnx::CStringT<char>& fileId) = 0;
    virtual void OnNewPersonalFile(const Rnx::CStringT<char>& fileId) = 0;
    // Slot 111: a file message was deleted in a conversation.
    virtual void OnFileMessageDeleted(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) = 0;
    // Slot 112: someone acted on a file (deleted it, edited a snippet).
    virtual void OnFileAction(const FileActionInfo_s& action) = 0;
    // Slot 113: editing a code snippet ended; the messages carrying it.
    virtual void OnCodeSnippetEdited(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& editRequestId, int32_t result, int32_t reserved,
                                     const std::map<Rnx::CStringT<char>, Rnx::CStringT<char>>& messages) = 0;
    CV_RESERVED_SLOT(114)
    CV_RESERVED_SLOT(115)
    CV_RESERVED_SLOT(116)
    CV_RESERVED_SLOT(117)
    // Slot 118: the server messages around a time stamp (the first
    // argument is the core's).
    virtual void OnMessageContextBack(int32_t reserved, const Rnx::CStringT<char>& requestId,
                                      const Rnx::CStringT<char>& sessionId,
                                      const std::set<Rnx::CStringT<char>>& messageIds) = 0;
    CV_RESERVED_SLOT(119)
    // Slot 120: a page of history arrived.
    virtual void OnHistoryMessagesBack(const HistoryMessagesResult_s& result) = 0;
    CV_RESERVED_SLOT(121)
    CV_RESERVED_SLOT(122)
    CV_RESERVED_SLOT(123)
    // Slot 124: a conversation's end-to-end state.
    virtual void OnE2ESessionStateUpdate(const Rnx::CStringT<char>& sessionId, int64_t reserved, uint32_t state) = 0;
    // Slot 125: an end-to-end message's state.
    virtual void OnE2EMessageStateUpdate(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                                         uint32_t state) = 0;
    CV_RESERVED_SLOT(126)
    // Slot 127: messages whose end-to-end keys could not be bound.
    virtual void OnE2EKeyBindingFailed(const Rnx::CStringT<char>& sessionId,
                                       const std::vector<Rnx::CStringT<char>>& messageIds) = 0;
    // Slot 128: one contact's information changed (the second argument is
    // the core's).
    virtual void OnBuddyInfoUpdated128(const Rnx::CStringT<char>& jid, int32_t reserved) = 0;
    // Slot 129: an account was terminated (2) or hidden (3), or another kind.
    virtual void OnBuddyAccountStateChanged(const Rnx::CStringT<char>& jid, int32_t kind) = 0;
    // Slot 130: a message was deleted for everyone; flag 0 is a failure.
    virtual void OnMessageRecalled(const RecallMessageInfo_s& recall, int32_t flag) = 0;
    // Slot 131: editing a message ended.
    virtual void OnMessageEdited(const EditMessageResult_s& edit, bool result) = 0;
    CV_RESERVED_SLOT(132)
    // Slot 133: the block list changed as a whole; slots 134 and 135: these
    // users were blocked, unblocked.
    virtual void OnBlockUsersUpdated() = 0;
    virtual void OnUsersBlocked(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual void OnUsersUnblocked(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 136: a profile request ended.
    virtual void OnProfileFetched(const UserProfileResult_s& profile) = 0;
    // Slots 137 and 138: animated images were found.
    virtual void OnGiphyInfoGot(const GiphyInfoResult_s& result) = 0;
    virtual void OnGiphySearchBack(const GiphyInfoResult_s& result) = 0;
    // Slot 139: an animated image was downloaded.
    virtual void OnGiphyDownloaded(const GiphyDownloadResult_s& result) = 0;
    CV_RESERVED_SLOT(140)
    // Slot 141: the outdated history of these conversations was removed.
    virtual void OnOutdatedHistoryRemoved(const std::vector<Rnx::CStringT<char>>& sessionIds) = 0;
    CV_RESERVED_SLOT(142)
    CV_RESERVED_SLOT(143)
    CV_RESERVED_SLOT(144)
    // Slot 145: chatting with a contact or session is not possible (kind).
    virtual void OnChatNotAllowed(const Rnx::CStringT<char>& jid, uint32_t kind) = 0;
    CV_RESERVED_SLOT(146)
    // Slot 147: the starred conversations changed.
    virtual void OnStarredSessionsUpdated() = 0;
    // Slot 148: a custom contact group operation of mine ended.
    virtual void OnCustomGroupCallback(const CustomGroupCallback_s& record) = 0;
    CV_RESERVED_SLOT(149)
    // Slot 150: a custom contact group changed elsewhere (action, group, members).
    virtual void OnCustomGroupNotify(int32_t action, const Rnx::CStringT<char>& groupId,
                                     const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 151: the set of contacts with an availability alert is ready.
    virtual void OnAvailableAlertSetReady() = 0;
    // Slot 152: one contact's information changed.
    virtual void OnBuddyInfoUpdated152(const Rnx::CStringT<char>& jid) = 0;
    // Slot 153: a contact with an availability alert changed.
    virtual void OnAvailableAlertBuddyUpdated(const Rnx::CStringT<char>& jid) = 0;
    // Slot 154: one contact's information changed.
    virtual void OnBuddyInfoUpdated154(const Rnx::CStringT<char>& jid) = 0;
    // Slot 155: a contact changed in some way (kind 1: its information).
    virtual void OnBuddyChanged(const Rnx::CStringT<char>& jid, int32_t kind) = 0;
    // Slot 156: a cloud file was picked to share into a conversation.
    virtual void OnFileIntegrationShareSelected(const Rnx::CStringT<char>& sessionId,
                                                const FileIntegrationShareInfo_s& info) = 0;
    // Slot 157: the application is asked to come to the front.
    virtual void OnBringToFront(const Rnx::CStringT<char>& id) = 0;
    // Slot 158: a link is asked to open; flag 0 opens it.
    virtual void OnOpenLink(const Rnx::CStringT<char>& id, const OpenLinkContext_s* context,
                            const Rnx::CStringT<char>& address, int32_t flag) = 0;
    // Slot 159: an integrated storage service's file information arrived.
    virtual void OnFileAttachInfoUpdate(const Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& fileId, uint32_t result) = 0;
    // Slots 160 and 161: the complete and the deleting destructor.
    virtual ~IKeloMessengerUI() = default;
    CV_RESERVED_SLOT(162)
    CV_RESERVED_SLOT(163)
    // Slot 164: a page of public channels arrived (result, first index, count).
    virtual void OnPublicRoomSearchResult(uint32_t result, uint32_t startIndex, uint32_t count) = 0;
    // Slot 165: joining a public channel ended.
    virtual void OnPublicRoomJoined(const Rnx::CStringT<char>& groupId, int32_t result) = 0;
    // Slots 166 to 170: the answers of the search manager (a server message
    // search, a local one, the local messages around a time stamp, a server
    // file search, a local one); SearchMgrUICallBack.h says more.
    virtual void OnMessageSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                                     const MessageSearchRecord_s& record) = 0;
    virtual void OnLocalMessageSearchBack(const Rnx::CStringT<char>& requestId,
                                          const MessageSearchRecord_s& record) = 0;
    virtual void OnLocalMessageContextBack(const Rnx::CStringT<char>& requestId,
                                           const std::vector<Rnx::CStringT<char>>& messageIds) = 0;
    virtual void OnFileSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                                  const std::vector<FileMatchInfoResult_s>& files) = 0;
    virtual void OnLocalFileSearchBack(const Rnx::CStringT<char>& requestId,
                                       const std::vector<FileMatchInfoResult_s>& files) = 0;
    // Slots 171 to 173: the link crawler's answers (CrawlerUICallback.h).
    virtual void OnCrawlLinkBack(const ns_im_crawler::CrawlLinkResult_s& result) = 0;
    virtual void OnLinkPreviewImageDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) = 0;
    virtual void OnLinkPreviewFaviconDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) = 0;
    virtual void OnGroupInfoUpdated174(const Rnx::CStringT<char>& groupId) = 0;
    // Slot 175: a message this client could not show can be shown now
    // (UnsupportMessageUICallBack.h).
    virtual void OnUnsupportMessageRefresh(int32_t result, int32_t reserved, const Rnx::CStringT<char>& sessionId,
                                           const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(176)
    CV_RESERVED_SLOT(177)
    // Slots 178 to 180: chatbot cards changed (CommonAppUICallback.h).
    virtual void OnCommonAppSelectionChanged(bool result, const CommonAppSelectionChange_s& record) = 0;
    virtual void OnCommonAppEditChanged(bool result, const CommonAppEditChange_s& record) = 0;
    virtual void OnCommonAppEditChanged180(bool result, const CommonAppEditChange_s& record) = 0;
    CV_RESERVED_SLOT(181)
    // Slot 182: check these contacts against the availability alerts.
    virtual void OnAvailableAlertCheck(const std::vector<Rnx::CStringT<char>>& jids) = 0;
};

} // namespace ns_kelo_messager
