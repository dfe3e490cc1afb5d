#pragma once
// KLPTSearchField: the search field of the main window's header. Owned by
// its superview.
//
// So far a plain search field; the search pop-up joins with Search.

#include "ns/SearchField.h"

class KLPTSearchField : public ns::SearchField {
public:
    using ns::SearchField::SearchField;
    std::string className() const override { return "KLPTSearchField"; }
};
