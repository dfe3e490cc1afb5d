#pragma once
// KLChatMsgItemView: the row view of one message, base of the starred
// message cell. It shows its row model (setItem), offers hover buttons
// (star and more) and stars or unstars its message through the message's
// session: only when the core accepts does the star flip and
// "kIM_ChatsStarMessage" / "kIM_ChatsUnstarMessage" go out with
// {"sessionID", "timestamp"}. A press posts "kIM_MouseDownOnStarMsg"
// ("ItemInfo": the message). The message list reuses one under
// "messageCellIdentifier": each reuse hands it a new row model and
// updateUI shows that. Owned by its list; main thread only.
//
// Least form: the message's content is the sender's picture and name with
// the text beside them (in a content view named "message-<id>"); the date
// is not drawn and the changes handed to updateMsgItemView are kept for
// the message view.

#include "ns/View.h"

#include <functional>

class KLChatMessageOpener;
class KLChatMsgItemInfo;
class KLIMAvatarView;
class KLMessageAdapter;
class KLSendMsgFailedView;
class KLChatNoMouseDownTextView;
class KLChatMsgItemTextView;
class KLTextView;
namespace ns {
class Button;
}

inline constexpr char kIM_ChatsStarMessage[] = "kIM_ChatsStarMessage";
inline constexpr char kIM_ChatsUnstarMessage[] = "kIM_ChatsUnstarMessage";
inline constexpr char kIM_MouseDownOnStarMsg[] = "kIM_MouseDownOnStarMsg";

class KLChatMsgItemView : public ns::View {
public:
    explicit KLChatMsgItemView(ns::Rect frame = {});
    ~KLChatMsgItemView() override;
    // Builds the hover buttons (call right after make).
    void commonInit();

