#pragma once
// KLChatMsgItemContentView: everything of a message row but the avatar,
// name, time and hover buttons: the message's text view, and on demand the
// link previews under it with their expand button, the button that retries
// the decryption of an encrypted message, and the line of a failed send
// with Retry and Cancel. It decides what shows for the message's state,
// asks for the previews' pictures (through the core, into its cache),
// measures the height it needs at its width (fitHeight), runs retry and
// cancel, and copies its selection. Its layout constants are kept in the
// fields the row's sizing changes; it is flipped (y grows downwards).
// Owned by its row (KLChatMsgItemView); main thread only.

#include "ns/Range.h"
#include "ns/View.h"

#include <string>

class KLChatExpandableButton;
class KLChatMessageOpener;
class KLChatMsgItemInfo;
class KLChatMsgItemTextView;
class KLIMImageButton;
class KLMessageAdapter;
class KLSendMsgFailedView;
namespace ns {
class Event;
class Pasteboard;
}

class KLChatMsgItemContentView : public ns::View {
public:
    // Sizes and gaps of the parts.
    static constexpr double kTextInitialWidth = 320;
    static constexpr double kTextInitialHeight = 20;
    static constexpr double kTextLeading = 16;
    static constexpr double kErrorButtonSize = 16;
    static constexpr double kErrorGapText = 20;
    static constexpr double kErrorGapOther = 10;
    static constexpr double kSendFailedHeight = 20;
    static constexpr double kSendFailedWidth = 325;
    static constexpr double kSendFailedGap = 14;
    static constexpr double kLinkGap = 14;
    static constexpr double kLinkGapWhileEditing = 56;
    static constexpr double kEditorRoom = 42;
    static constexpr double kExpandButtonWidth = 24;
    static constexpr double kExpandButtonHeight = 20;
    static constexpr double kExpandButtonGap = 5;
    // Link previews are this wide when the row has room, else the narrow width.
    static constexpr double kLinkWideWidth = 566;
    static constexpr double kLinkNarrowWidth = 325;
    static constexpr double kAppCardMinWidth = 240;
    static constexpr double kAppCardMaxWidth = 548;
    static constexpr double kMinTextHeight = 8;
    static constexpr float kMinHeight = 18;
    // Notice type of a picture or snippet whose file is gone, and how long it shows.
    static constexpr int32_t kFileMissingNoticeType = 6;
    static constexpr double kFileMissingNoticeSeconds = 5;

    explicit KLChatMsgItemContentView(ns::Rect frame = {});
    ~KLChatMsgItemContentView() override;
    bool isFlipped() const override { return true; }

    // --- Model --------------------------------------------------------------------------------
    KLChatMsgItemInfo* item() const { return item_.get(); }
    void setItem(ns::Ref<KLChatMsgItemInfo> item) { item_ = std::move(item); }
    bool isMe() const { return isMe_; }
    void setIsMe(bool me) { isMe_ = me; }
    // Where the texts' links open (the list's guarded opener; not kept alive).
    void setMessageOpener(KLChatMessageOpener* opener);

    // --- Parts --------------------------------------------------------------------------------
    KLChatMsgItemTextView* contentView() const { return contentView_.get(); }
    KLChatMsgItemTextView* linkePreviewView() const { return linkePreviewView_.get(); }
    KLChatExpandableButton* expandButton() const { return expandButton_.get(); }
    KLIMImageButton* errorButton() const { return errorButton_.get(); }
    KLSendMsgFailedView* sendFailedView() const { return sendFailedView_.get(); }

    // The layout constants (points).
    double contentWidth() const { return contentWidth_; }
    double contentHeight() const { return contentHeight_; }
    double contentLeading() const { return contentLeading_; }
    double linkWidth() const { return linkWidth_; }
    double linkHeight() const { return linkHeight_; }
    double linkLeading() const { return linkLeading_; }
    double errorTailing() const { return errorTailing_; }
    double sendFailedViewTopConstraint() const { return sendFailedViewTop_; }

