#pragma once
// ns::MenuTracker: a person choosing from an open menu with the pointer and
// the keyboard, as the platform's menus are used on a live display.
//
// Installed as the ModalResponder's answer to menus (handler()), it runs
// the main run loop in the event-tracking mode while the menu's window
// shows, taking every pointer and key event the application gets:
// - moving or dragging over a row lights it; over an item with a submenu
//   the submenu opens beside it (a MenuWindow of its own);
// - letting the button go over an enabled item chooses it (a press and
//   release on the menu bar's title leaves the menu open to click in);
// - a press outside every open menu, or Escape, closes it choosing nothing;
// - the arrow keys move the light and open or close submenus, Return and
//   Space choose the lit item.
// Main thread only; menus open one at a time, as on the platform.

#include "ns/ModalResponder.h"

#include <optional>

namespace ns {

class MenuTracker {
public:
    // A ModalResponder handler: menus are tracked; every other request goes
    // to `otherwise` (declined when it is empty).
    static ModalResponder::Handler handler(ModalResponder::Handler otherwise = {});
    // Tracks the menu of a Menu request until the person chooses (the
    // item's index in request.items) or closes it (kNoItem). Nullopt when
    // the menu shows no window to choose in.
    static std::optional<int64_t> track(const ModalRequest& request);
    // Closes the open menu, choosing nothing (the display went away, the
    // application ends). Nothing happens while none is tracked.
    static void dismissOpenMenu();
    static bool isTracking();
};

} // namespace ns
