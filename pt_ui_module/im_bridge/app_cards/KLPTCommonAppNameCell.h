#pragma once
// KLPTCommonAppNameCell: the badge a card's field grid shows in place of a
// value that is the signed-in user's own name: the name on a blue rounded
// box, inside the card's text.

#include "ns/AttributedString.h"

#include <string>

class KLPTCommonAppNameCell : public ns::TextAttachmentCell {
public:
    // The badge text with its font and colour, as the layout gives it.
    ns::Ref<ns::AttributedString> name;

    // 10 x 14 without a name; else the name's size, cut to what the line has left.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string copyString() const { return name ? name->string() : std::string(); }
    std::string stringValue() const override { return copyString(); }
};
