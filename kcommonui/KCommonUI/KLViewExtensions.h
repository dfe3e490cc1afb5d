#pragma once
// The framework's view helpers for placement, the pointer and focus.
// Stateless; main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class TextField;
class View;
} // namespace ns

namespace kl_view {
// Moves the view so that the centre of its frame is `center` (in its
// superview's coordinates), keeping its size. A null view does nothing.
void setCenter(ns::View* view, ns::Point center);
// The pointer's location in the view's coordinates; the zero point when the
// view is null or not in a window.
ns::Point mouseLocationInView(const ns::View* view);
// The same, under the name the framework's callers use.
inline ns::Point locationInView(const ns::View* view) { return mouseLocationInView(view); }
// Whether the view is its window's first responder; false outside a window.
bool isFirstResponder(const ns::View* view);
// Puts the view's texts in the user's language: every text field's text and
// placeholder, every button's title and every tool tip in the view's tree
// that is a key of the string tables becomes its localised text; other
// texts stay. A null view does nothing.
void localizingUI(ns::View* view);
// The framework's plain text field: a label with no border, no background,
// not editable and not selectable, in the system font.
ns::Ref<ns::TextField> createTextField();
// Whether the table or outline view the view sits in (the view itself when
// it is one) is its window's first responder; false outside a table.
bool isTableViewFirstResponse(const ns::View* view);
} // namespace kl_view
