/*
 * Plays a user's input on the application's own windows and views: clicks, hovers, drags, scrolls,
 * keys, title-bar buttons, file drops and main-menu choices. A gesture aimed at a view goes
 * through pressPoint first, which turns the view into a screen point that a press would really
 * reach; the pointer is then moved there and the events are posted through the shared
 * ns::Application. Key steps are parsed into ScenarioKey values before the first one is posted, as
 * a down and an up. A step that cannot be played returns false with a readable reason in error.
 * True mostly means that the input was delivered, not that the view reacted as hoped.
 */
#include "ScenarioInput.h"

#include "ScenarioTargets.h"
#include "ScenarioWords.h"

#include "ca/Layer.h"
#include "ca/TextLayer.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/DraggingSession.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/FilePromiseProvider.h"
#include "ns/Geometry.h"
#include "ns/Matrix.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/Pasteboard.h"
#include "ns/Screen.h"
#include "ns/SegmentedControl.h"
#include "ns/TextInputClient.h"
#include "ns/TextInputContext.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/UTType.h"
#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace host {

namespace {

// Steps of a drag: enough for views that follow the pointer as it goes.
constexpr int kScenarioDragSteps = 4;

// One key press ready to post: the virtual key code, the UTF-8 text it types, and the modifiers as
// a set of bits.
struct ScenarioKey {
    // Zero is also the code of the letter a, so it cannot be read as "no key"; a character without
    // a code of its own is told by its characters.
    uint16_t code = 0;
    std::string characters;
    uint64_t modifiers = 0;
};

// Where a user would press the view: the middle of what can be seen of it
// (of the part within, when given, in the view's coordinates).
bool pressPoint(ns::View& view, ns::Point& screenPoint, std::string& error, const ns::Rect* within = nullptr)
{
    // The checks run from the window inwards, so error names the outermost reason; screenPoint is
    // written only once the view is known to show something.
    ns::Window* window = view.window();
    if (!window || !window->isVisible()) {
        error = describeScenarioView(view) + " is not in a window on screen";
        return false;
    }
    if (view.isHiddenOrHasHiddenAncestor()) {
        error = describeScenarioView(view) + " is hidden";
        return false;
    }
    // Clipping comes before the middle is taken. A view 100 points high with only its top 20
    // scrolled into sight is pressed 10 points below its top edge, not at its own middle, which
    // nobody could reach.
    const ns::Rect visible = within ? ns::intersectionRect(view.visibleRect(), *within) : view.visibleRect();
    if (ns::isEmpty(visible)) {
        error = describeScenarioView(view) + " cannot be seen (outside what its window shows)";
        return false;
    }
    screenPoint = view.convertPointToScreen(ns::center(visible));
    // Another window may lie over this one at that point and would get the press instead. A null
    // result means that none of the application's windows is there.
    ns::Window* under = ns::Application::shared().windowUnderPoint(screenPoint);
    if (under != window) {
        error = describeScenarioView(view) + " is covered there by " +
                (under ? describeScenarioWindow(*under) : std::string("no window of ours"));
        return false;
    }
    // Within the right window a sibling view may still lie on top, so the window is asked which
    // view it would hand the press to, at the point converted back to its own coordinates.
    ns::View* hit = window->hitTestView(window->convertPointFromScreen(screenPoint));
    // The press reaches the view, a view inside it, or a view around it that
    // takes the presses of its parts (a button over its label).
    if (!hit || (hit != &view && !hit->isDescendantOf(&view) && !view.isDescendantOf(hit))) {
        error = describeScenarioView(view) + " is covered there by " +
                (hit ? describeScenarioView(*hit) : std::string("nothing that takes the press"));
        return false;
    }
    return true;
}

// Keys by name: code and characters as the platform sends them (function
// keys carry their private-use characters).
const std::map<std::string, ScenarioKey>& namedKeys()
{
    // Built at the first call and shared from then on, so parseKeyPress works on a copy of an
    // entry. Two names may give one key, as delete and backspace do. The plus key has code 24, the
    // place of "=" in characterKeyCode's table, and is spelled out because "+" also joins the
    // parts of a press.
    static const std::map<std::string, ScenarioKey> keys = {
        {"return", {ns::KeyCode::Return, "\r"}},
        {"enter", {ns::KeyCode::KeypadEnter, "\x03"}},
        {"tab", {ns::KeyCode::Tab, "\t"}},
        {"space", {ns::KeyCode::Space, " "}},
        {"delete", {ns::KeyCode::Delete, "\x7f"}},
        {"backspace", {ns::KeyCode::Delete, "\x7f"}},
        {"forward-delete", {ns::KeyCode::ForwardDelete, "\xef\x9c\xa8"}},
        {"esc", {ns::KeyCode::Escape, "\x1b"}},
        {"escape", {ns::KeyCode::Escape, "\x1b"}},
        {"up", {ns::KeyCode::UpArrow, "\xef\x9c\x80"}},
        {"down", {ns::KeyCode::DownArrow, "\xef\x9c\x81"}},
        {"left", {ns::KeyCode::LeftArrow, "\xef\x9c\x82"}},
        {"right", {ns::KeyCode::RightArrow, "\xef\x9c\x83"}},
        {"home", {ns::KeyCode::Home, "\xef\x9c\xa9"}},
        {"end", {ns::KeyCode::End, "\xef\x9c\xab"}},
        {"page-up", {ns::KeyCode::PageUp, "\xef\x9c\xac"}},
        {"page-down", {ns::KeyCode::PageDown, "\xef\x9c\xad"}},
        {"plus", {24, "+"}},
    };
    return keys;
}

// Modifier words are matched exactly and in lower case, so "Cmd" is refused. Several words may
// stand for the same bit, and giving two of them changes nothing since the bits are joined with
// OR.
const std::map<std::string, uint64_t>& modifierNames()
{
    static const std::map<std::string, uint64_t> names = {
        {"cmd", ns::EventModifier::Command}, {"command", ns::EventModifier::Command},
        {"shift", ns::EventModifier::Shift},  {"ctrl", ns::EventModifier::Control},
        {"control", ns::EventModifier::Control}, {"alt", ns::EventModifier::Option},
        {"opt", ns::EventModifier::Option},   {"option", ns::EventModifier::Option},
        {"fn", ns::EventModifier::Function},
    };
    return names;
}

// The virtual key code of a character on the usual layout; 0 for others.
uint16_t characterKeyCode(char c)
{
    // The position in the string is the key code: "a" is at 0, "s" at 1, "q" at 12. A "?" only
    // fills a code that no listed character has, so inserting or dropping one character would
    // shift all the codes after it.
    static const std::string kByCode = "asdfhgzxcv?bqweryt123465=97-80]ou[ip?lj'k;\\,/nm.??`";
    if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
    // The filler must not be found as a character: searching for "?" would give 10, the first gap,
    // instead of falling back to 0.
    const size_t at = c == '?' ? std::string::npos : kByCode.find(c);
    return at == std::string::npos ? 0 : uint16_t(at);
}

// Makes the key that types one character, given as its UTF-8 bytes. A character of several bytes
// keeps code 0 and is carried by characters alone.
ScenarioKey characterKey(const std::string& character)
{
    ScenarioKey key;
    key.characters = character;
    if (character.size() == 1) {
        key.code = character == " " ? ns::KeyCode::Space : characterKeyCode(character[0]);
        // A capital shares the key of its small letter, so Shift tells them apart: "Q" gives code
        // 12 with Shift, "q" gives code 12 without.
        if (character[0] >= 'A' && character[0] <= 'Z')
            key.modifiers = ns::EventModifier::Shift;
    }
    return key;
}

// Tells from the first byte how many bytes a UTF-8 character takes: 0x41 gives 1, 0xC3 gives 2,
// 0xE2 gives 3, 0xF0 gives 4. A byte that cannot start a character counts as 1, so a caller
// stepping through text still moves on.
size_t utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 1;
}

