#pragma once
// KLRadioButtonCell: a radio-button cell drawn as a blue (#2E8CFF) ring
// when selected and a thin grey (#747487) circle when not, both at a
// quarter of their strength while disabled; the title sits 4 points
// further right than a plain radio button's.

#include "ns/ButtonCell.h"

class KLRadioButtonCell : public ns::ButtonCell {
public:
    static constexpr uint32_t kSelectedColor = 0x2E8CFF;
    static constexpr uint32_t kUnselectedColor = 0x747487;
    static constexpr double kDisabledAlpha = 0.25;

    explicit KLRadioButtonCell(std::string title = {});

    ns::Size checkImageSize() const { return checkImageSize_; }
    void setCheckImageSize(ns::Size size) { checkImageSize_ = size; }

    ns::Size cellSize() const override;
    ns::Rect titleRectForBounds(ns::Rect bounds) const override;
    // The circle, 1 point in from the left and centred vertically.
    ns::Rect imageRectForBounds(ns::Rect bounds) const override;
    // The ring or circle for the state (the image is ignored).
    void drawImage(ns::Ref<ns::Image> image, ns::Rect frame, ns::View* view) override;
    void drawInteriorWithFrame(ns::Rect frame, ns::View* view) override;

private:
    ns::Size checkImageSize_{16, 16};
};
