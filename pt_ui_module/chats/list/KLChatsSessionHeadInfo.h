#pragma once
// KLChatsSessionHeadInfo: the model behind one row of the chat list: a
// session row (one-to-one chat, group chat, channel, My Notes, the fixed
// rows and search hits), a group header or a search placeholder. The list
// makes it and keeps it as its tree node's represented object; it copies
// what it shows from the messenger, the contact store and the channel store
// and is refreshed explicitly (it observes nothing). It holds no record of
// the messenger: every refresh looks the session up again by id.
//
// A pending spoken announcement keeps the row alive until it runs; whoever
// drops a row from the list cancels it (cancelAnnouncement). Main thread
// only.

#include "ns/Date.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLMessageAdapter;
class KLMessageSessionAdapter;
class KLSessionGroupAdapter;
struct KLMessageEmojiRange;

// Fixed ids of the chat list's special rows.
namespace KLChatsSessionIDs {
inline constexpr const char* kNewChat = "##new_chat##";
inline constexpr const char* kStarMessages = "##kKLChatsStarMessages##";
inline constexpr const char* kContent = "##kKLChatsContent##";
inline constexpr const char* kMyNotes = "##kKLChatsMyNotes##";
inline constexpr const char* kContactRequest = "ContactRequestSessionID";
} // namespace KLChatsSessionIDs

class KLChatsSessionHeadInfo : public ns::Object {
public:
    // Row kinds (`type`).
    enum Kind : uint64_t {
        kRecentGroup = 0,
        kAppsGroup = 1,
        kStarredGroup = 2,
        kOneToOne = 3,
        kGroupChat = 4,
        kChannel = 5,
        kMyNotes = 6,
        kNewChatRow = 7,
        kStarMessagesRow = 8,
        kAllFilesRow = 9,
        kContactRequestRow = 10,
        kSearchingPlaceholder = 11,
        kNoResultPlaceholder = 12,
    };
    // Positions (`underType`).
    enum Place : uint64_t { kUnderRecent = 0, kUnderStarred = 1, kUnderApps = 2, kUnderGroupHeader = 3 };
    // Pending mentions (`atType`).
    enum Mention : uint64_t { kNoMention = 0, kMentionMe = 1, kMentionAll = 2 };
    // presenceType of channel and group-chat rows.
    static constexpr uint64_t kPresenceForcedE2E = 10;
    static constexpr uint64_t kPresenceNotForcedE2E = 11;
    // How long after the last unread refresh the row speaks.
    static constexpr double kAnnounceDelay = 4.0;
    static constexpr const char* kAnnounceSelector = "onVoiceAnnounceWhenMsgComing";
    // A plain row (group header or placeholder): the list sets its fields.
    KLChatsSessionHeadInfo() = default;
    ~KLChatsSessionHeadInfo() override;
    // A session row, loaded at once (updateData, then updateDraftInfo); the
    // caller drops it when it reports isInvalid.
    static ns::Ref<KLChatsSessionHeadInfo> initWithSessionID(const std::string& sessionId, bool isSearching);

    // --- Loading ---------------------------------------------------------------------
    // Title, kind, preview, presence, send error and unread state (not the draft).
    void updateData();
    void updateDraftInfo();
    void updateLastMessageForChatSession(const KLMessageSessionAdapter* session);
    void updateWithGroupSesssion(const KLSessionGroupAdapter* group);
    // Unread and mention state; a null session is looked up by id (nothing
    // when there is none).
    void updateNotiInfo(const KLMessageSessionAdapter* session);
    void onVoiceAnnounceWhenMsgComing();
    // Withdraws a pending announcement.
    void cancelAnnouncement();
    // Asks the messenger to refresh the peer (contact card, or group and members).
    void requestRefresh();

    // --- Preview text ------------------------------------------------------------------
    // The one-line preview of a message: emoji occurrences (taken only when
    // 0 <= start < end <= body length in UTF-16 units and index <= 19)
    // become shortcodes, replaced from the back; the type's label replaces
    // the text; line breaks become spaces; in a group a non-system message
    // is prefixed "sender: ". nullopt for types 70 and 71.
    struct PreviewInput {
        int32_t type = 0;
        std::string body;
        // nullopt: the emoji step does not apply (no extension, or an
        // encrypted message not yet readable).
        const std::vector<KLMessageEmojiRange>* emoji = nullptr;
        bool inGroup = false;
        bool isSystemMessage = false;
        std::string senderName;
    };
    static std::optional<std::string> previewText(const PreviewInput& input);
    static std::string replaceBuiltInEmoji(std::string body, const std::vector<KLMessageEmojiRange>& emoji);
    static std::string flattenToOneLine(const std::string& text);

    // --- Ordering ----------------------------------------------------------------------
    // Later of draft and last-message dates; either alone; nullopt with neither.
    std::optional<ns::Date> fetchLastMessageOrDraftDate() const;
    // -1 this row first, 1 the other first, 0 the same row. By this row's
    // underType: recent (new chat, marked unread, [unread], date, name),
    // starred (starred messages, contact requests, all files, My Notes,
    // then name), others by name; the session id settles every tie, so the
    // order is a strict weak one.
    int compareWithOtherHeadInfo(const KLChatsSessionHeadInfo* other, bool isOrderByUnread) const;
    // A header row needs no redraw when these fields agree.
    bool isGroupCellDataEuqalToInfo(const ns::Object* other) const;

    bool isGroupItem() const { return type <= kStarredGroup; }
    bool isTempItem() const { return type == kSearchingPlaceholder || type == kNoResultPlaceholder; }
    bool isStarredGroup() const { return type == kStarredGroup; }
    bool isRecentGroup() const { return type == kRecentGroup; }

    std::string description() const override;

    // --- Fields ----------------------------------------------------------------------------
    // The fields the list's order reads sit together at the front, so a
    // search over thousands of rows touches one line of each.
    uint64_t type = kRecentGroup;
    uint64_t underType = kUnderRecent;
    std::optional<ns::Date> lastMessageDate;
    std::optional<ns::Date> draftDate;
    bool hasUnread = false;
    bool hasMarkUnread = false;
    bool isExpanded = false;
    bool isSelected = false;
    bool isHovered = false;
    bool isSession = false;
    bool isSearchInfo = false;
    bool isInvalid = false;
    bool isPublicChannel = false;
    bool isAvailableAlert = false;
    bool showSendError = false;
    bool isFirstInit = false;
    std::string sessionID;
    std::string name;
    std::optional<std::string> lastMessageBody;
    std::string mucToolTip;
    int64_t unreadMessageCount = 0;
    uint64_t atType = kNoMention;
    uint64_t presenceType = 0;
    std::optional<std::string> draftBody;
    // The chat list's refresh generation this row was last loaded at; an
    // older one reloads when the row comes into view.
    uint64_t loadedGeneration = 0;

private:
    bool loadFixedRow();
    bool loadSearchRow();
};
