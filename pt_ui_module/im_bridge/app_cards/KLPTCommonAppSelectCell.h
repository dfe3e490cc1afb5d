#pragma once
// KLPTCommonAppSelectCell: the drop-down box of a card's select element,
// inside the card's text. It shows the chosen option's text (or the
// placeholder) with an arrow; the message view builds the options menu from
// itemData, sets the hover flag, and sets text when the user picks one.

#include "ns/AttributedString.h"

#include <string>

class KLCommonAppSelectItem;

class KLPTCommonAppSelectCell : public ns::TextAttachmentCell {
public:
    std::string eventID;
    // The chosen option's text; empty shows the placeholder.
    std::string text;
    ns::Ref<KLCommonAppSelectItem> itemData;
    bool isHover = false;

    // The rest of the line (whole points), at most 200 wide; 24 high.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    // The chosen text, never the placeholder.
    std::string copyString() const { return text; }
    std::string stringValue() const override { return copyString(); }
    // The whole cell, named by what it shows (the chosen text or the placeholder).
    std::vector<ActionArea> actionAreas() const override;

    static constexpr double kMaxWidth = 200;
};
