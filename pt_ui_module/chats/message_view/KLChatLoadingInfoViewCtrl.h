#pragma once
// KLChatLoadingInfoViewCtrl: a small rounded panel over a message list that
// says messages are loading (type 0), that loading failed, with a "Retry?"
// link (type 1), or that there is nothing to show (type 2). Its owner adds
// the view, sets itself as delegate and hides the view before it retries.
// Main thread only.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Button;
class ImageView;
class TextField;
class View;
} // namespace ns

class KLChatLoadingInfoViewCtrl;

// What the panel's retry link tells its owner.
class KLChatLoadingInfoViewDelegate {
public:
    virtual ~KLChatLoadingInfoViewDelegate() = default;
    virtual void onRetryOperation(KLChatLoadingInfoViewCtrl* sender) = 0;
};

class KLChatLoadingInfoViewCtrl : public ns::Object {
public:
    static constexpr uint64_t kTypeLoading = 0;
    static constexpr uint64_t kTypeLoadingError = 1;
    static constexpr uint64_t kTypeNoContent = 2;
    static constexpr double kCornerRadius = 10;
    static constexpr double kBackgroundAlpha = 0.5;
    // The text sits this far above the middle, the loading text this far below the icon.
    static constexpr double kTextRaise = 10;
    static constexpr double kTextBelowIcon = 15;
    // Between the error text and the retry link.
    static constexpr double kRetryGap = 2;
    static constexpr double kRetryFontSize = 15;

    KLChatLoadingInfoViewCtrl() = default;
    // The view and its parts, built at once.
    void init();
    ns::View* view();
    ns::TextField* infoField() const { return infoField_.get(); }
    ns::ImageView* imageView() const { return imageView_.get(); }
    ns::Button* retryButton() const { return retryButton_.get(); }

    uint64_t type() const { return type_; }
    // Shows the state of 0, 1 or 2 (see the header); another value is only kept.
    void setType(uint64_t type);
    // The retry link's action: tells the delegate, when there is one.
    void retry(ns::Object* sender);
    // Not retained: the owner clears it before it goes.
    void setDelegate(KLChatLoadingInfoViewDelegate* delegate) { delegate_ = delegate; }
    KLChatLoadingInfoViewDelegate* delegate() const { return delegate_; }

private:
    void awakeFromNib();

    ns::Ref<ns::View> view_;
    ns::Ref<ns::TextField> infoField_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::Button> retryButton_;
    uint64_t type_ = kTypeLoading;
    KLChatLoadingInfoViewDelegate* delegate_ = nullptr;
};
