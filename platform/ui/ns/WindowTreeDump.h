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

#include <string>

namespace ns {

class View;
class Window;
struct Rect;
struct Size;

std::string dumpWindowTree();
std::string dumpWindow(const Window& window);
std::string dumpView(const View& view, int depth = 0);

// Geometry as the dump prints it: rounded to at most two decimals, without
// trailing zeros ("143.33", "20").
std::string dumpNumber(double value);
std::string dumpSize(const Size& size);
std::string dumpRect(const Rect& rect);

} // namespace ns
