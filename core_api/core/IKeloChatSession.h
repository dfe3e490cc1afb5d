#pragma once
// IKeloChatSession: one conversation of the core's messenger (a one-to-one
// chat, a group or a channel), holding its messages. Pointers to it and to
// its messages belong to the core: read during the call, never kept. One
// slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <vector>

class IKeloBuddy;
class IKeloMessage;

// Session slot 30: the preview of an encrypted picture sent again.
struct E2EImagePreview_s {
    const uint8_t* pData = nullptr;
    uint32_t nLength = 0;
    // 5 for a message of type 6, 1 for type 1, 4 for any other.
    uint32_t nPictureKind = 0;
};

// Session slot 34: an edit of a sent message, in the core's field order.
struct EditMessageInfo_s {
    Rnx::CStringT<char> strGuid;
    Rnx::CStringT<char> strBody;
    // The composer's emoji data; null without.
    void* pEmojiInfo = nullptr;
    std::vector<Rnx::CStringT<char>> atList;
    int32_t nAtAll = 0;
    Rnx::CStringT<char> strSessionID;
    Rnx::CStringT<char> strReserved;
    int64_t nReserved = 0;
};

class IKeloChatSession {
public:
    // Slot 0: the conversation's id; slot 1: a group or channel; slot 2:
    // the peer of a one-to-one conversation (null for a group).
    virtual const Rnx::CStringT<char>& GetSessionID() = 0;
    virtual bool IsGroup() = 0;
    virtual IKeloBuddy* GetSessionBuddy() = 0;
    CV_RESERVED_SLOT(3)
    // Slots 4 and 5: the last message and the last text message; null when none.
    virtual IKeloMessage* GetLastMessage() = 0;
    virtual IKeloMessage* GetLastTextMessage() = 0;
    // Slots 6 to 8: messages, unread ones, unread ones as the notification
    // settings count them.
    virtual uint32_t GetMessageCount() = 0;
    virtual uint32_t GetUnreadMessageCount() = 0;
    virtual uint32_t GetUnreadMessageCountBySetting() = 0;
    // Slot 9: every message counts as read.
    virtual void CleanUnreadMessageCount() = 0;
    // Slot 10: older messages are held locally; slot 11: on the server
    // (with the oldest server time held).
    virtual bool HasMoreMessages() = 0;
    virtual bool HasMoreMessagesAtServerSide(int64_t& serverTime) = 0;
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    // Slot 15: the ids of unread messages that mention me; 1 with them.
    virtual int32_t GetMentionedList(std::vector<Rnx::CStringT<char>>& ids) = 0;
    // Slots 16 and 17: an unread message mentions me, or everyone.
    virtual bool HasUnreadMessageAtMe() = 0;
    virtual bool HasUnreadMessageAtAll() = 0;
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    // Slot 24: the message of that server time (ms); null when none.
    virtual IKeloMessage* GetMessageByServerSideTime(uint64_t serverTime) = 0;
    // Slot 25: messages from the local cache, from an index; the dirty time
    // is the core's. Non-zero when it read them.
    virtual int32_t GetMessagesFromCache(std::vector<IKeloMessage*>& messages, uint32_t first, uint32_t count,
                                         int32_t reserved, int64_t& dirtyTime) = 0;
    // Slot 26: downloads the message's file when the settings say so.
    virtual void CheckAutoDownloadForMessage(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 27: the time up to which messages were read.
    virtual int64_t GetReadedMessageTime() = 0;
    // Slots 28 to 30: send a pending message again (a text with the body
    // placeholder, an animated image, an encrypted picture).
    virtual bool ResendPendingMessage(const Rnx::CStringT<char>& messageId,
                                      const Rnx::CStringT<char>& placeholder) = 0;
    virtual bool ResendPendingGiphyMessage(const Rnx::CStringT<char>& messageId) = 0;
    virtual bool ResendPendingE2EImageMessage(const Rnx::CStringT<char>& messageId,
                                              const Rnx::CStringT<char>& placeholder,
                                              const E2EImagePreview_s& preview) = 0;
    // Slot 31: downloads the message's file (to the path, when given).
    virtual bool DownloadFileForMessage(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path) = 0;
    // Slot 32: my typing status.
    virtual void SetInputStatus(uint32_t status) = 0;
    // Slot 33: takes back a sent message.
    virtual bool RevokeMessageByXMPPGuid(const Rnx::CStringT<char>& guid, int32_t reserved) = 0;
    // Slot 34: edits a sent message.
    virtual bool EditMessage(const EditMessageInfo_s& edit) = 0;
    // Slot 35: the newest page of message ids; the request id names a
    // server request when the core made one.
    virtual bool GetNewestMessagesPage(std::vector<Rnx::CStringT<char>>& ids, Rnx::CStringT<char>& requestId,
                                       int32_t& inOut, uint32_t count) = 0;
    CV_RESERVED_SLOT(36)
    // Slot 37: the page of ids before a message; status 0 when a request
    // went to the server.
    virtual bool GetPrePageMessages(const Rnx::CStringT<char>& messageId, std::vector<Rnx::CStringT<char>>& ids,
                                    Rnx::CStringT<char>& requestId, int32_t& status, uint32_t count) = 0;
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    // Slot 40: deletes a message (an empty id: the whole history).
    virtual bool DeleteMessage(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 41: deletes a message from this device only.
    virtual bool DeleteLocalMessage(const Rnx::CStringT<char>& messageId, int32_t localOnly) = 0;
    CV_RESERVED_SLOT(42)
    // Slot 43: the message at an index; null past the end.
    virtual IKeloMessage* GetMessageByIndex(uint32_t index) = 0;
    // Slot 44: the message of that id; null when the conversation has none.
    virtual IKeloMessage* GetMessageByID(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 45: the message of that server guid; null when none.
    virtual IKeloMessage* GetMessageByXMPPGuid(const Rnx::CStringT<char>& guid) = 0;
    // Slot 46: the message of that server time (ms); null when none.
    virtual IKeloMessage* GetMessageByServerTime(int64_t serverTime, int32_t exact) = 0;
    CV_RESERVED_SLOT(47)
    // Slot 48: more messages can be loaded.
    virtual bool ContianMoreMessages() = 0;
    CV_RESERVED_SLOT(49)
    // Slot 50: forgets that the conversation was synchronised.
    virtual void ClearSyncedFlag() = 0;
    CV_RESERVED_SLOT(51)
    CV_RESERVED_SLOT(52)
    // Slot 53: new messages wait for a reload.
    virtual bool HasAnyNewMessagesForReload() = 0;
    // Slots 54 to 57: the draft and its time (0: none).
    virtual void SetDraft(const Rnx::CStringT<char>& text) = 0;
    virtual void GetDraft(Rnx::CStringT<char>& text) = 0;
    virtual void SetDraftTime(const Rnx::Time& time) = 0;
    virtual void GetDraftTime(Rnx::Time& time) = 0;
    // Slot 58: sends an add-on command; non-zero with the new message's id.
    virtual int32_t SendAddonMessage(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& messageId,
                                     const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(59)
    // Slots 60 and 61: marks a message unread, or takes the mark away.
    virtual bool MarkMessageAsUnread(const Rnx::CStringT<char>& messageId) = 0;
    virtual bool UnmarkUnreadMessage(const Rnx::CStringT<char>& messageId) = 0;
    CV_RESERVED_SLOT(62)
    // Slot 63: takes the mark from the message of that server time.
    virtual bool UnmarkUnreadMessageBySvrTime(const int64_t* serverTime) = 0;
    // Slot 64: takes every mark away.
    virtual bool ClearAllMarkedUnreadMessage() = 0;
    // Slot 65: non-zero while the conversation is marked unread.
    virtual int32_t HasUnreadMark() = 0;
    // Slot 66: the server times of the messages marked unread; non-zero
    // when it read them.
    virtual int32_t GetMarkedUnreadMessages(std::vector<int64_t>& serverTimes) = 0;
    // Slot 67: the message is marked unread.
    virtual bool IsMessageMarkUnread(const Rnx::CStringT<char>& messageId) = 0;
    // Slot 68: asks the server for marked messages around a time.
    virtual bool SearchMarkUnreadMessageCtx(int64_t timeStamp, int32_t direction, uint32_t maxNumber,
                                            Rnx::CStringT<char>& requestId) = 0;
    // Slot 69: cancels a server request for messages.
    virtual void CancelMessagesRequest(const Rnx::CStringT<char>& requestId) = 0;
    CV_RESERVED_SLOT(70)
    // Slots 71 and 72: stars the message of a server time, or unstars it.
    virtual bool StarMessage(int64_t serverTime) = 0;
    virtual bool UnstarMessage(int64_t serverTime) = 0;
    // Slot 73: the score of the last local search match.
    virtual uint32_t GetLastMatchScore() = 0;

protected:
    ~IKeloChatSession() = default;
};
