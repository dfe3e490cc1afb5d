#pragma once
// KLPTSearchMessageTextView: the text of one message search hit, built
// block by block (every block ends with the paragraph separator U+2029): a
// name line (the sender's avatar and name, the session the message was
// posted in, the date) whenever the sender changes, then the hit's text
// with the key's places on a light blue ground, a long local hit cut around
// its first key; or, for the messages around a hit, each message rendered
// by kind (text with built-in emoji and mention pills, and the attachment
// kinds). The avatars are drawn behind the text; a selection never takes
// the separators between lines. Each hit row owns one; the message pane
// keeps another off screen, 513 points wide, to measure row heights. Not
// editable, selectable. Ranges, emoji and mentions come from outside: each
// is checked against the text before use. Main thread only.

#include "ns/Date.h"
#include "ns/Range.h"
#include "ns/TextView.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {
class AttributedString;
class Font;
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
    // The hit row's date-and-session line.
    static constexpr uint32_t kDateColor = 0x747487;
    static constexpr uint32_t kHighlightColor = 0xC2DBFA;
    // Mention pills of the reader and of everyone.
    static constexpr uint32_t kMentionColor = 0x2D8CFF;
    static constexpr double kIndent = 44;
    // Name lines are measured against this width less their indent.
    static constexpr double kNameLineWidth = 533;
    // A local hit this long or longer shows a window of kCutWindow characters.
    static constexpr size_t kCutThreshold = 81;
    static constexpr size_t kCutWindow = 80;
    static constexpr size_t kCutLead = 40;
    static constexpr double kAvatarSide = 32;
    static constexpr double kAvatarOffset = 38;
    static constexpr double kAvatarRadius = 10;
    static constexpr uint32_t kMaxEmojiIndex = 19;
    // The attribute on a name's characters that holds the sender's avatar.
    static constexpr const char* kAvatarAttributeName = "image";
    static constexpr const char* kEveryoneJID = "##@EVERYONE##";
    static constexpr const char* kTodayKey = "Today";
    static constexpr const char* kYouKey = "You";
    static constexpr const char* kPostInKey = "LN_Search_Post_In_NewIM";
    static constexpr const char* kAtAllKey = "LN_Search_@ALL_NewIM";

    explicit KLPTSearchMessageTextView(ns::Rect frame = {});

    // --- Filling ---------------------------------------------------------------------------------
    // Empties the text and forgets the last sender.
    void clear();
    // The name line (avatar, name, in a group outside context the session
    // title linked to the session, the date): nothing for an empty sender
    // or session, for the last line's sender again, or without a messenger.
    // A title of nil is none; an empty one still gets its connecting text.
    void addnameWithSenderJID(const std::string& senderJid, const std::string& sessionId,
                              const std::optional<ns::Date>& date, const std::optional<std::string>& sessionTitle,
                              bool isGroup, bool isContextInfo);
    // The hit's text with its highlighted ranges; a long local hit is cut.
    void addContent(const KLChatSearchMessageInfo* message);
    // A message around a hit, rendered by its kind; the ranges are
    // highlighted (the hit itself).
    void addTextMessageContent(const KLMessageAdapter* message, const std::vector<ns::Range>& positions);
    // A bot's XML body as one text: its message, or its card's title,
    // summary and body, a line each.
    static std::string textOfXMLBody(const KLChatXMLMessageBody& body);
    // Appends one block, ending it with the paragraph separator.
    void appendBlock(const std::string& text, ns::Dict attributes);
    // A space and the separator (which alone carries the default attributes).
    static ns::Ref<ns::AttributedString> blankAttribuledString();
    // The system font of 13 points in the text colour.
    static ns::Dict defaultAttributes();
    // Whether the line is of the signed-in user in the notes-to-self session.
    static bool isMyNotes(const std::string& senderJid, const std::string& sessionId);

    // What addContent shows of a hit: the text (without the separator) and
    // its highlights, moved into it and checked against it.
    struct HitText {
        std::u16string text;
        std::vector<ns::Range> highlights;
    };
    static HitText hitTextOf(const KLChatSearchMessageInfo& message);
    // A selection rewritten so that no piece holds the separator that ends
    // a paragraph (see setSelectedRanges); empty when nothing is left.
    static std::vector<ns::Range> selectionWithoutSeparators(const std::u16string& text,
                                                             const std::vector<ns::Range>& ranges);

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
    // The picture in a file, only when it decodes within the size limits:
    // a file of at most 16 MiB whose declared size the codecs accept
    // (known from its header before any decode) and whose pixels decode.
    static ns::Ref<ns::Image> pictureWithinLimit(const std::string& path);
    // Web links only (http, https): other addresses in a card stay text.
    static bool isWebLink(const std::string& url);


    // --- Drawing ---------------------------------------------------------------------------------
    // Behind the glyphs: the name lines' avatars, then the app card's side bars.
    void drawViewBackgroundInRect(ns::Rect rect) override;
    // The app card shown last; it decides whether side bars are drawn.
    KLCommonAppData* commonAppData() const { return commonAppData_.get(); }
    void setCommonAppData(ns::Ref<KLCommonAppData> data);

    // --- Selection -------------------------------------------------------------------------------
    // Every selection, the user's included, without the paragraph separators.
    void setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                           bool stillSelecting) override;
    using ns::TextView::setSelectedRanges;
    // A link's click goes to the delegate; only web links (http, https)
    // are ever opened by the system.
    void clickedOnLink(const ns::Value& link, size_t charIndex) override;

    // --- Styles and state ---------------------------------------------------------------------------
    ns::Ref<ns::ParagraphStyle> headInfoStyle() const { return headInfoStyle_; }
    ns::Ref<ns::ParagraphStyle> textParagraphStyle() const { return textParagraphStyle_; }
    ns::Ref<ns::ParagraphStyle> headParagraphStyle() const { return headParagraphStyle_; }
    ns::Ref<ns::ParagraphStyle> contextParagraphStyle() const { return contextParagraphStyle_; }
    const std::string& lastJid() const { return lastJid_; }
    void setLastJid(std::string jid) { lastJid_ = std::move(jid); }
    // The height the text uses at the current width, rounded down.
    double usedHeight();
    // "hh:mm a, Today" on the current day, "MMM dd, hh:mm a" earlier this
    // year, "MMM dd, yyyy hh:mm a" before; empty for no date.
    static std::string dateString(const std::optional<ns::Date>& date);

    std::string className() const override { return "KLPTSearchMessageTextView"; }
    // Besides the text: its bold runs, its highlighted runs and what its
    // cells read (a file card's name, a call's text, a card's title), each
    // list joined by "|" (bold="Ann Lee|Team" highlighted="budget").
    std::string dumpSummary() const override;

private:
    void drawAvatarsInRect(ns::Rect rect);
    void drawSideBarsInRect(ns::Rect rect);
    // A text message: highlights, emoji, mentions.
    void addPlainTextMessage(const KLMessageAdapter& message, const std::string& body,
                             const std::vector<ns::Range>& positions);
    // Width in whole points of a text in one font, measured for the view's height.
    double widthOf(const std::string& text, const ns::Ref<ns::Font>& font) const;
    std::string clip(const std::string& text, double width, const ns::Ref<ns::Font>& font, bool isMyNote) const;

    ns::Ref<ns::ParagraphStyle> textParagraphStyle_;
    ns::Ref<ns::ParagraphStyle> headParagraphStyle_;
    ns::Ref<ns::ParagraphStyle> headInfoStyle_;
    ns::Ref<ns::ParagraphStyle> contextParagraphStyle_;
    std::string lastJid_;
    ns::Ref<KLCommonAppData> commonAppData_;
};
