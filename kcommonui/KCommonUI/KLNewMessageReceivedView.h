#pragma once
// KLNewMessageReceivedView: the small "N new messages" indicator laid over a
// chat transcript while messages arrive out of view. It shows its count
// (99+ above 99), answers the width its text needs, and tells its delegate
// when it is clicked (the owner then scrolls to the end and hides it).
// The delegate is weak. Owned by its superview; main thread only.

#include "ns/Delegate.h"
#include "ns/View.h"

class KLNewMessageReceivedView;

class KLNewMessageReceivedViewDelegate {
public:
    virtual ~KLNewMessageReceivedViewDelegate() = default;
    virtual void newMessageReceivedViewClicked(KLNewMessageReceivedView* /*sender*/) {}
};

class KLNewMessageReceivedView : public ns::View {
public:
    explicit KLNewMessageReceivedView(ns::Rect frame = {});

    KLNewMessageReceivedViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLNewMessageReceivedViewDelegate* delegate) { delegate_.set(delegate); }
    int unreadMessage() const { return unread_; }
    void setUnreadMessage(int count);
    // The localised text for the count.
    std::string text() const;
    // The width the text needs, with the indicator's margins.
    double getStringWidth() const;

    void drawRect(ns::Rect dirtyRect) override;
    void mouseUp(ns::Event& event) override;
    std::string accessibilityLabel() const override { return text(); }
    std::string className() const override { return "KLNewMessageReceivedView"; }

private:
    ns::WeakDelegate<KLNewMessageReceivedViewDelegate> delegate_;
    int unread_ = 0;
};
