/*
 * Switches the current appearance and, if that changed it, walks the view tree of each listed
 * window, parent before children, to notify views and mark them for redraw.
 */
#include "ns/Application.h"

#include "ns/Appearance.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

namespace {
void applicationAppearanceNotifyTree(View& view)
{
    // Holds the view, since its callback may release it.
    auto protect = ns::protect(&view);
    view.viewDidChangeEffectiveAppearance();
    view.setNeedsDisplay(true);
    // A copy: a view may rearrange its subviews when it restyles.
    const std::vector<Ref<View>> children = view.subviews();
    for (const auto& child : children)
        applicationAppearanceNotifyTree(*child);
}
} // namespace

void Application::setAppearance(Ref<Appearance> appearance)
{
    const Ref<Appearance> before = Appearance::current();
    Appearance::setCurrent(std::move(appearance));
    // Setting the appearance already in force notifies no view.
    if (Appearance::current() == before)
        return;
    for (const auto& window : windows())
        if (View* content = window->contentView())
            applicationAppearanceNotifyTree(*content);
}

} // namespace ns
