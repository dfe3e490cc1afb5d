#include "ns/WindowTreeDump.h"

#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/Geometry.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cmath>

namespace ns {

namespace {

// What tells a view apart from its siblings of the same class.
std::string dumpViewName(const View& view)
{
    if (!view.identifier().empty())
        return " id=" + dumpQuoted(view.identifier());
    const std::string label = view.accessibility("AXDescription").toString();
    if (!label.empty())
        return " label=" + dumpQuoted(label);
    return {};
}

} // namespace

std::string dumpNumber(double value)
{
    // Layout arithmetic leaves long fractions (a centred window at
    // 143.33333333333334) that say nothing to a reader.
    if (std::isfinite(value))
        value = std::round(value * 100) / 100;
    return str::fromDouble(value);
}

std::string dumpSize(const Size& size)
{
    return "{" + dumpNumber(size.width) + ", " + dumpNumber(size.height) + "}";
}

std::string dumpRect(const Rect& rect)
{
    return "{{" + dumpNumber(rect.origin.x) + ", " + dumpNumber(rect.origin.y) + "}, " + dumpSize(rect.size) + "}";
}

std::string dumpView(const View& view, int depth)
{
    std::string line(size_t(depth) * 2, ' ');
    line += view.className() + dumpViewName(view) + " frame=" + dumpRect(view.frame());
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
    std::string line = "Window #" + std::to_string(window.windowNumber()) + " " + window.className() + " " +
                       dumpQuoted(window.title()) + " frame=" + dumpRect(window.frame()) +
                       " level=" + std::to_string(window.level());
    if (window.isKeyWindow())
        line += " key";
    if (window.isMainWindow())
        line += " main";
    std::string summary = window.dumpSummary();
    if (!summary.empty())
        line += " " + summary;
    line += "\n";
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
