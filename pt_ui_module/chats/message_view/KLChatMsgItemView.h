#pragma once
// KLChatMsgItemView: the row of one ordinary (not system) message of a
// message list, and the base of the starred-message cell of the session
// information panel, which replaces its layout hooks. It shows a header
// (the sender's avatar, the name line with its links and badges, the
// unread mark, the time), the message's content view (text, link previews,
// the failed-send line), a rounded bubble behind text messages and the
// row's buttons: the hover buttons (star, more; "Jump" in starred lists)
// while it is the list's highlighted row, the extension buttons (share,
// more) over files and pictures, and a file transfer's cancel and
// pause/resume. It measures its height from the content
// (updateContentFrame) into its row model and tells the list through the
// base's height block; selection and copy go through the base contract.
// Starring flips only when the core accepts, then "kIM_ChatsStarMessage" /
// "kIM_ChatsUnstarMessage" go out with {"sessionID", "timestamp"}. A press
// on a row of the information panel's starred list queues
// "kIM_MouseDownOnStarMsg" ("ItemInfo": the message); the row takes back
// only its own queued notices when it goes. The list reuses it under
// "messageCellIdentifier"; owned by its outline; main thread only.

#include "chats/message_view/KLChatMsgItemBaseView.h"

#include "ns/Range.h"

#include <functional>
#include <string>
#include <vector>

class KLChatMessageOpener;
class KLChatMsgItemContentView;
class KLChatMsgItemTextView;
class KLChatNoMouseDownTextView;
class KLMessageAdapter;
class KLSendMsgFailedView;
class KLTextView;
class KLUserAvatarView;
class KLIMOnlyImageButton;
class KLStackView;
namespace ns {
class AttributedString;
class Button;
class DateFormatter;
class Font;
class TextField;
class TextStorage;
}

inline constexpr char kIM_ChatsStarMessage[] = "kIM_ChatsStarMessage";
inline constexpr char kIM_ChatsUnstarMessage[] = "kIM_ChatsUnstarMessage";
inline constexpr char kIM_MouseDownOnStarMsg[] = "kIM_MouseDownOnStarMsg";

class KLChatMsgItemView : public KLChatMsgItemBaseView {
public:
    // --- Look -----------------------------------------------------------------------------------
    static constexpr double kAvatarRadius = 10;
    static constexpr uint32_t kDateHex = 0x747487;
    static constexpr uint32_t kNameHex = 0x747487;
    static constexpr uint32_t kLinkHex = 0x232333;
    static constexpr uint32_t kMyBubbleHex = 0xDFF0FF;
    static constexpr uint32_t kOtherBubbleHex = 0xF2F2F7;
    static constexpr double kBubbleRadius = 16;
    static constexpr double kDateFontSize = 11;
    static constexpr double kNameFontSize = 12;
    static constexpr double kNameFallbackFontSize = 11;
    static constexpr double kUnreadFontSize = 11;
    static constexpr const char* kTextFontName = "SFProText-Regular";
    // --- Geometry ---------------------------------------------------------------------------------
    static constexpr double kNameHeight = 17;
    static constexpr double kNameGap = 11;
    static constexpr double kContentTopInitial = 30;
    static constexpr double kContentHeightInitial = 30;
    static constexpr double kContentLeadingInitial = 78;
    static constexpr double kContentLeading = 67;
    static constexpr double kContentLeadingSessionStarred = 58;
    static constexpr double kContentTrailing = 75;
    static constexpr double kContentTrailingSessionStarred = 10;
    static constexpr double kContentTopWithHeader = 33;
    static constexpr double kContentTopWithoutHeader = 4;
    static constexpr double kTextTopWithHeader = 12;
    static constexpr double kTextTopWithoutHeader = 8;
    static constexpr double kBottomRoom = 6;
    static constexpr float kMinHeightWithHeader = 48;
    static constexpr double kEditorRoom = 42;
    static constexpr double kBubbleExtraWidth = 32;
    static constexpr double kLinkGap = 14;
    static constexpr double kNameRoom = 85;
    static constexpr double kUnreadRoom = 10;
    static constexpr double kNameExtraWidth = 12;
    static constexpr double kUnreadExtraWidth = 20;
    // A row this much narrower or wider than its superview waits for its frame.
    static constexpr double kWidthSlack = 6;
    static constexpr double kHeightSlack = 4;
    // The hover buttons: where they start, their size and their place
    // beside the content (right of it, kept inside the row).
    static constexpr double kButtonsTop = 30;
    static constexpr double kButtonsLeading = 50;
    static constexpr double kHoverButtonSide = 22;
    static constexpr double kButtonsGapAfterContent = 20;
    static constexpr double kButtonsInsideRow = 10;
    // The extension buttons over a file or picture: where they start, their
    // size, and how far inside the content's right edge they end.
    static constexpr double kExtButtonsTop = 34;
    static constexpr double kExtButtonsTopWithoutHeader = 4;
    static constexpr double kExtButtonsLeading = 50;
    static constexpr double kExtButtonSide = 24;
    static constexpr double kExtButtonsInsideContent = 10;
    static constexpr double kExtButtonsMinLeading = 10;
    // Buttons of the starred lists and the extension buttons.
    static constexpr float kRoundButtonRadius = 7;
    static constexpr uint32_t kButtonBorderHex = 0xE4E4ED;
    static constexpr uint32_t kButtonHoverHex = 0xF2F2F7;
    // A file transfer's buttons, from the text view's top and trailing edges.
    static constexpr double kTransferButtonSide = 12;
    static constexpr float kTransferButtonRadius = 2;
    static constexpr double kTransferButtonsTop = 39;
    static constexpr double kCancelTrailing = 20;
    static constexpr double kPauseResumeTrailing = 46;

