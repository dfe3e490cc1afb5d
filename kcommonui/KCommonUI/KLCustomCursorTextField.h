#pragma once
// KLCustomCursorTextField: a label that shows its own cursor (the pointing
// hand unless told otherwise) over its bounds, for texts that act like
// links or buttons. Owned by its superview; main thread only.

#include "ns/TextField.h"

class KLCustomCursorTextField : public ns::TextField {
public:
    explicit KLCustomCursorTextField(ns::Rect frame = {});

    ns::CursorKind cursor() const { return cursor_; }
    // Takes effect at the window's next cursor update.
    void setCursor(ns::CursorKind cursor);
    void resetCursorRects() override;
    std::string className() const override { return "KLCustomCursorTextField"; }

private:
    ns::CursorKind cursor_ = ns::CursorKind::PointingHand;
};