// Reads one press such as "cmd+shift+a" into key, which is left untouched on failure. The parts
// before the last must be modifiers; the last is looked up as a named key first and then taken as
// a single character.
bool parseKeyPress(const std::string& press, ScenarioKey& key, std::string& error)
{
    uint64_t modifiers = 0;
    size_t start = 0;
    // The key is the last part; a lone "+" is the plus key itself.
    while (true) {
        // A "+" at the very end is no joiner. In "cmd++" the first one, at 3, ends the modifier,
        // and the second, at 4, has nothing after it, so the loop stops with "+" as the key.
        // "cmd+" stops at once and is refused as the unknown key "cmd+".
        const size_t plus = press.find('+', start);
        if (plus == std::string::npos || plus + 1 >= press.size())
            break;
        const std::string name = press.substr(start, plus - start);
        const auto it = modifierNames().find(name);
        if (it == modifierNames().end()) {
            error = "no modifier " + quoteScenarioWord(name) + " in " + quoteScenarioWord(press) +
                    " (cmd, shift, ctrl, alt, fn)";
            return false;
        }
        modifiers |= it->second;
        start = plus + 1;
    }
    const std::string name = press.substr(start);
    // Names go first, but they cannot hide a character, since they are all longer than one. The
    // length test accepts exactly one UTF-8 character: "é" is two bytes and its first byte says 2,
    // while "ab" is two bytes and its first says 1.
    if (const auto it = namedKeys().find(name); it != namedKeys().end()) {
        key = it->second;
    } else if (!name.empty() && utf8Length(static_cast<unsigned char>(name[0])) == name.size()) {
        key = characterKey(name);
    } else {
        error = "no key " + quoteScenarioWord(name) +
                " (a character, return, enter, tab, space, delete, forward-delete, esc, up, down, left, right, "
                "home, end, page-up, page-down, plus)";
        return false;
    }
    // Added with OR, not assigned, because characterKey may already have set Shift for a capital.
    key.modifiers |= modifiers;
    // The arrows come from the keypad's function keys, as the platform's
    // keyboard reports them.
    if (key.code == ns::KeyCode::LeftArrow || key.code == ns::KeyCode::RightArrow || key.code == ns::KeyCode::UpArrow ||
        key.code == ns::KeyCode::DownArrow)
        key.modifiers |= ns::EventModifier::NumericPad | ns::EventModifier::Function;
    // Shift types the capital.
    if ((key.modifiers & ns::EventModifier::Shift) && key.characters.size() == 1 && key.characters[0] >= 'a' &&
        key.characters[0] <= 'z')
        key.characters[0] = char(key.characters[0] - 'a' + 'A');
    return true;
}

// Posts the press and its release with the same code, text and modifiers. The modifiers travel as
// flags of these two events; no separate press of Shift or Command is posted.
void pressKey(const ScenarioKey& key)
{
    ns::Application& app = ns::Application::shared();
    app.postKeyEvent(ns::EventType::KeyDown, key.code, key.characters, key.modifiers);
    app.postKeyEvent(ns::EventType::KeyUp, key.code, key.characters, key.modifiers);
}

