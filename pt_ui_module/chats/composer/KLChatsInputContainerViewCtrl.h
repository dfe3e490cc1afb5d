#pragma once
// KLChatsInputContainerViewCtrl: the composer of one open session, owned
// by its KLChatsSessionViewCtrl: the input area under the message list
// with its text view (it is the view's delegate), the row of buttons
// above it (screenshot and its menu arrow, file, code snippet, emoji), the
// keys, the typing state it reports, the text height it asks its owner
// for, and the text send path (checks, bot commands, the conversion of
// mentions and built-in emoji, edits, link previews). Main thread only.
//
// Style flags are fixed at creation, except create style (set by the owner
// of the new chat's page) and encryption (updateE2EStatus).
//
// Files, pictures and screenshots are in KLChatsInputContainerFiles.cpp.
//
// The emoji picker's pages are the picker's (KLChatEmojiWindowController).

#include "chats/KLChatCallLog.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "main_window/widgets/KLIMBaseButton.h"

#include "KCommonUI/KLBaseViews.h"
#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/SavePanel.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class KLChatsAtListWindowCtrl;
class KLChatsImageTextButton;
class KLChatsSessionViewCtrl;
class KLDrawingView;
class KLHMenuItem;
class KLIMOnlyImageButton;
class KLMessageSessionAdapter;
namespace ns {
class AttributedString;
class Image;
class LayoutConstraint;
class Menu;
class ScrollView;
class Task;
class Window;
} // namespace ns

// Posted after the composer's draft of a session was edited ("sessionID").
inline constexpr char kKLPTEditInputDraftMessage[] = "kKLPTEditInputDraftMessage";
// Posted by the new-chat composer: {"chatInfo": {"name", "jids"}, "data"}.
inline constexpr char kIM_ChatsCreateNewChat[] = "kIM_ChatsCreateNewChat";
// A banner over the session's messages: {"sessionID", "param", "notifyType", "autoHide"}.
inline constexpr char kIM_ChatSessionNotification[] = "kIM_ChatSessionNotification";
// The user default: the chat window goes out of the way while capturing.
inline constexpr char kCaptureWithoutChatWindow[] = "kCaptureWithoutChatWindow";
// The user default and notification of the code-snippet button.
inline constexpr char kKXSettingShowCodeSnippet[] = "kKXSettingShowCodeSnippet";

