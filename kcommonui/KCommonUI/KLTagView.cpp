/*
 * Passes the frame to the platform view and adds nothing more.
 */
#include "KCommonUI/KLTagView.h"

KLTagView::KLTagView(ns::Rect frame) : ns::View(frame)
{
}
