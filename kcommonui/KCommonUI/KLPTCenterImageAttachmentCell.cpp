/*
 * Makes an image sit centred on the capitals of its line, taking the size from the attachment that
 * holds the cell.
 */
#include "KCommonUI/KLPTCenterImageAttachmentCell.h"

#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>

ns::Size KLPTCenterImageAttachmentCell::cellSize() const
{
    auto owner = attachment();
    if (!owner || !owner->image())
        return {};
    return owner->image()->size();
}

ns::Point KLPTCenterImageAttachmentCell::cellBaselineOffset() const
{
    const double capHeight = ns::Font::systemFont(fontSize_)->capHeight();
    // A cap height of 9 and an image 16 high give -3.5, rounded away from zero to -4; an image
    // shorter than the capitals is raised instead.
    return {0, std::round((capHeight - cellSize().height) / 2)};
}

ns::Ref<ns::AttributedString> KLPTCenterImageAttachmentCell::attachmentStringWithImage(ns::Ref<ns::Image> image,
                                                                                      double fontSize)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setImage(std::move(image));
    attachment->setAttachmentCell(ns::make<KLPTCenterImageAttachmentCell>(fontSize));
    return ns::AttributedString::withAttachment(attachment);
}
