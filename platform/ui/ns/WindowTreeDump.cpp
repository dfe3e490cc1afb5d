#include "ns/WindowTreeDump.h"

#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/Geometry.h"
#include "ns/String.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

namespace {

// What the tree's readers compare against: bumped by every change noted.
uint64_t treeGeneration = 1;
// Windows whose kept text came from a view that reads other objects.
std::vector<Weak<Window>> windowsReadingOthers;

struct DumpChecking {
    bool on = false;
    std::vector<std::string> mismatches;
    uint64_t generation = 0;  // when `text` was made
    std::string text;
};

DumpChecking& checking()
{
    static DumpChecking state;
    return state;
}

void appendView(std::string& out, const View& view, int depth, bool& readsOthers)
{
    out.append(size_t(depth) * 2, ' ');
    out += view.className() + dumpViewName(view) + " frame=" + dumpRect(view.frame());
    if (view.isHidden())
        out += " hidden";
    std::string summary = view.dumpSummary();
    if (!summary.empty())
        out += " " + summary;
    out += "\n";
    readsOthers = readsOthers || view.dumpSummaryReadsOtherObjects();
    if (view.isHidden())
        return;
    for (const auto& sub : view.subviews())
        appendView(out, *sub, depth + 1, readsOthers);
}

// The window's line is kept in two parts around its key and main state,
// which is read at every dump: it changes on two windows at once, and an
// application made anew for a test forgets it without telling them.
void makeWindowText(const Window& window, Window::DumpCache& cache)
{
    cache.head = "Window #" + std::to_string(window.windowNumber()) + " " + window.className() + " " +
                 dumpQuoted(window.title()) + " frame=" + dumpRect(window.frame()) +
                 " level=" + std::to_string(window.level());
    cache.body.clear();
    std::string summary = window.dumpSummary();
    if (!summary.empty())
        cache.body += " " + summary;
    cache.body += "\n";
    cache.readsOthers = false;
    if (View* content = window.contentView())
        appendView(cache.body, *content, 1, cache.readsOthers);
    // The toolbar's items, in the title bar above the content.
    if (Toolbar* toolbar = window.toolbar(); toolbar && toolbar->window() == &window && !toolbar->view()->isHidden())
        appendView(cache.body, *toolbar->view(), 1, cache.readsOthers);
}

void appendWindow(std::string& out, const Window& window, const Window::DumpCache& cache)
{
    out += cache.head;
    if (window.isKeyWindow())
        out += " key";
    if (window.isMainWindow())
        out += " main";
    out += cache.body;
}

std::string freshWindowText(const Window& window)
{
    Window::DumpCache fresh;
    makeWindowText(window, fresh);
    std::string out;
    appendWindow(out, window, fresh);
    return out;
}

// The first line where two dumps part, for a mismatch's message.
std::string firstDifference(const std::string& kept, const std::string& fresh)
{
    size_t at = 0;
    while (at < kept.size() && at < fresh.size() && kept[at] == fresh[at])
        ++at;
    const size_t start = fresh.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t lineStart = start == std::string::npos || at == 0 ? 0 : start + 1;
    const size_t end = fresh.find('\n', lineStart);
    return fresh.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart);
}

// Brings the window's kept text up to date and answers it.
const Window::DumpCache& keptText(const Window& window)
{
    Window::DumpCache& cache = window.dumpCache();
    if (cache.stale || cache.readsOthers) {
        makeWindowText(window, cache);
        cache.stale = false;
        if (cache.readsOthers && std::none_of(windowsReadingOthers.begin(), windowsReadingOthers.end(),
                                              [&](const Weak<Window>& w) { return w.lock().get() == &window; }))
            windowsReadingOthers.push_back(weakRef(const_cast<Window*>(&window)));
        return cache;
    }
    if (checking().on) {
        Window::DumpCache fresh;
        makeWindowText(window, fresh);
        if (fresh.head != cache.head || fresh.body != cache.body) {
            checking().mismatches.push_back("window #" + std::to_string(window.windowNumber()) +
                                            " kept a stale text; now: " +
                                            firstDifference(cache.head + cache.body, fresh.head + fresh.body));
            cache = std::move(fresh);
        }
    }
    return cache;
}

} // namespace

std::string dumpView(const View& view, int depth)
{
    std::string out;
    bool readsOthers = false;
    appendView(out, view, depth, readsOthers);
    return out;
}

std::string dumpWindow(const Window& window)
{
    std::string out;
    appendWindow(out, window, keptText(window));
    return out;
}

std::string dumpWindowTree()
{
    std::string out;
    for (const auto& w : Application::shared().orderedWindows())
        appendWindow(out, *w, keptText(*w));
    if (checking().on) {
        checking().generation = treeGeneration;
        checking().text = out;
    }
    return out;
}

std::string dumpWindowTreeUncached()
{
    std::string out;
    for (const auto& w : Application::shared().orderedWindows())
        out += freshWindowText(*w);
    return out;
}

uint64_t windowTreeGeneration()
{
    // Few windows hold such views (open menus): make theirs again.
    std::erase_if(windowsReadingOthers, [](const Weak<Window>& weak) {
        auto window = weak.lock();
        if (!window || !window->dumpCache().readsOthers)
            return true;
        Window::DumpCache& cache = window->dumpCache();
        Window::DumpCache fresh;
        makeWindowText(*window, fresh);
        if (fresh.head != cache.head || fresh.body != cache.body) {
            cache = std::move(fresh);
            ++treeGeneration;
        }
        return !cache.readsOthers;
    });
    DumpChecking& check = checking();
    if (check.on) {
        std::string fresh = dumpWindowTreeUncached();
        if (check.generation == treeGeneration && fresh != check.text) {
            check.mismatches.push_back("the window tree changed with no change noted; now: " +
                                       firstDifference(check.text, fresh));
            ++treeGeneration;
        }
        check.generation = treeGeneration;
        check.text = std::move(fresh);
    }
    return treeGeneration;
}

void windowTreeDidChange()
{
    ++treeGeneration;
}

void setWindowTreeDumpCheckingForTesting(bool on)
{
    checking() = DumpChecking{};
    checking().on = on;
}

std::vector<std::string> takeWindowTreeDumpMismatchesForTesting()
{
    return std::exchange(checking().mismatches, {});
}

} // namespace ns
