#pragma once
// KLPTSeparatorLineCell: the attachment cell of a separator line that spans
// the line it stands on (where a chat's unread messages begin): a thin red
// rule across the text container's width. Owned by its attachment; main
// thread only.

#include "ns/AttributedString.h"

class KLPTSeparatorLineCell : public ns::TextAttachmentCell {
public:
    static constexpr double kHeight = 9;
    static constexpr double kLineWidth = 1;
    static constexpr uint32_t kLineHex = 0xE02828;

    // Without a line to span, a short rule.
    ns::Size cellSize() const override { return {100, kHeight}; }
    // As wide as the line fragment it is offered (less its start).
    ns::Rect cellFrameForTextContainer(const ns::TextContainer* container, ns::Rect proposedLineFragment,
                                       ns::Point glyphPosition, size_t characterIndex) const override;
    void drawWithFrame(const ns::Rect& frame) const override;
};
