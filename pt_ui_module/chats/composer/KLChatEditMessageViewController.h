#pragma once
// KLChatEditMessageViewController: the in-place editor of a sent text
// message. The message list of a session makes one the first time a
// message is edited, keeps its view among the list's rows (hidden between
// edits) and tells it which message it edits (guid). Save checks the text
// (not blank, at most 4096 UTF-16 units, a good connection) and hands it
// to the delegate as an edit; the core's answer comes back through
// cancelEditWithResult, which closes the editor or shows the network error.
// The delegate is not owned and must outlive the editor or clear itself
// (cleanUp clears it). Main thread only.
//
// In a group chat an "@" opens the shared mention list (session mode) over
// the typed key, and the chosen member goes in as a mention.

#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"

#include "ns/Object.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class KLButton;
class KLChatEditBaseView;
class KLChatEditEmojiButton;
namespace ns {
class AttributedString;
class ScrollView;
class TextField;
class View;
} // namespace ns

// What the editor asks of the list it edits in. Each call is made only
// when the delegate answers it.
class KLChatEditMessageViewDelegate {
public:
    virtual ~KLChatEditMessageViewDelegate() = default;
    // Cancel (or a successful edit): the list ends the edit.
    virtual void endEditMessage() {}
    virtual bool respondsToEndEditMessage() const { return true; }
    // Save: {"body", "attrString", "isEdit": YES, "guid"}.
    virtual std::string EditOrSendTextMessageWithInfo(const ns::Dict& /*info*/) { return {}; }
    virtual bool respondsToEditOrSendTextMessageWithInfo() const { return true; }
    // The emoji button was clicked or the pointer entered it / left it.
    virtual void showEmojiWnd(ns::Object* /*sender*/) {}
    virtual void closeEmojiWnd(ns::Object* /*sender*/) {}
};

class KLChatEditMessageViewController : public ns::Object,
                                        public ns::TextViewDelegate,
                                        public KLChatsAtListWindowDelegate {
public:
    // Error kinds of the error line.
    static constexpr uint64_t kErrorNone = 0;
    static constexpr uint64_t kErrorTooLong = 1;
    static constexpr uint64_t kErrorNotSent = 2;
    // The longest edited text, in UTF-16 units (an attachment counts one).
    static constexpr size_t kMaxTextLength = 4096;
    // The space under Save with and without the error line.
    static constexpr double kSaveBottomWithError = 29;
    static constexpr double kSaveBottom = 8;
    static constexpr double kCornerRadius = 12;
    static constexpr double kTextTrailing = 50;

    // Texts of the buttons and the error line (string-table keys).
    static constexpr const char* kSaveKey = "Save";
    static constexpr const char* kCancelKey = "Cancel";
    static constexpr const char* kSavingKey = "Saving...";
    static constexpr const char* kTooLongKey =
        "The message is too long, please split it into multiple messages and then try it again.";
    static constexpr const char* kNotSentKey = "Network error，please try again.";

    KLChatEditMessageViewController();
    ~KLChatEditMessageViewController() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // Builds the view (the ObjC-style init).
    void init();
    // Clears the delegate and the ids; delayed work aimed at the editor goes.
    void cleanUp();

    // --- What is edited ----------------------------------------------------------------
    void setDelegate(KLChatEditMessageViewDelegate* delegate) { delegate_ = delegate; }
    KLChatEditMessageViewDelegate* delegate() const { return delegate_; }
    bool isGroup() const { return isGroup_; }
    void setIsGroup(bool group) { isGroup_ = group; }
    const std::string& sessionID() const { return sessionId_; }
    void setSessionID(std::string sessionId) { sessionId_ = std::move(sessionId); }
    const std::string& guid() const { return guid_; }
    void setGuid(std::string guid) { guid_ = std::move(guid); }
    uint64_t errorType() const { return errorType_; }
    // Kept with the editor for whoever opened it; the editor itself never
    // reads them. Released by cleanUp.
    const std::string& eventID() const { return eventId_; }
    void setEventID(std::string eventId) { eventId_ = std::move(eventId); }
    const std::string& event() const { return event_; }
    void setEvent(std::string event) { event_ = std::move(event); }

    // --- Views -------------------------------------------------------------------------
    ns::View* view();
    KLChatInputBaseTextView* textView() const;
    KLButton* saveButton() const { return saveButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    ns::TextField* errorInfo() const { return errorInfo_.get(); }
    ns::View* emojiButton() const;
    // The space under Save (grows while the error line shows).
    double saveButtonBottomHeight() const { return saveBottom_; }

    // --- Content -----------------------------------------------------------------------
    // Replaces the whole text in one editing batch, without links and with
    // the default paragraph style; null is ignored.
    void replaceAttString(const ns::AttributedString* text);
    // Marks the text view and the editor for redisplay, laid out anew.
    void updateAllViews();

    // --- Actions -----------------------------------------------------------------------
    void saveEdit(ns::Object* sender);
    void cancelEdit(ns::Object* sender);
    // 0 hides the error line; 1 and 2 show theirs. Save is usable again.
    void updateUIForError(uint64_t type);
    // The core's answer to the edit of messageId: ignored for another
    // message; YES closes the editor, NO shows the network error.
    void cancelEditWithResult(bool result, const std::string& messageId);
    // The emoji button: a click and the pointer entering open the emoji
    // window (while the editor shows), leaving closes it.
    void showEmojiPanel(ns::Object* sender);
    void viewEntered(ns::Object* sender);
    void viewExited(ns::Object* sender);

    // --- Mention list ------------------------------------------------------------------
    // The session's members that match the key (nil closes it), 6 left of
    // and 15 above the key's glyphs, a child of the editor's window.
    void showAtListWithKey(const std::optional<std::string>& key);
    // The chosen member goes into the text 0.1 s later.
    void selectUserInAtList(const ns::Dict& userInfo) override;

    // --- Text view delegate ------------------------------------------------------------
    void textDidChange(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;

private:
    void buildView();
    void layoutViews();
    void setSaveTitle(const char* key);
    // The text's length as the limit counts it.
    size_t textLength() const;
    void closeMentionList();

    KLChatEditMessageViewDelegate* delegate_ = nullptr;
    bool isGroup_ = false;
    std::string sessionId_;
    std::string guid_;
    std::string eventId_;
    std::string event_;
    uint64_t errorType_ = kErrorNone;
    double saveBottom_ = kSaveBottom;
    ns::Ref<KLChatEditBaseView> view_;
    ns::Ref<ns::ScrollView> textScrollView_;
    ns::Ref<KLChatInputTextView> textView_;
    ns::Ref<KLChatEditEmojiButton> emojiButton_;
    ns::Ref<KLButton> saveButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<ns::TextField> errorInfo_;
};