// Keys go to the key window of the active application: the user clicks the
// window's title bar first.
bool focusWindow(ns::Window& window, std::string& error)
{
    // Works from the outside in: the window must be on screen, then the application active, then
    // the window key. Calling it again for a window that already has the keys activates and
    // reorders nothing.
    ns::Application& app = ns::Application::shared();
    if (!window.isVisible()) {
        error = describeScenarioWindow(window) + " is not on screen";
        return false;
    }
    if (!app.isActive())
        app.activateIgnoringOtherApps(true);
    if (!window.isKeyWindow()) {
        if (!window.canBecomeKeyWindow()) {
            error = describeScenarioWindow(window) + " cannot take keys (it never becomes the key window)";
            return false;
        }
        window.makeKeyAndOrderFront();
    }
    // Asking to become key is only a request, so the result is read back from both the window and
    // the application before any key is posted; otherwise the keys could land in another window.
    if (!window.isKeyWindow() || app.keyWindow() != &window) {
        error = describeScenarioWindow(window) + " did not become the key window";
        return false;
    }
    return true;
}

// Whether keys typed now would go into the view: the first responder is the view itself, something
// inside it, or the field editor working for it.
bool viewHasFocus(ns::View& view)
{
    ns::Window* window = view.window();
    ns::Responder* first = window ? window->firstResponder() : nullptr;
    auto* firstView = dynamic_cast<ns::View*>(first);
    if (firstView && (firstView == &view || firstView->isDescendantOf(&view)))
        return true;
    // A text field is not edited by itself: its window lends it a shared text view, the field
    // editor, which becomes first responder. The editor's delegate tells which field it is
    // serving.
    auto* editor = dynamic_cast<ns::TextView*>(first);
    return editor && editor->isFieldEditor() && dynamic_cast<ns::View*>(editor->delegate()) == &view;
}

// Lists the titles a scenario could have named, for error messages. It leaves out separators and
// hidden items just as visibleItemTitled does, so a listed title is one that can be found.
std::string menuItemTitles(const ns::Menu& menu)
{
    std::string titles;
    for (const auto& item : menu.itemArray()) {
        if (item->isSeparatorItem() || item->isHidden())
            continue;
        titles += (titles.empty() ? "" : ", ") + quoteScenarioWord(item->title());
    }
    return titles.empty() ? "none" : titles;
}

// Gives the first visible item with exactly this title, or null. The item still belongs to the
// menu, so the pointer is good only while the menu keeps it.
ns::MenuItem* visibleItemTitled(const ns::Menu& menu, const std::string& title)
{
    for (const auto& item : menu.itemArray()) {
        if (!item->isSeparatorItem() && !item->isHidden() && item->title() == title)
            return item.get();
    }
    return nullptr;
}

} // namespace

// Clicks the middle of the visible part of the view. The point is settled before the pointer
// moves, so a view that cannot be pressed gets no event at all.
bool scenarioClick(ns::View& view, ScenarioClick kind, std::string& error)
{
    ns::Point point;
    if (!pressPoint(view, point, error))
        return false;
    ns::Application& app = ns::Application::shared();
    app.moveMouseTo(point);
    // Click counts are given: two single clicks in a row stay single clicks
    // however fast the scenario plays them.
    if (kind == ScenarioClick::Right) {
        app.postMouseEvent(ns::EventType::RightMouseDown, point, 0, 1);
        app.postMouseEvent(ns::EventType::RightMouseUp, point, 0, 1);
        return true;
    }
    const int clicks = kind == ScenarioClick::Double ? 2 : 1;
    // A double click is two full clicks, as the platform sends it: down and up with count 1, then
    // down and up with count 2. A view that acts on single clicks therefore sees the first one
    // too.
    for (int count = 1; count <= clicks; ++count) {
        app.postMouseEvent(ns::EventType::LeftMouseDown, point, 0, count);
        app.postMouseEvent(ns::EventType::LeftMouseUp, point, 0, count);
    }
    return true;
}

