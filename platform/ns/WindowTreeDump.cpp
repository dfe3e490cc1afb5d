/*
 * Builds the text dump from the outside in: the application's window list, then one line per
 * window, then its content view and the subviews below it by recursion. Each function returns
 * complete lines ending in a newline, so callers simply append the results.
 */
#include "ns/WindowTreeDump.h"

#include "ns/Application.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

// Indents two spaces per level, so depth 2 gives four. Depth must not be negative, as it is
// converted to an unsigned size.
std::string dumpView(const View& view, int depth)
{
    std::string line(size_t(depth) * 2, ' ');
    line += view.className() + " frame=" + toString(view.frame());
    if (view.isHidden())
        line += " hidden";
    std::string summary = view.dumpSummary();
    if (!summary.empty())
        line += " " + summary;
    line += "\n";
    if (view.isHidden())
        return line;
    for (const auto& sub : view.subviews())
        line += dumpView(*sub, depth + 1);
    return line;
}

std::string dumpWindow(const Window& window)
{
    std::string line = "Window #" + std::to_string(window.windowNumber()) + " " + window.className() + " \"" +
                       window.title() + "\" frame=" + toString(window.frame()) +
                       " level=" + std::to_string(window.level());
    if (window.isKeyWindow())
        line += " key";
    if (window.isMainWindow())
        line += " main";
    std::string summary = window.dumpSummary();
    if (!summary.empty())
        line += " " + summary;
    line += "\n";
    // Views start at depth 1, below their window's line; a window without a content view is that
    // line alone.
    if (View* content = window.contentView())
        line += dumpView(*content, 1);
    return line;
}

std::string dumpWindowTree()
{
    std::string out;
    for (const auto& w : Application::shared().orderedWindows())
        out += dumpWindow(*w);
    return out;
}

} // namespace ns
