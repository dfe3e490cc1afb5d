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

#include "chats/composer/KLChatInputEditing.h"

#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ns {
class AttributedString;
class Image;
class TextStorage;
} // namespace ns

// Answered by the view that holds the text view's scroll view: the text
// view is about to take (YES) or give up (NO) the keyboard focus.
class KLChatInputFocusReceiver {
public:
    virtual ~KLChatInputFocusReceiver() = default;
    virtual void toBeFirstResponder(bool becoming) = 0;
};

class KLChatInputBaseTextView : public ns::TextView, public KLChatInputEditing<KLChatInputBaseTextView> {
public:
    explicit KLChatInputBaseTextView(ns::Rect frame = {});
    ~KLChatInputBaseTextView() override;

    // The state a view description leaves: no mention being typed, no key.
    void awakeFromNib();

    // --- Editing primitives (the rest are KLChatInputEditing's) -------------------------
    // Empties the text as one user edit; the mention and emoji state stay.
    void clearContent() { clearText(); }

    // --- Focus --------------------------------------------------------------------------
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    std::string className() const override { return "KLChatInputBaseTextView"; }

private:
    // The view holding the enclosing scroll view, when it answers.
    KLChatInputFocusReceiver* focusReceiver() const;
};

// Told by KLChatInputTextView after a draft was restored into its text,
// when its delegate is one.
class KLChatInputTextViewDraftDelegate {
public:
    virtual ~KLChatInputTextViewDraftDelegate() = default;
    virtual void changeEmojiStringFontOnEditor(ns::TextStorage& storage) = 0;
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

    // --- Drafts (KLChatInputDraft.h; KLChatInputTextViewDraft.cpp) -----------------------
    // The draft string of the current text (screenshots kept as pictures);
    // empty only for an empty text.
    std::string getSavedString();
    // Appends a stored draft to the text without an undo step or a change
    // announced, gives the whole text the editor's plain look (system font
    // 13, black on white, no underline) and lets the delegate re-font its
    // emoji; the end of the text scrolls into view 1.0 s later.
    void setSavedString(std::string_view saved);
    void scrollAfterSetDraft();
    // The picture written into the private picture folder as JPEG; its
    // path, or empty when it cannot be written.
    static std::string saveImage(const ns::Image& image);

private:
    std::string placeholder_;
    uint64_t placeholderType_ = 0;
};
