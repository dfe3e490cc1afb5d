#pragma once
// KLPTCommonAppActionCell: a cell inside a card's text that stands for an
// action on a card line (the edit mark after an editable line). It knows
// the item it acts for and its character index in the card's text.
//
// Least form: it draws only its image at the image's size; the card cells'
// own look and their clicks are not built yet.

#include "ns/AttributedString.h"

#include <cstddef>

class KLCommonAppBaseItem;
namespace ns {
class Image;
}

class KLPTCommonAppActionCell : public ns::TextAttachmentCell {
public:
    void initWithImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    ns::Size cellSize() const override;
    void drawWithFrame(const ns::Rect& frame) const override;

    double fontSize = 13;
    ns::Weak<KLCommonAppBaseItem> item;
    // The cell's character index in the card's text.
    size_t length = 0;

private:
    ns::Ref<ns::Image> image_;
};
