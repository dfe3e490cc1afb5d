#pragma once
// KLChatsGroupInfoOptionCellView: an option row of the session information
// panel (blue, or red for a destructive option). Only keyboard selection
// shows a background.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsSessionInfoOptionsInfo;
class KLCustomCursorTextField;
namespace ns {
class Color;
class LayoutConstraint;
} // namespace ns

class KLChatsGroupInfoOptionCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kLeading = 42;
    static constexpr double kRootLeading = 16;
    // Options placed directly under the root start further left.
    static constexpr uint64_t kRootActionType = 6;

    explicit KLChatsGroupInfoOptionCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoOptionCellView() override;

    void updateUI() override;
    void updateUIWhenSelectionChange(bool selected) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string accessibilityLabel() const override;
    std::vector<ns::Ref<ns::Object>> accessibilityChildren() const override { return {}; }

    KLCustomCursorTextField* theTextField() const { return theTextField_.get(); }
    ns::LayoutConstraint* nameLeading() const { return nameLeading_.get(); }
    std::string className() const override { return "KLChatsGroupInfoOptionCellView"; }

private:
    KLChatsSessionInfoOptionsInfo* optionsInfo() const;
    // Selected while a key is down: the keyboard's look.
    bool showsKeyboardSelection() const;
    void ensureSubviews();
    // Red for a destructive option, else blue.
    ns::Ref<ns::Color> textColor() const;

    bool keyboardSelected_ = false;

    ns::Ref<KLCustomCursorTextField> theTextField_;
    ns::Ref<ns::LayoutConstraint> nameLeading_;
};
