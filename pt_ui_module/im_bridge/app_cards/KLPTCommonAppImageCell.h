#pragma once
// KLPTCommonAppImageCell: the small icon in front of a card's sub-body
// footer, fitted into a 16-point box.

#include "ns/AttributedString.h"

#include <string>

namespace ns {
class Image;
}

class KLPTCommonAppImageCell : public ns::TextAttachmentCell {
public:
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    // The surrounding text's size; not used in drawing.
    float fontSize = 11;

    // 16 x 16 with an image, 1 x 1 without.
    ns::Size cellSize() const override;
    // Landscape and square images 16 wide at the top of the box, portrait
    // ones 16 high and centred across it.
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string copyString() const { return {}; }

private:
    ns::Ref<ns::Image> image_;
};
