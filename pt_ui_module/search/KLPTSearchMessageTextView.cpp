/*
 * Builds the styled text of a search hit, or of the messages around it, by appending paragraph
 * blocks to the view's text storage. Since the filling methods append, a refill starts with clear;
 * addnameWithSenderJID then writes a name line, and addContent (a hit) or addTextMessageContent (a
 * context message) adds the body beneath it. The name line and clear share lastJid_, which keeps a
 * run of messages from one sender under a single name. Ranges count UTF-16 units, so strings are
 * converted before any offset is applied, and the block's separator goes on last to leave those
 * offsets unchanged. Selections pass through selectionWithoutSeparators before they reach the base
 * view.
 */
#include "search/KLPTSearchMessageTextView.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatXMLMessageBody.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXAvatarLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatSearchMessageInfo.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/View.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>

namespace {

ns::Dict searchTextAttributes(ns::Ref<ns::Font> font, uint32_t colour, ns::Ref<ns::ParagraphStyle> style)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(std::move(font));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(colour));
    // A null style leaves the key out altogether, so adding these attributes to existing text does
    // not disturb a paragraph style already there.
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

ns::Ref<ns::ParagraphStyle> searchParagraphStyle(double firstLineIndent, double indent, double spacingBefore,
                                                 ns::LineBreakMode lineBreak)
{
    ns::Ref<ns::ParagraphStyle> style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Left;
    style->firstLineHeadIndent = firstLineIndent;
    style->headIndent = indent;
    style->lineSpacing = 1;
    style->paragraphSpacingBefore = spacingBefore;
    style->lineBreakMode = lineBreak;
    return style;
}

// Whether the range lies wholly inside [0, length).
bool searchRangeInside(ns::Range range, size_t length)
{
    // The length is compared with what remains after location, not added to it, because a huge
    // length from outside could wrap the sum round to a small number. The location test has to
    // come first, or the subtraction itself would wrap.
    return range.location != ns::NotFound && range.location <= length && range.length <= length - range.location;
}

// The character boundary at or before index, and at or after it, of a
// text whose character ends are given (ns::text_boundary::characterEnds).
size_t boundaryAtOrBefore(const std::vector<size_t>& ends, size_t index)
{
    // The list holds only the ends of characters, so an index before the first end falls back to
    // 0, the start of the text. With ends {1, 3, 4}, where the second character takes two units,
    // index 2 gives 1.
    const auto after = std::upper_bound(ends.begin(), ends.end(), index);
    return after == ends.begin() ? 0 : *(after - 1);
}

size_t boundaryAtOrAfter(const std::vector<size_t>& ends, size_t index)
{
    // With ends {1, 3, 4}, index 2 gives 3. Index 0 stays 0 although it is not in the list, and an
    // index past the last end comes back as that last end.
    const auto at = std::lower_bound(ends.begin(), ends.end(), index);
    return index == 0 || at == ends.end() ? std::min(index, ends.empty() ? 0 : ends.back()) : *at;
}

bool isParagraphEnd(char16_t c)
{
    // The line separator U+2028 is left out on purpose of this rule's effect: text joined with it,
    // as textOfXMLBody does, still counts as one paragraph when a selection is split.
    return c == u'\n' || c == u'\r' || c == KLPTSearchMessageTextView::kParagraphSeparator;
}

// The paragraph holding index, its separator included; {length, 0} past the end.
ns::Range paragraphRangeAt(const std::u16string& text, size_t index)
{
    if (index >= text.size())
        return ns::Range{text.size(), 0};
    size_t start = index;
    while (start > 0 && !isParagraphEnd(text[start - 1]))
        --start;
    size_t end = index;
    while (end < text.size() && !isParagraphEnd(text[end]))
        ++end;
    // A carriage return followed by a line feed is taken as one separator of two units; otherwise
    // the second unit would form a blank paragraph of its own.
    if (end < text.size())
        end += text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1;
    return ns::Range{start, end - start};
}

ns::Ref<ns::AttributedString> searchAttachmentString(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    return ns::AttributedString::withAttachment(std::move(attachment));
}