    // --- Filling and measuring ----------------------------------------------------------------
    // Brings every part in line with the row model.
    void updateUI();
    // Lays the parts out for the current width and answers the height they need.
    float fitHeight();
    // Tells the row its new height (its setViewHeight).
    void expandOrCollapse();
    void updateUIWhenDeletingLocalFileAfterPause();
    // The expand button's action.
    void expandOrCollapseLinkPreview(ns::Object* sender);
    void updateItemContentView(const ns::Dict& changes);
    void commonAppSelectionChangeBackWithInfo(const ns::Dict& info);

    // --- Retry and cancel ---------------------------------------------------------------------
    // The error button: retries the decryption, or the send of a failed message.
    void errorButtonClicked(ns::Object* sender);
    void onRetryBtnClicked();
    void onCancelBtnClicked();
    void displaySendFailedViewForFileMessage();

    // --- Selection (points in this view's coordinates) -----------------------------------------
    void selectFromPoint(ns::Point from, ns::Point to);
    void doubleClickViewAtPoint(ns::Point point, ns::Event* event);
    void onMouseUpAtPoint(ns::Point point, ns::Event* event);
    // Selects the whole text; {NotFound, 0} for an empty text of a message
    // that is not a text message.
    ns::Range selectAll();
    void unselect();

    // --- Geometry -----------------------------------------------------------------------------
    ns::Rect msgTextContentRect() const;
    ns::Rect linkContentRect() const;
    ns::Rect sendFailedViewRect() const;
    ns::Rect msgContentRect() const;
    bool isHasLinkPreview() const;
    bool isShowingLinkPreview() const;
    bool isShowingSendFailedView() const;

    // --- Copy ---------------------------------------------------------------------------------
    // Writes the selected part of the message (text, pictures' files,
    // snippets, shared files' addresses) to the pasteboard (nil writes
    // nothing) and answers the text written last as one item; "" for none.
    std::string writeSelectedContentStringToPB(ns::Pasteboard* pasteboard);
    // Writes a non-empty text as one new string item of the pasteboard (nil: nothing).
    static void writeStringItem(ns::Pasteboard* pasteboard, const std::string& text);
    // Writes each non-empty string as one item; YES.
    static bool writeString(const std::string& first, const std::string& second, ns::Pasteboard* pasteboard);

    void layout() override;
    std::string className() const override { return "KLChatMsgItemContentView"; }

private:
    KLMessageAdapter* message() const;
    bool isUndecryptable() const;
    void makeContentView();
    void makeLinkPreviewView();
    void makeErrorButton();
    void makeSendFailedView(bool fileMessage);
    void showSendFailedView(bool fileMessage);
    void downloadLinkPreviewPictures();
    // Puts the parts where the constants say.
    void placeSubviews();
    // A picture or snippet resent without its file: the list's notice.
    void showFileMissingNotice(const std::string& path);

    ns::Ref<KLChatMsgItemInfo> item_;
    bool isMe_ = false;
    ns::Weak<KLChatMessageOpener> opener_;
    ns::Ref<KLChatMsgItemTextView> contentView_;
    ns::Ref<KLChatMsgItemTextView> linkePreviewView_;
    ns::Ref<KLChatExpandableButton> expandButton_;
    ns::Ref<KLIMImageButton> errorButton_;
    ns::Ref<KLSendMsgFailedView> sendFailedView_;
    double contentWidth_ = kTextInitialWidth;
    double contentHeight_ = kTextInitialHeight;
    double contentLeading_ = kTextLeading;
    double linkWidth_ = kTextInitialWidth;
    double linkHeight_ = kTextInitialHeight;
    double linkLeading_ = kLinkGap;
    double errorTailing_ = kErrorGapText;
    double sendFailedViewTop_ = kSendFailedGap;
};
