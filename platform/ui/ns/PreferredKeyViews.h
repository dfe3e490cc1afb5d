#pragma once
// Preferred key views: a view may name the view Tab should move to from it
// and the one Shift-Tab should move to, ahead of the window's key-view
// loop. A form uses them to lead Tab into the chosen control of a group
// (a radio group's title names its selected button) and out again past
// the group's other members. A view with a preferred neighbour takes part
// in the loop even when it cannot take the focus itself; it then passes
// the focus on. Links are weak; a link to a view that went away counts as
// none. Main thread only.

namespace ns {

class View;

View* preferredNextKeyView(const View* view);
void setPreferredNextKeyView(View* view, View* next);
View* preferredPreviousKeyView(const View* view);
void setPreferredPreviousKeyView(View* view, View* previous);
// Drops both of the view's preferred neighbours.
void removePreferKeyViews(View* view);
// Whether the view names either neighbour.
bool hasPreferredKeyViews(const View* view);

} // namespace ns
