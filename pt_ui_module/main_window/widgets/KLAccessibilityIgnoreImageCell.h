#pragma once
// KLAccessibilityIgnoreImageCell: An image cell that assistive technology skips (a decorative image).

#include "ns/ImageCell.h"

class KLAccessibilityIgnoreImageCell : public ns::ImageCell {
public:
    using ns::ImageCell::ImageCell;
    bool accessibilityIsIgnored() const { return true; }
    bool isAccessibilityElement() const override { return false; }
};
