#pragma once
// KLChatMsgItemDateView: the row view of every row of a message list that is
// not an ordinary message, and of system messages: one centred line of
// text by content type (0 a day's date or "Today", 1 a system message's
// text, 3 the timed-chat notice that older messages were removed, 5 the
// line where unread messages begin, 6 the send-failed group's row of
// almost no height), or the spinner of the load-more row while it is in
// a window. It measures its text and stores the row's height in its row
// model; the list reuses it under "dateCellIdentifier". Owned by its
// outline; main thread only.

#include "chats/message_view/KLChatMsgItemBaseView.h"

#include <cstdint>
#include <string>

class KLChatNoMouseDownTextView;
namespace ns {
class AttributedString;
class Date;
class LayoutConstraint;
class ProgressIndicator;
}

class KLChatMsgItemDateView : public KLChatMsgItemBaseView {
public:
    static constexpr uint64_t kContentTypeDate = 0;
    static constexpr uint64_t kContentTypeSystem = 1;
    static constexpr uint64_t kContentTypeUndated = 3;
    static constexpr uint64_t kContentTypeUnreadHint = 5;
    static constexpr uint64_t kContentTypeSendFailedGroup = 6;

    static constexpr double kTextWidth = 325;
    static constexpr double kTextHeight = 20;
    static constexpr double kTextTop = 12;
    static constexpr double kTextSideRoom = 50;
    static constexpr double kSpinnerSize = 16;
    static constexpr double kSpinnerOffsetY = 4;
    static constexpr double kFontSize = 11;
    static constexpr double kNoticeFontSize = 13;
    // What a row adds to its text: date, notice and unread rows, and the rest.
    static constexpr float kDateRowPadding = 25;
    static constexpr float kOtherRowPadding = 22;
    static constexpr float kHiddenRowHeight = 0.01f;
    static constexpr unsigned kTimedChatToolTipType = 1;

    explicit KLChatMsgItemDateView(ns::Rect frame = {});
    ~KLChatMsgItemDateView() override;
    // Builds the text view and its constraints (call right after make).
    void initWithFrame() { setup(); }
    void setup();

    uint64_t contentType() const { return contentType_; }
    // Clears the row model: the data source sets the model next.
    void setContentType(uint64_t type);

    void updateUI() override;
    void updateContent() override { updateUI(); }
    void updateContentFrame() override;
    bool isViewSizeChanged() const override;

    // --- Spinner --------------------------------------------------------------------------
    void startAnimation() override;
    void stopAnimation() override;
    void addAnimationView();
    ns::ProgressIndicator* progress() const { return progress_.get(); }
    void viewDidMoveToWindow() override;

    // --- Texts ----------------------------------------------------------------------------
    // Null when the local-storage period is not known.
    ns::Ref<ns::AttributedString> contentStringFromTimedChatMessage();
    ns::Ref<ns::AttributedString> contentStringFromUnreadSeparatorMessage();
    // "MM/dd/yyyy", or the localised "Today" on the current day.
    static std::string dateTitle(const ns::Date& date);

    // --- Selection and copy ---------------------------------------------------------------
    void doubleClickViewAtPoint(ns::Point point, ns::Event* event) override;
    void onMouseUpAtPoint(ns::Point point, ns::Event* event) override;
    void selectFromPoint(ns::Point from, ns::Point to) override;
    void selectAll() override;
    void unselect() override;
    std::optional<std::string> writeSelectedContentStringToPB(ns::Pasteboard* pasteboard) override;

    // --- Accessibility --------------------------------------------------------------------
    std::string accessibilityLabel() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;

    KLChatNoMouseDownTextView* contentView() const { return contentView_.get(); }
    ns::LayoutConstraint* contentWidth() const { return contentWidth_.get(); }
    ns::LayoutConstraint* contentHeight() const { return contentHeight_.get(); }

    std::string className() const override { return "KLChatMsgItemDateView"; }

private:
    // The text's frame as its constraints place it, so that the row reads
    // right before the window's next layout pass.
    void placeContentView();
    uint64_t rowKind() const;

    ns::Ref<KLChatNoMouseDownTextView> contentView_;
    ns::Ref<ns::ProgressIndicator> progress_;
    ns::Ref<ns::LayoutConstraint> contentWidth_;
    ns::Ref<ns::LayoutConstraint> contentHeight_;
    uint64_t contentType_ = kContentTypeDate;
};
