#pragma once
// KLLabel: the framework's plain label, a text field that does not edit, has
// no bezel, border or background and fits its text under Auto Layout.
// Owners may make it selectable (values a user copies) or give it colours
// and fonts. Owned by its superview; main thread only.

#include "ns/TextField.h"

#include <string>

class KLLabel : public ns::TextField {
public:
    explicit KLLabel(ns::Rect frame = {});
    // A label showing the text, sized to fit.
    static ns::Ref<KLLabel> labelWithString(std::string text);

    std::string className() const override { return "KLLabel"; }
};
