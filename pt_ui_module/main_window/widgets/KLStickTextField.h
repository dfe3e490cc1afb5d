#pragma once
// KLStickTextField: a label that pins a small view (a badge, a check box)
// over the first run of `targetSubstring` in its own text; owners put a run
// of blanks into a localised label as the place for it. The view is placed
// in the field's superview, above the field, after every layout and frame
// change; it stays where it was while the text lacks the run. Owned by its
// superview; main thread only.

#include "ns/TextField.h"

#include <string>

class KLStickTextField : public ns::TextField {
public:
    explicit KLStickTextField(ns::Rect frame = {});

    ns::View* stuckView() const { return stuckView_.get(); }
    void setStuckView(ns::Ref<ns::View> view) { stuckView_ = std::move(view); }
    const std::string& targetSubstring() const { return targetSubstring_; }
    void setTargetSubstring(std::string text) { targetSubstring_ = std::move(text); }

    // Centres the stuck view on the run (see the class comment).
    void updateStuckView();

    void layout() override;
    void setFrame(ns::Rect frame) override;

private:
    ns::Ref<ns::View> stuckView_;
    std::string targetSubstring_;
};
