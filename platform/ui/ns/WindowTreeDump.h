#pragma once
// A readable text rendering of what is on screen: every visible window,
// front to back, with its views as an indented tree. The host's main job
// prints it as the windows change, and tests compare parts of it.
//
// Format, one line per window or view:
//   Window #<number> <class> "<title>" frame={{x, y}, {w, h}} level=<n> [key] [main] <summary>
//     <class> [id="<identifier>" | label="<label>"] frame={{x, y}, {w, h}} [hidden] <summary>
// A view's identifier is shown when set, else its accessibility label
// (AXDescription) when set, so that sibling views of one class can be told
// apart. Titles and names are quoted with escapes (as dumpQuoted does), and
// geometry is rounded to at most two decimals. Hidden views are listed
// (marked) but their subviews are not.
//
// Each window keeps its text until something it prints changes (its title,
// frame, level, key or main state or summary, or a view's class, name,
// frame, hidden state, subviews or summary: views note a change whenever
// they ask to be redrawn, and through View::dumpSummaryDidChange otherwise),
// and windowTreeGeneration() tells a caller cheaply whether the tree may
// read differently: a host that prints the tree whenever it changes then
// does work only for what changed.

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class View;
class Window;
struct Rect;
struct Size;

// The visible windows, front to back; windows that did not change give the
// text they kept.
std::string dumpWindowTree();
std::string dumpWindow(const Window& window);
// Made afresh, ignoring what the windows kept.
std::string dumpWindowTreeUncached();
std::string dumpView(const View& view, int depth = 0);

// Changes whenever dumpWindowTree() may read differently: a window's or a
// view's printed state changed, or the windows on screen or their order.
// Windows holding views whose summary reads other objects (an open menu's
// rows read their items) are made again here and count as changed when
// their text differs.
uint64_t windowTreeGeneration();
// Internal: the windows on screen or their order changed (windows note
// their own changes through Window::dumpDidChange).
void windowTreeDidChange();

// Tests: while on, every dump is also made afresh and compared with what the
// windows kept, and a change that reached the tree without a new generation
// is caught; each mismatch is kept as a line saying where (and the fresh
// text wins).
void setWindowTreeDumpCheckingForTesting(bool on);
std::vector<std::string> takeWindowTreeDumpMismatchesForTesting();

// Geometry as the dump prints it: rounded to at most two decimals, without
// trailing zeros ("143.33", "20").
std::string dumpNumber(double value);
std::string dumpSize(const Size& size);
std::string dumpRect(const Rect& rect);

} // namespace ns
