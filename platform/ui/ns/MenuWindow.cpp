/*
 * Shows a menu as a borderless window with one row view for each item that is not hidden.
 * showMenu() measures the items, places the window under the given corner and stacks the rows from
 * the top down; the tracker then uses the hit test, the row rectangle and highlightItem() to
 * follow the person. Rows hold their items weakly and read them anew at each drawing, and the
 * light is a flag on the item itself. Custom views are borrowed from their items while the window
 * is open and given up in close().
 */
#include "ns/MenuWindow.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/KeyEquivalent.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Screen.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kMenuWindowFontSize = 14;
constexpr double kMenuWindowSidePadding = 20;   // state column and margin at each side
constexpr double kMenuWindowKeyColumn = 40;     // room for a key equivalent, at least
constexpr double kMenuWindowKeyGap = 20;        // between a title and its key equivalent
constexpr double kMenuWindowIndentStep = 10;

std::string menuWindowKeyText(const MenuItem& item)
{
    return keyEquivalentDisplayText(item.keyEquivalent(), item.keyEquivalentModifierMask());
}

// One row of an open menu; it reads its item when dumped.
class MenuWindowRowView : public View {
public:
    MenuWindowRowView(Rect frame, MenuItem& item) : View(frame), item_(weakRef(&item)) {}

    std::string className() const override { return "MenuItemView"; }
    // Items do not tell their rows when they change.
    bool dumpSummaryReadsOtherObjects() const override { return true; }

    // Gives an empty text once the item has died. Otherwise the marks follow in a fixed order: a
    // disabled item titled Wrap, with state On and no key equivalent, reads "Wrap" on disabled.
    std::string dumpSummary() const override
    {
        auto item = item_.lock();
        if (!item)
            return {};
        if (item->isSeparatorItem())
            return "separator";
        std::string out = "\"" + item->title() + "\"";
        if (std::string key = menuWindowKeyText(*item); !key.empty())
            out += " key=" + key;
        if (item->state() == MenuItemState::On)
            out += " on";
        else if (item->state() == MenuItemState::Mixed)
            out += " mixed";
        if (!item->isEnabled())
            out += " disabled";
        if (item->hasSubmenu())
            out += " submenu";
        if (item->isHighlighted())
            out += " highlighted";
        return out;
    }

    void drawRect(Rect) override
    {
        auto item = item_.lock();
        auto* context = GraphicsContext::current();
        // A custom view sits in the row as a subview and does its own drawing, so the row adds
        // nothing.
        if (!item || !context || item->view())
            return;
        const Rect row = bounds();
        if (item->isSeparatorItem()) {
            context->setFillColor(Color::fromHex(0xD9D9D9));
            context->fillRect(Rect(6, std::floor(row.size.height / 2), std::max(0.0, row.size.width - 12), 1));
            return;
        }
        // A disabled item can carry the highlight flag, but it is drawn without the accent bar and
        // keeps its disabled text color.
        const bool lit = item->isHighlighted() && item->isEnabled();
        if (lit) {
            context->setFillColor(Color::controlAccentColor());
            context->fillRect(insetRect(row, 4, 1));
        }
        auto font = Font::menuFont(kMenuWindowFontSize);
        Dict attributes;
        attributes[FontAttributeName] = Value(font);
        attributes[ForegroundColorAttributeName] =
            Value(Color::system(lit ? "selectedMenuItemTextColor"
                                    : (item->isEnabled() ? "labelColor" : "disabledControlTextColor")));
        const double y = (row.size.height - font->lineHeight()) / 2;
        const auto drawText = [&](const std::string& text, double x) {
            AttributedString::create(text, attributes)->drawAtPoint(Point(x, y));
        };
        if (item->state() == MenuItemState::On)
            drawText("\u2713", 6);
        else if (item->state() == MenuItemState::Mixed)
            drawText("\u2013", 6);
        drawText(item->title(), kMenuWindowSidePadding + kMenuWindowIndentStep * double(item->indentationLevel()));
        // The arrow takes the place of the key equivalent, so an item with a submenu does not show
        // its key.
        if (item->hasSubmenu()) {
            drawText("\u25B8", row.size.width - 16);
        } else if (std::string key = menuWindowKeyText(*item); !key.empty()) {
            // Aligned right, ending 10 points from the edge: a key text 30 wide in a row of 200
            // starts at 200 - 10 - 30 = 160.
            drawText(key, row.size.width - kMenuWindowSidePadding / 2 - font->widthOfString(key));
        }
    }

private:
    Weak<MenuItem> item_;
};

// showMenu() uses this both for the total height and for placing each row; the two must agree or
// the rows would not fill the window exactly. A custom view decides its own row height.
double menuWindowRowHeight(const MenuItem& item)
{
    if (item.view())
        return item.view()->frame().size.height;
    return item.isSeparatorItem() ? MenuWindow::kSeparatorHeight : MenuWindow::kRowHeight;
}

