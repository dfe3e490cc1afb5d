// Emoji typed, pasted and picked into the composer's text through the
// signed-in module (the picker's tables behind it) and into the message
// editor's text view: shortcodes and emoticons at the caret, the stored
// skin tone, the parse flag, private codes of built-in emoji, and picks.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/KLSkinTone.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/AttributedString.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The private code of built-in emoji i.
std::string emojiCode(uint32_t i)
{
    // The code points start at U+100000, so emojiCode(20) is U+100014. Each takes four bytes in
    // UTF-8 and two units in UTF-16, which matters wherever the tests count lengths or carets.
    std::string out;
    ns::str::appendUtf8(out, char32_t(0x100000 + i));
    return out;
}

// Puts the composer of session ann@x into a window of its own with the text view as first
// responder, so the tests can type, paste and pick as in the running module. The built-in emoji
// end up as attachment cells, the Unicode ones as plain text, and cells() tells the two apart.
class ComposerEmojiTypingTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"messenger", "connected=1"});
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl("ann@x") : nullptr;
        composer_ = ctrl ? ctrl->inputViewCtrl() : nullptr;
        ASSERT_TRUE(composer_);
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect{100, 200, 480, 152});
        composer_->view()->setFrame(ns::Rect{0, 0, 480, 152});
        window_->contentView()->addSubview(ns::protect(composer_->view()));
        window_->orderFront();
        window_->makeFirstResponder(text());
    }
    void TearDown() override
    {
        window_->orderOut();
        // The stored tone lives in the user defaults, outside the fixture, and would otherwise
        // carry over into the next test.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(KLSkinTone::kSkinToneDefaultsKey);
        NewCommonAPITest::TearDown();
    }
    KLChatsInputTextView* text() const { return composer_->inputTextView(); }
    // Parsing after a change waits for the run loop, so text must settle before its result is
    // checked.
    static void settle() { ns::RunLoop::main().runFor(0.15); }
    // Typed one character at a time, as a person types.
    void type(const std::string& typed)
    {
        // decodeUtf8 moves i past one whole character, so a multi-byte character goes in as one
        // insertion and not as broken bytes. Settling after each one lets the parser see the
        // unfinished states too: ":smile" has to survive until its closing colon arrives.
        for (size_t i = 0; i < typed.size();) {
            const size_t from = i;
            ns::str::decodeUtf8(typed, i);
            text()->insertText(typed.substr(from, i - from));
            settle();
        }
    }
    // The text view is shared by the cases of a test, so the flag is cleared and the caret put at
    // the end. The flag is cleared after the text is set, so that nothing the earlier steps left
    // in it reaches the next case.
    void restart(const std::string& content = {})
    {
        text()->setString(content);
        text()->setShouldParseEmoji(false);
        text()->setSelectedRange(ns::Range{text()->length(), 0});
    }
    // The attachments' built-in emoji cells, in text order.
    std::vector<ns::Ref<KLPTEmojiCell>> cells() const
    {
        // An attachment fills one unit of the text, so a repeated emoji is listed once for each
        // place it stands in. Attachments with another kind of cell fall out at the cast.
        std::vector<ns::Ref<KLPTEmojiCell>> out;
        const ns::TextStorage& storage = text()->textStorage();
        for (size_t i = 0; i < storage.length(); ++i) {
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            if (auto cell = attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr)
                out.push_back(cell);
        }
        return out;
    }

    // Not owned here: it comes from the session controller that the chat manager opened.
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    ns::Ref<KLInvisiblePlainWindow> window_;
};

