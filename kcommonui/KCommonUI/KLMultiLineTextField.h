#pragma once
// KLMultiLineTextField: a label whose text wraps over as many lines as its
// frame holds, word by word, the last visible line truncated at its tail.
// Lists show their empty-state and error lines in it, dialogs and pages
// their wrapping captions. It draws no border and no bezel and cannot be
// edited; the owner sets colours and text, and may change the room left
// empty at the left and right of the text (the platform's 2 points unless
// set). Owned by its superview; main thread only.

#include "ns/TextField.h"

class KLMultiLineTextField : public ns::TextField {
public:
    explicit KLMultiLineTextField(ns::Rect frame = {});
    // Made and set up as a wrapping label.
    static ns::Ref<KLMultiLineTextField> create(ns::Rect frame = {});

    std::string className() const override { return "KLMultiLineTextField"; }

    // The room at each side of the text, in points.
    double horizontalPadding() const;
    void setHorizontalPadding(double padding);
};
