#pragma once
// KLChatsGroupInfoSeparatorCellView: the line closing a section of the
// session information panel; hidden from accessibility.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsGroupInfoSeparatorCellView : public KLChatsGroupInfoBaseCellView {
public:
    static constexpr double kHeight = 20;

    explicit KLChatsGroupInfoSeparatorCellView(ns::Rect frame = {});
    void drawRect(ns::Rect dirtyRect) override;
};
