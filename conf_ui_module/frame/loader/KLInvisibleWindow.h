#pragma once
// KLInvisibleWindow: a panel of the meeting module kept out of the shared
// picture: a screen capture never sees it, and it carries the marker
// (invisibleInSharing) by which, while a remote participant controls this
// user's screen, the remote-control manager makes it ignore the mouse. Base
// of the floating video window, the participants window, the live
// transcript and the social profile's web window. Created and owned like
// any window.

#include "ns/Window.h"

class KLInvisibleWindow : public ns::Window {
public:
    KLInvisibleWindow(ns::Rect contentRect, uint64_t styleMask) : ns::Window(contentRect, styleMask)
    {
        setSharingType(ns::WindowSharingType::None);
    }
    std::string className() const override { return "KLInvisibleWindow"; }
    // The marker the remote-control manager looks for.
    void invisibleInSharing() {}
};