TEST_F(ComposerEmojiTypingTest, TypedShortcodesAndEmoticonsBecomeTheirEmoji)
{
    struct Case {
        const char* typed;
        int tone;
        const char* shown;
    };
    // A tone from 1 to 5 appends U+1F3FA plus the tone: 2 gives U+1F3FC and 5 gives U+1F3FF. The
    // heart stays without one even though tone 2 is stored. Codes that match nothing remain as
    // typed.
    const Case cases[] = {
        {"ab :smile:", 0, "ab \U0001F604"},
        {"a :)", 0, "a \U0001F642"},
        {"x:)", 0, "x\U0001F642"},
        {":D", 0, "\U0001F604"},
        {":P", 0, "\U0001F61B"},
        {":(", 0, "\u2639"},
        {"a:x", 0, "a:x"},
        {":yes:", 0, "\U0001F44D"},
        {":laugh:", 0, "\U0001F606"},
        {":thumbsup:", 2, "\U0001F44D\U0001F3FC"},
        {":yes:", 5, "\U0001F44D\U0001F3FF"},
        {":heart:", 2, "\u2764\uFE0F"},
        {":thumbsup:", 9, "\U0001F44D"},  // a stored tone out of range is no tone
        {":giggling:", 0, ":giggling:"},
        {":smile: and :joy:", 0, "\U0001F604 and \U0001F602"},
        {":nosuchcode:", 0, ":nosuchcode:"},
        {":  :", 0, ":  :"},
        {"::", 0, "::"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " tone " + std::to_string(c.tone));
        // Written for tone 0 as well, or the tone of the case before would still apply.
        ns::UserDefaults::standardUserDefaults()->setInteger(c.tone, KLSkinTone::kSkinToneDefaultsKey);
        restart();
        type(c.typed);
        EXPECT_EQ(text()->string(), c.shown);
        // Typed codes turn into Unicode characters in the text itself; no attachment is made for
        // them.
        EXPECT_TRUE(cells().empty());
    }
}

TEST_F(ComposerEmojiTypingTest, TheCaretDecidesAndTheFlagTellsWhetherToLookAgain)
{
    struct Case {
        const char* content;
        size_t caret;
        bool editable;
        const char* after;
        bool flag;
    };
    // The caret counts units: "ab :smile:" has 10, so 10 is just behind the closing colon and 9
    // just before it. The flag ends false once the code is replaced or when there is no colon at
    // all, and stays true while a later look could still find something.
    const Case cases[] = {
        {"ab :smile:", 10, true, "ab \U0001F604", false},
        {"ab :smile:", 9, true, "ab :smile:", true},  // before the closing colon
        {"a:b", 3, true, "a:b", true},                 // one colon, not last: fewer than three parts
        {"abc", 3, true, "abc", false},                // no colon: nothing to look for
        {"abc:", 4, true, "abc:", true},               // still being typed
        {":)", 1, true, ":)", true},
        {":smile:", 7, false, ":smile:", true},        // refused: the composer looks again later
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content + std::string(" at ") + std::to_string(c.caret));
        restart(c.content);
        text()->setSelectedRange(ns::Range{c.caret, 0});
        text()->setEditable(c.editable);
        // Raised last, straight before a direct call, so a false flag afterwards can only come
        // from this one pass.
        text()->setShouldParseEmoji(true);
        text()->parseEmoji();
        text()->setEditable(true);
        EXPECT_EQ(text()->string(), c.after);
        EXPECT_EQ(text()->shouldParseEmoji(), c.flag);
    }
}

TEST_F(ComposerEmojiTypingTest, PastedPrivateCodesBecomeBuiltInEmojiInOneChange)
{
    // Counts change notifications, to show that three replacements are announced together.
    size_t changes = 0;
    ns::NotificationCenter::defaultCenter().addObserver(
        text(), ns::TextDidChangeNotification, text(), [&changes](const ns::Notification&) { ++changes; });
    restart("x");
    ns::Pasteboard& board = ns::Pasteboard::general();
    board.clearContents();
    // Indexes 0 and 19 stand side by side to show that neighbouring codes are both found; 20 lies
    // outside the built-in ones.
    board.setString("a" + emojiCode(0) + "b" + emojiCode(0) + emojiCode(19) + "c" + emojiCode(20));
    text()->paste();
    // The paste announces a change of its own. Counting restarts here so that only the
    // replacement, which runs while the loop settles, is counted.
    changes = 0;
    settle();
    EXPECT_EQ(changes, 1u);
    const std::vector<ns::Ref<KLPTEmojiCell>> found = cells();
    ASSERT_EQ(found.size(), 3u);
    const std::pair<const char*, uint32_t> want[] = {{":smile:", 0}, {":smile:", 0}, {":party:", 19}};
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i]->name(), want[i].first);
        EXPECT_EQ(found[i]->index(), want[i].second);
        EXPECT_TRUE(found[i]->addByPanel());
        EXPECT_TRUE(found[i]->isSmallSize());
        EXPECT_TRUE(found[i]->image());
    }
    // U+100014 is no built-in emoji: it stays.
    EXPECT_EQ(text()->textStorage().utf16(), u"xa\uFFFCb\uFFFC\uFFFCc" + ns::str::toUtf16(emojiCode(20)));
    EXPECT_FALSE(text()->shouldParseEmoji());

    // Refused replacements are stepped over; the pass ends.
    restart(emojiCode(3) + emojiCode(3));
    text()->setEditable(false);
    text()->parseEmojiUsingEmojiCode();
    text()->setEditable(true);
    EXPECT_EQ(text()->string(), emojiCode(3) + emojiCode(3));
    // The observer holds a reference to the local counter, so it must be gone before the test
    // returns.
    ns::NotificationCenter::defaultCenter().removeObserver(text());
}

