#pragma once
// KLChannelSearchChannelCellView: the channel row of the member search
// picker: a channel row whose object value is the picker's
// KLChannelSearchMemberInfo, with a smaller inset avatar and its hover
// state taken from the row model. Owned by its row view or the table's
// reuse pool; main thread only.

#include "channels/KLChannelCellView.h"

class KLChannelSearchChannelCellView : public KLChannelCellView {
public:
    using KLChannelCellView::KLChannelCellView;

    KLSessionGroupAdapter* getAdapter() const override;
    bool isHoverSelected() const override;
    void updateUI() override;
    ns::Size avatarSize() const override { return {30, 30}; }
    double avatarLeadingConstant() const override { return 9; }
    double title2AvatarSpace() const override { return 8; }
    std::string className() const override { return "KLChannelSearchChannelCellView"; }
};
