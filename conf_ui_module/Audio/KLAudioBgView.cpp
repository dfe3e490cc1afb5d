/*
 * Fills the whole bounds, whatever part is dirty, then strokes the line at y 0 over the fill.
 */
#include "Audio/KLAudioBgView.h"

#include "KCommonUI/KLUtil.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"

void KLAudioBgView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    klBackgroundColor()->setFill();
    ns::BezierPath::fillRect(b);
    klLineColor()->setStroke();
    ns::BezierPath::strokeLine(ns::Point(0, 0), ns::Point(b.size.width, 0));
}
