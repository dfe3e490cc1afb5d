#pragma once
// KLSearchField: the common framework's search field: the platform's search
// field with a placeholder in a colour of its own and a text colour set by
// the owner. Owned by its superview; main thread only.

#include "ns/SearchField.h"

#include <string>

namespace ns {
class Color;
}

class KLSearchField : public ns::SearchField {
public:
    explicit KLSearchField(ns::Rect frame = {});

    // The placeholder in the field's font and that colour.
    void setPlaceholder(const std::string& text, ns::Ref<ns::Color> colour);
    const ns::Ref<ns::Color>& placeholderColor() const { return placeholderColour_; }
    std::string className() const override { return "KLSearchField"; }

private:
    ns::Ref<ns::Color> placeholderColour_;
};
