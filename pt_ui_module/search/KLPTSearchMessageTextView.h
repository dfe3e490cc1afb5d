#pragma once
// KLPTSearchMessageTextView: the text of one message search hit, built
// block by block (every block ends with the paragraph separator U+2029): a
// name line (the sender, the session the message was posted in, the date)
// whenever the sender changes, then the hit's text with the key's places on
// a light blue ground, or, for the messages around a hit, each message's
// text. Each hit row owns one; the message pane keeps another off screen,
// 513 points wide, to measure row heights. Not editable, selectable. Main
// thread only.
//
// Least form: name lines carry no avatar and contents are plain text with
// their highlights (no cut window, emoticons, mentions, attachments, cards
// or side bars).

#include "ns/Date.h"
#include "ns/Range.h"
#include "ns/TextView.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {
class ParagraphStyle;
}
class KLChatSearchMessageInfo;
class KLChatXMLMessageBody;
class KLCommonAppData;
class KLMessageAdapter;

class KLPTSearchMessageTextView : public ns::TextView {
public:
    static constexpr const char16_t kParagraphSeparator = u'\u2029';
    static constexpr uint32_t kTextColor = 0x232333;
    static constexpr uint32_t kDateColor = 0x747487;
    static constexpr uint32_t kHighlightColor = 0xC2DBFA;
    static constexpr double kIndent = 44;

    explicit KLPTSearchMessageTextView(ns::Rect frame = {});

    // --- Filling ---------------------------------------------------------------------------------
    // Empties the text and forgets the last sender.
    void clear();
    // The name line: nothing when the sender is the last one's; the session
    // title (a link to the session) follows the name in a group.
    void addnameWithSenderJID(const std::string& senderJid, const std::string& sessionId,
                              const std::optional<ns::Date>& date, const std::string& sessionTitle, bool isGroup,
                              bool isContextInfo);
    // The hit's text with its highlighted ranges.
    void addContent(const KLChatSearchMessageInfo* message);
    // A message around a hit; the ranges are highlighted (the hit itself).
    void addTextMessageContent(const KLMessageAdapter* message, const std::vector<ns::Range>& positions);
    // A bot's XML body as one text: its message, or its card's title,
    // summary and body, a line each.
    static std::string textOfXMLBody(const KLChatXMLMessageBody& body);
    // Appends one block, ending it with the paragraph separator.
    void appendBlock(const std::string& text, ns::Dict attributes);

    // --- Context of other kinds (pictures, files, calls, snippets, voice, animated images, apps) ---

    // --- Drawing ---------------------------------------------------------------------------------
    // Behind the glyphs: the name lines' avatars, then the app card's side bars.
    void drawViewBackgroundInRect(ns::Rect rect) override;
    // The app card shown last; it decides whether side bars are drawn.
    KLCommonAppData* commonAppData() const { return commonAppData_.get(); }
    void setCommonAppData(ns::Ref<KLCommonAppData> data);

    // --- Styles and state ---------------------------------------------------------------------------
    ns::Ref<ns::ParagraphStyle> headInfoStyle() const { return headInfoStyle_; }
    ns::Ref<ns::ParagraphStyle> textParagraphStyle() const { return textParagraphStyle_; }
    const std::string& lastJid() const { return lastJid_; }
    void setLastJid(std::string jid) { lastJid_ = std::move(jid); }
    // The height the text uses at the current width, rounded down.
    double usedHeight();
    // "MMM dd, hh:mm a"; a date of another year adds it.
    static std::string dateString(const std::optional<ns::Date>& date);
    // The name shown for a sender: the contact's name, else the JID, else " ".
    static std::string senderName(const std::string& jid);

    std::string className() const override { return "KLPTSearchMessageTextView"; }

private:
    void drawAvatarsInRect(ns::Rect rect);
    void drawSideBarsInRect(ns::Rect rect);
    void appendHighlighted(const std::string& text, const std::vector<ns::Range>& positions,
                           ns::Ref<ns::ParagraphStyle> style);

    ns::Ref<ns::ParagraphStyle> textParagraphStyle_;
    ns::Ref<ns::ParagraphStyle> headParagraphStyle_;
    ns::Ref<ns::ParagraphStyle> headInfoStyle_;
    ns::Ref<ns::ParagraphStyle> contextParagraphStyle_;
    std::string lastJid_;
    ns::Ref<KLCommonAppData> commonAppData_;
};
