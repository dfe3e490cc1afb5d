/*
 * Draws the menu bar as a borderless window over the top strip of the first screen, with a view
 * for each visible main-menu item and status item. Calling refresh compares a text signature of
 * what the bar shows with the one last built, and on a difference throws all the views away and
 * makes new ones. The views hold their items weakly and read them when drawing or pressed. A press
 * on a title runs its submenu as a modal pop-up, and a press on a status item clicks it.
 */
#include "ns/MenuBarWindow.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Screen.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/View.h"

#include <cmath>

namespace ns {

namespace {

// Gap between the strip's left edge and the first title's view.
constexpr double kMenuBarFirstTitleX = 10;

Ref<Font> menuBarFont(bool bold)
{
    return bold ? Font::boldSystemFont(MenuBarWindow::kFontSize) : Font::menuFont(MenuBarWindow::kFontSize);
}

// Centres the text both ways: 60 wide in a box of 80, it starts 10 from the left edge. Text wider
// than the box sticks out equally on both sides.
void drawMenuBarText(const std::string& text, const Rect& box, bool bold, bool lit)
{
    auto font = menuBarFont(bold);
    Dict attributes;
    attributes[FontAttributeName] = Value(font);
    attributes[ForegroundColorAttributeName] = Value(Color::system(lit ? "selectedMenuItemTextColor" : "labelColor"));
    const double width = font->widthOfString(text);
    AttributedString::create(text, attributes)
        ->drawAtPoint(Point(box.origin.x + (box.size.width - width) / 2,
                            box.origin.y + (box.size.height - font->lineHeight()) / 2));
}

// A main-menu title; a press opens its menu under it.
class MenuBarTitleView : public View {
public:
    // The item may go away before the next rebuild; the view then draws nothing and ignores
    // presses.
    MenuBarTitleView(Rect frame, MenuItem& item, bool bold) : View(frame), item_(weakRef(&item)), bold_(bold) {}

    std::string className() const override { return "MenuBarTitleView"; }
    bool dumpSummaryReadsOtherObjects() const override { return true; }
    std::string dumpSummary() const override
    {
        auto item = item_.lock();
        if (!item)
            return {};
        return "\"" + item->title() + "\"" + (open_ ? " open" : "") + (item->isEnabled() ? "" : " disabled");
    }
    bool acceptsFirstMouse(Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    void drawRect(Rect) override
    {
        auto item = item_.lock();
        auto* context = GraphicsContext::current();
        if (!item || !context)
            return;
        if (open_) {
            context->setFillColor(Color::controlAccentColor());
            // Leaves 2 free above and below, so a bar 24 high gets a highlight 20 high.
            context->fillRect(insetRect(bounds(), 0, 2));
        }
        drawMenuBarText(item->title(), bounds(), bold_, open_);
    }

    void mouseDown(Event&) override
    {
        // The chosen action may rebuild the bar and remove this view, which is still used after
        // the pop-up returns.
        auto protect = ns::protect(this);
        auto item = item_.lock();
        Ref<Menu> menu = item ? item->submenuRef() : nullptr;
        if (!menu || !window() || menu->isOpen())
            return;
        // Screen y grows upwards, so the origin is the title's lower left corner and the menu
        // hangs from the bar's bottom edge. The view passed below is null because the point is
        // already in screen coordinates.
        const Rect onScreen = convertRectToScreen(bounds());
        // The pop-up returns only once the choice is made and its action sent, so the title stays
        // lit until then.
        setOpen(true);
        menu->popUpMenuPositioningItem(nullptr, Point(onScreen.origin.x, onScreen.origin.y), nullptr);
        setOpen(false);
    }

private:
    void setOpen(bool open)
    {
        open_ = open;
        setNeedsDisplay(true);
    }

    Weak<MenuItem> item_;
    bool bold_ = false;
    bool open_ = false;
};

// A status item at the right of the bar; a press clicks it.
class MenuBarStatusItemView : public View {
public:
    MenuBarStatusItemView(Rect frame, StatusItem& item) : View(frame), item_(weakRef(&item)) {}

    std::string className() const override { return "MenuBarStatusItemView"; }
    bool dumpSummaryReadsOtherObjects() const override { return true; }
    std::string dumpSummary() const override
    {
        auto item = item_.lock();
        if (!item)
            return {};
        // An item that shows only an image is named by its tool tip.
        return "\"" + (item->title().empty() ? item->toolTip() : item->title()) + "\"" +
               (item->isEnabled() ? "" : " disabled");
    }
    bool acceptsFirstMouse(Event*) const override { return true; }
    bool mouseDownCanMoveWindow() const override { return false; }

