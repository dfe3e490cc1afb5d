/*
 * Default behaviour for message cells: a press does nothing, and drawing fills a plain box, framed
 * when selected.
 */
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

bool KLPTBaseTextAttachmentCell::shouldDoSomeAtPoint(ns::Point /*point*/, bool* hasUIChange)
{
    if (hasUIChange)
        *hasUIChange = false;
    return false;
}

void KLPTBaseTextAttachmentCell::drawWithFrame(const ns::Rect& frame) const
{
    NSColorFromHex(0xF7F7FA)->setFill();
    ns::BezierPath::fillRect(frame);
    if (!selected_)
        return;
    NSColorFromHex(kSelectedFrameHex)->setStroke();
    // Strokes straddle their path, so the inset keeps the frame inside the cell.
    ns::BezierPath::strokeRect(ns::insetRect(frame, 1, 1));
}
