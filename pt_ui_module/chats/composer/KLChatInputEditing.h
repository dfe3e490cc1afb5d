#pragma once
// KLChatInputEditing: what the chat input views (the composer's and the
// message editor's) share by name and meaning: the state that the mention,
// command, emoji and paste handling keep on the view, and the editing
// primitives on its rich text. Each primitive is a user edit: asked of the
// text system first (the delegate may refuse; undo records it), made in one
// editing batch, announced after. A range reaching past the text is
// refused (NO, nothing asked) rather than passed to the text storage.
// View is the text view class that mixes this in. Main thread only.

#include "chats/composer/KLChatInputClipboard.h"
#include "chats/composer/KLChatInputEmoji.h"

#include "ns/AttributedString.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/Range.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {
class Event;
}

// What a chat input view tells its delegate on Command-W; sent only when
// the delegate answers it.
class KLChatInputTextViewDelegate {
public:
    virtual ~KLChatInputTextViewDelegate() = default;
    virtual void onCloseCurrentSession(ns::Object* /*sender*/) {}
    virtual bool respondsToOnCloseCurrentSession() const { return true; }
};

namespace chat_input {
// What separates pasted items (LINE SEPARATOR).
inline constexpr const char* kLineSeparator = "\u2028";
// The shared editing step: asks the text system, replaces inside one
// editing batch, announces the change. NO for a range ending past the text
// (nothing asked) or a refused change.
bool changeText(ns::TextView& view, ns::Range range, const ns::AttributedString& text);
// {"range": range value, "content": attributed string} through changeText;
// NO, with nothing asked, unless both are there.
bool changeTextWithContents(ns::TextView& view, const ns::Dict& contents);
// A character range as a value ({"location", "length"}) and back; nil
// for anything else.
ns::Value rangeValue(ns::Range range);
std::optional<ns::Range> rangeFromValue(const ns::Value& value);
// Command-W (the key's characters "w" in either case, Command held) to a
// view's delegate that answers it; NO, with nothing sent, otherwise. As a
// key equivalent, only while the view has the keyboard.
bool closeSessionForKey(ns::TextView& view, const ns::Event& event);
bool closeSessionForKeyEquivalent(ns::TextView& view, const ns::Event& event);
// The mention being typed: the range after the last "@" before the caret
// and its text; nil for a selection, a caret at 0 or no "@" before it.
std::optional<std::pair<ns::Range, std::string>> mentionKeyAtCaret(const ns::TextView& view);
// Puts one mention of member {"jid", "name"} and a space over the "@" and
// the key; nothing for a key range never set or past the text.
void insertMention(ns::TextView& view, ns::Range keyRange, const ns::Dict& member);
// The range word completion replaces: the whole text when it starts with
// "/", else the word range given.
ns::Range commandCompletionRange(const ns::TextView& view, ns::Range wordRange);
// After the platform inserted a completed word: a final completion by
// Return, Tab, Left or Right puts a command attachment and a space in its
// place; whether it did.
bool completeCommand(ns::TextView& view, const std::string& word, ns::Range charRange, int movement, bool isFinal);
// The screen rectangle of the glyphs of a range of the text (a range never
// set counts as the start); nil without layout or window.
std::optional<ns::Rect> screenRectOfCharacters(const ns::TextView& view, ns::Range characters);
} // namespace chat_input

template <class View>
class KLChatInputEditing {
public:
    // --- State --------------------------------------------------------------------------
    // The pending text change comes from a paste or a drop.
    bool isPaste() const { return isPaste_; }
    void setIsPaste(bool paste) { isPaste_ = paste; }
    // A typed emoji shortcode may have been completed.
    bool shouldParseEmoji() const { return shouldParseEmoji_; }
    void setShouldParseEmoji(bool parse) { shouldParseEmoji_ = parse; }
    // A bot command may be being typed.
    bool shouldParseCommand() const { return shouldParseCommand_; }
    void setShouldParseCommand(bool parse) { shouldParseCommand_ = parse; }
    // Reset at the start of every drop.
    bool sendImmediately() const { return sendImmediately_; }
    void setSendImmediately(bool send) { sendImmediately_ = send; }
    // -1 while no mention is being typed.
    int64_t atLocation() const { return atLocation_; }
    void setAtLocation(int64_t location) { atLocation_ = location; }
    // What was typed after "@".
    ns::Range keyRange() const { return keyRange_; }
    void setKeyRange(ns::Range range) { keyRange_ = range; }
    // The text typed after "@" up to the caret (keyRange becomes its
    // range); nil while no mention is typed or for a selection.
    std::optional<std::string> getUserNameWhenSelectionChange()
    {
        if (atLocation_ == -1)
            return std::nullopt;
        auto key = chat_input::mentionKeyAtCaret(view());
        if (!key)
            return std::nullopt;
        keyRange_ = key->first;
        return std::move(key->second);
    }
    // Puts the chosen member {"jid", "name"} where the mention is typed.
    void atGroupUser(const ns::Dict& member) { chat_input::insertMention(view(), keyRange_, member); }