    // --- Model ----------------------------------------------------------------------------
    KLChatMsgItemInfo* item() const { return item_.get(); }
    // Shows the row model; the star shows whether the message is starred.
    void setItem(ns::Ref<KLChatMsgItemInfo> item);
    // Called with the message info when the view's height changes.
    void setViewHeightDidChange(std::function<void(KLChatMsgItemInfo*)> handler)
    {
        viewHeightDidChange_ = std::move(handler);
    }
    // Called with the row model and whether to queue the change (YES) or
    // apply it at once (NO) when the row's height changes; the message list
    // gives a new one at each reuse.
    void setHeightChangeHandler(std::function<void(KLChatMsgItemInfo*, bool)> handler)
    {
        heightChangeHandler_ = std::move(handler);
    }
    // The more buttons: the message's menu, and a picture's or file's menu
    // (with its transfer status). They stay with the view through reuse.
    using MoreButtonHandler = std::function<void(KLMessageAdapter* message, ns::Button* button)>;
    using ImageMoreButtonHandler = std::function<void(KLMessageAdapter* message, int64_t fileStatus, ns::Button* button)>;
    void setMoreButtonHandler(MoreButtonHandler handler) { moreButtonHandler_ = std::move(handler); }
    void setImageMoreButtonHandler(ImageMoreButtonHandler handler) { imageMoreButtonHandler_ = std::move(handler); }
    bool hasMoreButtonHandlers() const { return moreButtonHandler_ && imageMoreButtonHandler_; }
    void moreButtonClicked(ns::Object* sender);
    // Applies a dictionary of changes to the row; a "height" change is
    // reported through the height handlers.
    void updateMsgItemView(const ns::Dict& changes);
    const ns::Dict& appliedChanges() const { return appliedChanges_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool hasSelection() const { return hasSelection_; }
    void unselect() { hasSelection_ = false; }

    // --- Content -----------------------------------------------------------------------------
    // Least form of the message row: the sender's picture and name (hidden
    // while the row continues its sender's rows) beside the message's text, its links
    // marked and opened through the opener (weak). From then on updateUI
    // shows each new row model the same way.
    void showMessageContent(KLChatMessageOpener* opener);
    // The sender's name follows the row model's isHideHead.
    void updateHeadHideFlag();
    // Redraws the row from its row model (its content anew when the row
    // model's message changed).
    void updateUI();
    // The view holding the message's content ("message-<id>").
    ns::View* contentView() const { return content_.get(); }
    // Least form: the time field has no place of its own yet.
    void updateDateLocation() {}
    KLTextView* messageTextView() const;
    KLChatNoMouseDownTextView* noMouseDownTextView() const;
    // The message's rendered text.
    KLChatMsgItemTextView* msgTextView() const { return textView_.get(); }
    // The sender's picture, shown with the name.
    KLIMAvatarView* avatarView() const { return avatar_.get(); }
    // The red line of a message that failed to send, after its text; its
    // Retry and Delete run these with the message's id.
    KLSendMsgFailedView* sendFailedView() const { return sendFailedView_.get(); }
    void setOnRetrySend(std::function<void(const std::string&)> block) { onRetrySend_ = std::move(block); }
    void setOnDeleteFailed(std::function<void(const std::string&)> block) { onDeleteFailed_ = std::move(block); }

    // --- Actions ----------------------------------------------------------------------------
    void starButtonClicked(ns::Object* sender);
    void mouseDown(ns::Event& event) override;

    // --- Layout a subclass may change ---------------------------------------------------------
    virtual void setupButtonsView();
    virtual void setupExtButtonsView() {}
    virtual ns::Size avatarLayoutSize() const { return {32, 32}; }
    // Top, left, bottom, right.
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    virtual Insets avatarLayoutInsets() const { return {16, 23, 0, 0}; }
    virtual Insets dateLayoutInsets() const { return {17, 0, 0, 16}; }
    void layout() override;
    // The text keeps its width rule when the row is sized after it was
    // filled (rows may be made before the list has its width).
    void resizeSubviewsWithOldSize(ns::Size oldSize) override;

    ns::View* buttonsView() const { return buttonsView_.get(); }
    ns::Button* starButton() const { return starButton_.get(); }
    ns::Button* moreButton() const { return moreButton_.get(); }
    bool isStarred() const { return starred_; }

    static constexpr double kButtonsTop = 30;
    static constexpr double kButtonsLeading = 50;

private:
    // As wide as the text needs, up to the row's width.
    double messageTextWidth() const;
    void showSendFailedLine(const KLMessageAdapter& message);
    ns::Rect sendFailedLineFrame() const;
    ns::Rect messageTextFrame() const;
    // Room above the text (the name line, or a little without it), below it,
    // and below it for a failed send's line.
    static constexpr double kTextTopWithHead = 26;
    static constexpr double kTextTopWithoutHead = 4;
    static constexpr double kTextBottom = 2;
    static constexpr double kFailedLineRoom = 30;
    static constexpr double kUnlimitedTextHeight = 1e6;

    void buildContent();

    ns::Ref<KLChatMsgItemInfo> item_;
    std::function<void(KLChatMsgItemInfo*)> viewHeightDidChange_;
    std::function<void(KLChatMsgItemInfo*, bool)> heightChangeHandler_;
    MoreButtonHandler moreButtonHandler_;
    ImageMoreButtonHandler imageMoreButtonHandler_;
    ns::Ref<ns::View> content_;
    ns::Weak<KLChatMessageOpener> opener_;
    bool showsContent_ = false;
    // The message the content shows.
    ns::Ref<KLMessageAdapter> shownMessage_;
    ns::Dict appliedChanges_;
    ns::Ref<ns::View> buttonsView_;
    ns::Ref<ns::Button> starButton_;
    ns::Ref<ns::Button> moreButton_;
    ns::Ref<ns::View> senderName_;
    ns::Ref<KLIMAvatarView> avatar_;
    ns::Ref<KLChatMsgItemTextView> textView_;
    ns::Ref<KLSendMsgFailedView> sendFailedView_;
    std::function<void(const std::string&)> onRetrySend_;
    std::function<void(const std::string&)> onDeleteFailed_;
    double textFitWidth_ = 0;  // the text's own width in one line
    bool highlighted_ = false;
    bool hasSelection_ = false;
    bool starred_ = false;
};
