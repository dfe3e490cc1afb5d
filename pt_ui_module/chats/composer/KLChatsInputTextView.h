#pragma once
// KLChatsInputTextView: the composer's text view. The message is rich text
// in which each mention, bot command, built-in image emoji, screenshot and
// image file is one attachment character; plain text and Unicode emoji are
// ordinary characters. The view owns the editing primitives on that text
// (each a user edit: asked for first, one undo step, announced after), the
// placeholder, Tab and Command-W, and focus reporting. The composer
// (KLChatsInputContainerViewCtrl) creates it and is its delegate; main
// thread only.
//
// Its drafts (the text as a session keeps it, restored and previewed) are
// in KLChatsInputTextViewDraft.cpp.

#include "chats/composer/KLChatInputEditing.h"

#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class AttributedString;
class Event;
class Image;
class Pasteboard;
}

// What the view tells its delegate, besides the text system's own calls.
// Each call is made only when the delegate answers it.
class KLChatsInputTextViewDelegate : public KLChatInputTextViewDelegate {
public:
    // Keyboard focus was gained or lost.
    virtual void onInputTextViewResponderChanged() {}
    virtual bool respondsToOnInputTextViewResponderChanged() const { return true; }
    // Command-W: onCloseCurrentSession (KLChatInputTextViewDelegate).
    // The text's height may have changed (a restored draft).
    virtual void changeContainForViewSizeChange() {}
    virtual bool respondsToChangeContainForViewSizeChange() const { return true; }
    // Files dropped on the text (only files, at least one).
    virtual void sendFiles(const std::vector<std::string>& /*paths*/) {}
    virtual bool respondsToSendFiles() const { return true; }
    // Files pasted (only files, one to five).
    virtual void sendFilesFromPaste(const std::vector<std::string>& /*paths*/) {}
    virtual bool respondsToSendFilesFromPaste() const { return true; }
    // A pasted file that is not a picture to show inline.
    virtual void sendFileWithPath(const std::string& /*path*/) {}
    virtual bool respondsToSendFileWithPath() const { return true; }
};

class KLChatsInputTextView : public ns::TextView, public KLChatInputEditing<KLChatsInputTextView> {
public:
    static constexpr double kFontSize = 13;
    static constexpr uint32_t kPlaceholderColor = 0x747487;
    static constexpr double kPlaceholderAlpha = 0.5;
    static constexpr double kPlaceholderInset = 5;
    // What separates pasted items (LINE SEPARATOR).
    static constexpr const char* kLineSeparator = chat_input::kLineSeparator;

    explicit KLChatsInputTextView(ns::Rect frame = {});
    ~KLChatsInputTextView() override;

    // Shown when a drop of files is refused: too many, or file transfer off.
    static constexpr const char* kTooManyFilesKey = "LN_SendMoreThan5Files_ErrorTip_96394";

    // --- Clipboard and drops (KLChatsInputTextViewClipboard.cpp, ...Drop.cpp) ----------
    // Every selected range in its copy form, on the general pasteboard as
    // RTFD and plain text: mentions, commands and emoji as red text,
    // pictures as files, a newline between ranges.
    void copy() override { copyRanges(); }
    // The view's own paste first; the standard paste when it declines.
    void paste() override { pasteOwnFirst(); }
    // Files only: one to five go to the delegate's sendFilesFromPaste
    // (more, or none, are dropped). One rich item (RTFD, TIFF, RTF) is
    // left to the standard paste (NO). Otherwise each item's texts go in
    // one after another, a LINE SEPARATOR between items, and its files
    // through appendPath. YES when something was taken.
    bool privatePaste(ns::Pasteboard* board);
    // A picture (not SVG) goes in inline; any other file goes to the
    // delegate's sendFileWithPath. NO for no path, a missing file or a folder.
    bool appendPath(const std::string& path);
    // An image file in place of the selection, as an attachment whose file
    // name is its path.
    void dragImageWithPath(const std::string& path);
    // A drag of files only is taken (the delegate checks them); anything
    // else as the text view takes it.
    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override;
    // Notes whether this drag's files are to be refused: more than five,
    // or file transfer off.
    void updateDraggingItemsForDrag(ns::DraggingInfo* info) override;
    bool prepareForDragOperation(ns::DraggingInfo& info) override;
    // A refused drag shows the toast and sends nothing; files go to the
    // delegate's sendFiles; anything else is pasted, else dropped as the
    // text view drops it.
    bool performDragOperation(ns::DraggingInfo& info) override;
    // The application and the view's window come to the front.
    void draggingEnded(ns::DraggingInfo& info) override;

    // --- State --------------------------------------------------------------------------
    // The paste, mention, command and emoji state are KLChatInputEditing's.
    bool forbidPerformDragOperation() const { return forbidPerformDragOperation_; }
    void setForbidPerformDragOperation(bool forbid) { forbidPerformDragOperation_ = forbid; }
    const std::string& myPlaceholderString() const { return placeholder_; }
    void setMyPlaceholderString(std::string placeholder);
    const std::string& sessionID() const { return sessionId_; }
    void setSessionID(std::string sessionId) { sessionId_ = std::move(sessionId); }

    // --- Editing primitives (the rest are KLChatInputEditing's) -------------------------
    // Empties the text (one undo step); no mention typed, no emoji to parse.
    void clearContent();
    // No delegate, no delayed calls, no observers; the view stays usable.
    void cleanUp();

    // --- Mentions, commands and emoji ---------------------------------------------------
    // The text from its start to the caret when it starts with "/"; empty
    // (no command) otherwise, for a selection or a caret at 0.
    std::string getCommandKeyWhenSelectionChange() const;
    // A text starting with "/" completes as a whole; a final completion by
    // Return, Tab, Left or Right becomes a command attachment and a space.
    ns::Range rangeForUserCompletion() const override;
    void insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal) override;
    // Typed shortcodes and private emoji codes become emoji: parseEmoji and
    // parseEmojiUsingEmojiCode (KLChatInputEditing).
    static constexpr chat_input::EmojiFamily kEmojiFamily = chat_input::EmojiFamily::Composer;

    // --- View ---------------------------------------------------------------------------
    void keyDown(ns::Event& event) override;
    bool performKeyEquivalent(ns::Event& event) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsInputTextView"; }

    // --- Drafts (KLChatInputDraft.h) ----------------------------------------------------
    // The chat list's preview of a stored draft string: its text, mention
    // names and "[Image]" for its pictures; nil for a blank, unreadable or
    // non-array string.
    static std::optional<std::string> fetchMessageWithSaveString(std::string_view saved);
    // The draft string of the current text; empty for a blank text.
    std::string getSavedString();
    // The plain preview of the current text: mention names, "[Image]" for
    // every other attachment with a picture; empty for a blank text.
    std::string getDraftString();
    // Appends a stored draft to the text as it stands: no undo step, no
    // change announced; the delegate regrows the input 0.9 s later and the
    // end of the text scrolls into view 1.0 s later.
    void setSavedString(std::string_view saved);
    // Brings the end of the text into view.
    void scrollAfterSetDraft();
    // The picture written into the private picture folder as JPEG; its
    // path, or empty when it cannot be written.
    static std::string saveImage(const ns::Image& image);

private:
    KLChatsInputTextViewDelegate* viewDelegate() const;
    void reportResponderChanged();

    std::string placeholder_;
    std::string sessionId_;
    bool forbidPerformDragOperation_ = false;
};

namespace chat_input {
// The placeholder as one line: its line breaks become spaces.
std::string placeholderLine(std::string_view placeholder);
} // namespace chat_input
