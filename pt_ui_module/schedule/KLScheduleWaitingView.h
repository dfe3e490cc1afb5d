#pragma once
// KLScheduleWaitingView: a covering view with a 16 x 16 spinner that the
// schedule form shows while it waits for another host's meeting details;
// the spinner is not drawn while stopped. Owned by the form; main thread
// only.

#include "ns/View.h"

namespace ns {
class ProgressIndicator;
}

class KLScheduleWaitingView : public ns::View {
public:
    static constexpr double kIndicatorSide = 16;

    explicit KLScheduleWaitingView(ns::Rect frame = {});
    ~KLScheduleWaitingView() override;
    // Adds the spinner at 0, 0; once, right after make.
    void setUp();

    // Moves the spinner to the rectangle's origin (its size stays) and starts it.
    void startAnimationWithFrame(ns::Rect rect);
    // Stops (and so hides) it.
    void stopAnimation();
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }

    // While it covers the form it takes the keys and clicks, so that
    // nothing under it changes during the wait.
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event&) override {}
    void mouseDown(ns::Event&) override {}

    std::string className() const override { return "KLScheduleWaitingView"; }

private:
    ns::Ref<ns::ProgressIndicator> indicator_;
};