    // --- Emoji (KLChatInputEmoji.h) -----------------------------------------------------
    // An emoji the picker chose: {"isFromUnicode": YES, "UnicodeEmoji"} as
    // text, {"image", "name", "index"} as a built-in emoji cell; over the
    // selection, scrolled into view.
    void addEmoji(const ns::Dict& emoji) { chat_input::addEmoji(view(), emoji); }
    void addUnicodeEmoji(const std::string& emoji) { chat_input::addUnicodeEmoji(view(), emoji); }
    // A shortcode closed by ":" at the caret, or an emoticon just typed,
    // becomes its emoji; shouldParseEmoji is cleared once done (the
    // composer keeps it while its change is refused).
    void parseEmoji()
    {
        const KLEmojiUnicodeData::KeyToEmojiDict* dict = key2EmojiDict().get();
        if (chat_input::parseEmoji(view(), dict, longestKey_, View::kEmojiFamily) == chat_input::ParseFlag::Clear)
            setShouldParseEmoji(false);
    }
    // The private codes of built-in emoji become their cells; clears
    // shouldParseEmoji.
    void parseEmojiUsingEmojiCode()
    {
        chat_input::parseEmojiUsingEmojiCode(view(), View::kEmojiFamily);
        setShouldParseEmoji(false);
    }
    // Backspace right after a built-in emoji cell that was not picked from
    // the panel (a restored one): it becomes its shortcode text again,
    // with shortcode parsing off meanwhile, as one user edit. Nil when no
    // such cell is there; else whether the text system allowed the change.
    std::optional<bool> giveEmojiCodeBackBeforeCaret()
    {
        const std::optional<std::pair<size_t, std::string>> cell = chat_input::typedEmojiCellBeforeCaret(view());
        if (!cell)
            return std::nullopt;
        auto protect = ns::protect(&view());
        const bool parse = shouldParseEmoji_;
        shouldParseEmoji_ = false;
        const bool made = changeTextInRange(ns::Range{cell->first, 1}, cell->second);
        shouldParseEmoji_ = parse;
        return made;
    }
    // After a text change: a paste's private codes, or else a typed
    // shortcode while shouldParseEmoji is set, are parsed 0.1 s later.
    void scheduleEmojiParsing()
    {
        const char* parser = isPaste_ ? "parseEmojiUsingEmojiCode" : shouldParseEmoji_ ? "parseEmoji" : nullptr;
        if (!parser)
            return;
        ns::Weak<View> weak = ns::protect(&view());
        const bool codes = isPaste_;
        ns::cancelPerforms(&view(), parser);
        ns::perform(&view(), parser, chat_input::kEmojiParseDelay, [weak, codes] {
            if (auto text = weak.lock())
                codes ? text->parseEmojiUsingEmojiCode() : text->parseEmoji();
        });
    }
    // Shortcodes to emoji, fetched from the picker's tables when first
    // needed and kept once obtained; null while they cannot be reached.
    const std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict>& key2EmojiDict()
    {
        if (!key2EmojiDict_) {
            key2EmojiDict_ = chat_input::pickerKey2EmojiDict();
            longestKey_ = key2EmojiDict_ ? chat_input::longestShortcode(*key2EmojiDict_) : 0;
        }
        return key2EmojiDict_;
    }

    // --- Editing primitives -------------------------------------------------------------
    bool changeTextInRange(ns::Range range, const std::string& text)
    {
        return chat_input::changeText(view(), range, ns::AttributedString(text, view().typingAttributes()));
    }
    bool changeTextInRange(ns::Range range, const ns::AttributedString& text)
    {
        return chat_input::changeText(view(), range, text);
    }
    // {"range": range value, "content": attributed string}; nothing unless both.
    void replaceInputTextViewWithContents(const ns::Dict& contents)
    {
        chat_input::changeTextWithContents(view(), contents);
    }
    // The selection becomes one LINE SEPARATOR.
    void appendNewLine() { changeTextInRange(view().selectedRange(), std::string(chat_input::kLineSeparator)); }

    // --- Clipboard ----------------------------------------------------------------------
    // Appends the copy form of a range of the text (a newline after it
    // unless isEnd): mentions, commands and emoji as red text, pictures as
    // files.
    void appendStringTo(ns::AttributedString& out, ns::Range range, bool isEnd) const
    {
        chat_input::appendCopyForm(out, view().textStorage(), range, isEnd);
    }

protected:
    explicit KLChatInputEditing(ns::Range keyRange) : keyRange_(keyRange) {}
    ~KLChatInputEditing() = default;
    // Empties the text as one user edit.
    void clearText() { changeTextInRange(ns::Range{0, view().length()}, std::string()); }
    // The view's copy: every selected range in its copy form, as RTFD and
    // plain text.
    void copyRanges()
    {
        chat_input::copySelectedRanges(view(), [this](ns::AttributedString& out, ns::Range range, bool isEnd) {
            appendStringTo(out, range, isEnd);
        });
    }
    // The view's paste: its own privatePaste of the general pasteboard,
    // else the standard paste.
    void pasteOwnFirst()
    {
        if (!view().privatePaste(&ns::Pasteboard::general()))
            view().ns::TextView::paste();
    }
    // What every privatePaste does: nothing without a pasteboard; the
    // change is a paste; texts and line breaks go in as user edits; the
    // view's handlers take the files.
    bool pasteWith(ns::Pasteboard* board, chat_input::PasteHandlers handlers)
    {
        if (!board)
            return false;
        auto protect = ns::protect(&view());
        setIsPaste(true);
        handlers.insertText = [this](const std::string& text) { changeTextInRange(view().selectedRange(), text); };
        handlers.newLine = [this] { appendNewLine(); };
        return chat_input::pastePasteboard(*board, handlers);
    }

private:
    View& view() { return static_cast<View&>(*this); }
    const View& view() const { return static_cast<const View&>(*this); }

    std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict> key2EmojiDict_;
    size_t longestKey_ = 0;
    ns::Range keyRange_;
    int64_t atLocation_ = -1;
    bool isPaste_ = false;
    bool shouldParseEmoji_ = false;
    bool shouldParseCommand_ = false;
    bool sendImmediately_ = false;
};
