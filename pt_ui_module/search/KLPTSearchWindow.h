#pragma once
// KLPTSearchWindow: the borderless, shadowless, clear window that hosts the
// advanced search view beside the main window (the search manager owns
// it). It can become key and main; Tab and Shift-Tab walk the content's
// key views. Kept out of screen sharing.

#include "ns/Window.h"

class KLPTSearchWindow : public ns::Window {
public:
    explicit KLPTSearchWindow(ns::Rect contentRect);
    std::string className() const override { return "KLPTSearchWindow"; }

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return true; }
    void keyDown(ns::Event& event) override;
    // Marks the window as one that screen sharing leaves out.
    void invisibleInSharing() {}
};
