#pragma once
// The quick search drop-down's window and content view, owned by its window
// controller:
// - KLPTSearchMenuWindow: borderless, shadowed, clear and not opaque; never
//   key or main, so the header search field keeps the keyboard; left out of
//   screen sharing.
// - KLPTRoundedCornersView: the flipped white panel with rounded corners
//   that holds the rows.
// Main thread only.

#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

class KLPTSearchMenuWindow : public ns::Window {
public:
    // The defer flag of the design is ignored: the window is always made
    // borderless and deferred.
    KLPTSearchMenuWindow(ns::Rect contentRect, bool defer);

    std::string className() const override { return "KLPTSearchMenuWindow"; }
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
    // Marker read by screen sharing; no behaviour of its own.
    void invisibleInSharing() const {}
    // The window server's shadow settings: radius 12, density 0.2, rim 0.5,
    // offset 4, alike for the active and the inactive state.
    static ns::Dict shadowParameters();
};

class KLPTRoundedCornersView : public ns::View {
public:
    explicit KLPTRoundedCornersView(ns::Rect frame);

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;

    double cornerRadius = 8;
};