// The sender's avatar: the downloaded picture, else one made from the
// name, else the built-in one.
ns::Ref<ns::Image> searchAvatarOf(const KLBuddyAdapter* buddy, const std::string& jid)
{
    // A picture marked as downloaded can still fail to load, so a null image falls through to the
    // one generated from the name instead of ending the search.
    if (buddy && buddy->m_isPictureDownloaded && !buddy->m_localPicturePath.empty()) {
        if (ns::Ref<ns::Image> picture = KXAvatarLoader::imageWithPath(buddy->m_localPicturePath))
            return picture;
    }
    if (buddy && !buddy->m_screenName.empty()) {
        if (ns::Ref<ns::Image> made = KLPTRoundImageView::generateFixedSizeImageWithName(buddy->m_screenName, jid))
            return made;
    }
    return KXAvatarLoader::normalImage(buddy ? buddy->m_localPicturePath : std::string());
}

} // namespace

KLPTSearchMessageTextView::KLPTSearchMessageTextView(ns::Rect frame) : ns::TextView(frame)
{
    // The styles differ mainly in spacing and line breaking: 4 points before body text, 16 before
    // a name line that follows other text. Body text wraps by words, while the two head styles cut
    // a long line at its tail. The 44 point indent is wider than the 32 point avatar side, which
    // leaves room for the picture at the left.
    textParagraphStyle_ = searchParagraphStyle(kIndent, kIndent, 4, ns::LineBreakMode::WordWrapping);
    headParagraphStyle_ = searchParagraphStyle(kIndent, kIndent, 16, ns::LineBreakMode::TruncatingTail);
    headInfoStyle_ = searchParagraphStyle(0, 16, 1, ns::LineBreakMode::TruncatingTail);
    contextParagraphStyle_ = searchParagraphStyle(kIndent, kIndent, 4, ns::LineBreakMode::WordWrapping);
}

void KLPTSearchMessageTextView::clear()
{
    textStorage().setAttributedString(ns::AttributedString());
    // The sender has to be forgotten together with the text. If it stayed, a refill starting with
    // the same sender would get no name line.
    lastJid_.clear();
}

void KLPTSearchMessageTextView::appendBlock(const std::string& text, ns::Dict attributes)
{
    std::u16string block = ns::str::toUtf16(text);
    // The separator is added before the attributes are applied, so it carries the same ones as the
    // text it ends.
    block.push_back(kParagraphSeparator);
    textStorage().append(ns::AttributedString(std::move(block), std::move(attributes)));
}

ns::Dict KLPTSearchMessageTextView::defaultAttributes()
{
    return searchTextAttributes(ns::Font::systemFont(13), kTextColor, nullptr);
}

ns::Ref<ns::AttributedString> KLPTSearchMessageTextView::blankAttribuledString()
{
    auto blank = ns::make<ns::AttributedString>(std::u16string(u" ") + kParagraphSeparator);
    blank->setAttributes(defaultAttributes(), ns::Range{1, 1});
    return blank;
}

bool KLPTSearchMessageTextView::isMyNotes(const std::string& senderJid, const std::string& sessionId)
{
    // The test for an empty session id matters when the user's own id is also empty: the two would
    // compare equal and any such line would pass as a note.
    return KLNewCommonAPI::isMyJid(senderJid) && !sessionId.empty() && sessionId == KLNewCommonAPI::myJID();
}

std::string KLPTSearchMessageTextView::dateString(const std::optional<ns::Date>& date)
{
    if (!date)
        return {};
    const ns::Date now = ns::Date::now();
    // Days are compared as formatted calendar dates, not by elapsed time. A message from 23:50
    // read at 00:10 is therefore not shown as today's, though only twenty minutes have passed.
    if (searchFormatDate(*date, "yyyy-MM-dd") == searchFormatDate(now, "yyyy-MM-dd"))
        return searchFormatDate(*date, "hh:mm a") + ", " + KXBundleHelper::localizedString(kTodayKey);
    const bool thisYear = searchFormatDate(*date, "yyyy") == searchFormatDate(now, "yyyy");
    return searchFormatDate(*date, thisYear ? "MMM dd, hh:mm a" : "MMM dd, yyyy hh:mm a");
}

double KLPTSearchMessageTextView::widthOf(const std::string& text, const ns::Ref<ns::Font>& font) const
{
    const ns::AttributedString measured(text, {{ns::FontAttributeName, ns::Value(font)}});
    // Widths are rounded down to whole points, and the space limits they are compared with in the
    // name line are built from whole numbers too.
    return std::floor(KLUtil::widthForHeight(frame().size.height, &measured));
}

