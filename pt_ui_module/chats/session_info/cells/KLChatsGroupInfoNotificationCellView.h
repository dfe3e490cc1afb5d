#pragma once
// KLChatsGroupInfoNotificationCellView: a group's notification settings in
// the session information panel: the unread-badge check and the three
// push-notification choices. Each click writes the setting at once and
// tells the app; it keeps no pending state.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsSessionInfoBaseInfo;
class KLChatsSessionInfoNotificationsInfo;
class KLMatrix;
class KLStickCheckButton;
namespace ns {
class Event;
class LayoutConstraint;
class TableView;
class TextField;
} // namespace ns

class KLChatsGroupInfoNotificationCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kPlainHeight = 106;
    static constexpr double kChannelBaseHeight = 184;
    // The controls' leading plus trailing margin.
    static constexpr double kHorizontalMargins = 35;
    static constexpr uint16_t kKeyDownArrow = 125;
    static constexpr uint16_t kKeyUpArrow = 126;
    static constexpr uint32_t kLabelColor = 0x747487;
    static constexpr uint32_t kLineColor = 0xEBEEF4;

    explicit KLChatsGroupInfoNotificationCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoNotificationCellView() override;

    // --- Content ---------------------------------------------------------------------------
    void updateUI() override;
    void updateUIWhenSelectionChange(bool selected) override;
    void setFrame(ns::Rect frame) override;
    void updateConstraints() override;
    void drawRect(ns::Rect dirtyRect) override;

    // --- Actions ---------------------------------------------------------------------------
    // The check button: stores the badge setting and posts
    // kKXSettingOnlyShowUnreadForPrivateAndMentions.
    void unreadMsgBadgeCheckClicked(ns::Object* sender);
    // The radio matrix: stores the notification type and posts
    // kIM_NotificationTypeChange.
    void buttonClicked(ns::Object* sender);
    // Key routing between the two controls; true when the key was handled.
    bool processView(ns::View* view, ns::Event& keyEvent);

    // The row's height in maxWidth: 106, or for a channel 184 plus the
    // check button's height.
    static double calculateCellHeight(KLChatsSessionInfoBaseInfo* info, double maxWidth);

    KLStickCheckButton* unreadMsgBadgeCheck() const { return unreadMsgBadgeCheck_.get(); }
    KLMatrix* radioButton() const { return radioButton_.get(); }
    ns::LayoutConstraint* unreadHeightLayout() const { return unreadHeightLayout_.get(); }

private:
    KLChatsSessionInfoNotificationsInfo* notificationsInfo() const;
    ns::TableView* currentTableView() const;
    bool isTableViewFirstResponse() const;
    void updateRadioToolTips();
    // Subviews and handlers join the cell on first use (a view takes no
    // subviews, and knows no weak self, while it is being made).
    void ensureSubviews();

    ns::Ref<ns::TextField> badgeLabel_;
    ns::Ref<ns::TextField> pushLabel_;
    ns::Ref<KLStickCheckButton> unreadMsgBadgeCheck_;
    ns::Ref<KLMatrix> radioButton_;
    ns::Ref<ns::LayoutConstraint> unreadHeightLayout_;
    ns::Ref<ns::LayoutConstraint> pushBelowCheck_;
    ns::Ref<ns::LayoutConstraint> pushAtTop_;
};