// A menu that would reach past the screen it opens on moves back onto it,
// as the platform's menus do near the screen's right or bottom edge.
Rect keptOnScreen(Rect frame, Point topLeft)
{
    const auto screens = Screen::screens();
    if (screens.empty())
        return frame;
    // The first screen serves when no screen holds the tested point.
    Rect area = screens.front()->frame();
    for (const auto& screen : screens) {
        // Tests a point just inside the corner, since a menu often opens exactly on an edge. On a
        // screen 1440 wide, a submenu opening at x 1440 tests 1439 and still finds that screen.
        if (pointInRect(Point(topLeft.x - 1, topLeft.y - 1), screen->frame()))
            area = screen->frame();
    }
    // On a screen from 0 to 1440, a menu 200 wide asked for at 1300 moves to 1240. The outer max
    // keeps the left edge visible when the menu is wider than the screen.
    frame.origin.x = std::max(area.origin.x, std::min(frame.origin.x, maxX(area) - frame.size.width));
    // y grows upward, so a menu reaching below the screen is raised until its bottom edge rests on
    // the screen's.
    frame.origin.y = std::max(frame.origin.y, area.origin.y);
    return frame;
}

} // namespace

// Starts with an empty frame; showMenu() gives the window its size and place.
MenuWindow::MenuWindow() : Window(Rect(0, 0, 0, 0), WindowStyleMask::Borderless) {}

MenuWindow::~MenuWindow() = default;

void MenuWindow::showMenu(Menu& menu, Point topLeft)
{
    setLevel(WindowLevel::PopUpMenu);
    setTitle(menu.title());
    setBackgroundColor(Color::fromHex(0xF4F4F4));
    menu_ = weakRef(&menu);
    rows_.clear();
    auto font = Font::menuFont(kMenuWindowFontSize);
    double width = menu.minimumWidth();
    double height = 0;
    std::vector<MenuItem*> visible;
    for (auto& item : menu.itemArray()) {
        // Hidden items get no row and add nothing to the width or height.
        if (item->isHidden())
            continue;
        visible.push_back(item.get());
        const std::string key = menuWindowKeyText(*item);
        // A title 80 wide at indentation level 2 with a key text 15 wide needs 80 + 40 + 20 +
        // max(40, 15 + 20) = 180. A custom view counts with its own width alone.
        double rowWidth = item->view() ? item->view()->frame().size.width
                                       : font->widthOfString(item->title()) + 2 * kMenuWindowSidePadding +
                                             kMenuWindowIndentStep * double(item->indentationLevel()) +
                                             (key.empty() ? 0 : std::max(kMenuWindowKeyColumn, font->widthOfString(key) + kMenuWindowKeyGap));
        width = std::max(width, rowWidth);
        height += menuWindowRowHeight(*item);
    }
    width = std::ceil(width);
    // The frame's origin is its bottom left corner, so the height is taken off the top: a top at
    // 500 and a height of 120 give y 380.
    setFrame(keptOnScreen(Rect(topLeft.x, topLeft.y - height, width, height), topLeft), false);
    View* content = contentView();
    // Rows are placed downward from the top edge. In a menu 60 high with two rows of 30, the first
    // lies at y 30 and the second at 0.
    double top = height;
    for (MenuItem* item : visible) {
        double rowHeight = menuWindowRowHeight(*item);
        top -= rowHeight;
        auto row = make<MenuWindowRowView>(Rect(0, top, width, rowHeight), *item);
        if (Ref<View> custom = refOf(item->view())) {
            // The view may still sit in an earlier row, so it is taken out first. Its origin is
            // then reset because it is now placed in the coordinates of its own row.
            custom->removeFromSuperview();
            custom->setFrameOrigin({0, 0});
            row->addSubview(custom);
            // Remembered so that close() can take the view out again; it belongs to the item and
            // is needed when the menu next opens.
            borrowedViews_.push_back(custom);
        }
        rows_.push_back(Row{weakRef(item), row.get()});
        content->addSubview(row);
    }
    orderFront();
}

Menu* MenuWindow::menu() const
{
    return menu_.lock().get();
}

// Null means that no row is there, or that the row's item has died.
MenuItem* MenuWindow::itemAtScreenPoint(Point screenPoint) const
{
    const Point point = convertPointFromScreen(screenPoint);
    for (const Row& row : rows_) {
        if (row.view->superview() && pointInRect(point, row.view->frame()))
            return row.item.lock().get();
    }
    return nullptr;
}

Rect MenuWindow::screenRectOfItem(const MenuItem* item) const
{
    for (const Row& row : rows_) {
        if (item && row.item.lock().get() == item)
            return convertRectToScreen(row.view->frame());
    }
    // An empty rectangle for null or for an item without a row here, such as a hidden one.
    return {};
}

void MenuWindow::highlightItem(MenuItem* item)
{
    for (const Row& row : rows_) {
        auto rowItem = row.item.lock();
        // Skips rows whose flag is already right, so only those that change are redrawn: moving
        // the light from one row to another touches two. With null, the lit row goes dark.
        if (!rowItem || rowItem->isHighlighted() == (rowItem.get() == item))
            continue;
        rowItem->setHighlighted(rowItem.get() == item);
        row.view->setNeedsDisplay(true);
    }
}

void MenuWindow::close()
{
    // Takes the custom views out of their rows before the window closes, leaving them free for the
    // next window that shows the items.
    for (auto& view : borrowedViews_)
        view->removeFromSuperview();
    borrowedViews_.clear();
    rows_.clear();
    Window::close();
}

} // namespace ns