namespace {

// A tab drawn by a text layer of the view's own layer (a custom switcher
// whose tabs are no views): the layer whose text is label, in the view's
// coordinates.
std::optional<ns::Rect> textLayerTabRect(ns::View& view, const std::string& label)
{
    ca::Layer* layer = view.layer();
    if (!layer)
        return std::nullopt;
    // Only direct sublayers are searched, because a frame is given in the coordinates of the layer
    // above; for these that is the view's own layer. A deeper text layer would need converting.
    for (const auto& sublayer : layer->sublayers()) {
        auto* text = dynamic_cast<ca::TextLayer*>(sublayer.get());
        if (text && text->string() == label)
            return text->frame();
    }
    return std::nullopt;
}

// The linked words of a selectable text field (a click there follows the
// link), in the field's coordinates: where its field editor lays them out;
// or of a text view, where it lays them out.
std::optional<ns::Rect> linkedWordsRect(ns::View& view, const std::string& label)
{
    // A text view lays its own text out.
    if (auto* textView = dynamic_cast<ns::TextView*>(&view); textView && !label.empty()) {
        const ns::AttributedString& text = textView->textStorage();
        // Only the first place where the words occur is looked at, and the link must be on its
        // first character. If the same words stand earlier without a link, nothing is found.
        const ns::Range found = ns::str::rangeOf(text.string(), label, ns::str::NoOptions, ns::Range{0, text.length()});
        if (found.location == ns::NotFound || found.length == 0 || text.attributeAt(ns::LinkAttributeName, found.location).isNil())
            return std::nullopt;
        return textView->boundingRectForRange(found);
    }
    auto* field = dynamic_cast<ns::TextField*>(&view);
    ns::Window* window = view.window();
    if (!field || !window || !field->isSelectable() || label.empty())
        return std::nullopt;
    ns::Ref<ns::AttributedString> text = field->attributedStringValue();
    if (!text)
        return std::nullopt;
    const ns::Range found = ns::str::rangeOf(text->string(), label, ns::str::NoOptions, ns::Range{0, text->length()});
    if (found.location == ns::NotFound || found.length == 0 ||
        text->attributeAt(ns::LinkAttributeName, found.location).isNil())
        return std::nullopt;
    // The field has no layout to ask until it is being edited, so it is given the focus to bring
    // in its field editor. This changes the window's first responder even if the click then fails.
    if (!field->currentEditor())
        window->makeFirstResponder(field);
    ns::TextView* editor = field->currentEditor();
    if (!editor)
        return std::nullopt;
    // The editor answers in its own coordinates, which may be shifted or scrolled against the
    // field's, so the rectangle is converted for clickViewRect.
    return field->convertRectFromView(editor->boundingRectForRange(found), editor);
}

// A named area of an attachment's cell in a text view (a file's "Download"),
// in the view's coordinates; "NAME#N" is the Nth area so named, from 1 in
// the text's order. Several without a number are ambiguous.
std::optional<ns::Rect> cellAreaRect(ns::TextView& view, const std::string& label, std::string& error)
{
    std::string name = label;
    // Zero stands for "no number given"; a number counts from 1.
    size_t nth = 0;
    splitScenarioOrdinal(label, name, nth);
    const ns::TextStorage& text = view.textStorage();
    std::vector<ns::Rect> found;
    // An attachment is held in the text by one placeholder character, so walking the characters in
    // order finds the cells in the order in which they are numbered.
    for (size_t index = 0; index < text.length(); ++index) {
        if (text.utf16()[index] != ns::AttachmentCharacter)
            continue;
        auto attachment = text.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
        const ns::Ref<ns::TextAttachmentCell> cell = attachment ? attachment->attachmentCell() : nullptr;
        if (!cell)
            continue;
        const ns::Rect frame = view.cellFrameForCharacterAtIndex(index);
        // An area's rectangle is measured from the corner of its cell: with the cell at (10, 20)
        // and the area at (5, 2), the click rectangle starts at (15, 22) in the view.
        for (const ns::TextAttachmentCell::ActionArea& area : cell->actionAreas()) {
            if (area.name != name)
                continue;
            // An empty area is the whole cell.
            if (area.rect.size.width <= 0 || area.rect.size.height <= 0)
                found.push_back(frame);
            else
                found.push_back(ns::Rect(frame.origin.x + area.rect.origin.x, frame.origin.y + area.rect.origin.y,
                                         area.rect.size.width, area.rect.size.height));
        }
    }
    const std::string quoted = quoteScenarioWord(name);
    if (found.empty()) {
        error = describeScenarioView(view) + " has no cell with an area " + quoted;
        return std::nullopt;
    }
    // With three areas named Download, "Download#2" gives found[1], "Download#4" is refused, and
    // plain "Download" is refused as ambiguous. With just one, the plain name gives found[0].
    if (nth > found.size() || (nth == 0 && found.size() > 1)) {
        error = describeScenarioView(view) + " has " + std::to_string(found.size()) + " cells' areas " + quoted +
                (nth == 0 ? ": say which with NAME#N" : "");
        return std::nullopt;
    }
    return found[nth == 0 ? 0 : nth - 1];
}

// One click of the left button at the middle of what can be seen of rect (in
// view's coordinates), the pointer moved there first.
bool clickViewRect(ns::View& view, const ns::Rect& rect, std::string& error)
{
    ns::Point point;
    if (!pressPoint(view, point, error, &rect))
        return false;
    ns::Application& app = ns::Application::shared();
    app.moveMouseTo(point);
    app.postMouseEvent(ns::EventType::LeftMouseDown, point, 0, 1);
    app.postMouseEvent(ns::EventType::LeftMouseUp, point, 0, 1);
    return true;
}

} // namespace

// Clicks a named part of a view that has no view of its own. The kind of view decides where the
// name is looked up: a matrix's cells, a segmented control's segments, and otherwise text layers,
// linked words and the areas of attachment cells, in that order. The first match is clicked.
bool scenarioClickSegment(ns::View& view, const std::string& label, std::string& error)
{
    // A cell of a matrix (radio buttons) by its title.
    if (auto* matrix = dynamic_cast<ns::Matrix*>(&view)) {
        for (size_t row = 0; row < matrix->numberOfRows(); ++row) {
            for (size_t column = 0; column < matrix->numberOfColumns(); ++column) {
                ns::Cell* cell = matrix->cellAtRow(row, column);
                if (!cell || cell->title() != label)
                    continue;
                return clickViewRect(view, matrix->cellFrameAtRow(row, column), error);
            }
        }
        error = describeScenarioView(view) + " has no cell \"" + label + "\"";
        return false;
    }
    auto* control = dynamic_cast<ns::SegmentedControl*>(&view);
    if (!control) {
        std::optional<ns::Rect> rect = textLayerTabRect(view, label);
        if (!rect)
            rect = linkedWordsRect(view, label);
        // The attachment cells come last, and cellAreaRect's own message is kept, since it can say
        // that a name is missing or ambiguous. The click is tried only when a rectangle was found.
        if (auto* textView = dynamic_cast<ns::TextView*>(&view); !rect && textView)
            return (rect = cellAreaRect(*textView, label, error)) && clickViewRect(view, *rect, error);
        if (!rect) {
            error = describeScenarioView(view) + " has no segment \"" + label + "\"";
            return false;
        }
        return clickViewRect(view, *rect, error);
    }
    // A segment that shows only an image has no label to match, so its accessibility label counts
    // as well.
    for (size_t segment = 0; segment < control->segmentCount(); ++segment) {
        if (control->labelForSegment(segment) != label && control->accessibilityLabelForSegment(segment) != label)
            continue;
        return clickViewRect(view, control->rectForSegment(segment), error);
    }
    error = describeScenarioView(view) + " has no segment \"" + label + "\"";
    return false;
}