    explicit KLChatMsgItemView(ns::Rect frame = {});
    ~KLChatMsgItemView() override;
    // Builds the avatar, the time and the hover buttons (call right after make).
    void commonInit();

    // --- Building -------------------------------------------------------------------------------
    void setupSubViews();
    void setupAvatarView();
    void setupDateLabelView();
    void addContentView();
    void addNameView();
    void addUnreadView();

    // --- Model ----------------------------------------------------------------------------------
    // Shows the row model; the star shows whether the message is starred.
    void setItem(ns::Ref<KLChatMsgItemInfo> item);
    // Where links of the message and of the name line open (not kept alive).
    void setMessageOpener(KLChatMessageOpener* opener);
    // The more buttons: the message's menu, and a picture's or file's menu
    // (with its transfer status). They stay with the view through reuse.
    using MoreButtonHandler = std::function<void(KLMessageAdapter* message, ns::Button* button)>;
    using ImageMoreButtonHandler = std::function<void(KLMessageAdapter* message, int64_t fileStatus, ns::Button* button)>;
    void setMoreButtonHandler(MoreButtonHandler handler) { moreButtonHandler_ = std::move(handler); }
    void setImageMoreButtonHandler(ImageMoreButtonHandler handler) { imageMoreButtonHandler_ = std::move(handler); }
    bool hasMoreButtonHandlers() const { return moreButtonHandler_ && imageMoreButtonHandler_; }

    // --- Filling ----------------------------------------------------------------------------------
    void updateUI() override;
    void updateHeader();
    void updateHeadHideFlag();
    void updateAvatarViewAndName() override;
    void updateNameField();
    void updateNameViewLayout();
    void updateDateField();
    void updateDateLocation();
    void updateContent() override;
    // Passes the changes (progress, animation) to the content's text view.
    void updateMsgItemView(const ns::Dict& changes);
    void commonAppSelectionChangeBackWithInfo(const ns::Dict& info);
    // The searched ranges of the message's text, painted on the next render.
    void setSearchBackgroudColor(const std::vector<ns::Range>& ranges);

    // --- Layout -----------------------------------------------------------------------------------
    void updateContentFrame() override;
    // The content's new height (sent by the content view).
    void setViewHeight(double contentHeight);
    bool isViewSizeChanged() const override;
    void drawRect(ns::Rect dirtyRect) override;
    void viewDidMoveToWindow() override;
    // A row waiting for its width measures itself once its frame changes.
    void setFrame(ns::Rect frame) override;
    void layout() override;
    // Where the bubble is drawn (row coordinates); zero for rows without one.
    ns::Rect bubbleRect() const;

