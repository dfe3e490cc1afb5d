#pragma once
// What a user does, as scenario steps: pointer and key events posted to the
// application in screen terms, so they go through its monitors, the window
// under the pointer, hit testing, tracking areas, the responder chain and
// the main menu's key equivalents, and menu choices made the way the menu
// bar makes them. Nothing here calls a control's action itself.
//
// A view is pressed at the middle of the part of it that can be seen; the
// step fails when it is hidden, lies outside what its window shows, or when
// another view or window would take the press there.

#include "ns/Geometry.h"

#include <string>
#include <vector>

namespace ns {
class View;
class Window;
}

namespace host {

enum class ScenarioClick { Left, Double, Right };

bool scenarioClick(ns::View& view, ScenarioClick kind, std::string& error);
// The screen point a click on the view presses (the middle of what can be
// seen of it); false, with the reason, where a click would fail.
bool scenarioPressPoint(ns::View& view, ns::Point& screenPoint, std::string& error);
// A click on the segment of that label (or accessibility label) of a
// segmented control.
bool scenarioClickSegment(ns::View& view, const std::string& label, std::string& error);
// The pointer moves onto the view (tracking areas hear it).
// fromTopLeft: a point of the view from its top-left corner; null: its middle.
bool scenarioHover(ns::View& view, std::string& error, const ns::Point* fromTopLeft = nullptr);
// Presses the view, moves the pointer by dx, dy points in a few steps (y up,
// as frames are) and lets go.
bool scenarioDrag(ns::View& view, double dx, double dy, std::string& error);
// The wheel turned over the view by dx, dy lines (dy < 0 moves down the page).
bool scenarioScroll(ns::View& view, double dx, double dy, std::string& error);
// Presses the window's bottom-right resize corner, moves it by dx, dy points
// in a few steps and lets go: the platform's live resize. Fails for a window
// that cannot be resized or is not on screen.
bool scenarioResize(ns::Window& window, double dx, double dy, std::string& error);
// Drops the files (absolute paths of existing files) on the view as the
// desktop does when they are dragged from the file viewer: a drag from
// another application enters at the view's middle, moves a little over it
// and is let go there. Fails, naming what happened, when nothing there
// accepts the drop.
bool scenarioDropFiles(ns::View& view, const std::vector<std::string>& paths, std::string& error);
// The same drop, which the view must be offered and then refuse: fails
// when it takes the files or nothing there accepts dropped files.
bool scenarioDropFilesRefused(ns::View& view, const std::vector<std::string>& paths, std::string& error);
// The same drop from another application that promises the files: each is
// written (a copy of the file at PATH, under its name) only once the view
// has taken the drop and asks for it. Fails as above, and when the view
// took the drop without asking for every file.
bool scenarioDropPromisedFiles(ns::View& view, const std::vector<std::string>& paths, std::string& error);

// WHICH: close, minimize, zoom or full-screen. The window's title-bar
// button of that kind is pressed as the platform presses a button (its
// click runs the window's close, miniaturize, zoom or full-screen action,
// which asks the delegate as a real press does): the title bar lies outside
// the window's view tree, where pointer events cannot reach it. Fails for a
// window off screen, without a title bar, or whose button is disabled.
bool scenarioPressWindowButton(ns::Window& window, const std::string& which, std::string& error);
// Whether WHICH names a title-bar button; false with the reason.
bool scenarioWindowButtonIsValid(const std::string& which, std::string& error);

// KEYS: one or more presses separated by spaces, each a key with optional
// modifiers joined by "+": "cmd+w", "shift+tab", "esc", "a". Keys: a
// character, or return, enter, tab, space, delete (backspace),
// forward-delete, esc (escape), left, right, up, down, home, end, page-up,
// page-down, plus; modifiers: cmd, shift, ctrl, alt (opt, option), fn.
// The window is made key first, as clicking its title bar would.
bool scenarioKeys(ns::Window& window, const std::string& keys, std::string& error);
// Whether KEYS reads as keys; false with the reason.
bool scenarioKeysAreValid(const std::string& keys, std::string& error);
// How the type step reaches the view: clicked first; clicked first and the
// text left as a marked composition; or not clicked, typed at the caret of
// a view that already has the keyboard.
enum class ScenarioTyping { Clicked, Marked, AtCaret };
// Clicks the view (unless AtCaret), checks that it has the keyboard focus
// and types the text one character at a time.
bool scenarioType(ns::View& view, const std::string& text, ScenarioTyping how, std::string& error);

// PATH: titles from the main menu's top ("Corvane/Sign Out"). The top
// menu opens as a click in the menu bar opens it (its delegate fills it,
// its items are validated), and the item is chosen; a hidden, missing or
// disabled item fails the step and chooses nothing.
bool scenarioChooseMenu(const std::string& path, std::string& error);

} // namespace host
