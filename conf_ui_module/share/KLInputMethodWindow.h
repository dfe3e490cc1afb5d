#pragma once
// KLInputMethodWindow: the small floating panel that shows, while I
// remotely control a share, the text an input method composes for the
// remote computer (the remote screen shows only what is committed). It is
// visible exactly while that text is not empty, sized to it. Owned by the
// remote-control input view; main thread only.

#include "ns/Window.h"

#include <string>

class KLInputMethodView;

class KLInputMethodWindow : public ns::Panel {
public:
    static constexpr int kLevel = 1000;

    KLInputMethodWindow();
    std::string className() const override { return "KLInputMethodWindow"; }
    // Called right after make: the level and the view.
    void init();

    // Moves the window, keeping its size.
    void setPosition(ns::Point point);
    // Shows the text at its size; hidden for "".
    void setMarkedText(const std::string& text);
    // The frame becomes (origin, size), drawn at once, and the view follows.
    void setFrame(ns::Point origin, ns::Size size);
    using ns::Panel::setFrame;

    KLInputMethodView* imView() const { return imView_.get(); }

private:
    ns::Ref<KLInputMethodView> imView_;
};
