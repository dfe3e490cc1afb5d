#pragma once
// KLPTSearchField: the search field of the main window's header. Owned by
// its superview. It sits collapsed (136 points) while idle and expands to
// 300 points (at most the header's room, KLMainTabsMgr::searchFieldMaxWidth)
// when clicked, tabbed into or typed in; collapsing clears its text and
// takes the keyboard away from it. The width goes through the field's
// first width constraint, animated with ease-out; the delegate hears of
// either change once the animation ends. While the pointer rests over the
// idle field its cell shows the shortcut hint.

#include "ns/SearchField.h"

namespace ns {
class TrackingArea;
} // namespace ns

class KLPTSearchFieldCell;

// The header field's delegate: the quick search manager.
class KLPTSearchFieldDelegate : public ns::SearchFieldDelegate {
public:
    virtual void searchFieldDidExpand(ns::Object* /*sender*/) {}
    virtual void searchFieldDidCollapse(ns::Object* /*sender*/) {}
};

class KLPTSearchField : public ns::SearchField {
public:
    static constexpr double kCollapsedWidth = 136;
    static constexpr double kExpandedWidth = 300;
    static constexpr double kCornerRadius = 8;

    explicit KLPTSearchField(ns::Rect frame = {});
    ~KLPTSearchField() override;
    std::string className() const override { return "KLPTSearchField"; }

    // --- State -----------------------------------------------------------------------
    bool isCollapsed() const { return isCollapsed_; }
    // Animates to the width of the state; nothing when it is the state already.
    void setIsCollapsed(bool collapsed);
    // Clears an expanded field, then switches the state.
    void toggleWidth();
    // 136 or 300 for the current state, within the header's maximum.
    double satisfiedWidth() const;
    // Seconds the width takes to change by d points (0: no animation).
    static double animationDuration(double d);
    bool isMouseHovered() const { return mouseHovered_; }
    KLPTSearchFieldCell* searchCell() const;

    // --- Look ------------------------------------------------------------------------
    ns::Color* bgColor() const { return bgColor_.get(); }
    void remakeBackgroundColor();
    void drawRect(ns::Rect dirtyRect) override;
    ns::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() const override;

    // --- Events and focus ------------------------------------------------------------
    void mouseDown(ns::Event& event) override;
    void rightMouseDown(ns::Event& event) override;
    bool canBecomeKeyView() const override;
    bool becomeFirstResponder() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;

private:
    KLPTSearchFieldDelegate* searchFieldDelegate() const;
    void createTrackingArea();
    void destroyTrackingArea();

    ns::Ref<ns::TrackingArea> trackingArea_;
    ns::Ref<ns::Color> bgColor_;
    bool isCollapsed_ = true;
    bool mouseHovered_ = false;
};
