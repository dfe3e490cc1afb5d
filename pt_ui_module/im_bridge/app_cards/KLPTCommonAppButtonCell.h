#pragma once
// KLPTCommonAppButtonCell: one button of a card's button row, inside the
// card's text: a rounded box in one of four styles with its title, and for
// the "more" button an arrow (its menu offers the actions beyond the card's
// limit). The message view sets the hover flag and acts on a click (style 3
// does nothing). The title's attributed form is made once, on first use.

#include "ns/AttributedString.h"

#include <string>
#include <vector>

class KLCommonAppActionItem;

class KLPTCommonAppButtonCell : public ns::TextAttachmentCell {
public:
    // --- Data -------------------------------------------------------------------------
    std::string name;
    std::string eventID;
    std::string value;
    // The more button's actions: from its own place to the end of the row's.
    std::vector<ns::Ref<KLCommonAppActionItem>> actions;
    // 0 outlined, 1 primary, 2 danger, 3 disabled.
    unsigned style = 0;
    bool isMoreButton = false;
    bool isHover = false;
    // The title in "SFProText-Regular" 13, truncated at the tail; made once
    // (null while name is empty then).
    ns::Ref<ns::AttributedString> nameAttString() const;

    // --- Text system ------------------------------------------------------------------
    // The title's width + 24 (+ the arrow + 30 for the more button), 24 high;
    // it shrinks to end a line when more than 100 points are left, and
    // otherwise lets the line break before it.
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
    std::string copyString() const { return {}; }
    // The whole cell, named by its title; a disabled button (style 3) has none.
    std::vector<ActionArea> actionAreas() const override;

private:
    mutable ns::Ref<ns::AttributedString> nameAttString_;
};
