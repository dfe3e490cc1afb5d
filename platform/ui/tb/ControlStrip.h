#pragma once
// tb::ControlStrip: the system's side of the Touch Bar: the Control Strip
// (the system's own items at the right end), the tray items an application
// may add to it, and the system-modal bar an application may bring up over
// every application's bar. The platform offers these only as private
// functions, which this stand-in models as a caller sees them: what is
// present in the strip, and which bar is shown system-wide.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace tb {

class TouchBar;
class TouchBarItem;

class ControlStrip {
public:
    // Tray items: added once per identifier (a second add replaces the
    // first); an item shows in the strip only while its presence is on.
    static void addSystemTrayItem(ns::Ref<TouchBarItem> item);
    static void removeSystemTrayItem(const TouchBarItem* item);
    static void setControlStripPresence(const std::string& identifier, bool present);
    // The tray items present in the strip now, in the order added.
    static std::vector<TouchBarItem*> presentItems();

    // Whether a system-modal bar shows a close box while it is in front.
    static void setSystemModalShowsCloseBoxWhenFrontMost(bool shows);
    static bool systemModalShowsCloseBoxWhenFrontMost();

    // Brings a bar up system-wide for a tray item (over the key window's
    // and any popover's) until dismissed; presenting another replaces it.
    static void presentSystemModalTouchBar(ns::Ref<TouchBar> bar, const std::string& trayItemIdentifier);
    // Nothing unless that bar is the one presented.
    static void dismissSystemModalTouchBar(const TouchBar* bar);
    static TouchBar* systemModalTouchBar();

    static void resetForTesting();
};

} // namespace tb
