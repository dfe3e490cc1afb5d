#pragma once
// KLMouseDetectBox: a clickable, hover-aware rounded box (the base of a
// token). A click toggles `selected` and tells the delegate; the pointer
// entering or leaving sets `hovered`; each change runs `updateHandle` so
// that the owner restyles the box. It draws only its rounded rectangle
// (fill and border colours), never the button's own look. It takes the
// keyboard focus only while full keyboard access is on; Space clicks it.
// Owned by its superview; main thread only.

#include "ns/Button.h"
#include "ns/Delegate.h"

#include <functional>
#include <optional>

namespace ns {
class Color;
class TrackingArea;
} // namespace ns

class KLMouseDetectBox;

class KLMouseDetectBoxDelegate {
public:
    virtual ~KLMouseDetectBoxDelegate() = default;
    // A click toggled the box's `selected`.
    virtual void mouseDetectBoxSelectionDidChange(KLMouseDetectBox* box) = 0;
};

class KLMouseDetectBox : public ns::Button {
public:
    using UpdateHandle = std::function<void(bool selected, bool hovered)>;

    explicit KLMouseDetectBox(ns::Rect frame = {});
    ~KLMouseDetectBox() override;

    // --- State ----------------------------------------------------------------
    KLMouseDetectBoxDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLMouseDetectBoxDelegate* delegate) { delegate_.set(delegate); }
    bool selected() const { return selected_; }
    // Stores and updates only when the value changes.
    void setSelected(bool selected);
    bool hovered() const { return hovered_; }
    // Always stores and updates.
    void setHovered(bool hovered);
    // Runs with (selected, hovered) on every update.
    const UpdateHandle& updateHandle() const { return updateHandle_; }
    void setUpdateHandle(UpdateHandle handle) { updateHandle_ = std::move(handle); }
    // Calls updateHandle with the current values.
    void update();

    // --- Look -----------------------------------------------------------------
    ns::Ref<ns::Color> fillColor() const { return fillColor_; }
    // Redraws only when another colour object is given.
    void setFillColor(ns::Ref<ns::Color> color);
    ns::Ref<ns::Color> borderColor() const { return borderColor_; }
    void setBorderColor(ns::Ref<ns::Color> color);
    // The cursor over the box; none leaves the button's own cursor rects.
    std::optional<ns::CursorKind> cursor() const { return cursor_; }
    void setCursor(std::optional<ns::CursorKind> cursor);
    // A rounded rectangle over the bounds inset by 1.5, radius 3, width 2.
    void drawRect(ns::Rect dirtyRect) override;

    // --- Hover ----------------------------------------------------------------
    // Replaces the tracking area and reports entering or leaving from where
    // the pointer is now, so that `hovered` is right at once.
    void createTrackingArea();
    void destroyTrackingArea();
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void resetCursorRects() override;

    // --- Actions --------------------------------------------------------------
    // Toggles `selected` and tells the delegate.
    void performClick(ns::Object* sender = nullptr) override;
    // The button's own tracking, then (once the press ends, inside or not)
    // performClick. A press on a subview that passes it on (the title of a
    // token) is tracked here too.
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // Space clicks; other keys go to the button.
    void keyDown(ns::Event& event) override;
    // Only while the system's full keyboard access is on.
    bool acceptsFirstResponder() const override;
    // The focus ring follows the bounds.
    ns::Rect focusRingMaskBounds() const override { return bounds(); }
    void drawFocusRingMask() const override;

protected:
    // After a press on the box ended and was turned into a click.
    virtual void didFinishMouseTracking() {}

private:
    ns::WeakDelegate<KLMouseDetectBoxDelegate> delegate_;
    bool selected_ = false;
    bool hovered_ = false;
    UpdateHandle updateHandle_;
    ns::Ref<ns::Color> fillColor_;
    ns::Ref<ns::Color> borderColor_;
    std::optional<ns::CursorKind> cursor_;
    ns::Ref<ns::TrackingArea> trackingArea_;
};
