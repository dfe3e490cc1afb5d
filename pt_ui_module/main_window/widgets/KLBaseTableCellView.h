#pragma once
// KLBaseTableCellView: the list cell that paints its own selection and
// hover backgrounds. It does not track the pointer: its row view sets
// `selected` and the list's owner sets `hoverSelected`. While selected or
// hover-selected it fills a rounded rectangle inset by selectedEdgeInset
// (the rest stays unpainted); otherwise it fills its bounds. A selected
// cell whose table is not first responder uses the inactive colour when one
// is set. Owned by its row view, or by the table's reuse pool.

#include "ns/Geometry.h"
#include "ns/TableCellView.h"

namespace ns {
class Color;
} // namespace ns

// The action a row view sends to a cell that shows its selection.
inline constexpr char kKLSetSelectedAction[] = "setSelected:";

class KLBaseTableCellView : public ns::TableCellView {
public:
    explicit KLBaseTableCellView(ns::Rect frame = {});

    // State: each change (only a change) calls updateUI and redraws.
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    // Subclasses whose hover comes from their row model answer it here.
    virtual bool isHoverSelected() const { return hoverSelected_; }
    void setHoverSelected(bool hoverSelected);

    // Look ---------------------------------------------------------------------------------------
    ns::EdgeInsets selectedEdgeInset() const { return selectedEdgeInset_; }
    void setSelectedEdgeInset(ns::EdgeInsets insets) { selectedEdgeInset_ = insets; }
    double selectedRadius() const { return selectedRadius_; }
    void setSelectedRadius(double radius) { selectedRadius_ = radius; }
    ns::Ref<ns::Color> selectedBackgroundColor() const { return selectedBackgroundColor_; }
    void setSelectedBackgroundColor(ns::Ref<ns::Color> color) { selectedBackgroundColor_ = std::move(color); }
    ns::Ref<ns::Color> inactiveSelectedBackgroundColor() const { return inactiveSelectedBackgroundColor_; }
    void setInactiveSelectedBackgroundColor(ns::Ref<ns::Color> color) { inactiveSelectedBackgroundColor_ = std::move(color); }
    ns::Ref<ns::Color> hoverSelectedBackgroundColor() const { return hoverSelectedBackgroundColor_; }
    void setHoverSelectedBackgroundColor(ns::Ref<ns::Color> color) { hoverSelectedBackgroundColor_ = std::move(color); }
    // The colour painted last.
    ns::Ref<ns::Color> lastBgColor() const { return lastBgColor_; }

    // Redraws; subclasses show their state and call this.
    virtual void updateUI();
    // The painted background colour changed (for subclasses).
    virtual void backgroundColorDidChange() {}

    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::Color> currentBackgroundColor() const;

    bool selected_ = false;
    bool hoverSelected_ = false;
    ns::EdgeInsets selectedEdgeInset_;
    double selectedRadius_ = 0;
    ns::Ref<ns::Color> selectedBackgroundColor_;
    ns::Ref<ns::Color> inactiveSelectedBackgroundColor_;
    ns::Ref<ns::Color> hoverSelectedBackgroundColor_;
    ns::Ref<ns::Color> lastBgColor_;
};
