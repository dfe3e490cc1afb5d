#pragma once
// KLChatMsgItemTextView: the content of one message row, rendered anew at
// every display from the row model's message (setMessage): text with its
// mentions, built-in emoji pictures, links, phone numbers and search hits;
// the substitute sentences of files it may not show, unsupported and
// encrypted messages; a bot message's XML body as its message text or its
// card. The message adapter the row shares is never changed here: a
// substitute sentence is rendered from a local copy of body and type.
// Owned by its row; main thread only.

#include "chats/message_view/KLChatNoMouseDownTextView.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KLChatXMLMessageBody;
class KLCommonAppData;
class KLHMenu;
class KLPTCommonAppSelectCell;
class KLMessageAdapter;
struct KLMessageEmojiRange;
class KLMessageSessionAdapter;
namespace ns {
class Menu;
class MenuItem;
class ProgressIndicator;
class TrackingArea;
}

class KLChatMsgItemTextView : public KLChatNoMouseDownTextView,
                              public KLPTGiphyCollapseTarget,
                              public KLPTAppIntegrationCellHost {
public:
    // What was drawn last (UIType).
    static constexpr uint64_t kUITypeText = 0;
    static constexpr uint64_t kUITypeFile = 3;
    static constexpr uint64_t kUITypePicture = 4;
    static constexpr uint64_t kUITypeVoice = 5;
    static constexpr uint64_t kUITypeAppMessage = 7;
    static constexpr uint64_t kUITypeCallRecord = 9;
    static constexpr uint64_t kUITypeGiphy = 11;
    static constexpr uint64_t kUITypeCodeSnippet = 12;

    static constexpr uint32_t kTextHex = 0x3A3C3E;
    static constexpr uint32_t kCannotDecryptHex = 0xE60000;
    static constexpr uint32_t kMentionMeHex = 0x0E71EB;
    static constexpr uint32_t kSearchHitHex = 0xC2DBFA;
    static constexpr uint32_t kDefaultTextHex = 0x232333;
    static constexpr double kFontSize = 13;
    // The built-in emoji pictures run from 0 to this index.
    static constexpr uint32_t kMaxBuiltInEmojiIndex = 19;
    static constexpr const char* kEveryoneJID = "##@EVERYONE##";

    explicit KLChatMsgItemTextView(ns::Rect frame = {});
    ~KLChatMsgItemTextView() override;

    // --- State ------------------------------------------------------------------------------
    bool isUndecoded() const { return isUndecoded_; }
    bool isMe() const { return isMe_; }
    void setIsMe(bool me) { isMe_ = me; }
    bool isDisableShare() const { return isDisableShare_; }
    void setIsDisableShare(bool disable) { isDisableShare_ = disable; }
    bool isDoAnimation() const { return isDoAnimation_; }
    long lastHoverIndex() const { return lastHoverIndex_; }
    void setLastHoverIndex(long index) { lastHoverIndex_ = index; }
    uint64_t UIType() const { return UIType_; }

    // --- Rendering --------------------------------------------------------------------------
    // Renders the row model's message.
    void updateContent();
    void setMessage(KLMessageAdapter* message);
    void setTextMessage(KLMessageAdapter* message);
    void checkAtListAndEmojisForMessage(KLMessageAdapter* message);
    // The two steps of that on any text. Emoji runs: from the last to the
    // first, each whose start < end <= the text's length (UTF-16 units) and
    // whose index is a built-in picture's; answers how many were replaced.
    static size_t replaceEmojiRuns(ns::AttributedString& text, const std::vector<KLMessageEmojiRange>& runs);
    // Mentions: the first "@name" of each (JID, name) in order, then for
    // everyone "@all", "@everyone" or the localised "@all". isMine tells
    // which JIDs are the reader's.
    struct Mention {
        std::string jid;
        std::string name;
    };
    static void replaceMentions(ns::AttributedString& text, const std::vector<Mention>& mentions, bool atEveryone,
                                const std::function<bool(const std::string&)>& isMine);
    void setSearchedBackgroudColor();
    // "all" for everyone; else the buddy's screen name, or its e-mail.
    std::string getNameByFriendID(const std::string& jid) const;
    static ns::Dict defaultAttributes();
    bool isOutgoingForMessage(const KLMessageAdapter* message) const;
    ns::Ref<KLMessageSessionAdapter> getChatSession() const;
    bool isGroupChatWithID(const std::string& sessionId = {}) const;

    // --- Renderers of other kinds -----------------------------------------------------------
    virtual void setMediaMessage(KLMessageAdapter* message);
    virtual void setFileMessage(KLMessageAdapter* message);
    virtual void setGiphyMessage(KLMessageAdapter* message);
    virtual void setCodeSnippetMessage(KLMessageAdapter* message);
    virtual void setMissCallMessage(KLMessageAdapter* message);
    virtual void setWebHookMessage(KLMessageAdapter* message, const KLChatXMLMessageBody& body);
    // Link previews under a message: the text becomes one preview cell.
    void setLinksInfo(const ns::Array& links);
    // The cell of the first attachment of the text; null without one.
    ns::TextAttachmentCell* currentTextAttachmentCell() const;
    // Progress and animation changes, to the message's cell by its kind.
    void updateContentWithDict(const ns::Dict& changes);
    // NO for an empty path, else whether a file is there.
    static bool localFileExistWithPath(const std::string& path);
    // Shows the row's cancel and pause/resume buttons for statuses 1, 5, 6
    // and 9 (resume offered for 5 and 9), hides them otherwise.
    void updatePauseResumeCancelBtnVisibleStatus(unsigned status);
    // The cell animation of the message, keyed as this row shows it.
    void addCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId);
    void removeCellTimerWithSessionID(const std::string& sessionId, const std::string& msgId);
    // The row's pointer enters or leaves: a file cell shows it.
    void setNeedsDisplayWithHoverStatus(bool hovered);
    // The row's buttons: act only on a file cell.
    void onCancelBtnClicked();
    void onPauseResumeBtnClicked();
    // --- File transfers -------------------------------------------------------------------
    // Downloads into Downloads under a free name, reserved at once.
    void downloadFileWithCell(KLPTFileCell* cell);
    // Resumes the upload when its file is still there, else tells so.
    void resendFile(KLPTFileCell* cell);
    void resumeDownloadWithFileCell(KLPTFileCell* cell);
    void cancelDownloadWithFileCell(KLPTFileCell* cell);
    void onPauseResumeActionWithFileCell(KLPTFileCell* cell);
    void deleteTheMsgWithFileCell(KLPTFileCell* cell);
    // A file shared from a cloud storage: its preview address, through the opener.
    void onFileIntegrationShareCellClicked();
    void updateFileCellWithDict(const ns::Dict& changes, KLPTFileCell* cell);

    // --- Pictures ---------------------------------------------------------------------------
    void startDownloadImage(KLPTIMImageCell* cell);
    void updateImageCellWithDict(const ns::Dict& changes, KLPTIMImageCell* cell);

    // --- Animated images --------------------------------------------------------------------
    ns::Ref<ns::AttributedString> giphyImgAttributedString(KLPTGiphyHeaderCell* header, const std::string& msgId);
    ns::Ref<ns::AttributedString> giphyPlaceHolderAttributeString(KLPTGiphyHeaderCell* header,
                                                                  const std::string& msgId);
    ns::Ref<ns::AttributedString> giphyLogoAttributedString(KLPTGiphyHeaderCell* header, const std::string& msgId);
    static ns::Ref<ns::AttributedString> blankAttribuledString();
    // The animated-image logo (the resource "giphy", bundle image and PNG),
    // taking no click; null when either is missing.
    static ns::Ref<KLPTIMImageCell> giphyLogoCell(const std::string& msgId);
    void updateGiphyCellContent(KLPTGiphyData* data);
    // YES when the download was started (through the emoji picker's
    // animated-image manager).
    virtual bool downloadGiphy(KLPTGiphyData* data);
    void updateGiphyUI(KLPTGiphyHeaderCell* header, int64_t status);
    void expandOrCollapseGiphyImg(KLPTGiphyHeaderCell* header) override;
    void updateGiphyCellWithDict(const ns::Dict& changes, ns::TextAttachmentCell* cell);
    // A voice update ({"MessageID", "isAnimation"}) for the cell's message:
    // the wave moves on a frame, or goes still and the voice timer stops.
    virtual void updateVoiceCellWithDict(const ns::Dict& changes, KLPTIMVoiceCell* cell);
    // A tick ("isAnimation") moves a placeholder; "isDownloadSuc" NO shows
    // the failed placeholder, anything else renders the message again.
    virtual void updateCodeSnippetCellWithDict(const ns::Dict& changes, ns::TextAttachmentCell* cell);
    // Whether a snippet cell offers the code editor's download: not in a
    // starred list, not once the editor add-on is installed, and only while
    // the editor is enabled and sharing is allowed.
    bool isNeedShowCodeSnippetCellDownloadTip() const;
    // The lines a snippet cell hides beyond its preview's five for a
    // "TotalLine" value (0 for five or fewer, and for a value that is not a
    // number).
    static int64_t codeSnippetHiddenLines(const ns::Value& totalLine);
    // The core holds a select's value now ({"eventID"}): the select shows
    // the first option the card keeps for it.
    void commonAppSelectionChangeBackWithInfo(const ns::Dict& info);
    // The card of the row model's commonAppData (made and stored there on
    // first use); an unsupported card as its sentence.
    virtual ns::Ref<ns::AttributedString> contentStringFromCommonAppMessage(KLMessageAdapter* message);
    // The app type of a bot card's template: 0 to 2 for the three known, else 3.
    static int64_t appTypeForTemplateID(const std::optional<std::string>& templateID);
    // The icon and text key of a call record (types 50 to 55).
    struct CallRecordLook {
        const char* icon;
        const char* textKey;
    };
    static CallRecordLook callRecordLook(int32_t type);
    // A call record's cell: its look, time and, when the call history knows
    // its meeting, the join address.
    static ns::Ref<KLPTMissCallCell> callRecordCell(const KLMessageAdapter& message);

    // --- Pointer ----------------------------------------------------------------------------
    void onMouseUpAtPoint(ns::Point point) override;
    void mouseMoved(ns::Event& event) override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    // The pointer in the view, less the text container inset.
    ns::Point mouseLocationInTextContiner() const;
    // App-card hover moves to a character (-1: none) and ends.
    void mouseMoveAtIndex(long index);
    void mouseExistedInRobotMessage();
    // Switches the hover look of the app-card element at index on or off;
    // YES when it is a hover target (its range in *effectRange).
    bool checkUpdateTextInfoAtIndex(long index, bool forAdd, ns::Range* effectRange);
    // Opens the profile popover of the person under lastHoverIndex.
    void checkToShowProfile();
    long indexInTextTableAtPoint(ns::Point point) override;
    void resetCursorRects() override;
    void updateTrackingAreas() override;
    void addCursorRectsForKey(const std::string& attribute);
    // A text-container rectangle in the view.
    ns::Rect inView(ns::Rect inContainer) const;
    // How long the pointer rests on a person's name before the profile opens.
    static constexpr double kProfileDelay = 0.4;
    // Asks the snippet manager to download the snippet; YES when started.
    virtual bool downloadCodeSnippetZipFile(const std::string& sessionId, const std::string& messageId);
    // The text's character rectangles joined per line over a range.
    std::vector<ns::Rect> lineRectsForRange(ns::Range range);

    // Click and hover handlers of the cells.
    virtual void onGiphyCellAtPoint(ns::Point point, ns::TextAttachmentCell* cell, long index);
    // A click on a snippet cell, by where the pointer is in it: the title
    // collapses or expands it, the download area asks the composer for the
    // editor, the view-more area opens the preview.
    virtual void onCodeSnippetMouseUpAtPoint(ns::Point point, ns::TextAttachmentCell* cell, long index);
    // A placeholder whose download restarted shows it loading.
    virtual void updateCodeSnippetLoadingUI(KLMessageAdapter* message, ns::TextAttachmentCell* cell);
    virtual void onImageMouseUpAtCell(ns::TextAttachmentCell* cell);
    // point in the text container; index the cell's character.
    virtual void onFileCellMouseUpAtPoint(ns::Point point, KLPTFileCell* cell, long index);
    // A click on a downloaded voice clip plays it, or stops it while it plays.
    virtual void onVoiceCellMouseUp(ns::TextAttachmentCell* cell);
    // --- App-card menus and add-on actions ----------------------------------------------
    // Pops up the options of a select cell, or the actions of a more
    // button, under the character at index; nothing for other cells or
    // when there is nothing to list.
    virtual void showCommonAppMenuInCell(ns::TextAttachmentCell* cell, long index);
    // The action of every item of those menus: a more-button action goes
    // to the core; a select option is sent unless it is shown already, and
    // shows once the core took it (else the edit-failed toast).
    void onCommonAppMenuClicked(ns::Object* sender);
    // The first select cell of the text with the event id; null for an
    // empty id or none.
    KLPTCommonAppSelectCell* getSelectCellByEventID(const std::string& eventID) const;
    // The menu of an app-integration card's actions after its first one.
    void showAddonMenuInCell(KLPTAppIntegrationCell* cell) override;
    void onAddonMenuClicked(ns::Object* sender);
    // Runs an add-on action ({"string": command, "jid"}): sends the text,
    // copies it into the composer or makes the bot's web request, then the
    // composer takes the focus. An unusable command does nothing.
    void sendAddonActionWithInfo(const ns::Dict& info) override;
    ns::Rect frameOfAppIntegrationCell(const KLPTAppIntegrationCell* cell) override;
    KLHMenu* dropdownMenu() const { return dropdownMenu_.get(); }
    KLHMenu* buttonMenu() const { return buttonMenu_.get(); }
    // The last add-on menu popped up (kept for its items' dictionaries).
    ns::Menu* addonMenu() const { return addonMenu_.get(); }

    // --- Card decorations ----------------------------------------------------------------
    // Quote bars, and for a card that has them monospace boxes and the
    // highlight of a mention of the reader, behind the text.
    void drawViewBackgroundInRect(ns::Rect rect) override;
    // The file name as a tool tip while the pointer is over it.
    virtual void onMouseMoveOnFileCell(KLPTFileCell* cell);
    virtual void onMouseEnteredOnFileCell(bool entered, KLPTFileCell* cell);

    // --- Spinner ----------------------------------------------------------------------------
    void addAnimationView();
    void startAnimation();
    void stopAnimation();
    ns::ProgressIndicator* spinner() const { return spinner_.get(); }
    void viewDidMoveToWindow() override;

    void cleanUp();
    ns::Ref<ns::Menu> menuForEvent(ns::Event& /*event*/) override { return nullptr; }

    // --- Accessibility ----------------------------------------------------------------------
    std::string accessibilityLabel() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;
    // What the file cell's status offers, read out; empty without a file cell.
    std::string fileCellAccessibilityString() const;

    std::string className() const override { return "KLChatMsgItemTextView"; }
    // Adds what a reader sees beyond the characters: the text with its
    // cells as their names (shown), the mention pills (mentions) and those
    // filled as the reader's (highlighted), a card row as one line with its
    // cells named (card), and the first character's colour.
    std::string dumpSummary() const override;

