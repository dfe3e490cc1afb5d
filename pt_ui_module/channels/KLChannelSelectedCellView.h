#pragma once
// KLChannelSelectedCellView: one row of the join-public-channel sheet's
// results: the channel's avatar, "name(count)", "-owner", a "(Joined)" tag
// for channels I am already in (faded, never joinable) and a Join button
// that shows only on the selected row. Its object value is a
// KLPublicRoomInfo; the sheet sets it, hands over joinAction and calls
// updateUI. Owned by its row view or the table's reuse pool; main thread
// only.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <functional>

class KLButton;
class KLIMAvatarView;
class KLPublicRoomInfo;
namespace ns {
class TextField;
}

class KLChannelSelectedCellView : public KLBaseTableCellView {
public:
    static constexpr double kAvatarSide = 24;
    static constexpr double kAdminMaxWidth = 100;
    static constexpr double kInitialAdminTrail = 70;
    static constexpr uint64_t kAvatarType = 5;

    // A row with its subviews, as the sheet makes it.
    static ns::Ref<KLChannelSelectedCellView> create(ns::Rect frame);
    explicit KLChannelSelectedCellView(ns::Rect frame = {});

    std::function<void(ns::Object* objectValue)> joinAction;

    void updateUI() override;
    void joinButtonClick(ns::Object* sender);
    void resizeSubviewsWithOldSize(ns::Size oldSize) override;

    KLPublicRoomInfo* room() const;
    KLIMAvatarView* avatarImageView() const { return avatarImageView_.get(); }
    ns::TextField* channelNameTextField() const { return channelNameTextField_.get(); }
    ns::TextField* channelAdminTextField() const { return channelAdminTextField_.get(); }
    ns::TextField* invitedTextField() const { return invitedTextField_.get(); }
    KLButton* joinButton() const { return joinButton_.get(); }
    // The room kept free after the owner field for the tag and the button.
    double adminTrailConstraint() const { return adminTrailConstraint_; }
    std::string className() const override { return "KLChannelSelectedCellView"; }

private:
    void layoutRow();

    ns::Ref<KLIMAvatarView> avatarImageView_;
    ns::Ref<ns::TextField> channelNameTextField_;
    ns::Ref<ns::TextField> channelAdminTextField_;
    ns::Ref<ns::TextField> invitedTextField_;
    ns::Ref<KLButton> joinButton_;
    double adminTrailConstraint_ = kInitialAdminTrail;
    void setup();
};
