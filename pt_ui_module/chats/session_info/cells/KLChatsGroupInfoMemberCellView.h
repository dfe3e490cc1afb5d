#pragma once
// KLChatsGroupInfoMemberCellView: a member row of the session information
// panel: the channel member row with the panel's metrics (avatar 28 points,
// radius 7) over a KLChatsSessionInfoMembersInfo. Its hover look is the
// row's selection, which follows the pointer.

#include "channels/KLChannelMemberCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"

class KLChatsSessionInfoMembersInfo;

class KLChatsGroupInfoMemberCellView : public KLChannelMemberCellView, public KLChatsGroupInfoCellProtocol {
public:
    static constexpr double kAvatarSize = 28;
    static constexpr int32_t kAvatarRadius = 7;

    explicit KLChatsGroupInfoMemberCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoMemberCellView() override;

    // --- Hooks of the contact row ------------------------------------------------------------
    void setup() override;
    ns::Size avatarSize() const override { return {kAvatarSize, kAvatarSize}; }
    double avatarLeadingConstant() const override { return 16; }
    double toolButtonTrailingConstant() const override { return 20; }
    double toolButtonHeightConstant() const override { return 24; }
    KLBuddyAdapter* getBuddy() const override;
    // The row's isSelected: hovering selects the row.
    bool isHoverSelected() const override;
    // The hover paints the selection's blue, so it takes the selected look.
    bool showsSelectedLook() const override { return isHoverSelected(); }

    // --- Panel cell ----------------------------------------------------------------------------
    void updateUI() override;
    void updateUIWhenSelectionChange(bool selected) override;
    // Sent by the panel on pointer moves: over the avatar, the avatar hears of it.
    void onMouseEntered() override;

    std::string className() const override { return "KLChatsGroupInfoMemberCellView"; }

private:
    KLChatsSessionInfoMembersInfo* membersInfo() const;
};
