#pragma once
// KLInvisibleWindow: a panel of the meeting module marked for screen
// sharing (invisibleInSharing): while a remote participant controls this
// user's screen, the remote-control manager makes every window so marked
// ignore the mouse. Used for the participants window, the live transcript
// and the social profile's web window. Created and owned like any window.

#include "ns/Window.h"

class KLInvisibleWindow : public ns::Window {
public:
    KLInvisibleWindow(ns::Rect contentRect, uint64_t styleMask) : ns::Window(contentRect, styleMask) {}
    std::string className() const override { return "KLInvisibleWindow"; }
    // The marker the remote-control manager looks for.
    void invisibleInSharing() {}
};