std::string KLPTSearchMessageTextView::clip(const std::string& text, double width, const ns::Ref<ns::Font>& font,
                                            bool isMyNote) const
{
    return KLUtil::clipString(text, frame().size.height, width, {{ns::FontAttributeName, ns::Value(font)}},
                              isMyNote);
}

void KLPTSearchMessageTextView::addnameWithSenderJID(const std::string& senderJid, const std::string& sessionId,
                                                    const std::optional<ns::Date>& date,
                                                    const std::optional<std::string>& sessionTitle, bool isGroup,
                                                    bool isContextInfo)
{
    if (senderJid.empty() || sessionId.empty() || (!lastJid_.empty() && lastJid_ == senderJid))
        return;
    const std::string when = dateString(date);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // This check comes before lastJid_ is set, so a call that fails for want of a messenger does
    // not suppress the name line of a later call for the same sender.
    if (!messenger)
        return;
    auto protect = ns::protect(this);
    lastJid_ = senderJid;
    ns::TextStorage& storage = textStorage();
    // The first line of an empty text takes the body style with its 4 points above; later name
    // lines get 16, which sets one sender's block apart from the one before. The choice must be
    // made before anything is appended.
    const ns::Ref<ns::ParagraphStyle> style = storage.length() ? headParagraphStyle_ : textParagraphStyle_;

    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyCreateIfNotExistByJID(senderJid) : nullptr;
    if (buddy)
        buddy->refreshVCard(false);
    const ns::Ref<ns::Image> avatar = searchAvatarOf(buddy.get(), senderJid);
    // The single space is the fallback when no name is known. The avatar is an attribute on the
    // name's characters, so an empty name would leave it nothing to sit on.
    std::string name = " ";
    // The signed-in user is tested first, so the localized word for "you" wins over that user's
    // own screen name.
    if (messenger->getMySelfJID() == senderJid)
        name = KXBundleHelper::localizedString(kYouKey);
    else if (buddy && !buddy->m_screenName.empty())
        name = buddy->m_screenName;
    else if (buddy && !buddy->m_jID.empty())
        name = buddy->m_jID;

    const bool myNotes = isMyNotes(senderJid, sessionId);
    // Both styles that can be chosen above have a head indent of 44, so 533 - 44 leaves 489 points
    // for the line.
    const double available = std::floor(kNameLineWidth - style->headIndent);
    const ns::Ref<ns::Font> bold = ns::Font::boldSystemFont(13);
    const ns::Ref<ns::Font> small = ns::Font::systemFont(11);
    const double dateWidth = when.empty() ? 0 : widthOf(when, small);
    std::string title;
    bool showsTitle = false;
    std::string line;
    if (isContextInfo) {
        if (!when.empty() && widthOf(name, bold) > available - dateWidth)
            name = clip(name, available - dateWidth, bold, myNotes);
        line = when.empty() ? name : name + "  " + when;
    } else {
        // Outside the context view, a line in the notes-to-self session shows the notes title in
        // place of the user's name. In the context view the name stays, and the flag only affects
        // how it is clipped.
        if (myNotes)
            name = KLNewCommonAPI::myNoteTitle();
        // Without a date the line is the name alone: it is not clipped, and a group's session
        // title is not added either.
        if (when.empty()) {
            line = name;
        } else if (isGroup && sessionTitle) {
            title = *sessionTitle;
            showsTitle = true;
            const std::string postIn = KXBundleHelper::localizedString(kPostInKey);
            // The space left for name and title together. For example, 489 less a date of 100 and
            // a connecting text of 49 leaves 340, so half is 170.
            const double rest = available - dateWidth - widthOf(postIn, small);
            const double nameWidth = widthOf(name, bold);
            const double titleWidth = widthOf(title, bold);
            if (nameWidth + titleWidth > rest) {
                const double half = std::ceil(rest / 2);
                // The shorter part keeps its full width and the longer one gets the remainder.
                // With 340 to share, a name of 120 and a title of 300 leave the title 340 - 120 =
                // 220. When both exceed 170, each is clipped to 170.
                if (nameWidth <= half && titleWidth > half) {
                    title = clip(title, rest - nameWidth, bold, false);
                } else if (titleWidth <= half && nameWidth > half) {
                    name = clip(name, rest - titleWidth, bold, myNotes);
                } else if (nameWidth > half && titleWidth > half) {
                    name = clip(name, half, bold, myNotes);
                    title = clip(title, half, bold, false);
                }
            }
            // The attribute ranges further down rely on this exact layout: one space on each side
            // of the connecting text, two between title and date, and the date last.
            line = name + " " + postIn + " " + title + "  " + when;
        } else {
            if (widthOf(name, bold) > available - dateWidth)
                name = clip(name, available - dateWidth, bold, myNotes);
            line = name + "  " + when;
        }
    }

    std::u16string text = ns::str::toUtf16(line);
    text.push_back(kParagraphSeparator);
    ns::AttributedString shown(std::move(text));
    // Measured after clipping and in UTF-16 units, because the range must cover the name as it is
    // shown, and a name outside ASCII has a different number of bytes than units.
    const size_t nameLength = ns::str::utf16Length(name);
    ns::Dict nameAttributes = searchTextAttributes(bold, kTextColor, style);
    if (avatar)
        nameAttributes[kAvatarAttributeName] = ns::Value(avatar);
    shown.addAttributes(nameAttributes, ns::Range{0, nameLength});
    const size_t dateLength = ns::str::utf16Length(when);
    // Offsets of date and title are counted back from the end, less one for the separator. "Ann in
    // Team  03:05 PM, Today" has 28 units, 29 with the separator, and a date of 15, so the date
    // starts at 29 - 1 - 15 = 13.
    const size_t dateStart = shown.length() - 1 - dateLength;
    if (showsTitle) {
        const size_t titleLength = ns::str::utf16Length(title);
        ns::Dict titleAttributes = searchTextAttributes(bold, kTextColor, style);
        titleAttributes[ns::CursorAttributeName] = ns::Value(int64_t(ns::CursorKind::PointingHand));
        // The link's value is the bare session id, which clickedOnLink hands to the delegate. A
        // terminated buddy's session gets no link; without a user module that cannot be checked,
        // and the link is set.
        if (!(users && users->isTerminatedBuddy(sessionId)))
            titleAttributes[ns::LinkAttributeName] = ns::Value(sessionId);
        // The 2 stands for the two spaces before the date. In the example above, the title "Team"
        // starts at 13 - 2 - 4 = 7.
        shown.addAttributes(titleAttributes, ns::Range{dateStart - 2 - titleLength, titleLength});
    }
    if (dateLength)
        shown.addAttributes(searchTextAttributes(small, kTextColor, style), ns::Range{dateStart, dateLength});
    storage.append(shown);
}

