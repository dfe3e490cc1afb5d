#pragma once
// KLChatInputBaseTextView and KLChatInputTextView: the text views of the
// panel that edits a sent message in place. They keep the same rich text
// as the composer's KLChatsInputTextView (each mention, bot command,
// built-in image emoji, screenshot and image file one attachment
// character) and offer the same editing primitives under the same names;
// the panel's controller declares its text view with the base class and
// its view description places KLChatInputTextView there.
//
// The base tells the view holding its scroll view when it is about to gain
// or lose the keyboard focus (KLChatInputFocusReceiver); the concrete view
// adds the placeholder, Shift-Tab and Command-W. Main thread only.

#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class AttributedString;
}

// Answered by the view that holds the text view's scroll view: the text
// view is about to take (YES) or give up (NO) the keyboard focus.
class KLChatInputFocusReceiver {
public:
    virtual ~KLChatInputFocusReceiver() = default;
    virtual void toBeFirstResponder(bool becoming) = 0;
};

// What KLChatInputTextView tells its delegate besides the text system's
// own calls; sent only when the delegate answers it.
class KLChatInputTextViewDelegate {
public:
    virtual ~KLChatInputTextViewDelegate() = default;
    // Command-W.
    virtual void onCloseCurrentSession(ns::Object* /*sender*/) {}
    virtual bool respondsToOnCloseCurrentSession() const { return true; }
};

class KLChatInputBaseTextView : public ns::TextView {
public:
    explicit KLChatInputBaseTextView(ns::Rect frame = {});
    ~KLChatInputBaseTextView() override;

    // The state a view description leaves: no mention being typed, no key.
    void awakeFromNib();

    // --- State --------------------------------------------------------------------------
    bool isPaste() const { return isPaste_; }
    void setIsPaste(bool paste) { isPaste_ = paste; }
    bool shouldParseEmoji() const { return shouldParseEmoji_; }
    void setShouldParseEmoji(bool parse) { shouldParseEmoji_ = parse; }
    bool shouldParseCommand() const { return shouldParseCommand_; }
    void setShouldParseCommand(bool parse) { shouldParseCommand_ = parse; }
    bool sendImmediately() const { return sendImmediately_; }
    void setSendImmediately(bool send) { sendImmediately_ = send; }
    // -1 while no mention is being typed.
    int64_t atLocation() const { return atLocation_; }
    void setAtLocation(int64_t location) { atLocation_ = location; }
    ns::Range keyRange() const { return keyRange_; }
    void setKeyRange(ns::Range range) { keyRange_ = range; }
    const ns::Dict& key2EmojiDict() const { return key2EmojiDict_; }

    // --- Editing primitives -------------------------------------------------------------
    // Replaces the range as a user edit (asked for first, one editing batch,
    // announced after). NO, with nothing changed, for a range reaching past
    // the text or a change the text system refuses.
    bool changeTextInRange(ns::Range range, const std::string& text);
    bool changeTextInRange(ns::Range range, const ns::AttributedString& text);
    // Empties the text as one user edit; the mention and emoji state stay.
    void clearContent();
    // {"range": range value, "content": attributed string}; nothing unless both.
    void replaceInputTextViewWithContents(const ns::Dict& contents);
    // The selection becomes one LINE SEPARATOR.
    void appendNewLine();

    // --- Focus --------------------------------------------------------------------------
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    std::string className() const override { return "KLChatInputBaseTextView"; }

private:
    // The view holding the enclosing scroll view, when it answers.
    KLChatInputFocusReceiver* focusReceiver() const;

    ns::Dict key2EmojiDict_;
    ns::Range keyRange_{ns::NotFound, 0};
    int64_t atLocation_ = -1;
    bool isPaste_ = false;
    bool shouldParseEmoji_ = false;
    bool shouldParseCommand_ = false;
    bool sendImmediately_ = false;
};

class KLChatInputTextView : public KLChatInputBaseTextView {
public:
    static constexpr double kPlaceholderFontSize = 12;
    static constexpr double kPlaceholderGrey = 0.7;
    static constexpr ns::Point kPlaceholderOrigin{10, 4};
    // Shown when the placeholder is asked for but none was set.
    static constexpr const char* kDefaultPlaceholderKey = "Type your message";

    explicit KLChatInputTextView(ns::Rect frame = {});
    ~KLChatInputTextView() override;

    // 0: no placeholder is drawn.
    uint64_t placeholderType() const { return placeholderType_; }
    void setPlaceholderType(uint64_t type);
    const std::string& myPlaceholderString() const { return placeholder_; }
    void setMyPlaceholderString(std::string placeholder);

    // --- View ---------------------------------------------------------------------------
    void keyDown(ns::Event& event) override;
    bool performKeyEquivalent(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatInputTextView"; }

private:
    // Command-W to a delegate that answers it; NO for any other key.
    bool closeSessionForKey(const ns::Event& event);

    std::string placeholder_;
    uint64_t placeholderType_ = 0;
};
