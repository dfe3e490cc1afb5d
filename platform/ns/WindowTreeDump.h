#pragma once
// A readable text rendering of what is on screen: every visible window,
// front to back, with its views as an indented tree. The host's main job
// prints it as the windows change, and tests compare parts of it.
//
// Format, one line per window or view:
//   Window #<number> <class> "<title>" frame={{x, y}, {w, h}} level=<n> [key] [main] <summary>
//     <class> frame={{x, y}, {w, h}} [hidden] <summary>
// Hidden views are listed (marked) but their subviews are not.

#include <string>

namespace ns {

class View;
class Window;

std::string dumpWindowTree();
std::string dumpWindow(const Window& window);
std::string dumpView(const View& view, int depth = 0);

} // namespace ns
