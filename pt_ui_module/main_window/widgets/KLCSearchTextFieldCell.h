#pragma once
// KLCSearchTextFieldCell: the framework's text field cell with a search
// icon 16 points in from the left; the text starts after the icon.

#include "KCommonUI/KLTextFieldCell.h"

namespace ns {
class Image;
} // namespace ns

extern const char* const KLCSearchTextFieldIconName;  // "NewUI_searchfield_icon"

class KLCSearchTextFieldCell : public KLTextFieldCell {
public:
    KLCSearchTextFieldCell();

    ns::Image* searchIcon() const { return searchIcon_.get(); }
    void setSearchIcon(ns::Ref<ns::Image> icon) { searchIcon_ = std::move(icon); }

    // The cell's own drawing, then the icon, centred vertically.
    void drawWithFrame(ns::Rect frame, ns::View* view) override;
    // The text rect moved right past the icon (icon width + 16).
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;

private:
    ns::Ref<ns::Image> searchIcon_;
};
