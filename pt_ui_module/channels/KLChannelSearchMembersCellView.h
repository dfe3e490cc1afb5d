#pragma once
// KLChannelSearchMembersCellView: the person row of the member search
// picker. A channel member row whose object value is the picker's
// KLChannelSearchMemberInfo: it takes its buddy and its hover state from
// it, tags people who are already members or already chosen ("(Invited)"
// or the host's tag) and fades them, shows "(Admin)" in channel-members
// mode and a check mark on the selected row when the picker asks for one.
// The picker sets its options on every use and redraws it. Owned by its
// row view or the table's reuse pool; main thread only.

#include "channels/KLChannelMemberCellView.h"

class KLChannelSearchMemberInfo;

class KLChannelSearchMembersCellView : public KLChannelMemberCellView {
public:
    static constexpr const char* kCheckMarkImage = "NewUI_Access_Check";
    static constexpr uint32_t kExistTagColor = 0x232333;
    static constexpr uint32_t kExistTextColor = 0x747487;

    using KLChannelMemberCellView::KLChannelMemberCellView;

    bool showMarkedWhenSelected = false;
    bool showBolderName = false;

    KLChannelSearchMemberInfo* memberInfo() const;
    KLBuddyAdapter* getBuddy() const override;
    bool isHoverSelected() const override;

    void setup() override;
    void updateUI() override;
    // The colours are the row's own (updateUI): the hook does nothing.
    void updateTextColor() override {}
    double avatarLeadingConstant() const override { return 9; }
    double title2AvatarSpace() const override { return 8; }
    double toolButtonTrailingConstant() const override { return 18; }
    double nameTrailingConstraint() const override;

    ns::TextField* existTextField() const { return existTextField_.get(); }
    ns::ImageView* checkMarkView() const { return checkMarkView_.get(); }
    std::string className() const override { return "KLChannelSearchMembersCellView"; }

private:
    void applyColors(bool exist);

    ns::Ref<ns::TextField> existTextField_;
    ns::Ref<ns::ImageView> checkMarkView_;
    ns::Ref<ns::LayoutConstraint> existLeading_;
};