bool scenarioHover(ns::View& view, std::string& error, const ns::Point* fromTopLeft)
{
    ns::Point point;
    // A point given from the view's top-left corner, as a person sees it,
    // is the middle of that one-point square.
    std::optional<ns::Rect> square;
    // The offset is measured downwards, while an unflipped view's y grows upwards. With bounds
    // from 0 to 100, an offset of 0 gives y = 99, the square just under the top edge; a flipped
    // view gives 0.
    if (fromTopLeft) {
        const ns::Rect b = view.bounds();
        const double y = view.isFlipped() ? b.origin.y + fromTopLeft->y : ns::maxY(b) - fromTopLeft->y - 1;
        square = ns::Rect(b.origin.x + fromTopLeft->x, y, 1, 1);
    }
    // The square must outlive this call because it is passed by address. When it lies outside the
    // visible part, the hover fails instead of moving to another spot.
    if (!pressPoint(view, point, error, square ? &*square : nullptr))
        return false;
    ns::Application::shared().moveMouseTo(point);
    return true;
}

// Presses at the view's middle, moves by dx and dy in screen points, and lets go. Only the start
// must be reachable; the drag may end outside the view or the window.
bool scenarioDrag(ns::View& view, double dx, double dy, std::string& error)
{
    ns::Point point;
    if (!pressPoint(view, point, error))
        return false;
    ns::Application& app = ns::Application::shared();
    app.moveMouseTo(point);
    app.postMouseEvent(ns::EventType::LeftMouseDown, point, 0, 1);
    // The moves are even parts of the way: a dx of 40 gives offsets 10, 20, 30 and 40. The last
    // one already lies on the release point, so a view that follows moves has seen the final place
    // before the button goes up.
    for (int step = 1; step <= kScenarioDragSteps; ++step)
        app.moveMouseTo(ns::Point(point.x + dx * step / kScenarioDragSteps, point.y + dy * step / kScenarioDragSteps));
    app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(point.x + dx, point.y + dy), 0, 1);
    return true;
}

// The pointer goes over the view before the wheel turns, as it would by hand, and the scroll event
// carries the same point.
bool scenarioScroll(ns::View& view, double dx, double dy, std::string& error)
{
    ns::Point point;
    if (!pressPoint(view, point, error))
        return false;
    ns::Application& app = ns::Application::shared();
    app.moveMouseTo(point);
    app.postScrollEvent(point, dx, dy);
    return true;
}

// Drags the window's lower right corner as a user would, so the window's own resizing rules apply.
// True means that the drag was played; the window may have stopped at a size limit.
bool scenarioResize(ns::Window& window, double dx, double dy, std::string& error)
{
    if (!(window.styleMask() & ns::WindowStyleMask::Resizable)) {
        error = "the window cannot be resized";
        return false;
    }
    if (!window.isVisible()) {
        error = "the window is not on screen";
        return false;
    }
    // Inside the corner, clear of its edges.
    const double inset = ns::Window::kResizeCornerSize / 2;
    // Window coordinates start at the lower left, so this point is half a corner's size in from
    // the right and bottom edges. A negative dy pulls the corner down.
    const ns::Point corner = window.convertPointToScreen(ns::Point(window.frame().size.width - inset, inset));
    ns::Application& app = ns::Application::shared();
    app.moveMouseTo(corner);
    app.postMouseEvent(ns::EventType::LeftMouseDown, corner, 0, 1);
    for (int step = 1; step <= kScenarioDragSteps; ++step)
        app.moveMouseTo(ns::Point(corner.x + dx * step / kScenarioDragSteps, corner.y + dy * step / kScenarioDragSteps));
    app.postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(corner.x + dx, corner.y + dy), 0, 1);
    return true;
}

namespace {

struct ScenarioWindowButton {
    const char* name;
    ns::WindowButton kind;
};

// The names a scenario may use for title-bar buttons. The message in scenarioWindowButtonIsValid
// lists them by hand, so a new entry has to be added there too.
constexpr ScenarioWindowButton kScenarioWindowButtons[] = {
    {"close", ns::WindowButton::Close},
    {"minimize", ns::WindowButton::Miniaturize},
    {"zoom", ns::WindowButton::Zoom},
    {"full-screen", ns::WindowButton::FullScreen},
};

// Gives the entry with exactly this name, or null. It points into the constant table, so it stays
// good for the whole run.
const ScenarioWindowButton* scenarioWindowButtonNamed(const std::string& which)
{
    for (const ScenarioWindowButton& button : kScenarioWindowButtons) {
        if (which == button.name)
            return &button;
    }
    return nullptr;
}

} // namespace

