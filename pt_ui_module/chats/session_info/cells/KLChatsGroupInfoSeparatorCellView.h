#pragma once
// KLChatsGroupInfoSeparatorCellView: the line closing a section of the
// session information panel; hidden from accessibility.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsGroupInfoSeparatorCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kHeight = 20;
    static constexpr uint32_t kLineColor = 0xEBEEF4;

    explicit KLChatsGroupInfoSeparatorCellView(ns::Rect frame = {});
    void drawRect(ns::Rect dirtyRect) override;
    bool isAccessibilityElement() const override { return false; }
    std::string accessibilityLabel() const override;
    std::string className() const override { return "KLChatsGroupInfoSeparatorCellView"; }
};
