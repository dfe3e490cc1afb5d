#pragma once
// KLChatsInputContainerViewCtrl: the composer of one open session, owned
// by its KLChatsSessionViewCtrl: the draft being written (with the time of
// its last edit), the text view, and sending. Main thread only.
//
// Text is sent through the messenger; a text the messenger refuses is kept
// as a failed line (addTempMessageWithContent, tempMessages) for the
// message list, never dropped. A code snippet is sent through the messenger too.
//
// Least form: files, screenshots, the snippet editor and the composer's
// tools are not built; those operations are kept in calls() for the
// composer that will do them.

#include "chats/KLChatCallLog.h"

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KLChatsInputTextView;
class KLChatsSessionViewCtrl;
namespace ns {
class AttributedString;
class View;
} // namespace ns

// Posted after the composer's draft of a session was edited ("sessionID").
inline constexpr char kKLPTEditInputDraftMessage[] = "kKLPTEditInputDraftMessage";
// Posted by the new-chat composer: {"chatInfo": {"name", "jids"}, "data"}.
inline constexpr char kIM_ChatsCreateNewChat[] = "kIM_ChatsCreateNewChat";

class KLChatsInputContainerViewCtrl : public ns::Object, public ns::TextViewDelegate {
public:
    // Message type of a plain text.
    static constexpr int32_t kMessageTypeText = 0;
    // The view's size before its container places it.
    static constexpr double kViewWidth = 480;
    static constexpr double kViewHeight = 152;
    static constexpr uint32_t kFieldBackground = 0xF7F7FA;

    explicit KLChatsInputContainerViewCtrl(std::string sessionId = {});
    ~KLChatsInputContainerViewCtrl() override;

    const std::string& sessionID() const { return sessionId_; }
    KLChatsInputTextView* inputTextView() const { return inputTextView_.get(); }

    // --- Placing in the session container --------------------------------------------
    // Style bits: 1 a bot's session, 2 the new chat's composer.
    static constexpr uint64_t kStyleRobot = 1;
    static constexpr uint64_t kStyleCreate = 2;
    static constexpr uint64_t kStyleEncrypted = 32;
    uint64_t style() const { return style_; }
    void setStyle(uint64_t style) { style_ = style; }
    bool isRobot() const { return (style_ & kStyleRobot) != 0; }
    bool isCreateStyle() const { return (style_ & kStyleCreate) != 0; }
    // The composer's view, made on the first ask: the text view filling it.
    // Least form: the buttons above the text are not built.
    ns::View* view();
    // The wanted text height, reported to the owner when it changes.
    using HeightChange = std::function<void(float)>;
    const HeightChange& heightChange() const { return heightChange_; }
    void setHeightChange(HeightChange handler) { heightChange_ = std::move(handler); }
    // The session's encryption changed.
    // Least form: only the style bit follows; the buttons do not change yet.
    void updateE2EStatus(bool enabled);
    // The session was shown.
    // Least form: recorded; the composer's own refresh is not built.
    void viewDidShow();
    // The session container it belongs to (not owned; it clears it before
    // it goes); the composer becomes its text view's delegate.
    void setSessionViewCtrl(KLChatsSessionViewCtrl* owner);
    void cleanUp();

    // --- Draft ----------------------------------------------------------------------------
    // The draft as the composer shows it; null while nothing was written.
    ns::Ref<ns::AttributedString> currentDraft() const { return draft_; }
    // Replaces the draft (and the text view's text) and notes the edit.
    void setDraft(ns::Ref<ns::AttributedString> draft);
    // The last edit of the draft; nil when none was recorded.
    std::optional<ns::Date> draftLastEditTime() const { return lastEdit_; }
    // Stores the draft (and its time) in the session; a blank draft clears it.
    void saveDraft();
    // Editing ended: stores the draft and, when it was edited since,
    // posts kKLPTEditInputDraftMessage.
    void textDidEndEditing();
    // The text view's own end of editing is not this composer's: it stores
    // nothing (the session container ends editing through the above).
    using ns::TextViewDelegate::textDidEndEditing;
    // The placeholder of the text view ("Message <session name>").
    const std::string& placeholderString() const { return placeholder_; }
    void setPlaceholderString(std::string placeholder) { placeholder_ = std::move(placeholder); }

    // --- Sending --------------------------------------------------------------------------
    // Type 0 sends body as text; YES when the messenger took it.
    bool sendMessageWithType(int32_t type, const std::string& body, const ns::AttributedString* attrString);
    // A text message, or with "isEdit" YES the edit of the message "guid"
    // ({"body", "attrString", "isEdit", "guid"}). The new message's id;
    // nullopt for an edit and when nothing was sent.
    std::optional<std::string> EditOrSendTextMessageWithInfo(const ns::Dict& info);
    void sendFiles(const std::vector<std::string>& paths);
    // The edited snippet file; YES when the messenger took it.
    bool sendCodeSnippet(const std::string& filePath);
    void codeSnippet();
    // Return in the text view: the new chat's composer hands its text over
    // (saveDataToCreateNewChat) and stops being editable once that was
    // taken; any other composer sends the text.
    void sendMessage();
    // The new chat is made from the members its picker holds: NO (nothing
    // posted) before anybody was picked; else createNewChatWithInfo.
    bool saveDataToCreateNewChat(const ns::Value& data);
    // Posts kIM_ChatsCreateNewChat as soon as possible (never while the
    // key that asked is handled): the chats controller makes the session
    // and hands data (the composer's text when none is given) to it.
    void createNewChatWithInfo(const ns::Dict& chatInfo);
    void createNewChatWithInfo(const ns::Dict& chatInfo, const ns::Value& data);

    // Gives the composer's text view the keyboard focus.
    void focusInputView();
    // The emoji window; in edit mode for a sender other than the
    // composer's own emoji button (the in-place editor's).
    void emoji(ns::Object* sender);
    void closeEmojiWnd(ns::Object* sender);

    // --- Text view delegate ------------------------------------------------------------
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    // The new chat's session sends what the new-chat composer held (its text).
    // Least form: only a text is sent; other content joins with the composer.
    void sendDataForNewChat(const ns::Value& data);
    void onScreenShot();
    void screenShotReceivedWithInfo(const ns::Value& info);
    // A text that could not be sent, kept in the session as a failed line.
    void addTempMessageWithContent(const std::string& content, const std::string& sessionId);
    const std::vector<std::pair<std::string, std::string>>& tempMessages() const { return tempMessages_; }
    // Where the code-snippet style bundle's download will deliver.
    void setDownloadCodeSnippetSession(std::string sessionId) { downloadSnippetSession_ = std::move(sessionId); }
    void setDownloadCodeSnippetMsgId(std::string messageId) { downloadSnippetMsgId_ = std::move(messageId); }
    const std::string& downloadCodeSnippetSession() const { return downloadSnippetSession_; }
    const std::string& downloadCodeSnippetMsgId() const { return downloadSnippetMsgId_; }

    const KLChatCallLog& calls() const { return calls_; }

private:
    std::string sessionId_;
    KLChatsSessionViewCtrl* owner_ = nullptr;
    uint64_t style_ = 0;
    HeightChange heightChange_;
    ns::Ref<ns::View> view_;
    ns::Ref<KLChatsInputTextView> inputTextView_;
    ns::Ref<ns::AttributedString> draft_;
    std::optional<ns::Date> lastEdit_;
    bool draftEdited_ = false;
    std::string placeholder_;
    std::string downloadSnippetSession_;
    std::string downloadSnippetMsgId_;
    std::vector<std::pair<std::string, std::string>> tempMessages_;
    KLChatCallLog calls_;
};