bool scenarioPressPoint(ns::View& view, ns::Point& screenPoint, std::string& error)
{
    return pressPoint(view, screenPoint, error);
}

// Checks the name alone, without a window, so a scenario can be checked before it is played.
bool scenarioWindowButtonIsValid(const std::string& which, std::string& error)
{
    if (scenarioWindowButtonNamed(which))
        return true;
    error = "no title-bar button " + quoteScenarioWord(which) + " (close, minimize, zoom, full-screen)";
    return false;
}

// Presses the button through performClick rather than by pointer, so it works even where another
// window covers the title bar.
bool scenarioPressWindowButton(ns::Window& window, const std::string& which, std::string& error)
{
    const ScenarioWindowButton* named = scenarioWindowButtonNamed(which);
    // An unknown name is handed to the validity check, which fails for it and writes the same
    // message.
    if (!named)
        return scenarioWindowButtonIsValid(which, error);
    if (!window.isVisible()) {
        error = "the window is not on screen";
        return false;
    }
    // The button is held for the length of the click, because closing the window may release it
    // while its action is still running.
    auto button = ns::protect(window.standardWindowButton(named->kind));
    if (!button) {
        error = "the window has no title bar";
        return false;
    }
    if (!button->isEnabled()) {
        error = "the window's " + which + " button is disabled";
        return false;
    }
    button->performClick(nullptr);
    return true;
}

namespace {

// Enters at the view's middle, moves a little over it and lets go there.
// How a drop from the desktop ended.
enum class DropOutcome { Taken, Refused, NotAccepted, NotStarted };

// Plays a whole drag from outside the application over the view and tells how it ended. Error is
// written only for NotStarted; the other outcomes are turned into words by dropEndedAs.
DropOutcome dropOutcome(ns::View& view, std::vector<ns::PasteboardItem> items, std::string& error)
{
    ns::Point point;
    if (!pressPoint(view, point, error))
        return DropOutcome::NotStarted;
    // The desktop offers its files to be copied, linked or moved.
    auto drag = ns::DraggingSession::beginExternal(std::move(items), point,
                                                   ns::DragOperationCopy | ns::DragOperationLink |
                                                       ns::DragOperationGeneric | ns::DragOperationMove);
    if (!drag) {
        error = "another drag is under way";
        return DropOutcome::NotStarted;
    }
    // Three small moves, to x + 1, x + 2 and x + 3, give the destination updates to answer before
    // the drop, which comes back to the checked point.
    for (int step = 1; step < kScenarioDragSteps; ++step)
        drag->moveTo(ns::Point(point.x + step, point.y));
    // Read before the drop, while the drag still has a destination. This is what separates the two
    // failures: Refused offered an operation while hovered and then took nothing, NotAccepted
    // never offered one at the end of the moves.
    const bool offered = drag->currentDestination() && drag->currentOperation() != ns::DragOperationNone;
    if (drag->dropAt(point) != ns::DragOperationNone)
        return DropOutcome::Taken;
    return offered ? DropOutcome::Refused : DropOutcome::NotAccepted;
}

// Whether a drop ended as wanted; else error says how it ended (a drag
// that never started has said why already).
bool dropEndedAs(DropOutcome outcome, DropOutcome wanted, std::string& error)
{
    if (outcome == wanted)
        return true;
    // Reached only when the outcome is not the wanted one, so Taken is an error here only for a
    // step that expected a refusal.
    switch (outcome) {
    case DropOutcome::Taken:
        error = "the view took the dropped files";
        break;
    case DropOutcome::Refused:
        error = "the view refused the dropped files";
        break;
    case DropOutcome::NotAccepted:
        error = "nothing there accepts dropped files";
        break;
    case DropOutcome::NotStarted:
        break;
    }
    return false;
}

bool dropItems(ns::View& view, std::vector<ns::PasteboardItem> items, std::string& error)
{
    return dropEndedAs(dropOutcome(view, std::move(items), error), DropOutcome::Taken, error);
}

// Another application that promises files and writes each, a copy of a
// file of the machine under its own name, once the destination asks.
class CopyingPromiseSource : public ns::FilePromiseProviderDelegate {
public:
    std::string filePromiseProviderFileNameForType(ns::FilePromiseProvider& provider, const std::string&) override
    {
        // The provider's user info holds the full path of the source file, put there by
        // scenarioDropPromisedFiles; the promised name is its last part, so "/tmp/a/report.pdf" is
        // promised as "report.pdf".
        return std::filesystem::path(provider.userInfo().stringValue()).filename().string();
    }
    void filePromiseProviderWritePromiseToURL(ns::FilePromiseProvider& provider, const std::string& path,
                                              std::function<void(std::optional<ns::Error>)> completion) override
    {
        // Counted before the copy, so a failed copy still counts as asked for; the failure itself
        // goes to the destination through completion.
        ++asked;
        // With an error code given, copy_file reports a failure here instead of throwing, so
        // completion is called exactly once either way.
        std::error_code failure;
        std::filesystem::copy_file(provider.userInfo().stringValue(), path,
                                   std::filesystem::copy_options::overwrite_existing, failure);
        if (failure)
            completion(ns::Error::fromErrno(failure.value(), "Cannot copy " + provider.userInfo().stringValue()));
        else
            completion(std::nullopt);
    }

