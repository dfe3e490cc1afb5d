#pragma once
// KLChatsAtListRowView: one member of the member list window: the person's
// avatar and name, highlighted while selected (in the mention list's look
// filled 0x0E71EB with a white name, else the picker's light 0xE5EFFA). The whole row takes the
// click (the avatar included) and reports it through clickHandler on the
// button's release, with the row's index. Made and owned by the list
// window's controller; main thread only.

#include "ns/View.h"

#include <cstddef>
#include <functional>
#include <string>

class KLUserAvatarView;
namespace ns {
class Event;
class Image;
class TextField;
} // namespace ns

class KLChatsAtListRowView : public ns::View {
public:
    static constexpr double kHeight = 40;
    static constexpr double kPendingMaxWidth = 93;
    static constexpr double kAvatarSide = 24;
    static constexpr double kAvatarLeading = 10;
    static constexpr double kNameLeading = 42;
    static constexpr uint32_t kSelectedColor = 0xE5EFFA;
    static constexpr uint32_t kMentionSelectedColor = 0x0E71EB;
    static constexpr uint32_t kNameColor = 0x232333;

    explicit KLChatsAtListRowView(ns::Rect frame = {});
    ~KLChatsAtListRowView() override;

    // Builds the avatar and the name; once, after the view is owned.
    void build();
    // Shows the member: name, avatar picture (nil: the avatar's own tile).
    // The all-members entry has the avatar's all-members style in the
    // mention list's look.
    void setMember(size_t row, const std::string& jid, const std::string& name, ns::Ref<ns::Image> picture,
                   uint64_t presenceType, bool isAtAll = false);
    void setMentionLook(bool mention);
    // What a selected row is filled with in its look.
    uint32_t selectionColor() const { return mentionLook_ ? kMentionSelectedColor : kSelectedColor; }
    bool hasMentionLook() const { return mentionLook_; }
    size_t row() const { return row_; }
    // A member the user module reports as deactivated gets "(…)" after
    // the name, at most kPendingMaxWidth wide.
    void setDeactivated(bool deactivated);
    ns::TextField* pendingLabel() const { return pendingLabel_.get(); }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    ns::TextField* nameField() const { return nameField_.get(); }
    KLUserAvatarView* avatarView() const { return avatar_.get(); }

    // The row was clicked (on release).
    std::function<void(size_t row)> clickHandler;

    ns::View* hitTest(ns::Point pointInSuperview) override;
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string accessibilityRole() const override;
    bool isAccessibilityElement() const override { return true; }
    bool accessibilityPerformPress() override;
    std::string className() const override { return "KLChatsAtListRowView"; }

private:
    size_t row_ = 0;
    bool selected_ = false;
    bool mentionLook_ = false;
    void updateNameColor();
    ns::Ref<KLUserAvatarView> avatar_;
    ns::Ref<ns::TextField> nameField_;
    ns::Ref<ns::TextField> pendingLabel_;
    // Lays the name and the label out along the row.
    void layoutNameAndLabel();
};
