#pragma once
// KLInvisibleWindowNoPanel: a plain window marked for screen sharing like
// KLInvisibleWindow, which Esc closes.

#include "ns/Window.h"

class KLInvisibleWindowNoPanel : public ns::Window {
public:
    KLInvisibleWindowNoPanel(ns::Rect contentRect, uint64_t styleMask);
    std::string className() const override { return "KLInvisibleWindowNoPanel"; }
    void invisibleInSharing() {}
    // Esc: the window closes.
    void cancelOperation() { close(); }
};