TEST_F(ComposerEmojiTypingTest, PickedEmojiGoInAtTheCaret)
{
    restart("hello");
    // The selection covers "ell", so the pick replaces it and leaves "h", the emoji and "o".
    text()->setSelectedRange(ns::Range{1, 3});
    composer_->addEmoji({{"isFromUnicode", ns::Value(true)}, {"UnicodeEmoji", ns::Value("\U0001F600")}});
    EXPECT_EQ(text()->string(), "h\U0001F600o");
    EXPECT_EQ(window_->firstResponder(), text());
    // The drawing handler paints nothing; the pick only needs an image object to carry.
    auto image = ns::Image::withSize({20, 20}, false, [](const ns::Rect&) { return true; });
    // A built-in one without its index goes nowhere.
    composer_->addEmoji({{"image", ns::Value(image)}, {"name", ns::Value(":cake:")}});
    EXPECT_TRUE(cells().empty());
    composer_->addEmoji({{"image", ns::Value(image)}, {"name", ns::Value(":cake:")}, {"index", ns::Value(18)}});
    ASSERT_EQ(cells().size(), 1u);
    EXPECT_EQ(cells()[0]->name(), ":cake:");
    EXPECT_EQ(cells()[0]->index(), 18u);
    EXPECT_TRUE(cells()[0]->addByPanel());
    // An empty pick adds nothing. The length stays 5: one for "h", two for the emoji, one for "o"
    // and one for the cake's attachment.
    composer_->addEmoji({{"isFromUnicode", ns::Value(true)}, {"UnicodeEmoji", ns::Value("")}});
    EXPECT_EQ(text()->length(), 5u);
}

// The message editor's text view writes its own way: it gives up on a
// refused shortcode (the flag clears) and takes the pictures from the
// bundle helper.
TEST_F(ComposerEmojiTypingTest, TheEditorsTextViewParsesTheSameWay)
{
    // This view is in no window and the run loop is never run, so the parsing methods are called
    // directly.
    auto editor = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 300, 60});
    editor->setString("ok :thumbsup:");
    editor->setSelectedRange(ns::Range{editor->length(), 0});
    editor->setShouldParseEmoji(true);
    editor->parseEmoji();
    EXPECT_EQ(editor->string(), "ok \U0001F44D");
    EXPECT_FALSE(editor->shouldParseEmoji());

    editor->setString(":smile:");
    editor->setSelectedRange(ns::Range{7, 0});
    editor->setShouldParseEmoji(true);
    editor->setEditable(false);
    editor->parseEmoji();
    EXPECT_EQ(editor->string(), ":smile:");
    EXPECT_FALSE(editor->shouldParseEmoji());
    editor->setEditable(true);

    editor->setString(emojiCode(7) + "!");
    editor->parseEmojiUsingEmojiCode();
    // Three units before (two for the code, one for "!"), two after, since the attachment takes
    // only one.
    ASSERT_EQ(editor->length(), 2u);
    auto attachment = editor->textStorage().attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    auto cell = attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr;
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name(), ":angry:");

    // Backspace after a restored cell gives its code back, parsing off
    // meanwhile; after a parsed one (from the panel) it does not.
    editor->setSelectedRange(ns::Range{1, 0});
    // The result is optional, so this checks that it is empty: there was no code to give back. A
    // refused change gives a contained false instead, which is why the later checks compare with a
    // full optional.
    EXPECT_FALSE(editor->giveEmojiCodeBackBeforeCaret());
    // The cell is shared with the attachment in the text, so changing it here turns that same
    // emoji into a restored one.
    cell->setAddByPanel(false);
    editor->setShouldParseEmoji(true);
    editor->setEditable(false);
    EXPECT_EQ(editor->giveEmojiCodeBackBeforeCaret(), std::optional<bool>(false));
    editor->setEditable(true);
    EXPECT_EQ(editor->giveEmojiCodeBackBeforeCaret(), std::optional<bool>(true));
    EXPECT_EQ(editor->string(), ":angry:!");
    // The flag is back to true although ":angry:" is a complete code, and the text still shows it
    // unparsed.
    EXPECT_TRUE(editor->shouldParseEmoji());
}

} // namespace
} // namespace ptuitest
