#pragma once
// KLSendMsgFailedView: the red line beside a message that failed to send:
// why ("The message could not be sent." or, for a file, "The file could
// not be sent.") followed by Retry and Delete, blue, that run the owner's
// blocks. The owner sets isFileMessage before the view builds its parts
// (setupSubviews). Owned by its row; main thread only.

#include "ns/View.h"

#include <functional>

class KLButton;
namespace ns {
class TextField;
}

class KLSendMsgFailedView : public ns::View {
public:
    static constexpr double kLineHeight = 20;
    static constexpr double kGap = 10;
    static constexpr double kTrailingRoom = 5;

    explicit KLSendMsgFailedView(ns::Rect frame = {});
    ~KLSendMsgFailedView() override;

    bool isFileMessage() const { return isFileMessage_; }
    void setIsFileMessage(bool file) { isFileMessage_ = file; }
    // Builds the explanation and the two buttons (once).
    void setupSubviews();

    ns::TextField* tipField() const { return tipField_.get(); }
    KLButton* retryBtn() const { return retryBtn_.get(); }
    KLButton* cancelBtn() const { return cancelBtn_.get(); }
    void setOnRetryBtnClicked(std::function<void()> block) { onRetry_ = std::move(block); }
    void setOnCancelBtnClicked(std::function<void()> block) { onCancel_ = std::move(block); }
    void onRetryBtnClicked(ns::Object* sender);
    void onCancelBtnClicked(ns::Object* sender);

    // Clears the buttons' hover and redraws them.
    void updateUI();
    // Drops the blocks and the parts.
    void cleanUp();

    void resizeSubviewsWithOldSize(ns::Size oldSize) override;
    std::string className() const override { return "KLSendMsgFailedView"; }

private:
    void layoutParts();

    bool isFileMessage_ = false;
    ns::Ref<ns::TextField> tipField_;
    ns::Ref<KLButton> retryBtn_;
    ns::Ref<KLButton> cancelBtn_;
    std::function<void()> onRetry_;
    std::function<void()> onCancel_;
    double tipTextWidth_ = 0;
};
