#pragma once
// KLConfRenderViewInfoTipItem: one mark of a video's information strip (the
// quality mark, the muted mark, the name): a picture and where it goes in
// the strip. Plain value object.

#include "ns/Geometry.h"
#include "ns/Image.h"
#include "ns/Object.h"

class KLConfRenderViewInfoTipItem : public ns::Object {
public:
    KLConfRenderViewInfoTipItem(ns::Ref<ns::Image> image, ns::Rect rect) : image_(std::move(image)), rect_(rect) {}

    ns::Image* image() const { return image_.get(); }
    ns::Rect rect() const { return rect_; }

private:
    ns::Ref<ns::Image> image_;
    ns::Rect rect_;
};
