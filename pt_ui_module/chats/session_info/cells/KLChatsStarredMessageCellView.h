#pragma once
// KLChatsStarredMessageCellView: one starred message in the session
// information panel, the message row laid out for the narrow panel: a
// smaller avatar nearer the edge, the date closer to the top and the hover
// buttons (star, more) at the top right, with no row of extra buttons.
// Content, star, selection and the height callback are the message row's.
// Made and reused by the panel's outline; main thread only.

#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"

class KLChatsStarredMessageCellView : public KLChatMsgItemView, public KLChatsGroupInfoCellProtocol {
public:
    // Where the hover buttons sit, from the cell's top and trailing edges.
    static constexpr double kButtonsTopInset = 2;
    static constexpr double kButtonsTrailingInset = 15;
    // Where assistive technology is told the hover buttons are, in the
    // cell's coordinates, before conversion to the screen.
    static constexpr ns::Point kStarAccessibilityOrigin{80, 5};
    static constexpr ns::Point kMoreAccessibilityOrigin{100, 5};

    explicit KLChatsStarredMessageCellView(ns::Rect frame = {}) : KLChatMsgItemView(frame) {}
    ~KLChatsStarredMessageCellView() override;

    // Shows its message again after the message changed.
    void updateUI() override;
    // The selected row's message is highlighted.
    void updateUIWhenSelectionChange(bool selected) override { setHighlighted(selected); }

    // --- Layout of the narrow panel -----------------------------------------------------------
    void setupButtonsView() override;
    void setupExtButtonsView() override {}
    ns::Size avatarLayoutSize() const override { return {32, 32}; }
    Insets avatarLayoutInsets() const override { return {16, 12, 0, 0}; }
    Insets dateLayoutInsets() const override { return {16, 0, 0, 16}; }
    // The message row's layout, then the hover buttons pinned to the top
    // right and their accessibility frames.
    void layout() override;

    // Pinned to the top right, whatever the row computed.
    void placeButtonsView() override;

private:
    void updateAccessibilityFrames();
};
