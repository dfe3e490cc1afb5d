/*
 * Resolves the names a scenario step uses into live windows and views, reads their properties as
 * text, and builds the failure messages. Names are compared exactly; edit distance serves just to
 * order the candidates in an error when nothing matched. The list of names a view goes by is
 * shared by the lookup and the descriptions, so an error prints the same names that the lookup
 * compares. Properties come from a view's own accessors or from its dump summary, which is parsed
 * again for each query. The pointers handed back are plain ones taken from the application's
 * windows and view trees.
 */
#include "ScenarioTargets.h"

#include "ScenarioSpelling.h"
#include "ScenarioWords.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/ButtonCell.h"
#include "ns/Cell.h"
#include "ns/CodeEditorView.h"
#include "ns/CollectionView.h"
#include "ns/ComboBox.h"
#include "ns/Control.h"
#include "ns/PopUpButton.h"
#include "ns/SegmentedControl.h"
#include "ns/TabView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/SecureTextField.h"
#include "ns/TextView.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarView.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>

namespace host {

namespace {

// How many candidates a failure lists before it sums up the rest.
constexpr size_t kScenarioCandidateLimit = 40;

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string stateWord(int state)
{
    return state == ns::ControlStateValue::On ? "on" : (state == ns::ControlStateValue::Off ? "off" : "mixed");
}

// A dump summary that starts with a quoted text shows what the view shows
// ("KLTabItemView ... \"Chat\" selected"): it reads as the view's title.
std::string summaryTitle(const std::string& summary)
{
    // Without a leading quote the summary has no title, and the empty result is what viewNames
    // drops and the title property treats as nothing found.
    if (summary.empty() || summary[0] != '"')
        return {};
    std::string title;
    for (size_t i = 1; i < summary.size() && summary[i] != '"'; ++i) {
        char c = summary[i];
        // Undoes the escapes of the quoted text: a backslash and n become a newline, and a
        // backslash before another character yields that character, so an escaped quote does not
        // end the title.
        if (c == '\\' && i + 1 < summary.size()) {
            c = summary[++i];
            if (c == 'n')
                c = '\n';
        }
        title += c;
    }
    return title;
}

std::vector<std::string> viewNames(const ns::View& view)
{
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        // Empty names are dropped so that a view without an identifier or label cannot match on
        // it, and repeats are dropped so that a button whose title is also its accessibility title
        // is described with it once. The order of the calls below is the order in which the names
        // are printed.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    add(view.identifier());
    add(view.accessibilityLabel());
    if (auto* button = dynamic_cast<const ns::Button*>(&view))
        add(button->title());
    add(view.accessibilityTitle());
    add(summaryTitle(view.dumpSummary()));
    // What a label shows is what a user calls it.
    if (auto* field = dynamic_cast<const ns::TextField*>(&view); field && !field->isEditable())
        add(field->stringValue());
    return names;
}

bool viewIsNamed(const ns::View& view, const std::string& name)
{
    const std::vector<std::string> names = viewNames(view);
    // The comparison is exact, case included: "chat" does not find a view named "Chat", though the
    // error then lists that view among the nearest.
    return std::find(names.begin(), names.end(), name) != names.end();
}

void collectDescendants(ns::View& view, std::vector<ns::View*>& out)
{
    // Depth first, with a parent ahead of its own subviews and the starting view left out. This
    // order carries through matchPath and decides which view "NAME#2" picks.
    for (const auto& sub : view.subviews()) {
        out.push_back(sub.get());
        collectDescendants(*sub, out);
    }
}

// The views of the roots that the whole path names.
std::vector<ns::View*> matchPath(const std::vector<ns::View*>& roots, const std::vector<std::string>& parts)
{
    // The scope starts as the roots and is replaced, part by part, by the views that matched. For
    // "Chat/Send" the first pass leaves the views named Chat, the second the views named Send
    // below them.
    std::vector<ns::View*> scope = roots;
    bool first = true;
    for (const std::string& part : parts) {
        std::vector<ns::View*> matched;
        // Matched views can lie inside one another, so the same descendant may be reached from two
        // of them. Without this set it would be listed twice and a unique view would look
        // ambiguous.
        std::set<ns::View*> seen;
        for (ns::View* root : scope) {
            std::vector<ns::View*> inside;
            // The first part may name a root itself, such as the toolbar's view. Later parts look
            // strictly below the view already found, so one view cannot use up two parts of the
            // path.
            if (first)
                inside.push_back(root);
            collectDescendants(*root, inside);
            for (ns::View* view : inside) {
                if (viewIsNamed(*view, part) && seen.insert(view).second)
                    matched.push_back(view);
            }
            // No view goes by that name: a class name will do.
            if (matched.empty()) {
                // Class names are tried while no root so far has given a match, so a class name
                // does not add to views already found by name under an earlier root.
                for (ns::View* view : inside) {
                    if (view->className() == part && seen.insert(view).second)
                        matched.push_back(view);
                }
            }
        }
        first = false;
        // An empty scope ends the walk at once: the parts that follow have nowhere to look, and
        // the caller gets an empty result.
        scope = std::move(matched);
        if (scope.empty())
            break;
    }
    return scope;
}

// The view's summary split into fields: NAME=VALUE (quoted values read
// back) and bare flags, which read as "yes".
std::vector<std::pair<std::string, std::string>> summaryFields(const std::string& summary)
{
    // A summary of "Chat" in quotes followed by selected badge=3 gives two fields, selected with
    // the value yes and badge with the value 3. Fields keep the order of the dump.
    std::vector<std::pair<std::string, std::string>> fields;
    size_t i = 0;
    // The title is stepped over together with its escaped characters, since a quote behind a
    // backslash would otherwise end it early and the rest of the title would be read as fields.
    if (!summary.empty() && summary[0] == '"') {
        // The leading title (summaryTitle) is no field.
        for (i = 1; i < summary.size() && summary[i] != '"'; ++i)
            i += summary[i] == '\\' ? 1 : 0;
        ++i;
    }
    while (i < summary.size()) {
        while (i < summary.size() && summary[i] == ' ')
            ++i;
        if (i >= summary.size())
            break;
        std::string name;
        while (i < summary.size() && summary[i] != ' ' && summary[i] != '=')
            name += summary[i++];
        // A flag without an equals sign keeps this value; one with an equals sign clears it first,
        // so NAME= with nothing after it reads as empty and not as yes.
        std::string value = "yes";
        if (i < summary.size() && summary[i] == '=') {
            ++i;
            value.clear();
            if (i < summary.size() && summary[i] == '"') {
                ++i;
                while (i < summary.size() && summary[i] != '"') {
                    char c = summary[i++];
                    if (c == '\\' && i < summary.size()) {
                        c = summary[i++];
                        if (c == 'n')
                            c = '\n';
                    }
                    value += c;
                }
                // Steps past the closing quote. When the quote is missing, i ends up beyond the
                // end, which the size tests of the loops take as finished.
                ++i;
            } else {
                // Unquoted values may hold braces with spaces ("{{0, 0}, {1, 1}}").
                int depth = 0;
                // A space ends the value at depth 0 and is part of it inside braces. In {{0, 0},
                // {1, 1}} the depth goes 1, 2, 1, 2, 1, 0, so the spaces within belong to the
                // value and the first one after it ends it.
                while (i < summary.size() && (summary[i] != ' ' || depth > 0)) {
                    depth += summary[i] == '{' ? 1 : (summary[i] == '}' ? -1 : 0);
                    value += summary[i++];
                }
            }
        }
        if (!name.empty())
            fields.emplace_back(std::move(name), std::move(value));
    }
    return fields;
}

bool summaryField(const std::string& summary, const std::string& property, std::string& value)
{
    // The first field of that name wins. When there is none, value is left as it was, and callers
    // put their own default there or report the property as missing.
    for (auto& [name, field] : summaryFields(summary)) {
        if (name == property) {
            value = field;
            return true;
        }
    }
    return false;
}

std::string summaryFieldNames(const std::string& summary)
{
    std::string names;
    for (const auto& field : summaryFields(summary))
        names += (names.empty() ? "" : ", ") + field.first;
    return names;
}

bool viewIsFocused(ns::View& view)
{
    ns::Window* window = view.window();
    // A view outside a window has no first responder to compare with, so it reads as not focused;
    // the cast below turns a null responder into a null editor.
    ns::Responder* first = window ? window->firstResponder() : nullptr;
    if (first == &view)
        return true;
    // A text field being edited hands the keys to its window's field editor.
    auto* editor = dynamic_cast<ns::TextView*>(first);
    // The field editor is the first responder in place of the text field, so the field is
    // recognised as the editor's delegate. Without this a field being typed into would read as not
    // focused.
    return editor && editor->isFieldEditor() && dynamic_cast<ns::View*>(editor->delegate()) == &view;
}

// The window's view trees: its content, then its toolbar's items while
// they show in the title bar ("toolbar/ITEM").
std::vector<ns::View*> windowRoots(ns::Window& window, ns::View* content)
{
    // The content comes first, so its matches precede those of the toolbar in lists and in the
    // counting of "NAME#N".
    std::vector<ns::View*> roots{content};
    if (ns::Toolbar* toolbar = window.toolbar(); toolbar && toolbar->window() == &window &&
                                                 !toolbar->view()->isHidden())
        roots.push_back(toolbar->view());
    return roots;
}

std::vector<ns::Window*> windowSearchOrder(ns::Window& window)
{
    std::vector<ns::Window*> order;
    // Direct children come before the sheet, and their own children are not followed. The search
    // stops at the first window with a match, so this order decides between two that both have
    // one.
    for (const auto& child : window.childWindows())
        order.push_back(child.get());
    if (ns::Window* sheet = window.attachedSheet())
        order.push_back(sheet);
    return order;
}

std::string listCandidates(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size() && i < kScenarioCandidateLimit; ++i)
        text += "\n  " + lines[i];
    // With 43 lines, 40 are printed and the last line says that 3 more exist.
    if (lines.size() > kScenarioCandidateLimit)
        text += "\n  ... and " + std::to_string(lines.size() - kScenarioCandidateLimit) + " more";
    return text;
}

// A candidate of a failure's list: how it reads and the names it goes by.
struct ScenarioCandidate {
    std::string line;
    std::vector<std::string> names;
};

// The candidates for a name that matched nothing, as "; the nearest are"
// those within a misspelling of it, closest first, then the others in their
// order, up to the limit in all; with none near, "; <heading> are" all.
std::string listNearestCandidates(const std::string& name, const std::vector<ScenarioCandidate>& candidates,
                                  const std::string& heading)
{
    const size_t limit = scenarioNearLimit(name);
    std::vector<std::pair<size_t, size_t>> near;  // distance, index
    std::vector<std::string> others;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // Starts one above the limit, meaning not near, so a candidate without names or with
        // distant ones goes to the others. The closest of several names counts.
        size_t best = limit + 1;
        for (const std::string& candidateName : candidates[i].names)
            best = std::min(best, scenarioEditDistance(name, candidateName));
        if (best <= limit)
            near.emplace_back(best, i);
        else
            others.push_back(candidates[i].line);
    }
    if (near.empty())
        return "; " + heading + " are" + (others.empty() ? std::string(" none") : listCandidates(others));
    // Candidates at the same distance keep the order in which they were collected, which for views
    // is window order.
    std::stable_sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::string> nearest;
    for (const auto& entry : near)
        nearest.push_back(candidates[entry.second].line);
    std::string text = "; the nearest are" + listCandidates(nearest);
    if (others.empty())
        return text;
    // What the nearest leave of the limit goes to the others: 5 near ones leave 35 places. The
    // inner min keeps the unsigned subtraction from wrapping when more than 40 are near; room is
    // then 0 and the others are just counted.
    const size_t room = kScenarioCandidateLimit - std::min(nearest.size(), kScenarioCandidateLimit);
    // Drops the first word of the heading, so "the windows" continues as "and the other windows
    // are" and "its named views" as "and the other named views are". A heading therefore needs a
    // leading word and a space.
    text += "\nand the other " + heading.substr(heading.find(' ') + 1) + " are";
    for (size_t i = 0; i < others.size() && i < room; ++i)
        text += "\n  " + others[i];
    if (others.size() > room)
        text += "\n  ... and " + std::to_string(others.size() - room) + " more";
    return text;
}

} // namespace