KLPTSearchMessageTextView::HitText KLPTSearchMessageTextView::hitTextOf(const KLChatSearchMessageInfo& message)
{
    HitText hit;
    const std::u16string content = ns::str::toUtf16(message.content);
    const std::vector<ns::Range>& positions = message.positionArray;
    size_t start = 0, end = content.size();
    // Other hits, and local ones under 81 units, keep the full range set above. So does a long
    // local hit whose first position lies outside the text, as neither branch below takes it.
    if (message.isLocalSearchMessage() && content.size() >= kCutThreshold) {
        const ns::Range first = positions.empty() ? ns::Range{ns::NotFound, 0} : positions.front();
        // With no key to show, or one that ends within the first 80 units, the window is simply
        // the start of the text. The end cannot overshoot, since the text has at least 81 units
        // here.
        if (positions.empty() || (searchRangeInside(first, content.size()) && first.location + first.length <= kCutWindow)) {
            end = kCutWindow;
        } else if (searchRangeInside(first, content.size())) {
            // The window keeps to the text: a key near either end moves it
            // rather than reaching past the text.
            if (content.size() - first.location > kCutLead - 1) {
                // The window opens 40 units ahead of the key. In a text of 300 with a 6 unit key
                // at 120, it runs from 80 to 160. A key at 40 or earlier that is too long for the
                // first branch starts the window at 0.
                start = first.location > kCutLead ? first.location - kCutLead : 0;
                end = std::min(content.size(), start + kCutWindow);
            } else {
                // Fewer than 40 units follow the key's start, so the window is anchored to the end
                // of the text and widened by the key's length. In a text of 300 with a 6 unit key
                // at 270, it starts at 300 - 86 = 214 and runs to the end.
                const size_t tail = kCutWindow + first.length;
                start = content.size() > tail ? content.size() - tail : 0;
            }
        }
        // Cuts fall between characters, the window rather growing than
        // splitting one.
        const std::vector<size_t> ends = ns::text_boundary::characterEnds(content);
        // The start can only move back and the end only forward, so a surrogate pair or composed
        // character on either edge is shown whole.
        start = boundaryAtOrBefore(ends, start);
        end = boundaryAtOrAfter(ends, end);
    }
    const bool cutFront = start > 0;
    const bool cutEnd = end < content.size();
    // The length of the leading dots, by which every highlight is shifted when the front is cut.
    const size_t lead = cutFront ? 3 : 0;
    if (cutFront)
        hit.text = u"...";
    hit.text += content.substr(start, end - start);
    if (cutEnd)
        hit.text += u"...";
    // Only the message's own characters are marked, never the dots.
    const size_t shownLength = end - start;
    for (const ns::Range& range : positions) {
        if (range.length == 0 || !searchRangeInside(range, content.size()))
            continue;
        // This must precede the subtraction below, which is unsigned and would wrap for a range
        // that starts before the window.
        if (cutFront && range.location < start)
            continue;
        const size_t location = cutFront ? range.location - start : range.location;
        // A range that runs past the window's end is dropped whole, not shortened.
        if (!searchRangeInside(ns::Range{location, range.length}, shownLength))
            continue;
        // For the window from 80 to 160, a key at 120 moves to 120 - 80 + 3 = 43.
        hit.highlights.push_back(ns::Range{location + lead, range.length});
    }
    return hit;
}

