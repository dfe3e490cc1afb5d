#pragma once
// KLChatGroupCellView: the row of a group or section header of the Contacts
// tree: disclosure arrow, name, member count, unread-request badge and, on
// a hovered custom contact group, a more button whose menu adds members,
// renames or deletes the group through the user panels manager. Its object
// value is a KLContactsGroupInfo. A click runs the owner's click block and
// never changes the outline's selection. Owned by its row view or the
// outline's reuse pool; main thread only.

#include "main_window/widgets/KLBaseTableCellView.h"

#include "KCommonUI/KLHMenu.h"

#include <functional>
#include <vector>

class KLAccessibilityTextField;
class KLButton;
class KLContactsGroupInfo;
class KLUnreadView;
namespace ns {
class ImageView;
class LayoutConstraint;
class MenuItem;
class TextField;
} // namespace ns

class KLChatGroupCellView : public KLBaseTableCellView, public KLHMenuDelegate {
public:
    static constexpr double kSectionTitleLeading = 24;
    static constexpr double kGroupTitleLeading = 44;

    explicit KLChatGroupCellView(ns::Rect frame = {});
    ~KLChatGroupCellView() override;

    // --- Handlers (each run only when set) ----------------------------------------------------
    std::function<void(const ns::Value& group)> clickAction;
    // YES as the group menu opens, NO as it closes.
    std::function<void(bool show)> willShowMenu;

    // --- Content ---------------------------------------------------------------------------------
    KLContactsGroupInfo* groupInfo() const;
    void updateUI() override;
    void updateTextColor();
    void updateArrowImage();
    void updateButtonWhenSelected();
    // The title's width leaves room for the badge and the count.
    void layout() override;
    void backgroundColorDidChange() override;
    void setSelected(bool selected) override;
    bool isHoverSelected() const override;

    // --- Events and accessibility -----------------------------------------------------------------
    void mouseDown(ns::Event& event) override;
    bool accessibilityPerformPress() override;
    std::string accessibilityLabel() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override;
    void drawRect(ns::Rect dirtyRect) override;

    // --- The group menu ---------------------------------------------------------------------------
    void dropDownButtonClick(ns::Object* sender);
    // Add members, rename, a separator, delete.
    std::vector<ns::Ref<ns::MenuItem>> actionMenuItems();
    void onAddContact(ns::Object* sender);
    void onRenameGroup(ns::Object* sender);
    void onDeleteGroup(ns::Object* sender);
    void menuWillShow(KLHMenu* menu) override;
    void menuWillClose(KLHMenu* menu) override;

    // --- Parts ---------------------------------------------------------------------------------------
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    ns::LayoutConstraint* titleLeadingLayout() const { return titleLeadingLayout_.get(); }
    ns::LayoutConstraint* titleWidthLayout() const { return titleWidthLayout_.get(); }
    KLAccessibilityTextField* numberTextField() const { return numberTextField_.get(); }
    ns::ImageView* expandImageView() const { return expandImageView_.get(); }
    KLUnreadView* unreadView() const { return unreadView_.get(); }
    KLButton* dropDownButton() const { return dropDownButton_.get(); }
    // Null until the more button first opened it.
    KLHMenu* actionMenu() const { return actionMenu_.get(); }
    std::string className() const override { return "KLChatGroupCellView"; }

private:
    void setup();
    bool isSection() const;

    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::LayoutConstraint> titleLeadingLayout_;
    ns::Ref<ns::LayoutConstraint> titleWidthLayout_;
    ns::Ref<KLAccessibilityTextField> numberTextField_;
    ns::Ref<ns::ImageView> expandImageView_;
    ns::Ref<KLUnreadView> unreadView_;
    ns::Ref<KLButton> dropDownButton_;
    ns::Ref<KLHMenu> actionMenu_;
};
