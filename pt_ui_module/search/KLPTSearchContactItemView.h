#pragma once
// KLPTSearchContactItemView: the row of one contact among the contact
// results of the advanced search. It is the channel member row with a
// larger avatar and its own spacing; the name is bold and the first place
// where it holds the search key (ignoring case) is marked. My own row is
// titled with my notes title. Its object value is the KLSearchResultItem;
// the hover look follows the table's selection. Owned by its row view or
// the table's reuse pool; main thread only.

#include "channels/KLChannelMemberCellView.h"

#include <string>

class KLPTSearchContactItemView : public KLChannelMemberCellView {
public:
    using KLChannelMemberCellView::KLChannelMemberCellView;

    void setup() override;
    void updateUI() override;
    // The name keeps the colours updateUI gave it.
    void updateTextColor() override {}
    bool isHoverSelected() const override { return isSelected(); }
    void updateButtonStateWhenHover() override { updateToolButtons(); }
    void updateButtonWhenSelected() override;

    // The item's buddy record and key.
    KLBuddyAdapter* getBuddy() const override;
    std::string searchKey() const;

    ns::Size avatarSize() const override { return {35, 35}; }
    double avatarLeadingConstant() const override { return 40; }
    double toolButtonTrailingConstant() const override { return 48; }
    double toolButtonSpace() const override { return 4; }
    double title2AvatarSpace() const override { return 16; }

    std::string className() const override { return "KLPTSearchContactItemView"; }
};
