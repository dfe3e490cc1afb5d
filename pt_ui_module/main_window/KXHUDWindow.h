#pragma once
// KXHUDWindow: the panel of one HUD notice. Whatever style is asked for, it
// is a non-activating, non-opaque, unmovable panel at the module's pop-up
// window level; it can become key and is hidden from accessibility and
// from screen sharing.

#include "ns/Window.h"

class KXHUDWindow : public ns::Panel {
public:
    explicit KXHUDWindow(ns::Rect contentRect);

    bool canBecomeKeyWindow() const override { return true; }
    // Assistive technology passes the notice by: what it says is announced
    // by whoever asked for it.
    bool accessibilityIsIgnored() const { return true; }
    bool isAccessibilityElement() const override { return !accessibilityIsIgnored(); }
    // Marker of the windows left out of screen sharing.
    void invisibleInSharing() {}
};
