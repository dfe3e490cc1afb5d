#pragma once
// KLChatsGroupCellView: the header row of a chat-list group (recent chats,
// apps, starred), also used as the floating copies of the recent-chats and
// apps headers pinned to the bottom of the list. Its object value is the
// group's row model; it shows the title, the sort button (recent chats),
// the action button (the new-chat menu for recent chats, the marketplace
// for apps, Show/Hide on hover for starred) and the group's unread badge
// while the group is collapsed. Clicks and keys go to the delegate (the
// list controller, not retained), which expands, collapses and moves the
// selection; the delegate also hears of both menus when it is a
// KLHMenuDelegate. Owned by its superview; main thread only.

#include "ns/Delegate.h"
#include "ns/LayoutConstraint.h"
#include "ns/TableCellView.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KLAutoShowToolTipTextField;
class KLChatsImageTextButton;
class KLChatsSessionHeadInfo;
class KLChatsUnreadView;
class KLHMenu;
class KLIMOnlyImageButton;
namespace ns {
class Event;
class VisualEffectView;
} // namespace ns

// The messages a header sends; all optional.
class KLChatsGroupCellDelegate {
public:
    // Keys of the dictionary takeOverGroupCellKeyEventWithInfo receives.
    static constexpr const char* kGroupCellInfoKey = "groupCellInfo";
    static constexpr const char* kGroupCellEventKey = "groupCellEvent";

    virtual ~KLChatsGroupCellDelegate() = default;
    virtual void clickGroupCellWithInfo(KLChatsSessionHeadInfo*) {}
    // The row under kGroupCellInfoKey, the key event under kGroupCellEventKey.
    virtual void takeOverGroupCellKeyEventWithInfo(const ns::Dict&) {}
    virtual void expandOrCollapseGroupCellWithInfo(KLChatsSessionHeadInfo*) {}
    virtual void closeFirstView() {}
    virtual void newChat() {}
};

class KLChatsGroupCellView : public ns::TableCellView {
public:
    static constexpr double kHeight = 36;
    static constexpr uint32_t kLightTitleHex = 0x747487;
    static constexpr uint32_t kDarkTitleHex = 0xBABACC;
    // The sort menu closes this long after its setting changed.
    static constexpr double kSortMenuCloseDelay = 0.3;
    static constexpr const char* kCloseSortMenuName = "closeSortMenu";

    explicit KLChatsGroupCellView(ns::Rect frame = {});
    ~KLChatsGroupCellView() override;

    // --- Set-up ------------------------------------------------------------------------
    KLChatsGroupCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLChatsGroupCellDelegate* delegate) { delegate_.set(delegate); }
    // The row model; null when the value holds none.
    KLChatsSessionHeadInfo* info() const;
    using ns::TableCellView::setObjectValue;
    void setObjectValue(ns::Ref<KLChatsSessionHeadInfo> info);
    bool isNarrowModel() const { return isNarrowModel_; }
    void setIsNarrowModel(bool narrow) { isNarrowModel_ = narrow; }

    // --- Showing -----------------------------------------------------------------------
    // Shows the row: background, title, buttons, badge (builds the subviews
    // on the first call).
    void updateUI();
    // Starred headers only: the Show/Hide button while hovered, the badge otherwise.
    void setHovered(bool hovered);
    // Adds the translucent background in light wide mode, removes it otherwise.
    void updateBlurView();

    // --- Actions -------------------------------------------------------------------------
    void buttonClicked(ns::Object* sender);
    void sortButtonClicked(ns::Object* sender);
    // Pops the new-chat menu up 4 points below the sender.
    void showMenuInSender(ns::View* sender);
    // Closes the new-chat menu unless the pointer is on it.
    void closeMenu();
    // The sort check box changed: writes the setting, tells the list, and
    // closes the sort menu kSortMenuCloseDelay later.
    void onChangeSort(ns::Object* sender);
    void onNewChat(ns::Object* sender);
    void onCreateChannel(ns::Object* sender);
    void onJoinPublicChannel(ns::Object* sender);

    // --- Keyboard focus ----------------------------------------------------------------------
    // Moves the focus between the sort and action buttons; false when it
    // leaves the cell.
    bool tabViewInCellWithSelectionDirection(bool forward);

    // --- Events and drawing ------------------------------------------------------------------
    // Only the buttons take presses of their own: one on the title, the
    // badge or the background is the header's.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void keyDown(ns::Event& event) override;
    bool acceptsFirstResponder() const override;
    bool canBecomeKeyView() const override;
    ns::Rect focusRingMaskBounds() const override;
    void drawFocusRingMask() const override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string accessibilityLabel() const override;
    std::string className() const override { return "KLChatsGroupCellView"; }

    // --- Subviews and constraints ------------------------------------------------------------
    KLChatsImageTextButton* button() const { return button_.get(); }
    KLIMOnlyImageButton* sortButton() const { return sortButton_.get(); }
    KLAutoShowToolTipTextField* titleField() const { return titleField_.get(); }
    KLChatsUnreadView* unreadView() const { return unreadView_.get(); }
    KLHMenu* theMenu() const { return theMenu_.get(); }
    KLHMenu* sortMenu() const { return sortMenu_.get(); }
    ns::VisualEffectView* blurView() const { return blurView_.get(); }
    ns::LayoutConstraint* buttonWidth() const { return buttonWidth_.get(); }
    ns::LayoutConstraint* buttonHeight() const { return buttonHeight_.get(); }
    ns::LayoutConstraint* unreadViewWidth() const { return unreadViewWidth_.get(); }
    ns::LayoutConstraint* unreadViewTrailing() const { return unreadViewTrailing_.get(); }

private:
    void build();
    bool isDark() const;
    // The badge's rule while not hovered: shown on a collapsed group with
    // unread messages or a send error.
    bool badgeHiddenAtRest() const;
    void applyImageButton(bool apps);
    void applyTextButton();
    void makeTheMenu();
    // The delegate as the menus' delegate, when it is one.
    void attachMenuDelegate(KLHMenu* menu);
    void sendClick();

    ns::WeakDelegate<KLChatsGroupCellDelegate> delegate_;
    ns::Ref<KLChatsImageTextButton> button_;
    ns::Ref<KLIMOnlyImageButton> sortButton_;
    ns::Ref<KLAutoShowToolTipTextField> titleField_;
    ns::Ref<KLHMenu> theMenu_;
    ns::Ref<KLHMenu> sortMenu_;
    ns::Ref<KLChatsUnreadView> unreadView_;
    ns::Ref<ns::VisualEffectView> blurView_;
    ns::Ref<ns::LayoutConstraint> buttonWidth_;
    ns::Ref<ns::LayoutConstraint> buttonHeight_;
    ns::Ref<ns::LayoutConstraint> unreadViewWidth_;
    ns::Ref<ns::LayoutConstraint> unreadViewTrailing_;
    bool isNarrowModel_ = false;
};
