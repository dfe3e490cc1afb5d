#pragma once
// Animator proxies: what `view->animator()` and `window->animator()` return.
// Each setter sets the final value at once (through the object's own setter,
// so subclass overrides run) and records the animated change with the
// current animation context's duration and timing function
// (AnimationContext::recordAnimatedChange); the enclosing animation group's
// completion waits for that duration. A proxy is a small value that only
// points at its object; it must not outlive it.

#include "ns/Geometry.h"

namespace ns {

class View;
class Window;

class ViewAnimator {
public:
    explicit ViewAnimator(View* view) : view_(view) {}
    View* target() const { return view_; }

    void setFrame(Rect frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    void setBounds(Rect bounds);
    void setAlphaValue(double alpha);
    void setHidden(bool hidden);
    // Removing is not animated on the platform; it happens at once.
    void removeFromSuperview();

private:
    View* view_;
};

class WindowAnimator {
public:
    explicit WindowAnimator(Window* window) : window_(window) {}
    Window* target() const { return window_; }

    void setFrame(Rect frame, bool display);
    void setAlphaValue(double alpha);

private:
    Window* window_;
};

} // namespace ns
