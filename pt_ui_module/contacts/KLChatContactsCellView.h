#pragma once
// KLChatContactsCellView: the row of one contact in a list: avatar with
// presence, name with a status tag (pending, deactivated or blocked), an
// optional signature line and, at the trailing end, the tool buttons (chat,
// meet, phone call, more) while hovered, a request's Accept and Ignore, or
// the alert-when-available bell. The object value is a KLContactsInfo (a
// buddy or a phone contact); subclasses may give the buddy otherwise. The owner sets
// the object value, flags, colours and handlers, then calls updateUI; the
// hover state comes from isHoverSelected. Subclasses answer the layout
// hooks and say how the row model gives its buddy. Owned by its row view or
// the list's reuse pool; main thread only.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <functional>
#include <vector>

class KLBuddyAdapter;
class KLButton;
class KLSipContactItem;
class KLStackView;
class KLUserAvatarView;
namespace ns {
class Button;
class Color;
class ImageView;
class LayoutConstraint;
class TextField;
class View;
} // namespace ns

class KLChatContactsCellView : public KLBaseTableCellView {
public:
    explicit KLChatContactsCellView(ns::Rect frame = {});
    ~KLChatContactsCellView() override;

    // --- Flags (setters store a changed value only and redraw nothing) --------------------
    bool needShowToolButtons() const { return needShowToolButtons_; }
    void setNeedShowToolButtons(bool show) { needShowToolButtons_ = show; }
    bool needShowSign() const { return needShowSign_; }
    void setNeedShowSign(bool show) { needShowSign_ = show; }
    bool needShowAvatarHighlight = false;
    bool needShowAvatarPresence = true;
    // A request row (contact-requests section) shows Accept and Ignore on hover.
    bool needShowAcceptButtons = false;
    // A pending contact shows its e-mail and the pending tag.
    bool needShowPending = false;
    // A contact the user blocked shows the blocked tag.
    bool needShowBlocked = true;

    // --- Colours --------------------------------------------------------------------------
    ns::Ref<ns::Color> nameNormalTextColor;
    ns::Ref<ns::Color> nameSelectedTextColor;
    ns::Ref<ns::Color> signNormalTextColor;
    ns::Ref<ns::Color> signSelectedTextColor;
    // Used while selected in a list that is not first responder; none: the
    // selected colours.
    ns::Ref<ns::Color> nameInactiveSelectedTextColor;
    ns::Ref<ns::Color> signInactiveSelectedTextColor;

    // --- Handlers (each called only when set) ------------------------------------------------
    std::function<void(KLBuddyAdapter* buddy)> chatToBuddy;
    std::function<void(KLBuddyAdapter* buddy)> meetToBuddy;
    // Stored for the owners; the call button dials by itself.
    std::function<void(KLBuddyAdapter* buddy)> callToBuddy;
    std::function<void(KLBuddyAdapter* buddy)> resendToBuddy;
    std::function<void(KLBuddyAdapter* buddy)> acceptToBuddy;
    std::function<void(KLBuddyAdapter* buddy)> ignoreToBuddy;
    std::function<void(KLChatContactsCellView* cell, ns::Button* button)> moreButtonAction;

    // --- Hooks of the subclass ------------------------------------------------------------------
    virtual ns::Size avatarSize() const { return {30, 30}; }
    virtual double avatarLeadingConstant() const { return 38; }
    virtual double title2AvatarSpace() const { return 8; }
    virtual double toolButtonTrailingConstant() const { return 15; }
    virtual double toolButtonHeightConstant() const { return 24; }
    virtual double toolButtonSpace() const { return 0; }
    virtual ns::Size toolButtonSize() const { return {24, 24}; }
    // The row's contact; null when the object value holds none.
    virtual KLBuddyAdapter* getBuddy() const;
    // The row's phone contact; null when the object value holds none.
    virtual KLSipContactItem* getCloudBuddy() const;
    // Whether the row sits in the contact-requests section.
    bool isSubscribeRequest() const;
    // Whether the row shows its hover look: the contact info's flag (the
    // base view's for other object values).
    bool isHoverSelected() const override;
    // Whether texts, avatar and tool buttons take their selected look: the
    // list's selection here; lists whose hover paints the selection's colour
    // answer their hover too.
    virtual bool showsSelectedLook() const { return isSelected(); }

