#pragma once
// KLMeetingFilterButton: the host filter of the brief meeting list:
// "Hosted by <name>" ("Everyone" for no name) with a drop-down arrow, on a
// rounded background that follows hover and press. It is never wider than
// its row less 36 points: the title truncates at the tail and the arrow
// stays inside. Owned by KLMeetingListFilterView.

#include "KCommonUI/KLButtons.h"

#include <string>

namespace ns {
class AttributedString;
class OutlineView;
} // namespace ns

class KLMeetingFilterButton : public KXTrackingButton {
public:
    static constexpr double kHeight = 24;
    static constexpr double kTitleX = 8;
    static constexpr double kSideRoom = 36;
    static constexpr double kArrowSize = 12;

    KLMeetingFilterButton();
    std::string className() const override { return "KLMeetingFilterButton"; }

    const std::string& name() const { return name_; }
    // A new name updates the accessibility text and the natural size.
    void setName(const std::string& name);

    ns::Ref<ns::AttributedString> getDisplayTitle() const;
    ns::Ref<ns::Color> getTitleColor() const;
    ns::Ref<ns::Color> getBgColor() const;
    ns::Size intrinsicContentSize() const override;
    void drawRect(ns::Rect dirtyRect) override;
    // shows="Hosted by Ann Lee": the title it draws itself (its own title is empty).
    std::string dumpSummary() const override;
    void updateAccessibilityDescription();
    std::string accessibilityRoleDescription() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    ns::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() const override;
    // The outline the button sits in (its scroll view's document); null
    // when none.
    ns::OutlineView* enclosingOutlineView() const;
    void cleanUp();

private:
    void redrawSelectedRow();

    std::string name_;
};
