#pragma once
// KLTabWidgets: the row of tab buttons, one equal slot per tab of its tab
// view, in the tab view's order. A click on an enabled tab's button selects
// that tab; with full keyboard access the row takes the focus and the
// arrow keys (and space) move the selection, wrapping around.
//
// Owned by whoever shows it: the tab view along its bottom edge, or the
// main window's header. It owns the tab buttons; the tab view is a weak
// reference set by the owner.

#include "main_window/widgets/KLLinearView.h"

namespace ns {
class Color;
class Event;
} // namespace ns

class KLHTabView;

class KLTabWidgets : public KLLinearView {
public:
    explicit KLTabWidgets(ns::Rect frame = {});
    ~KLTabWidgets() override;

    // Look and owner ------------------------------------------------------------
    ns::Ref<ns::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    KLHTabView* tabView() const;
    void setTabView(KLHTabView* tabView);

    // Tabs --------------------------------------------------------------------------
    // The buttons become those of the tab view's items, in order; then
    // updateSelection.
    void updateUI();
    // The action of every button: selects the sender's tab unless its item
    // is disabled.
    void onTabButton(ns::Object* sender);
    // Marks the button of the tab view's selected tab as selected, and only it.
    void updateSelection();
    // Moves the selection one tab right or left (at the ends: wrap around, or
    // stay); selects the first tab when none is selected. Nothing without a
    // tab view.
    void moveSelectionToNextPositionRight(bool right, bool wrapAround);
    void moveLeft(ns::Object* sender);
    void moveRight(ns::Object* sender);

    // Keyboard and focus -----------------------------------------------------------------
    // Space moves right; arrow keys (numeric-pad flag) move through
    // moveLeft:/moveRight:; other keys go up the responder chain.
    void keyDown(ns::Event& event) override;
    // Never while VoiceOver runs (each button is a key view then); otherwise
    // exactly when full keyboard access is on.
    bool canBecomeKeyView() const override;
    bool acceptsFirstResponder() const override { return canBecomeKeyView(); }
    ns::Rect focusRingMaskBounds() const override;
    void drawFocusRingMask() const override;

    void drawRect(ns::Rect dirtyRect) override;

protected:
    // Every button sends onTabButton: to the row, tagged with its index.
    void didArrangeSubview(ns::View* view, size_t index) override;

private:
    // Hooks of other editions; nothing here.
    void initOEXNotification() {}
    void cleanUpOEX() {}
    void onTabButtonOEX(int64_t) {}

    ns::Ref<ns::Color> backgroundColor_;
    ns::Weak<KLHTabView> tabView_;
};
