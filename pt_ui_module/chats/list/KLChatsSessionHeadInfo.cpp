#include "chats/list/KLChatsSessionHeadInfo.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/CharacterSet.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace {

namespace ids = KLChatsSessionIDs;

// The fixed label of a message type, tested in this order; null: the body.
struct HeadInfoTypeLabel {
    std::initializer_list<int32_t> types;
    const char* key;
};
const HeadInfoTypeLabel kHeadInfoTypeLabels[] = {
    {{1, 5, 6, 12}, "[Image]"},
    {{2}, "[Voice Message]"},
    {{10, 15}, "[File]"},
    {{13}, "LN_Code_Snippet_Tip_31934"},
    {{11, 14}, "[New notification]"},
    {{50}, "Missed Call"},
    {{52}, "Incoming Call - Declined"},
    {{51}, "LN_Call_Accepted_35364"},
    {{53}, "LN_Call_Incoming_35364"},
    {{54}, "LN_Call_Canceled_46215"},
    {{55}, "LN_is_Outgoint_Call_54635"},
};

std::string headInfoText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KLMessengerAdapter* headInfoMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The name a group preview gives the sender: the message's name, else the
// contact's screen name, else its e-mail; empty when nobody is known.
std::string headInfoSenderName(const KLMessageAdapter& message)
{
    if (!message.m_senderName.empty())
        return message.m_senderName;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(message.m_senderID) : nullptr;
    if (!buddy)
        return {};
    return buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName;
}

} // namespace

KLChatsSessionHeadInfo::~KLChatsSessionHeadInfo() = default;

ns::Ref<KLChatsSessionHeadInfo> KLChatsSessionHeadInfo::initWithSessionID(const std::string& sessionId,
                                                                          bool isSearching)
{
    auto info = ns::make<KLChatsSessionHeadInfo>();
    info->isFirstInit = true;
    info->sessionID = sessionId;
    info->isSession = true;
    info->isSearchInfo = isSearching;
    info->updateData();
    info->updateDraftInfo();
    return info;
}

// --- Loading ---------------------------------------------------------------------------------

bool KLChatsSessionHeadInfo::loadFixedRow()
{
    if (sessionID == ids::kNewChat) {
        name = headInfoText("New Chat");
        type = kNewChatRow;
        return true;
    }
    if (sessionID == ids::kStarMessages) {
        name = headInfoText("LN_Starred_Msgs_NewIM");
        type = kStarMessagesRow;
        return true;
    }
    if (sessionID == ids::kContent) {
        name = headInfoText("LN_All_Files_61226");
        type = kAllFilesRow;
        return true;
    }
    if (sessionID != ids::kContactRequest)
        return false;
    name = headInfoText("LN_Contact_Request_NewIM");
    type = kContactRequestRow;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    const uint32_t unread = contacts ? contacts->getUnreadSubscribeCount() : 0;
    hasUnread = unread > 0;
    unreadMessageCount = unread;
    // The newest request dates the row and gives its text.
    KLMessengerAdapter* messenger = headInfoMessenger();
    const ns::Ref<KLSubscribeRequestAdapter> newest = messenger ? messenger->getNewestSubscribeRequest() : nullptr;
    lastMessageDate = newest ? newest->timeStamp : std::nullopt;
    lastMessageBody = newest ? std::optional<std::string>(newest->requestMsg) : std::nullopt;
    return true;
}

bool KLChatsSessionHeadInfo::loadSearchRow()
{
    if (KLNewCommonAPI::findChatSessionWithID(sessionID))
        return false;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionID) : nullptr;
    if (!buddy)
        return false;
    if (buddy->isRoomDevice) {
        isInvalid = true;
        return true;
    }
    type = kOneToOne;
    name = buddy->m_screenName;
    presenceType = buddy->presenceType;
    return true;
}

void KLChatsSessionHeadInfo::updateData()
{
    if (loadFixedRow())
        return;
    if (isSearchInfo && loadSearchRow())
        return;
    ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(sessionID);
    if (!session) {
        isInvalid = true;
        return;
    }
    if (!isSearchInfo)
        updateLastMessageForChatSession(session.get());
    if (session->isGroup()) {
        ns::Ref<KLSessionGroupAdapter> group = session->getSessionGroup();
        updateWithGroupSesssion(group.get());
        if (group && !session->isRoom())
            mucToolTip = group->getMucMemberListToolTip();
    } else {
        type = kOneToOne;
        KLUserModule* users = KLUserModule::shareInstance();
        if (ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(sessionID) : nullptr) {
            name = buddy->m_screenName;
            presenceType = buddy->presenceType;
            isAvailableAlert = buddy->isAvailableAlert;
        }
    }
    if (sessionID == KLNewCommonAPI::myJID()) {
        name = KLNewCommonAPI::myName();
        type = kMyNotes;
    }
    showSendError = false;
    if (!isSearchInfo) {
        if (ns::Ref<KLMessageSessionAdapter> found = KLNewCommonAPI::findChatSessionWithID(sessionID)) {
            const auto failed = found->getSendErrorMessagesWithJid(sessionID);
            showSendError = failed && !failed->empty();
        }
    }
    updateNotiInfo(session.get());
}

