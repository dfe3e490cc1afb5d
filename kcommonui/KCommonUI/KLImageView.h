#pragma once
// KLImageView: a plain view that draws one image at its own size, centred
// in its bounds, without the image view's cell and its editing. Views that
// show a state as an icon (list rows) hold one per icon and hide it while
// it holds no image. Owned by its superview; main thread only.

#include "KCommonUI/KLBaseViews.h"

namespace ns {
class Image;
}

class KLImageView : public KLBaseView {
public:
    explicit KLImageView(ns::Rect frame = {});

    ns::Ref<ns::Image> image() const { return image_; }
    // Redraws only when the image object changes.
    void setImage(ns::Ref<ns::Image> image);
    double alphaValue() const { return alpha_; }
    // The opacity the image is drawn with, kept within 0 to 1.
    void setImageAlpha(double alpha);

    void cleanUp() override;
    void drawRect(ns::Rect dirtyRect) override;
    // image=NAME (or image=none) after the base's summary.
    std::string dumpSummary() const override;
    std::string className() const override { return "KLImageView"; }

private:
    ns::Ref<ns::Image> image_;
    double alpha_ = 1;
};
