#pragma once
// KLCSearchTextField: the framework's text field with a search icon at the
// left (its cell is a KLCSearchTextFieldCell). Owned by its superview; main
// thread only.

#include "KCommonUI/KLTextField.h"

class KLCSearchTextField : public KLTextField {
public:
    explicit KLCSearchTextField(ns::Rect frame = {});

    // The framework's blue-bordered input look, with the icon.
    static ns::Ref<KLCSearchTextField> createActiveBuleInputTextField(ns::Rect frame = {});
};
