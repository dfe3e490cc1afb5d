#pragma once
// KLAccessibilityIgnoreImageView: An image view that assistive technology skips (a decorative image).

#include "ns/ImageView.h"

class KLAccessibilityIgnoreImageView : public ns::ImageView {
public:
    using ns::ImageView::ImageView;
    bool isAccessibilityElement() const override { return false; }
    bool isAccessibilityHidden() const { return true; }
};
