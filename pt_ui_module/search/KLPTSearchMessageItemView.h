#pragma once
// KLPTSearchMessageItemView: the row of one message hit in the advanced
// search ("MessageView"). It owns one search message text view (the hit's
// name line and text, or, unfolded, the messages around it under a date and
// session line) and the button that unfolds and folds the context, with a
// spinner while the context is awaited. A click anywhere else jumps to the
// message. The row model and the pane come from the pane, which the row
// calls back (jumpTo, showContext, hideContext, jumpToSession). Owned by its
// row view or the table's reuse pool; main thread only.
//
// Least form: no avatar, hover look or accessibility text beyond the
// button's title.

#include "main_window/widgets/KLBaseTableCellView.h"

namespace ns {
class Button;
class ProgressIndicator;
} // namespace ns
class KLChatMessageItemInfo;
class KLPTSearchMessageTextView;
class KLPTSearchMessageViewCtrl;

class KLPTSearchMessageItemView : public KLBaseTableCellView {
public:
    static constexpr const char* kIdentifier = "MessageView";
    static constexpr double kContextButtonWidth = 110;
    static constexpr double kTextTop = 8;

    explicit KLPTSearchMessageItemView(ns::Rect frame = {});
    static ns::Ref<KLPTSearchMessageItemView> create(ns::Rect frame = {});

    KLChatMessageItemInfo* itemInfo() const { return itemInfo_.get(); }
    void setItemInfo(ns::Ref<KLChatMessageItemInfo> item) { itemInfo_ = std::move(item); }
    void setController(KLPTSearchMessageViewCtrl* controller);
    // Fills the text from the item and shows its waiting state.
    void updateUIFromMessageItem();
    void stopAnimation();
    // The hit (or its context) written into a text view: the pane measures
    // rows through the same fill.
    static void fillTextView(KLPTSearchMessageTextView* textView, const KLChatMessageItemInfo* item);

    KLPTSearchMessageTextView* textView() const { return textView_.get(); }
    ns::Button* contextButton() const { return contextButton_.get(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }

    ns::View* hitTest(ns::Point pointInSuperview) override;
    // The row keeps the press, so that its release comes back to it and
    // opens the hit (the table would take the release for its selection).
    void mouseDown(ns::Event& /*event*/) override {}
    void mouseUp(ns::Event& event) override;
    void resizeSubviewsWithOldSize(ns::Size oldSize) override;
    std::string className() const override { return "KLPTSearchMessageItemView"; }

private:
    void contextButtonClick();
    void layoutParts();

    ns::Ref<KLChatMessageItemInfo> itemInfo_;
    ns::Weak<ns::Object> controller_;
    ns::Ref<KLPTSearchMessageTextView> textView_;
    ns::Ref<ns::Button> contextButton_;
    ns::Ref<ns::ProgressIndicator> indicator_;
};