    // --- Queries ----------------------------------------------------------------------------------
    ns::Rect msgItemRect() const;
    ns::Rect msgItemContentRect() const;
    ns::Rect msgItemTextContentRect() const;
    ns::TextStorage* msgAttributedString() const;
    ns::Rect msgAvatarRect() const;
    // 4 for text, 3 for pictures and snippets, 0 for the rest.
    int64_t msgHoverBtnType() const;
    bool isUnreadViewVisible() const;
    bool isMarkUnreadMsg() const;
    // Whether a point (row coordinates) lies on a shown extension button.
    bool isClickedOnExtButtons(ns::Point point) const;

    // --- Selection and copy (points in row coordinates) ---------------------------------------------
    void doubleClickViewAtPoint(ns::Point point, ns::Event* event) override;
    void onMouseUpAtPoint(ns::Point point, ns::Event* event) override;
    void selectFromPoint(ns::Point from, ns::Point to) override;
    void selectAll() override;
    void selectContent() override;
    void unselect() override;
    std::optional<std::string> writeSelectedNameStringToPB(ns::Pasteboard* pasteboard) override;
    std::optional<std::string> writeSelectedContentStringToPB(ns::Pasteboard* pasteboard) override;
    // Whether the row was pressed since it was last unselected.
    bool hasSelection() const { return hasSelection_; }

    // --- Hover and buttons -----------------------------------------------------------------------------
    bool isHighlighted() const { return highlighted_; }
    // YES while the row is the list's highlighted row: asks the core whether
    // the message is starred and shows the buttons that apply.
    void setHighlighted(bool highlighted) override;
    // Starred-list rows: rounded, outlined buttons and "Jump" for more.
    void updateButtonsViewSetting();
    void updateStarButtonStatus(bool starred);
    // Right of the content, kept inside the row (while shown).
    void updateButtonViewLocation();
    // Shows the extension buttons of a file or picture when show is YES.
    void updateExtButtons(bool show);
    // Each hides both stacks and answers YES when it applies.
    bool shouldHideAllButtonsInCaseOfFileTransferDisabled();
    bool shouldHideAllButtonsInCaseOfFileHasBeenRemovedFromChat();
    void starButtonClicked(ns::Object* sender);
    void moreButtonClicked(ns::Object* sender);
    void onExtShareBtnClicked(ns::Object* sender);
    void onExtMoreBtnClicked(ns::Object* sender);
    void mouseDown(ns::Event& event) override;
    // The stacks and their buttons, made on first access.
    KLStackView* buttonsView();
    KLStackView* extButtonsView();
    KLIMOnlyImageButton* starButton();
    KLIMOnlyImageButton* moreButton();
    KLIMOnlyImageButton* extShareButton();
    KLIMOnlyImageButton* extMoreButton();
    bool isStarred() const { return starred_; }
    // The placement constants of the two stacks (row coordinates, top-left).
    double buttonViewTop() const { return buttonViewTop_; }
    double buttonViewLeading() const { return buttonViewLeading_; }
    double extButtonViewTop() const { return extButtonViewTop_; }
    double extButtonViewLeading() const { return extButtonViewLeading_; }
    // A file row's transfer buttons, placed beside its file cell (the
    // pause/resume one only where transfers resume); made on first access.
    void updatePauseResumeCancelBtnFrame();
    void setUpPauseResumeCancelBtn();
    void setPauseResumeCancelBtnHidden(bool hidden);
    // The pause/resume button offers resume while paused.
    void updatePauseResumeButtonStatus(bool paused);
    KLIMOnlyImageButton* cancelBtn();
    KLIMOnlyImageButton* pauseResumeBtn();

    // --- Layout a subclass may change ------------------------------------------------------------
    virtual double buttonSpacing() const { return 2; }
    virtual double extButtonSpacing() const { return 4; }
    // Adds the hover stack to the row at its starting place.
    virtual void setupButtonsView();
    // Adds the extension stack to the row at its starting place.
    virtual void setupExtButtonsView();
    // Puts the hover stack where buttonViewTop and buttonViewLeading say.
    virtual void placeButtonsView();
    virtual ns::Size avatarLayoutSize() const { return {32, 32}; }
    // Top, left, bottom, right.
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    virtual Insets avatarLayoutInsets() const { return {16, 23, 0, 0}; }
    virtual Insets dateLayoutInsets() const { return {17, 0, 0, 16}; }

