#pragma once
// The views the meetings lists are drawn from (made by the brief meeting
// list and the Meetings tab, fed with KLMeetingListItem and KLMeetingDay):
// - KLMeetingListRowStateCell: what a row's cell adopts to show whether
//   its row is selected, hovered and on the focused (dark) selection.
// - KLMeetingListRowView: the row: selection and hover as shapes inset 18
//   points at the sides and 2 at top and bottom with 12-point corners; the
//   selection is blue while the list has the keyboard focus in the key
//   window, pale otherwise.
// Owned by their list; main thread only.

#include "ns/TableRowView.h"

#include <cstdint>
#include <string>

class KLMeetingListRowStateCell {
public:
    virtual ~KLMeetingListRowStateCell() = default;
    virtual void setSelected(bool) {}
    virtual void setHovered(bool) {}
    virtual void setInDarkBackground(bool) {}
};

class KLMeetingListRowView : public ns::TableRowView {
public:
    static constexpr double kInsetX = 18;
    static constexpr double kInsetY = 2;
    static constexpr double kCornerRadius = 12;
    static constexpr uint32_t kUnfocusedSelection = 0xE7F1FD;
    static constexpr uint32_t kHoverColor = 0xF7F7FA;

    explicit KLMeetingListRowView(ns::Rect frame = {});
    std::string className() const override { return "KLMeetingListRowView"; }

    bool hovered() const { return hovered_; }
    // Keyboard or pointer hover moved to (true) or from the row.
    void mouseHover(bool hovered);
    // Whether the list (or a view inside it, other than the host filter)
    // has the keyboard focus in the key window.
    bool isFocused() const;

    void drawSelectionInRect(ns::Rect dirtyRect) override;
    void drawBackgroundInRect(ns::Rect dirtyRect) override;
    void drawRect(ns::Rect dirtyRect) override;
    // "hovered" while the row carries the hover mark.
    std::string dumpSummary() const override;

private:
    KLMeetingListRowStateCell* stateCell() const;
    ns::Rect insetShape() const;

    bool hovered_ = false;
};
