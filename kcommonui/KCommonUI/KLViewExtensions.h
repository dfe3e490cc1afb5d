#pragma once
// The framework's view helpers for placement, the pointer and focus.
// Stateless; main thread only.

#include "ns/Geometry.h"

namespace ns {
class View;
} // namespace ns

namespace kl_view {
// Moves the view so that the centre of its frame is `center` (in its
// superview's coordinates), keeping its size. A null view does nothing.
void setCenter(ns::View* view, ns::Point center);
// The pointer's location in the view's coordinates; the zero point when the
// view is null or not in a window.
ns::Point mouseLocationInView(const ns::View* view);
// Whether the table or outline view the view sits in (the view itself when
// it is one) is its window's first responder; false outside a table.
bool isTableViewFirstResponse(const ns::View* view);
} // namespace kl_view
