/*
 * Climbs from the view's superview, so a scroll view passed in does not find itself.
 */
#include "main_window/widgets/KLEnclosingScrollView.h"

#include "ns/ScrollView.h"

ns::ScrollView* kl_enclosingScrollView(const ns::View* view)
{
    for (ns::View* above = view ? view->superview() : nullptr; above; above = above->superview())
        if (auto* scroll = dynamic_cast<ns::ScrollView*>(above))
            return scroll;
    return nullptr;
}
