#pragma once
// The pieces of the alternative-host search list, a child window that
// hangs under the text being typed in a host field:
// - KLAlternateHostSearchListWindow: borderless, not opaque, level 1, left
//   out of screen sharing.
// - KLAlternateHostSearchListWindowContentView: a white rounded panel on a
//   clear window.
// - KLAlternateHostSearchNameCell: one row's text, inset 5 points and
//   centred in a 20-point band.
// Owned by KLAlternateHostSearchListWindowController; main thread only.

#include "ns/TextFieldCell.h"
#include "ns/View.h"
#include "ns/Window.h"

class KLAlternateHostSearchListWindow : public ns::Window {
public:
    static constexpr int kLevel = 1;

    explicit KLAlternateHostSearchListWindow(ns::Rect contentRect);

    // Marker read by screen sharing; no behaviour of its own.
    void invisibleInSharing() const {}
};

class KLAlternateHostSearchListWindowContentView : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect dirtyRect) override;
};

class KLAlternateHostSearchNameCell : public ns::TextFieldCell {
public:
    void drawInteriorWithFrame(ns::Rect frame, ns::View* view) override;
};
