/*
 * Gives a separator view its default light grey fill.
 */
#include "KCommonUI/KLLine.h"

#include "KCommonUI/KLUtil.h"

KLLine::KLLine(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(NSColorFromHex(0xEDEDF4));
}