void KLPTSearchMessageTextView::addContent(const KLChatSearchMessageInfo* message)
{
    if (!message || message->content.empty())
        return;
    HitText hit = hitTextOf(*message);
    hit.text.push_back(kParagraphSeparator);
    ns::AttributedString shown(std::move(hit.text),
                               searchTextAttributes(ns::Font::systemFont(13), kTextColor, textParagraphStyle_));
    for (const ns::Range& range : hit.highlights)
        shown.addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::fromHex(kHighlightColor)), range);
    textStorage().append(shown);
}

void KLPTSearchMessageTextView::addTextMessageContent(const KLMessageAdapter* message,
                                                      const std::vector<ns::Range>& positions)
{
    if (!message)
        return;
    if (addMessageOfOtherKind(message))
        return;
    // Whether the bot's XML parses decides what is shown: a plain message gives its text, a card
    // its joined lines, and a body that fails to parse falls through to the raw text below.
    if (message->getMessageType() == KLMessageAdapter::kTypeRobot) {
        auto body = KLChatXMLMessageBody::initWithXMLString(message->getBody());
        if (!body->failed() && body->isOnlyMessage()) {
            addPlainTextMessage(*message, body->message().value_or(std::string()), positions);
            return;
        }
        if (!body->failed()) {
            // The hit positions count in the raw body, so they mark only a
            // body shown raw (one that does not parse).
            addPlainTextMessage(*message, textOfXMLBody(*body), {});
            return;
        }
    }
    addPlainTextMessage(*message, message->getBody(), positions);
}

