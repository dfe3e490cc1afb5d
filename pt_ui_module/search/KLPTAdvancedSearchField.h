#pragma once
// KLPTAdvancedSearchField: the text field of the advanced search window,
// drawn by a KLPTAdvancedSearchFieldCell (magnifier at the left, text 8
// points in, placeholder "Search", clear background, no focus ring).
// Radius, font and placeholder colour are set by its controller.

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

namespace ns {
class Image;
}

class KLPTAdvancedSearchFieldCell : public KLTextFieldCell {
public:
    KLPTAdvancedSearchFieldCell();
    ns::Image* searchIcon() const { return searchIcon_.get(); }
    void drawWithFrame(ns::Rect frame, ns::View* view) override;
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;

private:
    ns::Ref<ns::Image> searchIcon_;
};

class KLPTAdvancedSearchField : public KLTextField {
public:
    explicit KLPTAdvancedSearchField(ns::Rect frame = {});
    std::string className() const override { return "KLPTAdvancedSearchField"; }
};
