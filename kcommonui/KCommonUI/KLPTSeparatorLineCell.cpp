/*
 * Sizes a separator to the rest of its text line and draws it as a thin filled rect, centred in
 * the frame that the layout passes back.
 */
#include "KCommonUI/KLPTSeparatorLineCell.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

#include <algorithm>

ns::Rect KLPTSeparatorLineCell::cellFrameForTextContainer(const ns::TextContainer* /*container*/,
                                                          ns::Rect proposedLineFragment, ns::Point glyphPosition,
                                                          size_t /*characterIndex*/) const
{
    // In a 300 wide fragment a glyph at x 20 leaves 280. A glyph at x 320 still gets 1, so the
    // width never drops to zero or below.
    const double width = proposedLineFragment.size.width > 0
                             ? std::max(1.0, proposedLineFragment.size.width - std::max(0.0, glyphPosition.x))
                             : cellSize().width;
    return {0, 0, width, kHeight};
}

void KLPTSeparatorLineCell::drawWithFrame(const ns::Rect& frame) const
{
    ns::Color::fromHex(kLineHex)->setFill();
    // With a height of 9 the rule covers 4 to 5 below the frame's origin.
    const double y = frame.origin.y + (frame.size.height - kLineWidth) / 2;
    ns::BezierPath::withRect({frame.origin.x, y, frame.size.width, kLineWidth})->fill();
}