void KLChatsSessionHeadInfo::updateWithGroupSesssion(const KLSessionGroupAdapter* group)
{
    if (!group)
        return;
    name = group->m_gName;
    type = group->isRoom() ? kChannel : kGroupChat;
    presenceType = group->isForceE2E() ? kPresenceForcedE2E : kPresenceNotForcedE2E;
    isPublicChannel = group->isPublicRoom();
}

void KLChatsSessionHeadInfo::updateDraftInfo()
{
    if (sessionID == ids::kNewChat)
        return;
    if (isSearchInfo) {
        draftBody.reset();
        draftDate.reset();
        return;
    }
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId(sessionID);
    draftBody = draft ? std::optional<std::string>(draft->string()) : std::nullopt;
    draftDate = KLNewCommonAPI::getDraftTimeWithSessionId(sessionID);
}

void KLChatsSessionHeadInfo::updateLastMessageForChatSession(const KLMessageSessionAdapter* session)
{
    ns::Ref<KLMessageAdapter> message = session ? session->getLastMessage() : nullptr;
    if (!message) {
        lastMessageBody.reset();
        lastMessageDate.reset();
        return;
    }
    PreviewInput input;
    input.type = message->m_msgType;
    input.body = message->m_msgBody;
    // Encrypted bodies are only rewritten once readable (states 2 and 7).
    std::optional<KLMessageExtension> extension;
    const bool readable = !message->isE2EMessage || message->m_msgState == 2 || message->m_msgState == 7;
    if (readable)
        extension = message->messageExtention();
    input.emoji = extension ? &extension->emojiRanges : nullptr;
    input.inGroup = session->isGroup();
    input.isSystemMessage = message->isSystemMessage();
    if (input.inGroup && !input.isSystemMessage)
        input.senderName = headInfoSenderName(*message);
    lastMessageBody = previewText(input);
    lastMessageDate = message->m_timeStamp;
}

std::string KLChatsSessionHeadInfo::replaceBuiltInEmoji(std::string body,
                                                        const std::vector<KLMessageEmojiRange>& emoji)
{
    if (emoji.empty())
        return body;
    std::u16string units = ns::str::toUtf16(body);
    // From the back, so each replacement leaves the earlier ranges in place.
    for (auto it = emoji.rbegin(); it != emoji.rend(); ++it) {
        const char* shortcode = KLNewCommonAPI::builtInEmojiShortcode(it->emojiIndex);
        if (!shortcode || it->start >= it->end || it->end > units.size())
            continue;
        units.replace(it->start, it->end - it->start, ns::str::toUtf16(shortcode));
    }
    return ns::str::fromUtf16(units);
}

std::string KLChatsSessionHeadInfo::flattenToOneLine(const std::string& text)
{
    const ns::CharacterSet& newlines = ns::CharacterSet::newline();
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t c = ns::str::decodeUtf8(text, i);
        // A line separator or a line feed becomes one space like any break.
        if (newlines.contains(c) || c == U'\u2028' || c == U'\n')
            line += ' ';
        else
            line.append(text, start, i - start);
    }
    return line;
}

std::optional<std::string> KLChatsSessionHeadInfo::previewText(const PreviewInput& input)
{
    if (input.type == 70 || input.type == 71)
        return std::nullopt;
    std::string text = input.emoji ? replaceBuiltInEmoji(input.body, *input.emoji) : input.body;
    for (const HeadInfoTypeLabel& label : kHeadInfoTypeLabels) {
        if (std::find(label.types.begin(), label.types.end(), input.type) != label.types.end()) {
            text = headInfoText(label.key);
            break;
        }
    }
    text = flattenToOneLine(text);
    if (input.inGroup && !input.isSystemMessage)
        text = ns::str::formatv("%@: %@", input.senderName, text);
    return text;
}

// --- Unread state and announcements -------------------------------------------------------

void KLChatsSessionHeadInfo::updateNotiInfo(const KLMessageSessionAdapter* session)
{
    ns::Ref<KLMessageSessionAdapter> looked;
    if (!session) {
        looked = KLNewCommonAPI::chatSessionWithID(sessionID);
        if (!looked)
            return;
        session = looked.get();
    }
    if (underType == kUnderApps) {
        atType = kNoMention;
        hasMarkUnread = false;
        unreadMessageCount = 0;
        hasUnread = false;
        isFirstInit = false;
        return;
    }
    const uint32_t marked = session->getMarkedUnreadMsgCount();
    hasMarkUnread = marked > 0;
    unreadMessageCount = int64_t(marked) + int64_t(session->getUnreadMessageCountBySetting());
    hasUnread = uint64_t(session->getUnreadMessageCount()) + marked != 0;
    atType = session->hasUnreadMessageAtMe() ? kMentionMe : session->hasUnreadMessageAtAll() ? kMentionAll : kNoMention;
    if (KLAXHelper::isVoiceOverOn()) {
        // Bursts of refreshes speak once, after the last.
        cancelAnnouncement();
        ns::perform(this, kAnnounceSelector, kAnnounceDelay, [this] { onVoiceAnnounceWhenMsgComing(); });
    }
    isFirstInit = false;
}

