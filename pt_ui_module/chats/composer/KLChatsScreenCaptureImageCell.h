#pragma once
// KLChatsScreenCaptureImageCell: the attachment cell of a screenshot in
// the composer's text: a plain picture cell, told apart from a pasted or
// dropped picture so that it is sent as a screenshot. Owned by its
// attachment; main thread only.

#include "ns/AttributedString.h"
#include "ns/Image.h"

class KLChatsScreenCaptureImageCell : public ns::TextAttachmentCell {
public:
    const ns::Ref<ns::Image>& image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }

    ns::Size cellSize() const override { return image_ ? image_->size() : ns::Size{}; }
    void drawWithFrame(const ns::Rect& frame) const override
    {
        if (image_)
            image_->drawInRect(frame);
    }

private:
    ns::Ref<ns::Image> image_;
};
