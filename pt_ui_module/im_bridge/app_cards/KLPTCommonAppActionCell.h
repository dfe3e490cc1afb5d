#pragma once
// KLPTCommonAppActionCell: the edit mark (a pencil) after an editable card
// line. It knows the item it acts for and its character index in the
// line's text; a click starts editing the item (the message view).

#include "ns/AttributedString.h"

#include <cstddef>
#include <string>

class KLCommonAppBaseItem;
namespace ns {
class Image;
}

class KLPTCommonAppActionCell : public ns::TextAttachmentCell {
public:
    void initWithImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }
    const ns::Ref<ns::Image>& image() const { return image_; }
    // The image's size + 14 wide and + 2 high; 1 x 1 without an image.
    ns::Size cellSize() const override;
    // The image at its own size, 7 points in, centred on the text's size.
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string copyString() const { return {}; }
    // The pencil, named "Edit".
    std::vector<ActionArea> actionAreas() const override;

    float fontSize = 13;
    ns::Weak<KLCommonAppBaseItem> item;
    // The cell's character index in the card's text.
    size_t length = 0;

private:
    ns::Ref<ns::Image> image_;
};
