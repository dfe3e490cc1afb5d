#pragma once
// KLConfWallViewController: the gallery (wall) of a meeting window. So far
// it answers what the gallery's geometry is built from: its base size and
// the window its view sits in; the gallery view, its pages and videos come
// with the gallery itself.

#include "frame/layout/KXViewController.h"

namespace ns {
class Window;
}

class KLConfWallViewController : public KXViewController {
public:
    // The meeting window's base content size.
    static ns::Size getBaseViewSize();
    // The window of the controller's view; null while the view is in none.
    ns::Window* getCurrentWindow() const;
};
