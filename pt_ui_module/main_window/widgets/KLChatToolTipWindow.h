#pragma once
// KLChatToolTipWindow: the borderless, shadowed, non-opaque child window
// both speech-bubble tooltips live in (level 1, whatever style is asked).
// Like the module's other transient pop-ups it answers invisibleInSharing,
// so that screen sharing leaves it out. Owned by its tooltip's controller.

#include "ns/Window.h"

class KLChatToolTipWindow : public ns::Window {
public:
    static constexpr int kLevel = 1;

    explicit KLChatToolTipWindow(ns::Rect contentRect);

    // Marker read by screen sharing; no behaviour of its own.
    void invisibleInSharing() const {}
};
