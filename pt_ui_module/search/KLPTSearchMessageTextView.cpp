#include "search/KLPTSearchMessageTextView.h"

#include "chats/message_view/KLChatXMLMessageBody.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <cmath>

namespace {

ns::Dict searchTextAttributes(ns::Ref<ns::Font> font, uint32_t colour, ns::Ref<ns::ParagraphStyle> style)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(std::move(font));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(colour));
    if (style)
        attributes[ns::ParagraphStyleAttributeName] = ns::Value(std::move(style));
    return attributes;
}

std::string searchFormatDate(const ns::Date& date, const char* pattern)
{
    ns::DateFormatter formatter;
    formatter.setDateFormat(pattern);
    return formatter.stringFromDate(date);
}

} // namespace

KLPTSearchMessageTextView::KLPTSearchMessageTextView(ns::Rect frame) : ns::TextView(frame)
{
    textParagraphStyle_ = ns::ParagraphStyle::defaultStyle();
    textParagraphStyle_->firstLineHeadIndent = kIndent;
    textParagraphStyle_->headIndent = kIndent;
    headParagraphStyle_ = textParagraphStyle_->copy();
    headParagraphStyle_->paragraphSpacingBefore = 8;
    headInfoStyle_ = textParagraphStyle_->copy();
    headInfoStyle_->paragraphSpacing = 4;
    contextParagraphStyle_ = textParagraphStyle_->copy();
    contextParagraphStyle_->paragraphSpacingBefore = 2;
}

void KLPTSearchMessageTextView::clear()
{
    textStorage().setAttributedString(ns::AttributedString());
    lastJid_.clear();
}

void KLPTSearchMessageTextView::appendBlock(const std::string& text, ns::Dict attributes)
{
    std::u16string block = ns::str::toUtf16(text);
    block.push_back(kParagraphSeparator);
    textStorage().append(ns::AttributedString(std::move(block), std::move(attributes)));
}

std::string KLPTSearchMessageTextView::dateString(const std::optional<ns::Date>& date)
{
    if (!date)
        return {};
    const bool thisYear = searchFormatDate(*date, "yyyy") == searchFormatDate(ns::Date::now(), "yyyy");
    return searchFormatDate(*date, thisYear ? "MMM dd, hh:mm a" : "MMM dd, yyyy hh:mm a");
}

std::string KLPTSearchMessageTextView::senderName(const std::string& jid)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> buddy = messenger && !jid.empty() ? messenger->getBuddyByJID(jid) : nullptr;
    if (buddy && !buddy->m_screenName.empty())
        return buddy->m_screenName;
    return jid.empty() ? " " : jid;
}

void KLPTSearchMessageTextView::addnameWithSenderJID(const std::string& senderJid, const std::string& sessionId,
                                                    const std::optional<ns::Date>& date,
                                                    const std::string& sessionTitle, bool isGroup, bool isContextInfo)
{
    if (!lastJid_.empty() && lastJid_ == senderJid)
        return;
    const bool first = textStorage().length() == 0;
    ns::Ref<ns::ParagraphStyle> style = first ? textParagraphStyle_ : headParagraphStyle_;
    const std::string name = senderName(senderJid);
    std::string line = name;
    const bool showTitle = isGroup && !sessionTitle.empty() && !isContextInfo;
    if (showTitle)
        line += "  " + sessionTitle;
    const std::string when = dateString(date);
    if (!when.empty())
        line += "  " + when;
    const size_t start = textStorage().length();
    appendBlock(line, searchTextAttributes(ns::Font::systemFont(11), kDateColor, style));
    ns::TextStorage& storage = textStorage();
    storage.addAttributes(searchTextAttributes(ns::Font::boldSystemFont(13), kTextColor, style),
                          ns::Range{start, ns::str::utf16Length(name)});
    if (showTitle) {
        const size_t titleStart = start + ns::str::utf16Length(name) + 2;
        storage.addAttribute(ns::LinkAttributeName, ns::Value(sessionId),
                             ns::Range{titleStart, ns::str::utf16Length(sessionTitle)});
    }
    lastJid_ = senderJid;
}

void KLPTSearchMessageTextView::appendHighlighted(const std::string& text, const std::vector<ns::Range>& positions,
                                                  ns::Ref<ns::ParagraphStyle> style)
{
    const size_t start = textStorage().length();
    appendBlock(text, searchTextAttributes(ns::Font::systemFont(13), kTextColor, std::move(style)));
    const size_t length = ns::str::utf16Length(text);
    for (const ns::Range& range : positions) {
        // Ranges come from outside: only those within the text are marked.
        if (range.length == 0 || range.location >= length || range.length > length - range.location)
            continue;
        textStorage().addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::fromHex(kHighlightColor)),
                                   ns::Range{start + range.location, range.length});
    }
}

void KLPTSearchMessageTextView::addContent(const KLChatSearchMessageInfo* message)
{
    if (!message)
        return;
    appendHighlighted(message->content, message->positionArray, textParagraphStyle_);
}

void KLPTSearchMessageTextView::addTextMessageContent(const KLMessageAdapter* message,
                                                      const std::vector<ns::Range>& positions)
{
    if (!message)
        return;
    if (addMessageOfOtherKind(message))
        return;
    if (message->getMessageType() == KLMessageAdapter::kTypeRobot) {
        // A bot's XML body reads as its message or its card's lines; the
        // hit positions count in the raw body, so they mark only a body
        // shown raw (one that does not parse).
        auto body = KLChatXMLMessageBody::initWithXMLString(message->getBody());
        if (!body->failed()) {
            appendHighlighted(textOfXMLBody(*body), {}, contextParagraphStyle_);
            return;
        }
    }
    appendHighlighted(message->getBody(), positions, contextParagraphStyle_);
}

std::string KLPTSearchMessageTextView::textOfXMLBody(const KLChatXMLMessageBody& body)
{
    if (body.isOnlyMessage())
        return body.message().value_or(std::string());
    std::vector<std::string> lines;
    for (const auto* items : {&body.titleArray(), &body.summmaryArray(), &body.buddyArray()}) {
        if (!*items || (*items)->empty())
            continue;
        std::string line;
        for (const ns::Value& item : **items) {
            if (!item.isDict())
                continue;
            const auto value = item.dictValue().find("value");
            if (value != item.dictValue().end() && value->second.isString())
                line += value->second.stringValue() == "\r" ? std::string("\u2028") : value->second.stringValue();
        }
        lines.push_back(std::move(line));
    }
    return ns::str::join(lines, "\u2028");
}

double KLPTSearchMessageTextView::usedHeight()
{
    ns::LayoutManager* manager = layoutManager();
    if (!manager || !textContainer())
        return 0;
    return std::floor(manager->usedRectForTextContainer(textContainer()).size.height);
}