std::string describeScenarioWindow(const ns::Window& window)
{
    return "Window #" + std::to_string(window.windowNumber()) + " " + window.className() + " " +
           ns::dumpQuoted(window.title()) + (window.isVisible() ? "" : " (not on screen)");
}

std::string describeScenarioView(const ns::View& view)
{
    std::string text = view.className();
    for (const std::string& name : viewNames(view))
        text += " " + ns::dumpQuoted(name);
    text += " frame=" + ns::dumpRect(view.frame());
    if (view.isHiddenOrHasHiddenAncestor())
        text += " hidden";
    return text;
}

std::vector<ns::Window*> scenarioWindowsNamed(const std::string& windowName)
{
    std::vector<ns::Window*> found;
    for (const auto& window : ns::Application::shared().windows()) {
        if (window->className() == windowName || window->title() == windowName)
            found.push_back(window.get());
    }
    return found;
}

ns::Window* findScenarioWindow(const std::string& windowName, std::string& error)
{
    ns::Application& app = ns::Application::shared();
    int64_t number = 0;
    // A name that parses as an integer is looked up as a window number and nothing else: a window
    // titled "2024" is not found by that title. A number that matches no window falls through to
    // the list of candidates.
    if (parseScenarioInteger(windowName, number)) {
        if (ns::Window* window = app.windowWithWindowNumber(number))
            return window;
    } else if (!windowName.empty()) {
        std::vector<ns::Window*> found = scenarioWindowsNamed(windowName);
        std::vector<ns::Window*> visible;
        std::copy_if(found.begin(), found.end(), std::back_inserter(visible),
                     [](ns::Window* w) { return w->isVisible(); });
        // Hidden matches are dropped once at least one is visible: one visible and two hidden
        // windows of a class resolve to the visible one, while two hidden ones alone stay
        // ambiguous.
        if (!visible.empty())
            found = visible;
        if (found.size() == 1)
            return found.front();
        if (found.size() > 1) {
            std::vector<std::string> lines;
            for (ns::Window* window : found)
                lines.push_back(describeScenarioWindow(*window));
            error = "window " + quoteScenarioWord(windowName) + " is ambiguous; it names" + listCandidates(lines);
            return nullptr;
        }
    }
    // Reached for an unmatched number, an unmatched name and an empty name alike. Hidden windows
    // are listed too, since a step may name them.
    std::vector<ScenarioCandidate> candidates;
    for (const auto& window : app.windows())
        candidates.push_back({describeScenarioWindow(*window), {window->className(), window->title()}});
    error = "no window " + quoteScenarioWord(windowName) +
            listNearestCandidates(windowName, candidates, "the windows");
    return nullptr;
}

