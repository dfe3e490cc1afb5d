/*
 * Decides whether a message may show a link's preview by keeping, for each simplified link, the id
 * of the message that owns it. A question first turns the link into a key, then finds or makes its
 * record, then compares the two messages' times through the conversation. An empty id in a record
 * means that no message owns the link yet. The conversation must be set by initWithSessionID
 * before times can be compared; without times the asking message simply takes the record.
 */
#include "chats/message_view/KLLinkPreviewSessionMgr.h"

#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

bool isHexDigit(char c)
{
    // The cast matters: the character functions are undefined for negative values, which bytes
    // above 0x7f can be as plain char.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// What no address can be made of: blanks, control characters, the
// characters an address never holds unescaped, and a broken escape.
bool isAddressText(std::string_view url)
{
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // Zero bytes are caught by the first test, before strchr could match them to its
        // terminator. Bytes from 0x80 up pass, so unescaped UTF-8 text is accepted.
        if (c <= 0x20 || c == 0x7f || std::strchr("\"<>\\^`{|}", c) != nullptr)
            return false;
        // An escape needs two hex digits after it: "a%2" fails for length, "%4G" for its last
        // character.
        if (c == '%' && (i + 2 >= url.size() || !isHexDigit(url[i + 1]) || !isHexDigit(url[i + 2])))
            return false;
    }
    return true;
}

// The length of a leading "scheme:" (the colon included); 0 without one.
size_t schemeLength(std::string_view url)
{
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
        return 0;
    for (size_t i = 1; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == ':')
            return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

void lowerCase(std::string& text, size_t from, size_t to)
{
    std::transform(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(to),
                   text.begin() + std::ptrdiff_t(from), [](unsigned char c) { return char(std::tolower(c)); });
}

} // namespace

std::optional<std::string> KLLinkPreviewSessionMgr::simpleURLString(std::string_view url)
{
    if (url.empty() || !isAddressText(url))
        return std::nullopt;
    std::string key(url);
    const size_t scheme = schemeLength(key);
    const bool hierarchical = scheme != 0 && key.compare(scheme, 2, "//") == 0;
    if (scheme != 0 && !hierarchical) {
        // "mailto:…" and its kind: only the scheme has no case.
        lowerCase(key, 0, scheme);
    } else {
        // Only the leading scheme goes: one inside the path or the query
        // is part of the address.
        if (hierarchical)
            key.erase(0, scheme + 2);
        const size_t authorityEnd = std::min(key.find_first_of("/?#"), key.size());
        // Searching backwards from the authority's end finds the last "@" before the host and
        // ignores one in the path or query.
        const size_t at = key.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
        const size_t hostStart = at == std::string::npos || at >= authorityEnd ? 0 : at + 1;
        lowerCase(key, hostStart, authorityEnd);
    }
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    return key;
}

void KLLinkPreviewSessionMgr::initWithSessionID(const std::string& sessionId)
{
    sessionAdapter_ = KLNewCommonAPI::chatSessionWithID(sessionId);
    // Starts with an empty map, dropping records from an earlier call.
    link2MSGGuidDict_.emplace();
}

void KLLinkPreviewSessionMgr::cleanUp()
{
    link2MSGGuidDict_.reset();
    sessionAdapter_.reset();
}

std::optional<ns::Date> KLLinkPreviewSessionMgr::messageTime(const std::string& msgGuid) const
{
    return sessionAdapter_ ? sessionAdapter_->getMessageTimeStampByID(msgGuid) : std::nullopt;
}

std::string* KLLinkPreviewSessionMgr::recordFor(const std::string& link, const std::string& msgGuid)
{
    if (link.empty() || msgGuid.empty())
        return nullptr;
    const std::optional<std::string> key = simpleURLString(link);
    if (!key || key->empty())
        return nullptr;
    if (!link2MSGGuidDict_)
        link2MSGGuidDict_.emplace();
    // The pointer leads into the map and stays good until this record is erased or the map is
    // cleared or dropped. A new link gets an empty string here.
    return &(*link2MSGGuidDict_)[*key];
}

bool KLLinkPreviewSessionMgr::isNeedShowLinkPreview(const std::string& link, const std::string& msgGuid)
{
    std::string* record = recordFor(link, msgGuid);
    if (!record)
        return false;
    std::string& recorded = *record;
    // Example with an owner from 10:00: a message from 10:30 is refused, one from 11:00 is exactly
    // 3600 seconds later and takes the record, and the hour then counts from 11:00. If either time
    // is unknown, the asking message takes over.
    if (!recorded.empty()) {
        const std::optional<ns::Date> asked = messageTime(msgGuid);
        const std::optional<ns::Date> owner = asked ? messageTime(recorded) : std::nullopt;
        if (asked && owner) {
            // Older messages must go first, because the hour test below drops the sign: one from
            // two hours earlier would otherwise pass it and take the record.
            if (*asked < *owner)
                return false;
            // The owner asking again is zero seconds from itself, so the hour test would refuse it
            // its own preview.
            if (*asked == *owner && msgGuid == recorded)
                return true;
            if (std::fabs(owner->timeIntervalSinceDate(*asked)) < kRepeatInterval)
                return false;
        }
    }
    recorded = msgGuid;
    return true;
}

bool KLLinkPreviewSessionMgr::updateLink(const std::string& link, const std::string& msgGuid)
{
    // Overwrites the owner without comparing times, unlike isNeedShowLinkPreview.
    std::string* record = recordFor(link, msgGuid);
    if (!record)
        return false;
    *record = msgGuid;
    return true;
}

void KLLinkPreviewSessionMgr::removeUnusedLink2MSGItems(ns::Date date)
{
    if (!link2MSGGuidDict_)
        return;
    std::erase_if(*link2MSGGuidDict_, [&](const auto& record) {
        if (record.second.empty())
            return true;
        // A message whose time is unknown keeps its record, as does one dated exactly at the
        // limit.
        const std::optional<ns::Date> time = messageTime(record.second);
        return time && *time < date;
    });
}

void KLLinkPreviewSessionMgr::removeLink2MsgItemBy(const std::string& msgGuid)
{
    if (msgGuid.empty() || !link2MSGGuidDict_)
        return;
    // Records are keyed by link, so the whole map is searched by value; one message may own
    // several links.
    std::erase_if(*link2MSGGuidDict_, [&](const auto& record) { return record.second == msgGuid; });
}

void KLLinkPreviewSessionMgr::removeAllLink2MSGItems()
{
    if (link2MSGGuidDict_)
        link2MSGGuidDict_->clear();
}

std::optional<std::string> KLLinkPreviewSessionMgr::recordedMessage(const std::string& link) const
{
    const std::optional<std::string> key = simpleURLString(link);
    if (!key || !link2MSGGuidDict_)
        return std::nullopt;
    // Looks up without inserting, so asking leaves recordCount unchanged.
    const auto found = link2MSGGuidDict_->find(*key);
    if (found == link2MSGGuidDict_->end() || found->second.empty())
        return std::nullopt;
    return found->second;
}
