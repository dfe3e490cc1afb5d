#pragma once
// The title bar a titled window wears above its content (over it, with a
// full-size content view): on its top line the close, minimise and zoom
// buttons at its left as coloured circles, and the title centred, cut short
// with an ellipsis where it would reach the buttons; under that line the
// window's toolbar while it shows (its items are the toolbar's views, drawn
// here), with a separator line along the bar's bottom. The circles are grey
// while the window is neither key nor main, and for a button the style
// lacks. A borderless or full-screen window has no title bar.
//
// Nothing is kept: draw() records the bar into the current graphics
// context on demand, in the window's frame coordinates (origin at the
// bottom left of the frame, y up), for pictures of whole windows.

#include "ns/Geometry.h"

namespace ns {

class Window;
enum class WindowButton;

class WindowTitleBar {
public:
    // Whether the window wears a title bar.
    static bool isShown(const Window& window);
    // The bar in frame coordinates; empty without one.
    static Rect barRect(const Window& window);
    // The content area in frame coordinates.
    static Rect contentRect(const Window& window);
    // The circle of a standard button in frame coordinates (Close,
    // Miniaturize or Zoom); empty without a bar or for another kind.
    static Rect buttonRect(const Window& window, WindowButton kind);
    // Records the bar into the current context; nothing without a bar or
    // without a context.
    static void draw(const Window& window);
};

} // namespace ns