ns::View* findScenarioView(ns::Window& window, const std::string& target, std::string& error)
{
    const std::vector<std::string> parts = splitScenarioPath(target);
    // An empty part can match no view, because viewNames drops empty names, so "Chat//Send" or a
    // trailing slash is refused here with its real reason and not as a view that was not found. It
    // also means that parts.back() below is a real name.
    if (target.empty() || std::find(parts.begin(), parts.end(), std::string()) != parts.end()) {
        error = "target " + quoteScenarioWord(target) + " has an empty name in it";
        return nullptr;
    }
    // Searches the window's own trees and goes on to its child windows and sheet when those give
    // nothing. Matches from different windows are not mixed, so a popover showing the same text
    // does not make a view of the window ambiguous.
    auto matchesOf = [&window](const std::vector<std::string>& path) {
        std::vector<ns::View*> matches;
        if (ns::View* content = window.contentView())
            matches = matchPath(windowRoots(window, content), path);
        if (matches.empty()) {
            for (ns::Window* other : windowSearchOrder(window)) {
                if (ns::View* content = other->contentView())
                    matches = matchPath({content}, path);
                if (!matches.empty())
                    break;
            }
        }
        return matches;
    };
    std::vector<ns::View*> found = matchesOf(parts);
    // A name with a slash in it ("iPhone/iPad via AirPlay") is one name
    // when no path of its parts leads anywhere.
    if (found.empty() && parts.size() > 1)
        found = matchesOf({target});
    // "NAME#N": the Nth, from 1 in window order, of the views NAME names,
    // for a text that two views show alike (a menu's two "Same as System").
    std::vector<std::string> base = parts;
    size_t nth = 0;
    // This comes after the plain searches, so a view really named "Join#2" wins over the second
    // Join. For "Chat/Join#2" the last part of base becomes Join and nth 2, and named[1] is
    // returned. The ordinal cannot be 0, which keeps nth - 1 in range; one past the end leaves
    // found empty and leads to the error below.
    if (found.empty() && splitScenarioOrdinal(parts.back(), base.back(), nth)) {
        const std::vector<ns::View*> named = matchesOf(base);
        if (nth <= named.size())
            return named[nth - 1];
    }
    if (found.size() > 1) {
        // A view named like its own label: the outer one is meant.
        for (ns::View* outer : found) {
            // The outer view must contain all the other matches. With a tab, its label and an
            // unrelated view of the same name no match qualifies, and the next rules are tried.
            if (std::all_of(found.begin(), found.end(),
                            [outer](ns::View* v) { return v == outer || v->isDescendantOf(outer); }))
                return outer;
        }
        std::vector<ns::View*> seen;
        // Visibility decides when exactly one match can be seen. With none or several visible,
        // found keeps all of them for the rule below and for the error.
        std::copy_if(found.begin(), found.end(), std::back_inserter(seen),
                     [](ns::View* v) { return !v->isHiddenOrHasHiddenAncestor(); });
        if (seen.size() == 1)
            return seen.front();
        // A control labelled with the text of the label beside it: the
        // label, what the user reads, is meant.
        if (found.size() == 2 && found[0]->superview() == found[1]->superview()) {
            for (ns::View* view : found) {
                auto* field = dynamic_cast<ns::TextField*>(view);
                ns::View* other = view == found[0] ? found[1] : found[0];
                if (field && !field->isEditable() && dynamic_cast<ns::Control*>(other) &&
                    !dynamic_cast<ns::TextField*>(other))
                    return field;
            }
        }
    }
    if (found.size() == 1)
        return found.front();

    std::vector<std::string> lines;
    if (found.empty()) {
        // Every named view of the window, as a place to start from, those
        // named like the path's last part first.
        std::vector<ns::View*> all;
        // The candidates come from the window's own trees, not from its child windows. Views
        // without a name are left out, as there would be nothing to write in a target for them.
        if (ns::View* content = window.contentView()) {
            for (ns::View* root : windowRoots(window, content)) {
                all.push_back(root);
                collectDescendants(*root, all);
            }
        }
        std::vector<ScenarioCandidate> candidates;
        for (ns::View* view : all) {
            std::vector<std::string> names = viewNames(*view);
            if (!names.empty())
                candidates.push_back({describeScenarioView(*view), std::move(names)});
        }
        // Nearness is measured against the last part of the path, so for "Chat/Snd" a view named
        // Send is listed first even when it lies outside Chat.
        error = "no view " + quoteScenarioWord(target) + " in " + describeScenarioWindow(window) +
                listNearestCandidates(parts.back(), candidates, "its named views");
        return nullptr;
    }
    for (ns::View* view : found)
        lines.push_back(describeScenarioView(*view));
    error = "view " + quoteScenarioWord(target) + " is ambiguous in " + describeScenarioWindow(window) +
            "; it names" + listCandidates(lines) + "\n  (a path such as \"parent/" + target +
            "\" tells them apart)";
    return nullptr;
}