void KLPTSearchMessageTextView::addPlainTextMessage(const KLMessageAdapter& message, const std::string& body,
                                                    const std::vector<ns::Range>& positions)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The messenger is required even for text without mentions, since the mention step asks it
    // which ids are the reader's. An empty body, such as a bot message without text, appends
    // nothing.
    if (body.empty() || !messenger)
        return;
    auto protect = ns::protect(this);
    std::u16string characters = ns::str::toUtf16(body);
    // Counted on the converted text: a body that is not valid UTF-8 may
    // convert to fewer units than its bytes suggest.
    const size_t bodyLength = characters.size();
    characters.push_back(kParagraphSeparator);
    ns::AttributedString text(std::move(characters));
    // Highlights go on first, while the offsets still match the body. The emoji and mention steps
    // replace several characters with one and shift what follows.
    for (const ns::Range& range : positions) {
        if (range.length && searchRangeInside(range, bodyLength))
            text.addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::fromHex(kHighlightColor)), range);
    }

    // Built-in emoji from the last to the first, so that earlier offsets
    // still count in the body.
    if (const std::optional<KLMessageExtension> extension = message.messageExtention()) {
        const std::vector<KLMessageEmojiRange>& runs = extension->emojiRanges;
        // Runs from outside may overlap or come unsorted: each is checked
        // against the body as the runs before it left it, so none reaches
        // the separator.
        size_t remaining = bodyLength;
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            // A run that is empty, reversed, out of reach or above emoji index 19 is skipped, and
            // its characters stay as plain text.
            if (!(run->start < run->end) || run->end > remaining || run->emojiIndex > kMaxEmojiIndex)
                continue;
            // A run shrinks to one attachment character. With a body of 10 and runs 2 to 4 and 6
            // to 9, the later run leaves 10 - 2 = 8, and the earlier one then leaves 7.
            remaining -= run->end - run->start - 1;
            auto cell = ns::make<KLPTEmojiCell>();
            cell->setName(KLNewCommonAPI::builtInEmojiShortcode(run->emojiIndex));
            cell->setIndex(run->emojiIndex);
            cell->setImage(KXBundleHelper::resBundleImageForResource(
                KLNewCommonAPI::builtInEmojiImageName(run->emojiIndex), "png"));
            text.replaceCharacters(ns::Range{run->start, run->end - run->start}, *searchAttachmentString(cell));
        }
    }

    const bool listed = message.m_atList && !message.m_atList->empty();
    if (listed || message.m_atEveryone) {
        const auto pill = [&text](size_t at, size_t length, const std::string& name, const std::string& jid,
                                  bool filled) {
            auto cell = ns::make<KLPTAtUserCell>();
            cell->setName(name);
            cell->setJid(jid);
            if (filled)
                cell->setBackgroundColor(ns::Color::fromHex(kMentionColor));
            // A name from outside may hold the separator: the pill stays in the body.
            if (at + length >= text.length())
                return;
            text.replaceCharacters(ns::Range{at, length}, *searchAttachmentString(cell));
        };
        KLUserModule* users = KLUserModule::shareInstance();
        // Ids without a known buddy or a screen name are passed over, so their mention stays plain
        // text.
        for (const std::string& jid : listed ? *message.m_atList : std::vector<std::string>{}) {
            const ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
            if (!buddy || buddy->m_screenName.empty())
                continue;
            const std::string atName = "@" + buddy->m_screenName;
            // The text is read afresh for each id, because earlier pills have shortened it. A
            // replaced mention can no longer be found, so a second id with the same screen name
            // matches the next occurrence.
            const size_t at = text.utf16().find(ns::str::toUtf16(atName));
            if (at == std::u16string::npos)
                continue;
            // Only mentions of the reader or of everyone get the coloured ground; other pills keep
            // the cell's own look.
            pill(at, ns::str::utf16Length(atName), atName, jid, jid == kEveryoneJID || messenger->isMyJID(jid));
        }
        if (message.m_atEveryone) {
            for (const std::string& word : {std::string("@all"), std::string("@everyone"),
                                            KXBundleHelper::localizedString(kAtAllKey)}) {
                // The localized word may be empty, and searching for an empty string would succeed
                // at 0, putting a pill at the start of the text.
                const size_t at = word.empty() ? std::u16string::npos : text.utf16().find(ns::str::toUtf16(word));
                if (at == std::u16string::npos)
                    continue;
                const bool localised = word != "@all" && word != "@everyone";
                // Both English words are shown as "@all"; a localized word keeps its own form.
                // Only the first word found gets a pill, at its first occurrence, and the loop
                // then ends.
                pill(at, ns::str::utf16Length(word), localised ? word : std::string("@all"), kEveryoneJID, true);
                break;
            }
        }
    }

    // Applied last and over the full length, so that the attachment characters and the separator
    // get the font and context style too. These keys do not include the background, so the
    // highlights remain.
    text.addAttributes(searchTextAttributes(ns::Font::systemFont(13), kTextColor, contextParagraphStyle_),
                       ns::Range{0, text.length()});
    textStorage().append(text);
}

std::string KLPTSearchMessageTextView::textOfXMLBody(const KLChatXMLMessageBody& body)
{
    if (body.isOnlyMessage())
        return body.message().value_or(std::string());
    std::vector<std::string> lines;
    // Each list that has items gives one line, and a missing or empty list gives none. A title
    // "Build", no summary and a body of "ok", a lone carriage return and "done" read as three
    // lines: Build, ok, done.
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
    // Joining with U+2028 breaks the line without starting a paragraph, so the space before a
    // paragraph is not repeated inside a card.
    return ns::str::join(lines, "\u2028");
}

