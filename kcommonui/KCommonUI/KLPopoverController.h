#pragma once
// KLPopoverController: a card (a view controller's view, or a plain view)
// shown in a popover next to a rect or a point of a view. The user closes
// it by clicking anywhere else or pressing Escape; the owner by close().
//
// Alignment places the card along the side it shows on: 0 centred on the
// rect, 1 starting where the rect starts (its minimum x on a top or bottom
// side, its minimum y on a left or right one), 2 ending where it ends.
// Without the arrow the card touches the rect. The controller owns its
// popover and its content.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Geometry.h"

#include <string>

namespace ns {
class Popover;
class View;
class Window;
}

class KLPopoverController : public ns::Object {
public:
    static constexpr long kAlignCenter = 0;
    static constexpr long kAlignStart = 1;
    static constexpr long kAlignEnd = 2;

    KLPopoverController() = default;
    ~KLPopoverController() override;

    // Content -------------------------------------------------------------------------------
    // The controller's view becomes the card (made now if need be).
    void setContentViewController(ns::Ref<KLBaseViewController> controller);
    KLBaseViewController* contentViewController() const { return controller_.get(); }
    void setContentView(ns::Ref<ns::View> view);
    ns::View* contentView() const;

    // Appearance ----------------------------------------------------------------------------
    bool needShowArrow() const { return needShowArrow_; }
    void setNeedShowArrow(bool show);
    // What a screen reader says for the card.
    const std::string& theAccessibilityLabel() const { return accessibilityLabel_; }
    void setTheAccessibilityLabel(std::string label);

    // Showing -------------------------------------------------------------------------------
    // Shows the card (or moves it, when shown) next to `rect` of `view`;
    // the zero rect means the view's bounds.
    void showRelativeToRect(ns::Rect rect, ns::View* view, ns::RectEdge preferredEdge, long alignment);
    bool isVisible() const;
    // The window showing the card; null while closed.
    ns::Window* window() const;
    void close();

private:
    ns::Popover& popover();

    ns::Ref<ns::Popover> popover_;
    ns::Ref<KLBaseViewController> controller_;
    ns::Ref<ns::View> content_;
    bool needShowArrow_ = true;
    std::string accessibilityLabel_;
};