// Names with a branch of their own are settled there, so a dump field of the same name is not
// consulted unless that branch does so. Anything else is taken from the dump summary, and a name
// found nowhere is an error. An empty string can be a valid result with a return of true.
bool scenarioViewProperty(ns::View& view, const std::string& property, std::string& value, std::string& error)
{
    auto* control = dynamic_cast<ns::Control*>(&view);
    auto* button = dynamic_cast<ns::Button*>(&view);
    const std::string summary = view.dumpSummary();
    // Sets the error and returns false, so a branch can end with it when the view is of the wrong
    // kind for the property.
    const auto missing = [&](const char* what) {
        error = view.className() + " has no " + what;
        return false;
    };
    if (property == "title") {
        if (button)
            value = button->title();
        else if (auto* popUp = dynamic_cast<ns::PopUpButton*>(&view))
            value = popUp->titleOfSelectedItem();
        else
            value = view.accessibilityTitle();
        // A button's empty title is its answer and stays empty; other views fall back to the
        // quoted text of their dump.
        if (value.empty() && !button)
            value = summaryTitle(summary);
    } else if (property == "text") {
        // A password field shows bullets, and so does its check: the secret
        // never reaches the scenario's output.
        if (dynamic_cast<ns::SecureTextField*>(&view))
            summaryField(summary, "text", value);
        else if (auto* text = dynamic_cast<ns::TextView*>(&view))
            value = text->string();
        else if (auto* code = dynamic_cast<ns::CodeEditorView*>(&view))
            value = code->string();
        else if (control)
            value = control->stringValue();
        else
            return missing("text (it is no control or text view)");
    } else if (property == "label") {
        value = view.accessibilityLabel();
    } else if (property == "value") {
        // What the dump prints is preferred, and the accessibility value stands in when there is
        // no such field.
        if (!summaryField(summary, "value", value))
            value = view.accessibilityValue().toString();
    } else if (property == "hidden") {
        value = yesNo(view.isHiddenOrHasHiddenAncestor());
    } else if (property == "enabled") {
        value = yesNo(control ? control->isEnabled() : view.isAccessibilityEnabled());
    } else if (property == "state") {
        // A view that is no button may still print a state in its dump. The error is set when that
        // is missing too, because || stops at the first success.
        if (!button)
            return summaryField(summary, "state", value) || missing("state (it is no button)");
        value = stateWord(button->state());
    } else if (property == "selected") {
        // The first kind that fits decides. Tabs, segments, pop-ups, tables and combo boxes answer
        // with an index, then comes a selected mark in the dump, then a button that changes state
        // on a click, which reads yes when it is on. Everything else reads no and not as an error.
        if (auto* tabs = dynamic_cast<ns::TabView*>(&view))
            value = std::to_string(tabs->indexOfTabViewItem(tabs->selectedTabViewItem()));
        else if (auto* segments = dynamic_cast<ns::SegmentedControl*>(&view))
            value = std::to_string(segments->selectedSegment());
        else if (auto* popUp = dynamic_cast<ns::PopUpButton*>(&view))
            value = std::to_string(popUp->indexOfSelectedItem());
        else if (auto* table = dynamic_cast<ns::TableView*>(&view))
            value = std::to_string(table->selectedRow());
        else if (auto* combo = dynamic_cast<ns::ComboBox*>(&view))
            value = std::to_string(combo->indexOfSelectedItem());
        else if (summaryField(summary, "selected", value))
            ;  // a view that shows its selection marks it in its dump
        else if (button && button->buttonCell() && button->buttonCell()->changesStateOnClick())
            value = yesNo(button->state() == ns::ControlStateValue::On);
        else
            value = "no";
    } else if (property == "rows") {
        if (auto* table = dynamic_cast<ns::TableView*>(&view)) {
            value = std::to_string(table->numberOfRows());
        } else if (auto* combo = dynamic_cast<ns::ComboBox*>(&view)) {
            value = std::to_string(combo->numberOfItems());
        } else if (auto* collection = dynamic_cast<ns::CollectionView*>(&view)) {
            // Sections are added up: two sections of 3 and 4 items read as 7.
            size_t items = 0;
            for (size_t section = 0; section < collection->numberOfSections(); ++section)
                items += collection->numberOfItemsInSection(section);
            value = std::to_string(items);
        } else if (!summaryField(summary, "rows", value)) {
            return missing("rows (it is no table or collection)");
        }
    } else if (property == "frame") {
        value = ns::dumpRect(view.frame());
    } else if (property == "class") {
        value = view.className();
    } else if (property == "id") {
        value = view.identifier();
    } else if (property == "focused") {
        value = yesNo(viewIsFocused(view));
    } else if (property == "marked") {
        // What an input method is composing in the view (or its field's
        // editor); empty when nothing is.
        ns::TextView* text = dynamic_cast<ns::TextView*>(&view);
        // While a control is being edited, the composed text is held by its editor. Without an
        // editor text stays null, and the property reads as empty and succeeds, unlike a view that
        // is neither a text view nor a control.
        if (!text && control)
            text = control->currentEditor();
        if (!text && !control)
            return missing("marked text (it is no control or text view)");
        value.clear();
        if (text && text->hasMarkedText()) {
            if (auto marked = text->attributedSubstringForProposedRange(text->markedRange()))
                value = marked->string();
        }
    } else if (property == "tooltip") {
        value = view.toolTip();
    } else if (property == "badge") {
        // The number or text on the view's badge; "none" while it shows none.
        if (!summaryField(summary, "badge", value))
            value = "none";
    } else if (!summaryField(summary, property, value)) {
        const std::string fields = summaryFieldNames(summary);
        error = "unknown property " + quoteScenarioWord(property) +
                " (title, text, label, value, hidden, enabled, state, selected, rows, frame, class, id, focused, marked, "
                "tooltip, badge" +
                (fields.empty() ? std::string() : "; this " + view.className() + "'s dump also has " + fields) + ")";
        return false;
    }
    return true;
}

