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
class Pasteboard;
class TextStorage;
} // namespace ns

// Answered by the view that holds the text view's scroll view: the text
// view is about to take (YES) or give up (NO) the keyboard focus.
class KLChatInputFocusReceiver {
public:
    virtual ~KLChatInputFocusReceiver() = default;
    virtual void toBeFirstResponder(bool becoming) = 0;
};

// What the message editor's views tell their delegate of pasted and
// dropped files; each call is made only when the delegate answers it.
class KLChatInputBaseTextViewDelegate : public KLChatInputTextViewDelegate {
public:
    // A picture (not SVG) to put in the text.
    virtual void dragImageWithPath(const std::string& /*path*/) {}
    virtual bool respondsToDragImageWithPath() const { return true; }
    // Any other file.
    virtual void dragFileWithPath(const std::string& /*path*/) {}
    virtual bool respondsToDragFileWithPath() const { return true; }
    // Dropped files refused: {"fileName": names joined by ", ",
    // "isDirectory": YES for folders, NO for files too big}.
    virtual void showSendFoldErrorInfo(const ns::Dict& /*info*/) {}
    virtual bool respondsToShowSendFoldErrorInfo() const { return true; }
};

class KLChatInputBaseTextView : public ns::TextView, public KLChatInputEditing<KLChatInputBaseTextView> {
public:
    explicit KLChatInputBaseTextView(ns::Rect frame = {});
    ~KLChatInputBaseTextView() override;

    // The state a view description leaves: no mention being typed, no key.
    void awakeFromNib();

    // Typed shortcodes and private emoji codes become emoji: parseEmoji and
    // parseEmojiUsingEmojiCode (KLChatInputEditing).
    static constexpr chat_input::EmojiFamily kEmojiFamily = chat_input::EmojiFamily::Editor;

    // --- Editing primitives (the rest are KLChatInputEditing's) -------------------------
    // Empties the text as one user edit; the mention and emoji state stay.
    void clearContent() { clearText(); }

    // --- Clipboard and drops (KLChatInputBaseTextViewClipboard.cpp) ----------------------
    // As the composer's: every selected range in its copy form, as RTFD
    // and plain text.
    void copy() override { copyRanges(); }
    // The view's own paste first; the standard paste when it declines.
    void paste() override { pasteOwnFirst(); }
    // Files only: one to five each through appendURL (more, or none, are
    // dropped). One rich item (RTFD, TIFF, RTF) is left to the standard
    // paste (NO). Otherwise each item's texts go in, a LINE SEPARATOR
    // between items, and its files through appendURL; an item that has no
    // types or gives nothing stops the paste with NO.
    bool privatePaste(ns::Pasteboard* board);
    // A picture (not SVG) to the delegate's dragImageWithPath, any other
    // file to its dragFileWithPath. NO for no path, a missing file, a
    // folder, or a delegate that does not take it.
    bool appendURL(const std::string& path);
    // A drag of files only is taken as text and pictures are.
    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override;
    // The view's own paste of the drag, else the text view's drop.
    bool performDragOperation(ns::DraggingInfo& info) override;

    // --- Focus --------------------------------------------------------------------------
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    std::string className() const override { return "KLChatInputBaseTextView"; }

protected:
    KLChatInputBaseTextViewDelegate* viewDelegate() const;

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
    // A text starting with "/" completes as a whole; a final completion by
    // Return, Tab, Left or Right becomes a command attachment and a space.
    ns::Range rangeForUserCompletion() const override;
    void insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal) override;

    // --- Drops ----------------------------------------------------------------------------
    // Files refused in a drop: folders, and files of this size or more.
    static constexpr uintmax_t kMaxDroppedFileBytes = 536870912;
    // The oversize report follows the folder report by this much.
    static constexpr double kOversizeReportDelay = 2.0;
    bool prepareForDragOperation(ns::DraggingInfo& info) override;
    // Files only: more than five are refused (NO); one to five go to the
    // delegate one by one, folders and files too big reported to it
    // instead. Anything else is the base view's drop.
    bool performDragOperation(ns::DraggingInfo& info) override;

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
    // The delegate's report of refused files (when it still answers it).
    void reportRefusedFiles(const ns::Dict& info);

    std::string placeholder_;
    uint64_t placeholderType_ = 0;
};
