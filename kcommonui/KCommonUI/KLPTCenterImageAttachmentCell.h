#pragma once
// KLPTCenterImageAttachmentCell: an attachment cell that shows its image
// at its own size centred on the capital letters of the surrounding text
// (of the font size it was made for), so that icons in one-line notices
// sit in the middle of the line instead of on the baseline.

#include "ns/AttributedString.h"

class KLPTCenterImageAttachmentCell : public ns::TextAttachmentCell {
public:
    explicit KLPTCenterImageAttachmentCell(double fontSize = 12) : fontSize_(fontSize) {}

    double fontSize() const { return fontSize_; }
    // The image's size; zero without an image.
    ns::Size cellSize() const override;
    // Lowers the image so that its middle meets the middle of the capitals.
    ns::Point cellBaselineOffset() const override;

    // An attributed string holding just that image in such a cell.
    static ns::Ref<ns::AttributedString> attachmentStringWithImage(ns::Ref<ns::Image> image, double fontSize);

private:
    double fontSize_;
};
