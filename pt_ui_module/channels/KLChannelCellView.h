#pragma once
// KLChannelCellView: the row of one channel or group chat in the channel
// list: avatar, name, public mark, encryption lock, member count and, under
// the pointer (or on the selected row while VoiceOver runs), the chat, meet
// and more buttons. Its object value is a KLChannelInfo; subclasses that
// hold another row model answer getAdapter and may change the layout
// metrics. The owner sets the flags and blocks once, then the object value
// and updateUI on every use. Owned by its row view or the list's reuse
// pool; main thread only.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <functional>

class KLAccessibilityTextField;
class KLAutoShowToolTipTextField;
class KLButton;
class KLIMAvatarView;
class KLSessionGroupAdapter;
class KLStackView;
namespace ns {
class Button;
class Color;
class ImageView;
class LayoutConstraint;
class TextField;
} // namespace ns

class KLChannelCellView : public KLBaseTableCellView {
public:
    // The call status of the app while the user is in a meeting.
    static constexpr uint32_t kInMeetingCallStatus = 2;
    static constexpr uint64_t kChannelAvatarType = 5;
    static constexpr uint64_t kGroupChatAvatarType = 4;

    explicit KLChannelCellView(ns::Rect frame = {});
    ~KLChannelCellView() override;

    // --- Flags and colours --------------------------------------------------------------------
    bool needShowToolButtons() const { return needShowToolButtons_; }
    // A change shows or hides the buttons at once.
    void setNeedShowToolButtons(bool show);
    bool needShowMembersCount = true;
    // Kept for callers; the drawing does not depend on it.
    bool needShowPrivateIcon = true;
    ns::Ref<ns::Color> normalTextColor;
    ns::Ref<ns::Color> selectedTextColor;
    ns::Ref<ns::Color> inactiveSelectedTextColor;

    // --- Handlers (each run only when set) --------------------------------------------------------
    std::function<void(KLSessionGroupAdapter* channel)> chatToChannel;
    std::function<void(KLSessionGroupAdapter* channel)> meetToChannel;
    std::function<void(KLChannelCellView* cell, ns::Button* button)> moreButtonAction;

    // --- Layout metrics of subclasses ------------------------------------------------------------
    virtual ns::Size avatarSize() const { return {24, 24}; }
    // 0 or less: a leading space of 32.
    virtual double avatarLeadingConstant() const { return 30; }
    virtual double title2AvatarSpace() const { return 8; }
    virtual double toolButtonTrailingConstant() const { return 45; }
    virtual double toolButtonHeightConstant() const { return 24; }
    virtual double toolButtonSpace() const { return 0; }
    // 20 while the buttons hide; else their widths plus 35 (30 with none shown).
    virtual double nameTrailingConstraint() const;

    // --- Content ---------------------------------------------------------------------------------
    // The row's channel: the object value's group model; null without one.
    virtual KLSessionGroupAdapter* getAdapter() const;
    void updateUI() override;
    // Only a change: the base's, then the colours and the buttons' look.
    void setSelected(bool selected) override;
    // While VoiceOver runs the selection, else the row model's hover.
    bool isHoverSelected() const override;
    void backgroundColorDidChange() override;
    void updateTextColor();
    void updateButtonStateWhenHover();
    void updateButtonState();
    void updateMeetButtonStatus();
    void updateButtonWhenSelected();
    std::string accessibilityLabel() const override;
    // Drops the subviews, the buttons, the handlers and the constraint.
    void cleanUp();

    // --- Clicks ---------------------------------------------------------------------------------------
    void chatButtonClick(ns::Object* sender);
    void meetButtonClick(ns::Object* sender);
    void moreButtonClick(ns::Object* sender);

    // --- Parts ---------------------------------------------------------------------------------------
    KLIMAvatarView* avatarImageView() const { return avatarImageView_.get(); }
    ns::ImageView* e2eImageView() const { return e2eImageView_.get(); }
    KLAutoShowToolTipTextField* nameTextField() const { return nameTextField_.get(); }
    ns::TextField* markTextField() const { return markTextField_.get(); }
    KLAccessibilityTextField* numberTextField() const { return numberTextField_.get(); }
    KLStackView* buttonsContainarView() const { return buttonsContainarView_.get(); }
    KLButton* chatButton() const { return chatButton_.get(); }
    KLButton* meetButton() const { return meetButton_.get(); }
    KLButton* moreButton() const { return moreButton_.get(); }
    ns::LayoutConstraint* nameTrailConstraint() const { return nameTrailConstraint_.get(); }
    std::string className() const override { return "KLChannelCellView"; }

protected:
    // Builds the subviews once, on first use (the metrics are virtual).
    void ensureSetup();

private:
    void setup();
    ns::Ref<KLButton> getToolButton(void (KLChannelCellView::*action)(ns::Object*));
    // "%ld Member" / "%ld Members".
    static std::string memberCountText(size_t count);

    bool isSetup_ = false;
    bool needShowToolButtons_ = false;
    ns::Ref<KLIMAvatarView> avatarImageView_;
    ns::Ref<ns::ImageView> e2eImageView_;
    ns::Ref<KLAutoShowToolTipTextField> nameTextField_;
    ns::Ref<ns::TextField> markTextField_;
    ns::Ref<KLAccessibilityTextField> numberTextField_;
    ns::Ref<KLStackView> buttonsContainarView_;
    ns::Ref<KLButton> chatButton_;
    ns::Ref<KLButton> meetButton_;
    ns::Ref<KLButton> moreButton_;
    ns::Ref<ns::LayoutConstraint> nameTrailConstraint_;
};
