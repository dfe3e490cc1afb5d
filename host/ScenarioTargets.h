#pragma once
// What a scenario step names: a window, a view in it, and what a user can
// read off either.
//
// WINDOW is a window number (as the window-tree dump prints "Window #N"), a
// class name or a title. Visible windows are looked at first; a window that
// is not on screen is found only when no visible one matches.
//
// TARGET is a view identifier, an accessibility label or a title (a
// button's, or the view's accessibility title), or a "/"-separated path of
// them ("toolbar/Participants"): each part is looked for among the views
// inside the view the part before it found. The window's own views come
// first (its content, then its title-bar toolbar, named "toolbar", whose
// items go by label or identifier); its child windows and sheet (popovers, floating bars) are searched
// when nothing in the window matches. A label's text and the quoted text a
// view's dump line starts with (KLTabItemView ... "Chat") are titles too,
// and a part that names no view may be a class name ("KLPTSearchField").
// When several views match, one that holds all the others is meant (a tab
// named like its own label), else the only one that can be seen (neither
// it nor an ancestor hidden); otherwise the target is ambiguous.
//
// Properties read as the dump prints them: frames rounded, booleans as
// "yes" or "no", states as "on", "off" or "mixed"; "selected" is an index
// for tabs, segments, pop-ups and tables, else yes or no. A bare flag of
// the dump line ("selected", "default") reads "yes".
//   view:   title, text, label, value, hidden, enabled, state, selected,
//           rows, frame, class, id, focused, and any NAME=VALUE field or
//           bare flag of the view's dump summary
//   window: title, frame, class, number, level, key, main, visible,
//           miniaturized, fullscreen, and the fields of its dump summary
//
// A missing or ambiguous window or view fails with the candidates listed.

#include <string>
#include <vector>

namespace ns {
class View;
class Window;
}

namespace host {

// The window WINDOW names; null with the reason and the candidates.
ns::Window* findScenarioWindow(const std::string& windowName, std::string& error);
// Every window, visible or not, whose class or title is windowName.
std::vector<ns::Window*> scenarioWindowsNamed(const std::string& windowName);

// The view TARGET names in window (or its child windows); null with the
// reason and the candidates.
ns::View* findScenarioView(ns::Window& window, const std::string& target, std::string& error);

// False with the reason (the properties there are) for an unknown property
// or one the view does not have.
bool scenarioViewProperty(ns::View& view, const std::string& property, std::string& value, std::string& error);
bool scenarioWindowProperty(ns::Window& window, const std::string& property, std::string& value, std::string& error);

// "Window #3 KLLoginWindow \"Sign In\"".
std::string describeScenarioWindow(const ns::Window& window);
// The class, the name that tells it apart and the frame, as the dump.
std::string describeScenarioView(const ns::View& view);

} // namespace host