// Works as the view's counterpart does: fixed names first, then a field of the window's dump, else
// false with the names that would have worked, including those found in this window's dump.
bool scenarioWindowProperty(ns::Window& window, const std::string& property, std::string& value, std::string& error)
{
    if (property == "title")
        value = window.title();
    else if (property == "frame")
        value = ns::dumpRect(window.frame());
    else if (property == "class")
        value = window.className();
    else if (property == "number")
        value = std::to_string(window.windowNumber());
    else if (property == "level")
        value = std::to_string(window.level());
    else if (property == "key")
        value = yesNo(window.isKeyWindow());
    else if (property == "main")
        value = yesNo(window.isMainWindow());
    else if (property == "visible")
        value = yesNo(window.isVisible());
    else if (property == "miniaturized")
        value = yesNo(window.isMiniaturized());
    else if (property == "fullscreen")
        value = yesNo(window.isFullScreen());
    else if (property == "cursor-hidden")
        // The pointer is the application's, read over any window.
        value = yesNo(ns::Application::shared().isCursorHidden());
    else if (!summaryField(window.dumpSummary(), property, value)) {
        const std::string fields = summaryFieldNames(window.dumpSummary());
        error = "unknown window property " + quoteScenarioWord(property) +
                " (title, frame, class, number, level, key, main, visible, miniaturized, fullscreen, cursor-hidden" +
                (fields.empty() ? std::string() : "; this " + window.className() + "'s dump also has " + fields) +
                ")";
        return false;
    }
    return true;
}

} // namespace host
