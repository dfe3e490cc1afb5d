#pragma once
// KLConfMinimalVideoWindow: the floating panel of minimal video mode, 242 x
// 137, starting 80 points in from the top left of the meeting window's
// screen. Escape in it leaves minimal mode. KLConfMiniVideoMainView is its
// content: it paints the dark backdrop in normal mode and drags the panel,
// kept inside the screen it is on. Main thread only.

#include "ns/Geometry.h"
#include "ns/View.h"
#include "ns/Window.h"

class KLConfMiniVideoMainView : public ns::View {
public:
    explicit KLConfMiniVideoMainView(ns::Rect frame) : ns::View(frame) {}

    ns::Point initialLocation() const { return initialLocation_; }
    // Compact mode draws nothing: only the bar shows.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }

    bool isFlipped() const override { return false; }
    bool mouseDownCanMoveWindow() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;

    void initVideoView(ns::View*, ns::View*) {}
    void cleanup() {}

private:
    ns::Point initialLocation_;
    bool compact_ = false;
};

class KLConfMinimalVideoWindow : public ns::Panel, public ns::WindowDelegate {
public:
    KLConfMinimalVideoWindow();
    // Called right after make: the look, the content view, ordered out.
    void initWindow();

    static ns::Size getMinimalVideoSize() { return ns::Size(242, 137); }
    static constexpr double kScreenInset = 80;
    // Where the panel starts: inside the meeting window's screen (the main
    // screen without one).
    static ns::Rect initialFrame();

    KLConfMiniVideoMainView* minimalMainView() const { return minimalMainView_.get(); }

    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void cancelOperation();
    void cleanup();

private:
    ns::Ref<KLConfMiniVideoMainView> minimalMainView_;
};