    void drawRect(Rect) override
    {
        auto item = item_.lock();
        if (!item)
            return;
        if (Ref<Image> image = item->image(); image && image->size().width > 0) {
            const Size size = image->size();
            // Shrinks the image to leave 2 above and below but does not enlarge it: 40 by 36 in a
            // bar 22 high gives 18 / 36 = 0.5, so 20 by 18. The inner max avoids dividing by a
            // zero height.
            const double scale = std::min(1.0, (bounds().size.height - 4) / std::max(1.0, size.height));
            const Size shown(size.width * scale, size.height * scale);
            const double textWidth = item->title().empty() ? 0 : menuBarFont(false)->widthOfString(item->title()) + 4;
            // Image, gap and title are centred as one group; without a title, textWidth is 0 and
            // the image is centred alone.
            const double x = (bounds().size.width - shown.width - textWidth) / 2;
            image->drawInRect(Rect(x, (bounds().size.height - shown.height) / 2, shown.width, shown.height));
            if (!item->title().empty())
                drawMenuBarText(item->title(), Rect(x + shown.width + 4, 0, textWidth, bounds().size.height), false,
                                false);
            return;
        }
        drawMenuBarText(item->title(), bounds(), false, false);
    }

    void mouseDown(Event&) override
    {
        // The click may lead to a rebuild that removes this view while it is still handling the
        // press.
        auto protect = ns::protect(this);
        if (auto item = item_.lock())
            item->performClick();
    }

private:
    Weak<StatusItem> item_;
};

// The strip of the first screen the bar covers; empty while it shows none.
Rect menuBarStrip()
{
    const auto screens = Screen::screens();
    double height = 0;
    if (screens.empty() || !screens.front()->isMenuBarVisible(&height) || height <= 0)
        return {};
    const Rect screen = screens.front()->frame();
    // The strip hangs from the screen's top edge: on a screen 900 high at y 0, a bar of 24 starts
    // at y 876.
    return Rect(screen.origin.x, maxY(screen) - height, screen.size.width, height);
}

} // namespace

// The window starts with no size and takes its real frame in rebuild, once there is a strip to
// cover.
MenuBarWindow::MenuBarWindow() : Window(Rect(0, 0, 0, 0), WindowStyleMask::Borderless)
{
    setLevel(WindowLevel::MainMenu);
    setBackgroundColor(Color::fromHex(0xECECEC));
    setReleasedWhenClosed(false);
}

MenuBarWindow::~MenuBarWindow() = default;

// Must cover whatever rebuild uses to lay out and choose the views, or a change there would not
// reach the screen.
std::string MenuBarWindow::signature() const
{
    const Rect strip = menuBarStrip();
    std::string text = toString(strip);
    auto* application = Application::sharedIfExists();
    if (Menu* main = application ? application->mainMenu() : nullptr) {
        for (const auto& item : main->itemArray()) {
            // The suffix makes gaining or losing a submenu count as a change even when the title
            // stays the same.
            if (!item->isHidden())
                text += "\n" + item->title() + (item->hasSubmenu() ? "" : " -");
        }
    }
    for (const auto& item : StatusBar::systemStatusBar().statusItems()) {
        // The image has no text of its own, so its address stands in for it and setting another
        // image changes the signature.
        if (item->isVisible())
            text += "\n" + toString(item->frame()) + item->title() + item->toolTip() +
                    std::to_string(reinterpret_cast<uintptr_t>(item->image().get()));
    }
    return text;
}

void MenuBarWindow::refresh()
{
    std::string now = signature();
    if (now == built_)
        return;
    built_ = std::move(now);
    rebuild();
}

void MenuBarWindow::rebuild()
{
    auto protect = ns::protect(this);
    const Rect strip = menuBarStrip();
    View* content = contentView();
    // The list is read again on each pass because removing a view changes it.
    while (!content->subviews().empty())
        content->subviews().back()->removeFromSuperview();
    // Tested after the views are gone, so a hidden bar keeps none of the old ones.
    if (strip.size.width <= 0) {
        orderOut();
        return;
    }
    setFrame(strip, true);
    auto* application = Application::sharedIfExists();
    double x = kMenuBarFirstTitleX;
    if (Menu* main = application ? application->mainMenu() : nullptr) {
        // Marks the first visible title, which is drawn bold; hidden items before it do not use it
        // up.
        bool first = true;
        for (const auto& item : main->itemArray()) {
            if (item->isHidden())
                continue;
            // Rounded up so that titles start at whole positions: text 41.3 wide takes 42 plus
            // kTitlePadding on either side. The views touch, leaving no dead gap between titles.
            const double width = std::ceil(menuBarFont(first)->widthOfString(item->title())) + 2 * kTitlePadding;
            content->addSubview(make<MenuBarTitleView>(Rect(x, 0, width, strip.size.height), *item, first));
            x += width;
            first = false;
        }
    }
    for (const auto& item : StatusBar::systemStatusBar().statusItems()) {
        if (!item->isVisible())
            continue;
        // Status item frames are in screen coordinates and subviews need them relative to the
        // strip: with the strip at (100, 876), an item at (1300, 876) goes to (1200, 0).
        const Rect frame = item->frame();
        content->addSubview(make<MenuBarStatusItemView>(
            Rect(frame.origin.x - strip.origin.x, frame.origin.y - strip.origin.y, frame.size.width, frame.size.height),
            *item));
    }
    content->setNeedsDisplay(true);
    // Ordered front only when hidden, so a rebuild does not restack a bar that is already showing.
    if (!isVisible())
        orderFront();
}

} // namespace ns
