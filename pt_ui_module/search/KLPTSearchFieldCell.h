#pragma once
// KLPTSearchFieldCell: the cell of the header search field. Draws the
// magnifier at the left and, while the hover flag is on (the pointer over
// the idle field), the "⌘F" shortcut hint at the right; no bezel, no
// search button, a clear background, the text area 24 points in.

#include "ns/SearchFieldCell.h"

namespace ns {
class AttributedString;
class Image;
} // namespace ns

class KLPTSearchFieldCell : public ns::SearchFieldCell {
public:
    KLPTSearchFieldCell();

    bool isHover() const { return isHover_; }
    void setIsHover(bool hover) { isHover_ = hover; }
    ns::Image* searchIcon() const { return searchIcon_.get(); }
    const ns::AttributedString* shortcuts() const { return shortcuts_.get(); }
    // Where drawWithFrame puts the icon and the hint in a frame.
    ns::Point iconOrigin(ns::Rect frame) const;
    ns::Rect shortcutsRect(ns::Rect frame) const;

    // The attributes of the placeholder and the hint.
    static ns::Dict attributes();

    void drawWithFrame(ns::Rect frame, ns::View* view) override;
    ns::Rect drawingRectForBounds(ns::Rect bounds) const override;
    ns::Rect titleRectForBounds(ns::Rect bounds) const override { return drawingRectForBounds(bounds); }

private:
    ns::Ref<ns::Image> searchIcon_;
    ns::Ref<ns::AttributedString> shortcuts_;
    bool isHover_ = false;
};