void KLChatsSessionHeadInfo::cancelAnnouncement()
{
    ns::cancelPerforms(this, kAnnounceSelector);
}

void KLChatsSessionHeadInfo::onVoiceAnnounceWhenMsgComing()
{
    if (!KLAXHelper::isVoiceOverOn() || !(hasUnread || unreadMessageCount >= 1) || name.empty())
        return;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (!chats || !chats->isViewVisible())
        return;
    const std::string text =
        unreadMessageCount > 1
            ? ns::str::formatv("%@, %ld %@", name, unreadMessageCount, headInfoText("LN_Setting_UnreadMessages_NewIM"))
            : ns::str::formatv("%@,%@", name, headInfoText("LN_NewUnreadMsg_61896"));
    KLSpeecher::speakStringWithSynthesizer(text);
}

void KLChatsSessionHeadInfo::requestRefresh()
{
    if (isGroupItem())
        return;
    KLMessengerAdapter* messenger = headInfoMessenger();
    if (type == kGroupChat || type == kChannel) {
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            channels->getChannelById(sessionID, true);
        if (messenger)
            messenger->refreshGroupMemberList(sessionID);
    } else if (type == kOneToOne && messenger) {
        messenger->refreshBuddyVCard(sessionID, true);
    }
}

// --- Ordering --------------------------------------------------------------------------------

std::optional<ns::Date> KLChatsSessionHeadInfo::fetchLastMessageOrDraftDate() const
{
    if (!draftDate)
        return lastMessageDate;
    if (!lastMessageDate)
        return draftDate;
    return *draftDate > *lastMessageDate ? draftDate : lastMessageDate;
}

namespace {

// Place of a fixed row at the top of the starred group; 4 for any other.
int headInfoStarredRank(uint64_t type)
{
    switch (type) {
    case KLChatsSessionHeadInfo::kStarMessagesRow:
        return 0;
    case KLChatsSessionHeadInfo::kContactRequestRow:
        return 1;
    case KLChatsSessionHeadInfo::kAllFilesRow:
        return 2;
    case KLChatsSessionHeadInfo::kMyNotes:
        return 3;
    default:
        return 4;
    }
}

int headInfoSign(int64_t a, int64_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

int KLChatsSessionHeadInfo::compareWithOtherHeadInfo(const KLChatsSessionHeadInfo* other, bool isOrderByUnread) const
{
    if (!other || other == this)
        return 0;
    // Each rule is a rank (smaller first), so the outcome never depends on
    // which of two rows asks.
    auto rankRecent = [isOrderByUnread](const KLChatsSessionHeadInfo& row) {
        return std::make_tuple(row.type == kNewChatRow ? 0 : 1, row.hasMarkUnread ? 0 : 1,
                               isOrderByUnread && row.hasUnread ? 0 : 1);
    };
    if (underType == kUnderRecent) {
        const auto mine = rankRecent(*this);
        const auto theirs = rankRecent(*other);
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
        const auto myDate = fetchLastMessageOrDraftDate();
        const auto theirDate = other->fetchLastMessageOrDraftDate();
        if (myDate.has_value() != theirDate.has_value())
            return myDate ? -1 : 1;
        if (myDate && *myDate != *theirDate)
            return *myDate > *theirDate ? -1 : 1;
    } else if (underType == kUnderStarred) {
        if (const int order = headInfoSign(headInfoStarredRank(type), headInfoStarredRank(other->type)))
            return order;
    }
    if (const int order = int(ns::str::caseInsensitiveCompare(name, other->name)))
        return order;
    return headInfoSign(sessionID.compare(other->sessionID), 0);
}

bool KLChatsSessionHeadInfo::isGroupCellDataEuqalToInfo(const ns::Object* object) const
{
    const auto* other = dynamic_cast<const KLChatsSessionHeadInfo*>(object);
    return other && other->unreadMessageCount == unreadMessageCount && other->hasUnread == hasUnread &&
           other->showSendError == showSendError && other->isExpanded == isExpanded;
}

std::string KLChatsSessionHeadInfo::description() const
{
    return "<KLChatsSessionHeadInfo " + sessionID + " type " + std::to_string(type) + " under " +
           std::to_string(underType) + ">";
}