std::vector<ns::Range> KLPTSearchMessageTextView::selectionWithoutSeparators(const std::u16string& text,
                                                                             const std::vector<ns::Range>& ranges)
{
    std::vector<ns::Range> pieces;
    const auto keep = [&](ns::Range piece) {
        if (searchRangeInside(piece, text.size()))
            pieces.push_back(piece);
    };
    for (const ns::Range& range : ranges) {
        // Carets and ranges starting at or past the end need no splitting. A caret inside the text
        // or at its very end is kept, while anything reaching outside is dropped by keep.
        if (range.length == 0 || range.location == ns::NotFound || range.location >= text.size()) {
            keep(range);
            continue;
        }
        size_t location = range.location;
        // Clamped by comparing with the remaining length, so an oversized range cannot overflow
        // the sum.
        size_t end = range.length > text.size() - location ? text.size() : location + range.length;
        ns::Range paragraph = paragraphRangeAt(text, location);
        // Each turn closes one paragraph the selection runs beyond. For "ab" and "cd", each ended
        // by U+2029, the range {1, 5} gives {1, 1} here and {3, 2} after the loop.
        while (paragraph.length && end > paragraph.location + paragraph.length) {
            const size_t paragraphEnd = paragraph.location + paragraph.length;
            // A paragraph with nothing before its separator yields no piece, so blank lines add no
            // empty ranges to the selection.
            if (paragraphEnd - 1 > location)
                keep(ns::Range{location, paragraphEnd - 1 - location});
            location = paragraphEnd;
            paragraph = paragraphRangeAt(text, location);
        }
        size_t last = end - location;
        // The line's own separator is never selected; a last line without
        // one keeps its last character.
        if (last && end == paragraph.location + paragraph.length && isParagraphEnd(text[end - 1]))
            --last;
        if (last)
            keep(ns::Range{location, last});
    }
    return pieces;
}

void KLPTSearchMessageTextView::setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                                                  bool stillSelecting)
{
    const std::vector<ns::Range> pieces = selectionWithoutSeparators(textStorage().utf16(), ranges);
    // When nothing is left, for instance because only a separator was selected, the ranges are
    // passed on as they came instead of an empty list.
    ns::TextView::setSelectedRanges(pieces.empty() ? ranges : pieces, affinity, stillSelecting);
}

void KLPTSearchMessageTextView::clickedOnLink(const ns::Value& link, size_t charIndex)
{
    auto protect = ns::protect(this);
    // A delegate that returns true has dealt with the link, and nothing more happens here.
    if (ns::TextViewDelegate* d = delegate(); d && d->textViewClickedOnLink(this, link, charIndex))
        return;
    // A session's link is its id: the hit row acts on it; nothing else
    // leaves the view but a web address.
    if (link.isString() && isWebLink(link.toString()))
        ns::Workspace::shared().openURL(link.toString());
}

std::string KLPTSearchMessageTextView::dumpSummary() const
{
    const ns::TextStorage& text = textStorage();
    std::vector<std::string> bold, highlighted;
    const ns::Range all{0, text.length()};
    text.enumerateAttribute(ns::FontAttributeName, all, [&](const ns::Value& value, ns::Range range, bool&) {
        if (auto font = value.objectAs<ns::Font>(); font && font->isBold())
            bold.push_back(ns::str::substring(text.string(), range));
    });
    text.enumerateAttribute(ns::BackgroundColorAttributeName, all, [&](const ns::Value& value, ns::Range range, bool&) {
        if (!value.isNil())
            highlighted.push_back(ns::str::substring(text.string(), range));
    });
    std::vector<std::string> cells;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text.utf16()[i] != ns::AttachmentCharacter)
            continue;
        const auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        // Attachment characters without an attachment or cell, and cells with no text, are left
        // out of the list.
        const ns::TextAttachmentCell* cell = attachment ? attachment->attachmentCell().get() : nullptr;
        if (cell && !cell->stringValue().empty())
            cells.push_back(cell->stringValue());
    }
    std::string summary = ns::TextView::dumpSummary() + " bold=" + ns::dumpQuoted(ns::str::join(bold, "|")) +
                          " highlighted=" + ns::dumpQuoted(ns::str::join(highlighted, "|"));
    if (!cells.empty())
        summary += " cells=" + ns::dumpQuoted(ns::str::join(cells, "|"));
    return summary;
}

double KLPTSearchMessageTextView::usedHeight()
{
    ns::LayoutManager* manager = layoutManager();
    if (!manager || !textContainer())
        return 0;
    // Without a layout manager or container the height is 0; otherwise a fraction is dropped, so
    // 47.8 gives 47.
    return std::floor(manager->usedRectForTextContainer(textContainer()).size.height);
}