private:
    // The text path with the body and type it renders (the message's own,
    // or a substitute sentence as text).
    void renderText(KLMessageAdapter& message, std::string body, int32_t type);
    // A least renderer's text: the body in the default attributes.
    void showBodyAsText(const KLMessageAdapter& message, uint64_t uiType);
    void replaceEmojiRunsOfMessage(KLMessageAdapter& message);
    void replaceMentionsOfMessage(KLMessageAdapter& message);
    KLMessageAdapter* rowMessage() const;
    // The text becomes the one attachment (with the hand cursor over it).
    void showAttachment(ns::Ref<ns::TextAttachment> attachment, bool handCursor);
    // The row's card model; null for other rows.
    KLCommonAppData* commonAppData() const;
    // The cell timer's key session for this row.
    std::string cellTimerSessionKey(const std::string& sessionId) const;
    // Opens a picture or file after a click, guarded.
    void openLocalFile(const std::string& path);
    // A cell-local point of the cell of the character at index.
    ns::Point pointInCellAtIndex(ns::Point inContainer, long index);
    void redrawVisibleRect();
    void expandOrCollapseInContent();
    // A snippet placeholder of the message with that status, as this row shows it.
    ns::Ref<KLPTCodeSnippetPlaceholderCell> codeSnippetPlaceholder(const std::string& messageId, int64_t status);

    // The options of a select cell: one option per item (types 0 to 2).
    std::vector<ns::Ref<ns::MenuItem>> selectMenuItems(KLPTCommonAppSelectCell& cell);
    void drawQuoteBars(KLCommonAppData& card);
    void drawMonospaceBoxes();
    void drawMentionHighlights();
    // The character rectangles of a run in the view, joined per line
    // (characters whose y differ by less than 3 share a line); whether the
    // run's last character began a line of its own, after another line.
    std::vector<ns::Rect> cardLineRects(ns::Range run, bool* lastStartsLine = nullptr);

    ns::Ref<ns::ProgressIndicator> spinner_;
    ns::Ref<ns::TrackingArea> pointerArea_;
    ns::Ref<KLHMenu> dropdownMenu_;
    ns::Ref<KLHMenu> buttonMenu_;
    ns::Ref<ns::Menu> addonMenu_;
    long lastHoverIndex_ = -1;
    uint64_t UIType_ = kUITypeText;
    bool isUndecoded_ = false;
    bool isMe_ = false;
    bool isDisableShare_ = false;
    bool isDoAnimation_ = false;
};
