#pragma once
// KLChatsGroupCellView: the header row of a chat-list group (recent chats,
// apps, starred), also used as the floating copies of the recent-chats and
// apps headers pinned to the bottom of the list. Its object value is the
// group's row model; a click reports the row to the delegate (the list
// controller, not retained). Owned by its superview; main thread only.
//
// Least form: the sort and action buttons, the unread badge and the
// colours join with the group header cell; the header shows its title.

#include "ns/Delegate.h"
#include "ns/TextField.h"
#include "ns/View.h"

class KLChatsSessionHeadInfo;

class KLChatsGroupCellDelegate {
public:
    virtual ~KLChatsGroupCellDelegate() = default;
    virtual void clickGroupCellWithInfo(KLChatsSessionHeadInfo*) {}
    virtual void closeFirstView() {}
};

class KLChatsGroupCellView : public ns::View {
public:
    static constexpr double kHeight = 36;

    explicit KLChatsGroupCellView(ns::Rect frame = {});

    KLChatsGroupCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLChatsGroupCellDelegate* delegate) { delegate_.set(delegate); }
    KLChatsSessionHeadInfo* info() const { return info_.get(); }
    void setObjectValue(ns::Ref<KLChatsSessionHeadInfo> info) { info_ = std::move(info); }
    bool isNarrowModel() const { return isNarrowModel_; }
    void setIsNarrowModel(bool narrow) { isNarrowModel_ = narrow; }
    // Shows the object value's title.
    void updateUI();

    void mouseDown(ns::Event& event) override;
    std::string className() const override { return "KLChatsGroupCellView"; }

private:
    ns::WeakDelegate<KLChatsGroupCellDelegate> delegate_;
    ns::Ref<KLChatsSessionHeadInfo> info_;
    ns::Ref<ns::TextField> title_;
    bool isNarrowModel_ = false;
};