    // --- Parts ----------------------------------------------------------------------------------------
    KLUserAvatarView* avatar() const { return avatar_.get(); }
    KLUserAvatarView* avatarView() const { return avatar_.get(); }
    KLChatNoMouseDownTextView* nameView() const { return nameView_.get(); }
    KLChatNoMouseDownTextView* unreadView() const { return unreadView_.get(); }
    ns::TextField* dateField() const { return dateField_.get(); }
    KLChatMsgItemContentView* contentView() const { return contentView_.get(); }
    // The message's rendered text (the content's text view); null before the first fill.
    KLChatMsgItemTextView* msgTextView() const;
    KLTextView* messageTextView() const;
    KLChatNoMouseDownTextView* noMouseDownTextView() const;
    KLSendMsgFailedView* sendFailedView() const;

    // The layout constants (points).
    double nameViewWidth() const { return nameViewWidth_; }
    double contentViewTop() const { return contentViewTop_; }
    double contentViewHeight() const { return contentViewHeight_; }
    double contentViewLeading() const { return contentViewLeading_; }
    double dateFieldTop() const { return dateFieldTop_; }
    // The time field's text for a date as this row shows it (the header's
    // state and the message's edit included).
    std::string dateText() const;

    std::string className() const override { return "KLChatMsgItemView"; }
    std::string dumpSummary() const override;

private:
    KLMessageAdapter* message() const;
    bool isStarredListRow() const;
    bool isSessionStarredRow() const;
    bool isTextRow() const;
    double contentTrailing() const;
    ns::Font* dateFont();
    ns::Font* userNameFont();
    void placeSubviews();
    void placeContent();
    void placeExtButtonsView();
    void hideBothStacks();
    ns::Ref<KLIMOnlyImageButton> makeExtButton(std::function<void(ns::Object*)> action, const char* titleKey);
    std::function<void(ns::Object*)> actionTo(void (KLChatMsgItemView::*method)(ns::Object*));
    // Identifiers named after the message, so that steps find them.
    void nameButtons(const std::string& messageID);

    MoreButtonHandler moreButtonHandler_;
    ImageMoreButtonHandler imageMoreButtonHandler_;
    ns::Weak<KLChatMessageOpener> opener_;
    ns::Ref<KLUserAvatarView> avatar_;
    ns::Ref<KLChatNoMouseDownTextView> nameView_;
    ns::Ref<KLChatNoMouseDownTextView> unreadView_;
    ns::Ref<ns::TextField> dateField_;
    ns::Ref<KLChatMsgItemContentView> contentView_;
    ns::Ref<KLStackView> buttonsView_;
    ns::Ref<KLStackView> extButtonsView_;
    ns::Ref<KLIMOnlyImageButton> starButton_;
    ns::Ref<KLIMOnlyImageButton> moreButton_;
    ns::Ref<KLIMOnlyImageButton> extShareButton_;
    ns::Ref<KLIMOnlyImageButton> extMoreButton_;
    ns::Ref<KLIMOnlyImageButton> cancelBtn_;
    ns::Ref<KLIMOnlyImageButton> pauseResumeBtn_;
    ns::Ref<ns::Font> dateFont_;
    ns::Ref<ns::Font> userNameFont_;
    mutable ns::Ref<ns::DateFormatter> dateFormatter_;
    // The sender of this row's queued press notices, so that its teardown
    // takes back only those.
    ns::Ref<ns::Object> noticeSender_;
    // The name part and the session link of the name line (UTF-16 units).
    ns::Range nameRange_{0, 0};
    ns::Range linkRange_{ns::NotFound, 0};
    // The name line's text before its badges and trailing space.
    size_t nameLength_ = 0;
    double nameViewWidth_ = 100;
    double contentViewTop_ = kContentTopInitial;
    double contentViewHeight_ = kContentHeightInitial;
    double contentViewLeading_ = kContentLeadingInitial;
    double dateFieldTop_ = 17;
    double buttonViewTop_ = kButtonsTop;
    double buttonViewLeading_ = kButtonsLeading;
    double extButtonViewTop_ = kExtButtonsTop;
    double extButtonViewLeading_ = kExtButtonsLeading;
    bool waitingForWidth_ = false;
    bool highlighted_ = false;
    bool hasSelection_ = false;
    bool starred_ = false;
};
