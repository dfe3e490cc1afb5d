#pragma once
// KLChatsGroupInfoUtilInfoCellView: loading, no-content, load-error and
// view-more rows of the session information panel. A loading row shows a
// spinner only; the others a wrapped text, the view-more row drawn as a
// button that turns blue when the keyboard selects it.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include <cstdint>

class KLChatsSessionInfoUtilInfo;
namespace ns {
class LayoutConstraint;
class ProgressIndicator;
class TextField;
class Window;
} // namespace ns

class KLChatsGroupInfoUtilInfoCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kMinHeight = 52;
    static constexpr double kTextMinHeight = 16;
    // The text keeps 16 points free on each side.
    static constexpr double kTextMargins = 32;
    // Texts are laid out in this width before the panel has one.
    static constexpr double kLayoutWidth = 280;
    static constexpr uint32_t kTextColor = 0x232333;
    static constexpr double kTextAlpha = 0.85;
    static constexpr uint32_t kViewMoreFill = 0xF2F2F7;

    explicit KLChatsGroupInfoUtilInfoCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoUtilInfoCellView() override;

    // --- Content ---------------------------------------------------------------------------
    void updateUI() override;
    void updateUIWhenSelectionChange(bool selected) override;
    void drawRect(ns::Rect dirtyRect) override;

    // --- Window: the spinner runs only while the cell is in a window ----------------------
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;

    // --- Heights -------------------------------------------------------------------------------
    // The text's height in width: at least 16.
    static double calculateTextHeightWithInfo(KLChatsSessionInfoUtilInfo* info, double width);
    // The row's height: at least 52.
    static double calculateCellHeight(KLChatsSessionInfoUtilInfo* info, double maxWidth);
    // The text a utility kind shows; empty for a kind with none.
    static std::string textForUtilType(uint64_t utilType);

    ns::ProgressIndicator* animation() const { return animation_.get(); }
    ns::TextField* theTextField() const { return theTextField_.get(); }
    ns::LayoutConstraint* textFieldHeight() const { return textFieldHeight_.get(); }

private:
    KLChatsSessionInfoUtilInfo* utilInfo() const;
    // Subviews join the cell on first use (a view takes no subviews while
    // it is being made).
    void ensureSubviews();

    bool keyboardSelected_ = false;

    ns::Ref<ns::ProgressIndicator> animation_;
    ns::Ref<ns::TextField> theTextField_;
    ns::Ref<ns::LayoutConstraint> textFieldHeight_;
};
