#pragma once
// Animator proxies: what `view->animator()`, `window->animator()` and
// `constraint->animator()` return.
// Each setter sets the final value at once (through the object's own setter,
// so subclass overrides run) and records the animated change with the
// current animation context's duration and timing function
// (AnimationContext::recordAnimatedChange); the enclosing animation group's
// completion waits for that duration. A proxy is a small value that only
// points at its object; it must not outlive it.

#include "ns/Geometry.h"

namespace ns {

class LayoutConstraint;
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

// A constraint's constant set through its animator: the layout follows on
// its next pass, and the change is recorded as "constant".
class LayoutConstraintAnimator {
public:
    explicit LayoutConstraintAnimator(LayoutConstraint* constraint) : constraint_(constraint) {}
    LayoutConstraint* target() const { return constraint_; }

    void setConstant(double constant);

private:
    LayoutConstraint* constraint_;
};

} // namespace ns