    size_t asked = 0;
};

} // namespace

namespace {

// The files as the desktop puts them on its drag pasteboard; false when
// one is not an absolute path.
bool fileItems(const std::vector<std::string>& paths, std::vector<ns::PasteboardItem>& items, std::string& error)
{
    // A pasteboard made for this step turns the paths into items in the same form as a real file
    // drag.
    auto files = ns::make<ns::Pasteboard>("scenario files");
    if (!files->writeFilePaths(paths)) {
        error = "files to drop are absolute paths";
        return false;
    }
    items = files->items();
    return true;
}

} // namespace

bool scenarioDropFiles(ns::View& view, const std::vector<std::string>& paths, std::string& error)
{
    std::vector<ns::PasteboardItem> items;
    return fileItems(paths, items, error) && dropItems(view, std::move(items), error);
}

// Succeeds only if the view offered to take the files while they hovered and then turned them down
// at the drop. A view that never offers fails this step too, with its own message.
bool scenarioDropFilesRefused(ns::View& view, const std::vector<std::string>& paths, std::string& error)
{
    std::vector<ns::PasteboardItem> items;
    if (!fileItems(paths, items, error))
        return false;
    return dropEndedAs(dropOutcome(view, std::move(items), error), DropOutcome::Refused, error);
}

// Drops files that do not exist yet for the destination, which must ask for each to be written.
// Besides a taken drop, the step requires at least one ask per path.
bool scenarioDropPromisedFiles(ns::View& view, const std::vector<std::string>& paths, std::string& error)
{
    // One source on the stack serves all the providers, which keep a pointer to it, so it has to
    // be detached from them before this function returns.
    CopyingPromiseSource source;
    std::vector<ns::Ref<ns::FilePromiseProvider>> providers;
    std::vector<ns::PasteboardItem> items;
    for (const auto& path : paths) {
        auto type = ns::UTType::typeOfFile(path);
        auto provider = ns::make<ns::FilePromiseProvider>(type ? type->identifier() : std::string("public.data"), &source);
        provider->setUserInfo(ns::Value(path));
        items.push_back(provider->pasteboardItem());
        providers.push_back(provider);
    }
    // The result is kept and not returned at once, so that the providers are detached after a
    // failed drop as well.
    const bool dropped = dropItems(view, std::move(items), error);
    // The source is gone once the step ends: later asks find no one.
    for (const auto& provider : providers)
        provider->setDelegate(nullptr);
    if (!dropped)
        return false;
    // Only asks made before the drop returned are counted. With 3 paths and 2 asks the step fails
    // and says "2 of 3"; more asks than paths are accepted.
    if (source.asked < paths.size()) {
        error = "the view took the drop but asked for " + std::to_string(source.asked) + " of " +
                std::to_string(paths.size()) + " promised files";
        return false;
    }
    return true;
}

namespace {

// Splits the keys into words and parses each as one press: "cmd+a delete" gives two. Stops at the
// first bad word, and an empty list is an error, so a step that types nothing is noticed.
bool parseKeyPresses(const std::string& keys, std::vector<ScenarioKey>& presses, std::string& error)
{
    std::vector<std::string> words;
    if (!splitScenarioWords(keys, words, error))
        return false;
    if (words.empty()) {
        error = "no keys given";
        return false;
    }
    for (const std::string& word : words) {
        ScenarioKey key;
        if (!parseKeyPress(word, key, error))
            return false;
        presses.push_back(key);
    }
    return true;
}

} // namespace

bool scenarioKeysAreValid(const std::string& keys, std::string& error)
{
    std::vector<ScenarioKey> presses;
    return parseKeyPresses(keys, presses, error);
}

bool scenarioKeys(ns::Window& window, const std::string& keys, std::string& error)
{
    std::vector<ScenarioKey> presses;
    // The whole list is parsed before the window is touched, so a mistake in the last word leaves
    // nothing half typed.
    if (!parseKeyPresses(keys, presses, error))
        return false;
    if (!focusWindow(window, error))
        return false;
    // Keys are typed for as long as the window stays key: one may close it.
    auto protect = ns::protect(&window);
    for (const ScenarioKey& key : presses) {
        // Checked before each key and not after the last, so a final key that closes the window is
        // fine, while one in the middle stops the rest from going to another window.
        if (!window.isKeyWindow()) {
            error = describeScenarioWindow(window) + " stopped being the key window before " + key.characters;
            return false;
        }
        pressKey(key);
    }
    return true;
}

