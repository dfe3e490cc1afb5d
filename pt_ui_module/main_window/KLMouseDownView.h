#pragma once
// KLMouseDownView: a view that reports a mouse-down to a target. It takes
// every click inside its bounds for itself (its subviews never get the
// mouse) and, after the inherited handling, sends its action to the target
// with itself as the argument. The target is not owned; cleanUp, also run
// at destruction, forgets target and action.

#include "KCommonUI/KLBaseViews.h"

#include <string>

class KLMouseDownView : public KLBaseView {
public:
    explicit KLMouseDownView(ns::Rect frame = {});
    ~KLMouseDownView() override;

    ns::Object* target() const { return target_.lock().get(); }
    void setTarget(ns::Object* target);
    const std::string& action() const { return action_; }
    // The name of an action the target registered (ns::Object::respondsTo).
    void setAction(std::string action) { action_ = std::move(action); }

    void mouseDown(ns::Event& event) override;
    View* hitTest(ns::Point pointInSuperview) override;
    void cleanUp() override;

private:
    ns::Weak<ns::Object> target_;
    std::string action_;
};