class KLChatsInputContainerViewCtrl : public KLBaseViewController,
                                      public ns::TextViewDelegate,
                                      public KLChatsInputTextViewDelegate,
                                      public KLChatsAtListWindowDelegate,
                                      public ns::OpenSavePanelDelegate,
                                      public KLIMButtonHoverTarget {
public:
    // --- Style flags --------------------------------------------------------------------
    static constexpr uint64_t kStyleRobot = 1;
    // The file menu's item for the user's own files, after the services.
    static constexpr int32_t kFileMenuLocalComputer = 1001;
    static constexpr size_t kMaxFilesPerChoice = 5;
    static constexpr uint64_t kStyleCreate = 2;
    static constexpr uint64_t kStyleFileDisable = 4;
    static constexpr uint64_t kStyleScreenCapture = 8;
    static constexpr uint64_t kStyleCodeSnippet = 16;
    static constexpr uint64_t kStyleEncrypted = 32;
    static constexpr uint64_t kStyleMyNotes = 64;

    // --- Message types of the core ------------------------------------------------------
    static constexpr int32_t kMessageTypeText = 0;
    static constexpr int32_t kMessageTypeImage = 1;
    static constexpr int32_t kMessageTypePNG = 5;
    static constexpr int32_t kMessageTypeGIF = 6;
    static constexpr int32_t kMessageTypeFile = 10;
    static constexpr int32_t kMessageTypeGiphy = 12;
    static constexpr int32_t kMessageTypeCodeSnippet = 13;

    // --- Geometry (points) ---------------------------------------------------------------
    static constexpr double kViewWidth = 480;
    static constexpr double kViewHeight = 152;
    static constexpr double kTextWidth = 444;
    static constexpr double kTextHeight = 104;
    static constexpr double kInputTop = 36;
    static constexpr double kRobotInputTop = 8;
    static constexpr double kButtonTop = 7;
    static constexpr double kButtonLeading = 8;
    static constexpr double kMinTextHeight = 32;
    static constexpr double kMaxTextHeight = 200;
    // The longest text sent, in UTF-16 units (an attachment counts one).
    static constexpr size_t kMaxTextLength = 4096;
    // Pictures up to this size travel with a preview.
    static constexpr uintmax_t kPreviewMaxBytes = 8388608;
    // Typing states reported to the peer.
    static constexpr int64_t kInputStatusTyping = 3;
    static constexpr int64_t kInputStatusStopped = 1;
    static constexpr double kTypingStoppedDelay = 2.0;
    static constexpr double kShowFocusDelay = 0.5;
    static constexpr double kPopupMoveDelay = 0.2;
    // A stored draft time below this is none.
    static constexpr double kNoDraftTime = 1e-7;
    static constexpr double kParseDelay = 0.1;
    static constexpr uint32_t kSeparatorColor = 0xEDEDF4;
    // The emoji picker sits this far above its button's bottom, and this
    // far inside the right edge of the composer's window.
    static constexpr double kEmojiAboveButton = 15;
    static constexpr double kEmojiRightInset = 4;

    // The local notes of refused sends (string-table keys).
    static constexpr const char* kOfflineKey = "You can not send message in offline status.";
    static constexpr const char* kNotInRoomKey = "LN_You_Canot_Send_inMuc_61519";
    static constexpr const char* kNotMemberKey = "You cannot send a message as you are not a member of this group.";
    // A picture or file of the text that could not go (it stays in the composer).
    static constexpr const char* kAttachmentNotSentKey =
        "The picture or file could not be sent. It is kept in the message box.";
    static constexpr const char* kFileDisabledKey =
        "Sending files is turned off for your account. The picture or file is kept in the message box.";
    static constexpr const char* kTooLongKey =
        "The message is too long, please split it into multiple messages and then try it again.";

    // initWithSessionID: reads the flags from the messenger.
    explicit KLChatsInputContainerViewCtrl(std::string sessionId = {});
    ~KLChatsInputContainerViewCtrl() override;

    const std::string& sessionID() const { return sessionId_; }
    KLChatsInputTextView* inputTextView() const { return inputTextView_.get(); }
    // The session container it belongs to (not owned; cleared in cleanUp).
    void setSessionViewCtrl(KLChatsSessionViewCtrl* owner);
    KLChatsSessionViewCtrl* sessionCtrl() const { return owner_; }
    void cleanUp() override;

    // --- Style ----------------------------------------------------------------------------
    uint64_t style() const { return style_; }
    void setStyle(uint64_t style) { style_ = style; }
    bool isRobot() const { return style_ & kStyleRobot; }
    bool isCreateStyle() const { return style_ & kStyleCreate; }
    bool isFileDisable() const { return style_ & kStyleFileDisable; }
    bool isScreenCaptureEabled() const { return style_ & kStyleScreenCapture; }
    bool isCodeSnippetEnabled() const { return style_ & kStyleCodeSnippet; }
    bool isEncrypted() const { return (style_ & kStyleEncrypted) && !isMyNotes(); }
    bool isMyNotes() const { return style_ & kStyleMyNotes; }
    bool isGroupChat() const { return isGroupChat_; }
    void updateE2EStatus(bool encrypted);

    // --- Height ---------------------------------------------------------------------------
    // Asks the owner for a text height (32 to 200).
    void setHeightChange(std::function<void(double)> block) { heightChange_ = std::move(block); }
    const std::function<void(double)>& heightChange() const { return heightChange_; }
    double lastHeight() const { return lastHeight_; }
    void changeContainForViewSizeChange() override;

    // --- View and buttons -------------------------------------------------------------------
    bool isMainViewLoaded() const { return isMainViewLoaded_; }
    ns::ScrollView* inputScrollView() const { return scrollView_.get(); }
    KLChatsImageTextButton* captureButton() const { return captureButton_.get(); }
    KLIMOnlyImageButton* captureRightButton() const { return captureRightButton_.get(); }
    KLChatsImageTextButton* fileButton() const { return fileButton_.get(); }
    KLChatsImageTextButton* codeButton() const { return codeButton_.get(); }
    KLIMOnlyImageButton* emojiButton() const { return emojiButton_.get(); }
    ns::LayoutConstraint* inputViewTop() const { return inputViewTop_.get(); }
    ns::LayoutConstraint* fileButtonLeading() const { return fileButtonLeading_.get(); }
    ns::LayoutConstraint* codeButtonLeading() const { return codeButtonLeading_.get(); }
    bool isButtonShowTitle() const { return isButtonShowTitle_; }
    float maxButtonsLenght() const { return maxButtonsLenght_; }
    void updateButtons();
    float layoutButtonsForShowTitle(bool showTitle);
    // Titles go when the row would reach the emoji button, and come back
    // when it fits again.
    void viewFrameDidChange();
    void updatePlaceholderWithName(const std::string& name);
    const std::string& placeholderString() const;
    void viewDidShow();
    void onInputTextViewResponderChanged() override;
    // Makes the text view first responder.
    void focusInputView();
    // Replaces the whole text with the string (an app card's action).
    void addonCopyMsgAction(const std::string& text, const std::string& type);

    // --- Draft ----------------------------------------------------------------------------
    // The plain preview of the composer's text (mention names, "[Image]"
    // for pictures); null while it is blank.
    ns::Ref<ns::AttributedString> currentDraft() const;
    // Replaces the text and notes the edit.
    void setDraft(ns::Ref<ns::AttributedString> draft);
    // The last finished edit of the text; nil when none was recorded.
    std::optional<ns::Date> draftLastEditTime() const { return lastEdit_; }
    bool isEdited() const { return isEdited_; }
    // Stores the draft in the session, dated by the last edit (now when
    // none was recorded and it holds something); a blank draft clears it.
    void saveDraft();
    // Editing ended: when the text changed since editing began, the edit
    // is dated (none for a blank text) and kKLPTEditInputDraftMessage posted.
    void textDidEndEditing();
    // The text view's editing began: the text as it was is kept.
    void textDidBeginEditing(const ns::Notification& notification) override;
    // The text view's editing ended (focus left it): the same.
    void textDidEndEditing(const ns::Notification& notification) override;
    // Appends the session's stored draft to the text and takes its time.
    void getDraftAndDate();
    // The text went empty: the stored draft goes (the session is looked up
    // once and kept), and so do the draft's pictures no draft names any more.
    void cleanDraft();
    // The picture files this composer's drafts named and still keeps.
    const std::set<std::string>& draftPictures() const { return draftPictures_; }

    // --- Sending --------------------------------------------------------------------------
    // Return: sends what the composer holds.
    void sendMessage();
    bool sendMessageWithType(int32_t type, const std::string& body, const ns::AttributedString* attrString);
    // YES when the core accepted the message (or a blank text was dropped).
    bool sendMessageWithType(int32_t type, const std::string& body, const ns::AttributedString* attrString,
                             bool isScreenShot);
    // {"body", "attrString", "isEdit", "guid"}: the new message's id; nil
    // for an edit and when nothing was sent.
    std::optional<std::string> EditOrSendTextMessageWithInfo(const ns::Dict& info);
    // A picture without a file (a screenshot or pasted image): written as
    // a JPEG of at most 1,000,000 bytes (or a GIF) to the picture cache and
    // sent; NO when nothing went.
    bool convertImageAndSend(const ns::Ref<ns::Image>& image, bool isGIF, bool isScreenShot);
    // Dropped or chosen files: refused ones are reported, one image goes
    // inline, the rest is sent.
    void sendFiles(const std::vector<std::string>& paths) override;
    // The edited snippet file; YES when the messenger took it.
    bool sendCodeSnippet(const std::string& filePath);
    // Without the code editor add-on this chat waits for it while the
    // add-on downloader fetches it; with it, the editor opens.
    void codeSnippet();
    // The new chat is made from the members its picker holds: NO (nothing
    // posted) before anybody was picked; else createNewChatWithInfo with
    // the hand-over {"content", ["sendingType", "sendingBody"], ["files"]}.
    bool saveDataToCreateNewChat(const ns::Value& data);
    // Posts kIM_ChatsCreateNewChat {"chatInfo", "data"} as soon as possible
    // (never while the key that asked is handled).
    void createNewChatWithInfo(const ns::Dict& chatInfo, const ns::Value& data);
    // The new chat's session sends what the new-chat composer held: a
    // text, or {"content", ["sendingType", "sendingBody"], ["files"]}.
    void sendDataForNewChat(const ns::Value& data);

    // --- Files, pictures and screenshots ------------------------------------------------
    static constexpr uintmax_t kMaxFileBytes = 536870912;
    static constexpr uintmax_t kMaxInlineImageBytes = 8388607;
    static constexpr size_t kMaxConvertedBytes = 1000000;
    // Banner types of refused files.
    static constexpr int64_t kRefusedDirAndBig = 5;
    static constexpr int64_t kRefusedDir = 7;
    static constexpr int64_t kRefusedBig = 9;
    static constexpr int64_t kRefusedExe = 16;
    static constexpr int64_t kHideChatWindowItemTag = 101;
    static constexpr double kCloseShotMenuDelay = 0.1;
    static constexpr const char* kHideChatWindowKey = "LN_Hide_ChatWnd_When_ScreenShot_32455";

    // One file: a picture by its kind, else a file message; refusals reported.
    void sendFileWithPath(const std::string& path) override;
    // Pasted files: refused ones reported, pictures inline, the rest sent.
    void sendFilesFromPaste(const std::vector<std::string>& paths) override;
    // The accepted paths, in order; the refused ones are reported.
    std::vector<std::string> filterInvalidFiles(const std::vector<std::string>& paths);
    // NO for a folder, a file over kMaxFileBytes or an "exe"; each output
    // is set only when asked for. A missing path passes.
    static bool isValidFile(const std::string& path, bool* isDirectory, bool* isBigFile, bool* isExeFile);
    // An image file that may go inline: at most kMaxInlineImageBytes, not SVG.
    static bool isValidImageType(const std::string& path);
    // Whether the file decodes as a picture.
    static bool isValidImagePath(const std::string& path);
    void showSendFileFailedNotificationWithDir(const std::vector<std::string>& dirs,
                                               const std::vector<std::string>& bigFiles,
                                               const std::vector<std::string>& exeFiles);
    // The private folder converted and captured pictures wait in until
    // they are sent (0700, under the data folder); empty when it cannot be made.
    static std::string pictureCacheFolder();
    // A free "Screenshot<time>[(n)].jpg|gif" path in folder.
    static std::string pictureFileName(const std::string& folder, bool isGIF);
    static std::string pictureFileName(const std::string& folder, const std::string& extension);
    // The picture as it is sent: JPEG at falling quality until it fits, or GIF.
    static std::string encodePicture(const ns::Image& image, bool isGIF);
    // The picture encoded and written under a free name in the private
    // folder (0600); its path, or empty when it cannot be written.
    static std::string writeCachedPicture(const ns::Image& image, bool isGIF);
    // The bytes written the same way under a free "Screenshot<time>[(n)].ext".
    static std::string writeCachedFile(const std::string& data, const std::string& extension);

    void onScreenShot();
    void startScreenshot(bool hideWindow);
    void screenshotWithSystemApp(bool windowHidden);
    void screenShotReceivedWithInfo(const ns::Value& info);
    void setPTWindowHidden(bool hidden);
    void onHideChatWndMenuClicked(ns::Object* sender);
    void closeScreenShotMenu();
    ns::Menu* screenShotMenu() const;
    // Whether the system capture tool is being waited for.
    bool isCapturingWithSystemApp() const { return systemCaptureTask_ != nullptr; }
    // Puts the picture in as a screenshot at the selection, scrolls to it
    // and focuses the text; NO when there is no selection.
    bool insertScreenshotImage(const ns::Ref<ns::Image>& image);
    // A local note in the session through the chats manager.
    void addTempMessageWithContent(const std::string& content, const std::string& sessionId);
    // Where the code-snippet style bundle's download will deliver.
    void setDownloadCodeSnippetSession(std::string sessionId) { downloadSnippetSession_ = std::move(sessionId); }
    void setDownloadCodeSnippetMsgId(std::string messageId) { downloadSnippetMsgId_ = std::move(messageId); }
    const std::string& downloadCodeSnippetSession() const { return downloadSnippetSession_; }
    const std::string& downloadCodeSnippetMsgId() const { return downloadSnippetMsgId_; }

    // --- Typing state ---------------------------------------------------------------------
    void updateInputStatus(int64_t status);

    // --- Pop-ups and buttons (their own work joins later) -----------------------------------
    // The mention list for the key typed after "@" (nil: closed), placed
    // over the key's glyphs; spelling correction is off while it shows.
    void showAtListWithKey(const std::optional<std::string>& key);
    // The chosen member goes into the text 0.1 s later.
    void selectUserInAtList(const ns::Dict& userInfo) override;
    // Screen origin for a list over the key's glyphs, dy above them.
    ns::Point popupOriginForKey(double dy) const;
    // Shows the session's bot commands filtered by the key (the text up to
    // the caret) next to the first character; NO and closed when none match.
    bool showCommandListWithKey(const std::string& key);
    // Writes the chosen command over the text up to the end of the
    // selection, with a space, or its "[" placeholder onwards selected.
    void selectCommand(const std::string& command);
    // The visible list follows the key's glyphs.
    void adjustPopupWindowLocation();
    // The setting's notice: flag 16 again, the editor closed when off, the buttons relaid.
    void showCodeSnippetButton();
    // A resized window closes both lists.
    void OnWindowSizeDidChange();
    void screenshot(ns::Object* sender);
    void screenshotMenu(ns::Object* sender);
    // The cloud-file menu when the core offers services, else the open panel.
    void file(ns::Object* sender);
    // One item per offered service by type, then "Your Computer"; nil in
    // the new-chat composer, without services or without items.
    ns::Menu* fileMenu();
    // The same for these services ({"FileIntegrationType": number,
    // "FileIntegrationName"}; another type of value is left out).
    ns::Menu* fileMenuForServices(const std::vector<ns::Dict>& services);
    // The item of a service type (1 to 4, or kFileMenuLocalComputer); nil
    // for another type or without its title or images.
    ns::Ref<KLHMenuItem> menuItemWithFileIntegrationType(int32_t type, const std::string& name);
    void onFileMenuItemClicked(ns::Object* sender);
    // The service's page opens in the browser; whether it did.
    bool onUploadIntegrationFileWithType(int32_t type);
    // Files only, several, from the Pictures folder, as a sheet.
    void onUploadLocalFile();
    // OK is on for 1 to kMaxFilesPerChoice chosen files.
    void panelSelectionDidChange(ns::SavePanel* panel) override;
    void codeSnippet(ns::Object* sender);

    // --- Emoji picker --------------------------------------------------------------------
    // The emoji button (or the message editor's): nothing under an alert
    // view; shown here already → made key; shown for another session →
    // closed; else attached and shown over the sender.
    void emoji(ns::Object* sender);
    // The picker's origin over the sender (centred, 15 up, kept 4 inside the
    // window's right edge) and its arrow under the sender's centre; NO
    // without a picker, sender or window.
    bool emojiWndOrigin(ns::Point& origin, float& angleLocation, ns::View* sender);
    // The picker changed size: placed again over the emoji button.
    void try2UpdateEmojiWndPosition();
    // The emoji button on the screen; the zero rect while it is hidden.
    ns::Rect emojiButtonFrame() const;
    // The pointer left the button: the picker of this composer closes soon.
    void closeEmojiWnd(ns::Object* sender);
    // Hovering the emoji button opens the picker, unless VoiceOver is on.
    void onMouseEntered(KLIMBaseButton* button) override;
    void onMouseExited(KLIMBaseButton* button) override;
    // The picker's choice: to the message editor ("isFromEdit"), else into the text.
    void addEmoji(const ns::Dict& emoji);
    // An animated image (a non-empty id) goes as type 12.
    void sendGiphyMessageGiphyID(const std::string& giphyId);
    // A custom emoji was refused: the offline or not-a-member note.
    void onSendEmojiFailed();
    void setIsFromHoverOrSelect(bool fromList) { isFromHoverOrSelect_ = fromList; }

    // --- Text view delegate ------------------------------------------------------------
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    void textDidChange(const ns::Notification& notification) override;
    void onCloseCurrentSession(ns::Object* sender) override;

    const KLChatCallLog& calls() const { return calls_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setupSubViews(KLDrawingView* view);
    void viewDidLoad();
    ns::Ref<KLChatsImageTextButton> makeTitledButton(void (KLChatsInputContainerViewCtrl::*action)(ns::Object*));
    ns::Ref<KLIMOnlyImageButton> makeImageButton(void (KLChatsInputContainerViewCtrl::*action)(ns::Object*));
    // A local note in this session with the localised text.
    void showLocalNote(const char* key);
    // Cuts the text at image and file attachments and sends the pieces in
    // order; the composer is cleared when everything went.
    void sendSegments(const ns::AttributedString& text);
    // A picture or file attachment of the composer; NO when it was not sent.
    bool sendAttachment(const ns::Value& attachment);
    void fitTextToScrollView();
    // The window the composer's view is in; nil before it is shown.
    ns::Window* composerWindow() const;
    // The window's pending call that focuses the text view (viewDidShow).
    ns::Value focusPerformKey() const;
    void cancelFocusPerform();
    // The messenger's session for this composer; nil without one.
    ns::Ref<KLMessageSessionAdapter> currentSession() const;

    std::string sessionId_;
    KLChatsSessionViewCtrl* owner_ = nullptr;
    uint64_t style_ = 0;
    bool isGroupChat_ = false;
    ns::Ref<KLChatsInputTextView> inputTextView_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<KLChatsImageTextButton> captureButton_;
    ns::Ref<KLIMOnlyImageButton> captureRightButton_;
    ns::Ref<KLChatsImageTextButton> fileButton_;
    ns::Ref<KLChatsImageTextButton> codeButton_;
    ns::Ref<KLIMOnlyImageButton> emojiButton_;
    ns::Ref<ns::LayoutConstraint> fileButtonLeading_;
    ns::Ref<ns::LayoutConstraint> codeButtonLeading_;
    ns::Ref<ns::LayoutConstraint> inputViewTop_;
    ns::Ref<ns::LayoutConstraint> captureButtonWidth_;
    bool isButtonShowTitle_ = false;
    float maxButtonsLenght_ = 0;
    double lastHeight_ = 0;
    std::function<void(double)> heightChange_;
    bool isFromHoverOrSelect_ = false;
    bool isMainViewLoaded_ = false;
    bool isEdited_ = false;
    std::optional<ns::Date> lastEdit_;
    std::string beforeEditString_;
    ns::Ref<KLMessageSessionAdapter> draftSession_;
    // Draft pictures: those the core is uploading stay until the composer goes.
    std::set<std::string> draftPictures_;
    std::set<std::string> uploadingDraftPictures_;
    void noteDraftPictures(const std::string& saved);
    // Removes the draft pictures that neither a stored draft nor (unless the
    // composer goes) its own text names; uploads wait for the composer to go.
    void removeUnusedDraftPictures(bool composerGoes);
    std::vector<std::string> filesArray_;
    bool isNewChatSending_ = false;
    ns::Ref<ns::Menu> shotMenu_;
    ns::Ref<ns::Menu> fileMenu_;
    ns::Ref<ns::Task> systemCaptureTask_;
    // The capture tool's end no longer reaches this composer; the tool is ended.
    void cancelSystemCapture();
    // Pictures this composer wrote to the cache; removed once sent or at cleanUp.
    std::vector<std::string> cachedPictures_;
    void removeCachedPictures();
    // {"content", "files": filesArray_} to the new chat; NO while nobody is invited.
    bool handOverFilesForNewChat();
    ns::Weak<ns::Window> focusWindow_;
    // Where the last user edit went, for the emoji font.
    ns::Range editedRange_{0, 0};
    std::string downloadSnippetSession_;
    std::string downloadSnippetMsgId_;
    KLChatCallLog calls_;
};