    // --- Content ----------------------------------------------------------------------------------
    // Builds the subviews and constraints; called once, from the constructor's
    // first updateUI (subclasses extend it and call the base first).
    virtual void setup();
    // Refills the row from its buddy; base drawing first.
    void updateUI() override;
    virtual void updateTextColor();
    // Hover: shows or hides the tool buttons.
    virtual void updateButtonStateWhenHover();
    virtual void updateToolButtons();
    // A request row: Accept and Ignore while hovered, else the bell.
    virtual void updateFuncButtons();
    // Which tool buttons a buddy gets.
    virtual void updateButtonState();
    virtual void updateAvatar();
    // The tool buttons' pictures for the selected or plain look.
    virtual void updateButtonWhenSelected();
    // The space kept free right of the name.
    virtual double nameTrailingConstraint() const;
    bool isShowCallButton() const;
    void backgroundColorDidChange() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    // The base's, then the name, the shown signature and the avatar.
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;

    // The pointer moved over the row: over the avatar, the avatar hears of it.
    virtual void onMouseEntered();

    // --- Clicks ------------------------------------------------------------------------------------
    void chatButtonClick(ns::Object* sender);
    void meetButtonClick(ns::Object* sender);
    void callButtonClick(ns::Object* sender);
    void moreButtonClick(ns::Object* sender);
    // The profile popover, except on a shown pending row or a stranger's request.
    void avatarClick(ns::Object* sender);
    void resendInviteButtonClick(ns::Object* sender);
    void acceptButtonClick(ns::Object* sender);
    void ignoreButtonClick(ns::Object* sender);

    // --- Parts ------------------------------------------------------------------------------------
    KLUserAvatarView* avatarImageView() const { return avatarImageView_.get(); }
    // The name's offset above the row's centre (8 with a signature, else 0).
    ns::LayoutConstraint* nameConstraintCenterY() const { return nameConstraintCenterY_.get(); }
    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    ns::TextField* signTextField() const { return signTextField_.get(); }
    KLStackView* buttonsContainarView() const;
    ns::Button* chatButton() const { return chatButton_.get(); }
    ns::Button* meetButton() const { return meetButton_.get(); }
    ns::Button* callButton() const { return callButton_.get(); }
    ns::Button* moreButton() const { return moreButton_.get(); }
    ns::TextField* namePendingTextField() const { return namePendingTextField_.get(); }
    KLButton* resendInvitedButton() const { return resendInvitedButton_.get(); }
    KLButton* acceptSubcribeButton() const { return acceptSubcribeButton_.get(); }
    KLButton* ignoreSubcribeButton() const { return ignoreSubcribeButton_.get(); }
    ns::ImageView* reminderBellView() const { return reminderBellView_.get(); }
    std::string className() const override { return "KLChatContactsCellView"; }

protected:
    // Makes the subviews on first use (the constructor cannot call the
    // subclass's hooks).
    void ensureSetup();
    // Places the tool buttons left to right at the row's trailing edge.
    void layoutToolButtons();
    // The summed width of the shown tool buttons with their spacing; 0 while
    // the container is hidden.
    double visibleToolButtonsWidth() const;

    ns::Ref<ns::LayoutConstraint> nameConstraintCenterY_;
    ns::Ref<ns::LayoutConstraint> nameConstraintTrailing_;
    ns::Ref<ns::LayoutConstraint> signConstraintTrailing_;

private:
    ns::Ref<ns::Button> getToolButton(void (KLChatContactsCellView::*action)(ns::Object*));
    ns::Ref<KLButton> getRequestButton(ns::Ref<KLButton> button, const char* titleKey,
                                       void (KLChatContactsCellView::*action)(ns::Object*));
    void updateBuddyContent(KLBuddyAdapter* buddy);
    void updateCloudContent(KLSipContactItem* cloud);
    // The row counts as hovered: its flag, or selected while VoiceOver runs.
    bool isHoveredForButtons() const;
    void setTrailingConstraints();
    // Shows the tag reading "(text)" in that colour, sized to fit.
    void showTag(const std::string& text, ns::Ref<ns::Color> color);

    bool isSetup_ = false;
    bool needShowToolButtons_ = false;
    bool needShowSign_ = true;
    ns::Ref<KLUserAvatarView> avatarImageView_;
    ns::Ref<ns::TextField> nameTextField_;
    ns::Ref<ns::TextField> signTextField_;
    ns::Ref<KLStackView> buttonsContainarView_;
    ns::Ref<ns::Button> chatButton_;
    ns::Ref<ns::Button> meetButton_;
    ns::Ref<ns::Button> callButton_;
    ns::Ref<ns::Button> moreButton_;
    ns::Ref<ns::TextField> namePendingTextField_;
    ns::Ref<KLButton> resendInvitedButton_;
    ns::Ref<KLButton> acceptSubcribeButton_;
    ns::Ref<KLButton> ignoreSubcribeButton_;
    ns::Ref<ns::ImageView> reminderBellView_;
    ns::Ref<ns::LayoutConstraint> buttonsWidth_;
};
