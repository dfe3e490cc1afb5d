/*
 * Lines panes up from x 0; widths 100 and 50 with a divider of 1 start at 0 and 101.
 */
#include "participants/KLPlainSplitView.h"

#include "ns/AccessibilityElement.h"

void KLPlainSplitView::arrangePanes()
{
    double x = 0;
    for (const auto& pane : std::vector<ns::Ref<ns::View>>(subviews())) {
        ns::Rect f = pane->frame();
        f.origin = ns::Point(x, 0);
        pane->setFrame(f);
        x += f.size.width + dividerThickness();
    }
}
