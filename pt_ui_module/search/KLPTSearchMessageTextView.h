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
class Image;
class ParagraphStyle;
class TextAttachment;
}
class KLPTGiphyData;
class KLPTGiphyHeaderCell;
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
    // A message of a kind other than text, appended as its kind shows it:
    // pictures (1, 5, 6), files (10), bot cards (11), app cards (14),
    // calls (50 to 55), snippets (13), voice (2), animated images (12).
    // NO when the message is to be shown as text: another kind, a bot body
    // that does not parse or is a plain message, an app card with no text.
    bool addMessageOfOtherKind(const KLMessageAdapter* message);
    void addImageMessage(const KLMessageAdapter* message);
    void addFileMessage(const KLMessageAdapter* message);
    void addMissCallMessage(const KLMessageAdapter* message);
    void addCodeSnippetMessage(const KLMessageAdapter* message);
    void addAudioMessage(const KLMessageAdapter* message);
    void addGiphyMessage(const KLMessageAdapter* message);
    // A bot card: its summary and fields as the card's body.
    void setWebHookMessage(const KLMessageAdapter* message, const KLChatXMLMessageBody& body);
    // The app card's text and U+2029; empty when the card has none.
    ns::Ref<ns::AttributedString> contentStringFromCommonAppMessage(const KLMessageAdapter* message);
    // The attachment and U+2029, in the context style.
    void addTextMessageContentWithAttachment(ns::Ref<ns::TextAttachment> attachment);
    // The parts of an animated-image block; a blank line without a header
    // or message id.
    ns::Ref<ns::AttributedString> giphyImgAttributedString(KLPTGiphyHeaderCell* header, const std::string& msgId);
    ns::Ref<ns::AttributedString> giphyPlaceHolderAttributeString(KLPTGiphyHeaderCell* header, const std::string& msgId);
    ns::Ref<ns::AttributedString> giphyLogoAttributedString(KLPTGiphyHeaderCell* header, const std::string& msgId);
    // Fills the data from the messenger's information on its image.
    void updateGiphyCellContent(KLPTGiphyData* data);
    // The information's tag, image, address and size ("_tag", "_bigLocalPath",
    // "_localPath", "_webUrl", "_bigPcSize", "_pcSize"; a value of another
    // type reads as empty or 0): status 2 with a picture, else a download
    // (status 3 when it cannot start).
    void applyGiphyInfo(KLPTGiphyData* data, const ns::Dict& info);
    // Through the emoji picker's animated-image manager; YES when started.
    virtual bool downloadGiphy(KLPTGiphyData* data);
    // A space and U+2029 in the default attributes.
    static ns::Ref<ns::AttributedString> blankAttribuledString();
    // System 13 in #232333.
    static ns::Dict defaultAttributes();
    // The picture in a file, only when it decodes within the size limits:
    // a file of at most 16 MiB whose declared size the codecs accept
    // (known from its header before any decode) and whose pixels decode.
    static ns::Ref<ns::Image> pictureWithinLimit(const std::string& path);
    // Web links only (http, https): other addresses in a card stay text.
    static bool isWebLink(const std::string& url);
    // Adds the cells the text shows, by what they read (cells="a|b"), so
    // that a reader sees a file card's name, a call's text, a card's title.
    std::string dumpSummary() const override;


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
