/*
 * Paints the side panel's background and decides on each draw whether the separator belongs there.
 * The mode is read afresh and nothing is stored, so a change of mode shows at the next redraw. A
 * missing helper or manager counts as "no".
 */
#include "frame/second_window/KLSidePanelView.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"

void KLSidePanelView::drawRect(ns::Rect)
{
    const ns::Rect area = bounds();
    ns::Color::white()->setFill();
    ns::rectFill(area);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool separated =
        (helper && helper->isInVideoCompanionMode()) || (main && main->isWindowShowQuickStart());
    if (!separated)
        return;
    ns::Color::deviceWhite(kSeparatorGrey)->setStroke();
    ns::BezierPath::strokeLine(ns::Point(kSeparatorX, 0), ns::Point(kSeparatorX, area.size.height));
}