// Types text into the view one character at a time. Depending on how, the view is clicked first or
// must already have the focus, and the typed text must end up either as usual or as marked text.
bool scenarioType(ns::View& view, const std::string& text, ScenarioTyping how, std::string& error)
{
    const bool marked = how == ScenarioTyping::Marked;
    auto protect = ns::protect(&view);
    // Marked text needs an input method to compose it: checked before
    // anything is typed, so a wrong scenario changes nothing.
    const std::string source = ns::TextInputContext::selectedMachineInputSource();
    if (marked && !ns::TextInputContext::isInputMethodSource(source)) {
        error = "the input source " + quoteScenarioWord(source) +
                " composes no marked text; switch to an input method first (input-source ID)";
        return false;
    }
    // A click lands in the middle of what shows: in a text of several
    // lines it would move the caret there. At the caret, typing goes on
    // where the user left it, as without a click.
    const bool clicked = how != ScenarioTyping::AtCaret;
    if (clicked && !scenarioClick(view, ScenarioClick::Left, error))
        return false;
    // The window is read after the click, which may have changed things. This also shows that the
    // keys will really reach this view, since they go wherever the focus is.
    ns::Window* window = view.window();
    if (!window || !window->isKeyWindow() || !viewHasFocus(view)) {
        error = describeScenarioView(view) +
                (clicked ? " did not take the keyboard focus when clicked" : " does not have the keyboard focus to type at its caret");
        return false;
    }
    for (size_t i = 0; i < text.size();) {
        // Cut at the end of the text, in case the last character is incomplete. For "é!" the steps
        // are 2 bytes and then 1; a length is never 0, so the loop ends.
        const size_t length = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        pressKey(characterKey(text.substr(i, length)));
        i += length;
    }
    if (!marked)
        return true;
    // The first responder is asked, not the view, because for a text field the field editor is
    // what holds the marked text.
    auto* client = dynamic_cast<ns::TextInputClient*>(window->firstResponder());
    if (!client || !client->hasMarkedText()) {
        error = describeScenarioView(view) + " shows no marked text after typing " + quoteScenarioWord(text);
        return false;
    }
    return true;
}

// Chooses an item of the main menu by its titles, as in "File/Export/PDF". The top menu is really
// opened, and a responder set up beforehand answers in place of the user.
bool scenarioChooseMenu(const std::string& path, std::string& error)
{
    ns::Ref<ns::Menu> main = ns::refOf(ns::Application::shared().mainMenu());
    if (!main) {
        error = "there is no main menu";
        return false;
    }
    const std::vector<std::string> parts = splitScenarioPath(path);
    if (parts.size() < 2) {
        error = "menu " + quoteScenarioWord(path) + " names no item: a path is MENU/ITEM";
        return false;
    }
    ns::MenuItem* top = visibleItemTitled(*main, parts[0]);
    if (!top || !top->hasSubmenu()) {
        error = "no menu " + quoteScenarioWord(parts[0]) + " in the main menu; it has " + menuItemTitles(*main);
        return false;
    }
    // Held for as long as the menu is open and compared by address in the responder, so it must be
    // the very menu that is popped up below.
    ns::Ref<ns::Menu> menu = top->submenuRef();
    // The responder plays the user: it sees the menu filled and validated,
    // then points at the item, or at nothing when it cannot be chosen.
    std::string failure;
    // Set only when the item could be chosen. Afterwards it is just compared with null, so it does
    // not matter if the item's action has removed it.
    ns::MenuItem* chosen = nullptr;
    // The responder is in force while user lives, so it has to exist before the menu opens. It
    // writes to the locals above it, which outlive it because they were declared first.
    ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        // Requests for anything but this menu, such as an alert opened by the chosen item, are
        // left unanswered here.
        if (request.kind != ns::ModalKind::Menu || request.menu != menu.get())
            return std::nullopt;
        const ns::Menu* level = menu.get();
        ns::MenuItem* item = nullptr;
        std::string walked = parts[0];
        // Goes down one level per part. For "View/Sort/Name", Sort is found in View and its
        // submenu becomes the level, then Name is found there. The last part needs no submenu, and
        // with at least two parts item is set once the loop ends.
        for (size_t i = 1; i < parts.size(); ++i) {
            item = level ? visibleItemTitled(*level, parts[i]) : nullptr;
            if (!item) {
                failure = "no item " + quoteScenarioWord(parts[i]) + " in the menu " + quoteScenarioWord(walked) +
                          "; it has " + (level ? menuItemTitles(*level) : std::string("no items"));
                return ns::ModalResponder::kNoItem;
            }
            walked += "/" + parts[i];
            level = i + 1 < parts.size() ? item->submenu() : nullptr;
            if (i + 1 < parts.size() && !level) {
                failure = "the menu item " + quoteScenarioWord(walked) + " has no submenu";
                return ns::ModalResponder::kNoItem;
            }
        }
        if (item->hasSubmenu()) {
            failure = "the menu item " + quoteScenarioWord(path) + " opens a submenu; name an item in it";
            return ns::ModalResponder::kNoItem;
        }
        if (!item->isEnabled()) {
            failure = "the menu item " + quoteScenarioWord(path) + " is disabled";
            return ns::ModalResponder::kNoItem;
        }
        // The answer is a position in the request's own list, not in the menu. Items are compared
        // by address, so another item with the same title is not taken by mistake.
        for (size_t i = 0; i < request.items.size(); ++i) {
            if (request.items[i] == item) {
                chosen = item;
                return int64_t(i);
            }
        }
        failure = "the menu item " + quoteScenarioWord(path) + " is not shown";
        return ns::ModalResponder::kNoItem;
    });
    // The screen's top left corner, where a menu bar's menus hang; y grows upwards here, so the
    // top is the largest y. Without a screen the point keeps its default.
    ns::Point menuBar;
    if (auto screen = ns::Screen::mainScreen())
        menuBar = ns::Point(screen->frame().origin.x, ns::maxY(screen->frame()));
    // Runs the menu until it is closed, calling the responder on the way, so chosen and failure
    // have their final values when it returns.
    menu->popUpMenuPositioningItem(nullptr, menuBar, nullptr);
    // Neither a choice nor a reason means that the responder was never asked about this menu.
    if (!chosen && failure.empty())
        failure = "the menu " + quoteScenarioWord(parts[0]) + " did not open";
    error = failure;
    return chosen != nullptr;
}

} // namespace host
