// The search result models read from the core's records: message hits,
// file hits and the paging filter.
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/SearchRecords.h"
#include "ns/String.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

using ns_kelo_messager::HighlightPosItem_s;
using ns_kelo_messager::MessageSearchResult_s;

std::string hitText(const Rnx::CStringT<char>& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

// Guards the casts to size_t below: a negative value or a reversed pair would turn into a huge
// offset or length. An empty span (start equal to end) passes and gives a range of length 0.
bool isOrderedPosition(const HighlightPosItem_s& position)
{
    return position.start >= 0 && position.end >= 0 && position.end >= position.start;
}

// What both kinds of hit take alike.
void copyHitFields(KLChatSearchMessageInfo& info, const MessageSearchResult_s& hit)
{
    info.cutType = hit.cutType;
    info.sendTime = uint64_t(hit.sendTime);
    // The division comes before the conversion to double, so the date holds whole seconds: 5999
    // gives 5. The full value stays in sendTime.
    info.date = ns::Date::dateWithTimeIntervalSince1970(double(hit.sendTime / 1000));
    info.key = hitText(hit.key);
    info.msgID = hitText(hit.messageId);
    info.sessionID = hitText(hit.sessionId);
    info.senderID = hitText(hit.senderJid);
    info.senderName = hitText(hit.senderName);
}

} // namespace

void KLChatSearchMessageInfo::initWithMessageSearchResult(const MessageSearchResult_s& hit)
{
    copyHitFields(*this, hit);
    std::string text = hitText(hit.content);
    // In UTF-8 these two byte values never occur inside a longer character, so removing them
    // bytewise cannot split one.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    content = std::move(text);
    positionArray.clear();
    for (const HighlightPosItem_s& position : hit.positions) {
        // The core gives start and end, a range takes start and length: 3 and 7 become location 3,
        // length 4.
        if (isOrderedPosition(position))
            positionArray.push_back(ns::makeRange(size_t(position.start), size_t(position.end - position.start)));
    }
}

void KLChatSearchMessageInfo::initWithLocalMessageSearchResult(const MessageSearchResult_s& hit)
{
    localSearchMessage = true;
    copyHitFields(*this, hit);
    content = hitText(hit.content);
    positionArray.clear();
    if (content.empty())
        return;
    // The core counts local positions in bytes of the text it stored. A
    // position inside a character would count its bytes as broken ones and
    // reach past the text, so both ends are kept within it.
    const std::string_view bytes(hit.content.c_str(), hit.content.length());
    const size_t total = ns::str::utf16Length(content);
    for (const HighlightPosItem_s& position : hit.positions) {
        // Testing the end is enough, since an ordered start is not beyond it. A position past the
        // stored text is dropped, not shortened.
        if (!isOrderedPosition(position) || size_t(position.end) > bytes.size())
            continue;
        // The UTF-16 length of the bytes before a position is its offset in the shown text. In
        // "é!" the "!" is bytes 2 to 3; the prefixes measure 1 and 2, so the range is location 1,
        // length 1.
        const size_t start = std::min(total, ns::str::utf16Length(bytes.substr(0, size_t(position.start))));
        const size_t end = std::min(total, ns::str::utf16Length(bytes.substr(0, size_t(position.end))));
        if (end >= start)
            positionArray.push_back(ns::makeRange(start, end - start));
    }
}

bool KLChatSearchMessageInfo::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* hit = dynamic_cast<const KLChatSearchMessageInfo*>(other);
    // Hits with the same message id are equal whatever their other fields hold; one without an id
    // equals only itself.
    return hit && !msgID.empty() && hit->msgID == msgID;
}

size_t KLChatSearchMessageInfo::hash() const
{
    // Must follow isEqual: equal hits need equal hashes, so only the id goes in.
    return msgID.empty() ? ns::Object::hash() : std::hash<std::string>{}(msgID);
}

void KLChatSearchFileInfo::initWithFileMatchInfo(const ns_kelo_messager::FileMatchInfoResult_s& match)
{
    webID = hitText(match.webFileId);
    key = hitText(match.key);
    isLocalSearch = false;
    // Unset means that the core sent no items. A set but empty list means that it sent some and
    // none had both text and an ordered position.
    matchInfo.reset();
    if (match.items.empty())
        return;
    matchInfo.emplace();
    for (const auto& item : match.items) {
        if (item.content.empty() || item.positions.empty())
            continue;
        Match found{item.kind, hitText(item.content), {}};
        for (const HighlightPosItem_s& position : item.positions) {
            if (isOrderedPosition(position))
                found.positions.push_back(ns::makeRange(size_t(position.start), size_t(position.end - position.start)));
        }
        if (!found.positions.empty())
            matchInfo->push_back(std::move(found));
    }
}

std::string KLSearchFilter::description() const
{
    return "<searchTime:" + std::to_string(search_time) + ",lastRecordTime:" + std::to_string(last_record_time) +
           ",scope:" + std::to_string(scope) + ",hasMore:" + std::to_string(has_more ? 1 : 0) + ">";
}
