#include "KCommonUI/KLViewExtensions.h"

#include "ns/TableView.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace kl_view {

void setCenter(ns::View* view, ns::Point center)
{
    if (!view)
        return;
    const ns::Size size = view->frame().size;
    view->setFrameOrigin({center.x - size.width / 2, center.y - size.height / 2});
}

ns::Point mouseLocationInView(const ns::View* view)
{
    if (!view || !view->window())
        return {};
    const ns::Point inWindow = view->window()->mouseLocationOutsideOfEventStream();
    return view->convertPointFromView(inWindow, nullptr);
}

bool isTableViewFirstResponse(const ns::View* view)
{
    for (const ns::View* v = view; v; v = v->superview()) {
        if (auto table = dynamic_cast<const ns::TableView*>(v)) {
            ns::Window* window = table->window();
            return window && window->firstResponder() == table;
        }
    }
    return false;
}

} // namespace kl_view
