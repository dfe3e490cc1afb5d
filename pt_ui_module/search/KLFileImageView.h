#pragma once
// KLFileImageView: a file's thumbnail, the image cropped or centred into a
// rounded outline (grey without a usable image), with an optional thin
// border. Changing a field does not redraw: the owner asks for it. Main
// thread only.

#include "ns/Image.h"
#include "ns/View.h"

class KLFileImageView : public ns::View {
public:
    using ns::View::View;

    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    bool border() const { return border_; }
    void setBorder(bool border) { border_ = border; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    ns::Size inset() const { return inset_; }
    void setInset(ns::Size inset) { inset_ = inset; }

    // Where the image's part (source, image coordinates) is drawn (dest) for
    // an image of that size in that outline. The cases compare both sides
    // of the image with the outline's width: the thumbnails are square.
    struct Placement {
        ns::Rect source;
        ns::Rect dest;
    };
    static Placement placementForImageSize(ns::Size imageSize, ns::Rect outline);

    void drawRect(ns::Rect dirtyRect) override;
    bool isFlipped() const override { return true; }

private:
    ns::Ref<ns::Image> image_;
    bool border_ = false;
    float radius_ = 0;
    ns::Size inset_;
};
