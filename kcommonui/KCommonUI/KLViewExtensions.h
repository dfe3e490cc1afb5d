#pragma once
// The framework's view helpers for placement, the pointer and focus.
// Stateless; main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class TextField;
class View;
class Window;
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
// The view's bottom-left corner in screen coordinates (flipped or not); the
// zero point when the view is null or not in a window.
ns::Point getLeftBottomPointToScreen(const ns::View* view);
// Whether the view is its window's first responder; false outside a window.
bool isFirstResponder(const ns::View* view);
// Makes the view its window's first responder when it accepts to be one;
// false when it does not, or is outside a window.
bool makeFirstResponderIfPossible(ns::View* view);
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

// Keyboard navigation inside the view's tree (the window's content view,
// usually): the views that may take the focus, top to bottom then left to
// right as the window orders its key views, except that a container adopting
// KLkeyViewProtocal stands for the subviews it names, in its order. The one
// after (before) the focused view becomes first responder, wrapping around;
// a named subview that takes no focus itself has it given to the nearest
// ancestor that does, and the walk goes on from the subview. A focused key view
// that is, or holds, a KLTabInCellProtocal cell first lets the cell move
// the focus among its own controls. False when
// nothing else could take the focus (so the key may go elsewhere).
bool klSelectNextKeyView(ns::View* view);
bool klSelectPreviousKeyView(ns::View* view);
// The same, starting from `from` rather than the focused view (a text field
// handing the focus on as its editing ends).
bool klSelectKeyViewFollowingView(ns::View* view, ns::View* from);
bool klSelectKeyViewPrecedingView(ns::View* view, ns::View* from);
// Where the walk stands in the window: the named subview that took the focus
// through its ancestor while that ancestor keeps it, else the first
// responder (a view) itself; null when no view has the focus.
ns::View* klFocusedKeyView(ns::Window* window);
} // namespace kl_view
