#pragma once
// KLChatNoMouseActionTextView: a text view that takes no clicks itself:
// every mouse-down goes to its superview (to the text view's own handling
// only while it has none), so that a view around an explanatory text
// decides what a click on it does. Main thread only.

#include "ns/TextView.h"

#include <string>

class KLChatNoMouseActionTextView : public ns::TextView {
public:
    explicit KLChatNoMouseActionTextView(ns::Rect frame = {}) : ns::TextView(frame) {}

    void mouseDown(ns::Event& event) override;
    std::string className() const override { return "KLChatNoMouseActionTextView"; }
};
