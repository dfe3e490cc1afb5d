#pragma once
// KLChannelMemberCellView: the contact row adapted to channel members: its
// object value is the member's KLBuddyAdapter, and a channel admin's name
// is followed by the "(Admin)" tag. Owned by its row view or the list's
// reuse pool; main thread only.

#include "contacts/KLChatContactsCellView.h"

#include <string>

class KLChannelMemberCellView : public KLChatContactsCellView {
public:
    explicit KLChannelMemberCellView(ns::Rect frame = {});
    ~KLChannelMemberCellView() override;

    // The channel in which admin status is checked.
    const std::string& channelId() const { return channelId_; }
    void setChannelId(const std::string& channelId) { channelId_ = channelId; }
    bool needShowAdmin = false;

    // --- Hooks ----------------------------------------------------------------------------------
    void setup() override;
    // Admin tag, then the contact row, then the tag's place.
    void updateUI() override;
    void updateTextColor() override;
    KLBuddyAdapter* getBuddy() const override;
    bool isHoverSelected() const override;
    ns::Size avatarSize() const override { return {30, 30}; }
    double avatarLeadingConstant() const override { return 40; }
    double toolButtonTrailingConstant() const override { return 40; }
    double nameTrailingConstraint() const override;
    // Members get the tool buttons only, never a request's buttons.
    void updateButtonStateWhenHover() override;
    void updateFuncButtons() override {}
    // Drops the channel and the tag; the destructor calls it too.
    void cleanUp();

    ns::TextField* adminTextField() const { return adminTextField_.get(); }
    std::string className() const override { return "KLChannelMemberCellView"; }

private:
    std::string channelId_;
    ns::Ref<ns::TextField> adminTextField_;
    ns::Ref<ns::LayoutConstraint> adminLeadingLayoutConstraint_;
};
