/*
 * Runs a pop-up menu whose item list is simply the subviews of the panel's content view; adding,
 * measuring, stacking and key navigation all read that list. Showing measures the items, picks a
 * screen, keeps the origin within it, sets the panel's frame, stacks the items and then makes the
 * panel key. Coordinates grow upwards, so the first item has the highest y. init has to come
 * first, as it makes the panel that the other steps work on.
 */
#include "controls/KLMenu.h"

#include "controls/KLMenuBgView.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <algorithm>

namespace conf_menu_detail {
// Room above and below the item column.
constexpr double kColumnInset = 4;
// Where relayout starts the column (the placements use kColumnInset; items
// are shown only after a placement, which lays them out again).
constexpr double kRelayoutTopInset = 10;
constexpr unsigned kBackgroundMask = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable;

// The first screen, else the main screen; null when there are none.
ns::Ref<ns::Screen> fallbackScreen()
{
    auto screens = ns::Screen::screens();
    if (!screens.empty())
        return screens.front();
    return ns::Screen::mainScreen();
}
} // namespace conf_menu_detail

KLMenu::KLMenu() = default;

KLMenu::~KLMenu()
{
    delegate_.set(nullptr);
}

void KLMenu::init()
{
    isArrowUp_ = true;
    shareable_ = false;
    window_ = ns::make<KLMenuWindow>();
    window_->init();
    window_->setWindowController(this);
    registerAction(KLMenuWindow::kEscapeKeyClickedAction, [this](const ns::Value&) { escapeKeyClicked(); });
    // The key event travels inside the action's value and is unpacked here;
    // makeNextResponderWithEvent does the null check.
    registerAction(KLMenuWindow::kMakeNextResponderAction,
                   [this](const ns::Value& event) { makeNextResponderWithEvent(event.objectAs<ns::Event>().get()); });
    initBlurView();
}

void KLMenu::initWithTitle(const std::string& title)
{
    init();
    window_->setTitle(title);
}

void KLMenu::initBlurView()
{
    if (!window_)
        return;
    ns::Rect content = window_->contentRectForFrameRect(window_->frame());
    auto background = ns::make<KLMenuBgView>(ns::Rect(ns::Point(), content.size));
    background->setAutoresizingMask(conf_menu_detail::kBackgroundMask);
    // Items live in the content view, so replacing it leaves behind those added so far. Call this,
    // and windowDidLoad, before adding items.
    window_->setContentView(background);
}

void KLMenu::windowDidLoad()
{
    if (!window_)
        return;
    window_->setLevel(KLUtil::getPopUpMenuLevel());
    window_->setOpaque(false);
    initBlurView();
}

ns::View* KLMenu::content() const
{
    return window_ ? window_->contentView() : nullptr;
}

void KLMenu::setShareable(bool shareable)
{
    // Only the change from off to on sets the title, so a title given later survives a repeated
    // call with true.
    if (shareable && shareable != shareable_ && window_)
        window_->setTitle(kShareableWindowTitle);
    shareable_ = shareable;
}

void KLMenu::addItem(const ns::Ref<KLMenuItem>& item)
{
    ns::View* view = content();
    if (!item || !view)
        return;
    view->addSubview(item);
    relayout();
}

void KLMenu::addItems(const std::vector<ns::Ref<KLMenuItem>>& items)
{
    ns::View* view = content();
    if (!view)
        return;
    for (const auto& item : items) {
        if (item)
            view->addSubview(item);
    }
    relayout();
}

std::vector<ns::Ref<ns::View>> KLMenu::itemArray() const
{
    ns::View* view = content();
    return view ? view->subviews() : std::vector<ns::Ref<ns::View>>();
}

bool KLMenu::hasImage() const
{
    for (const auto& view : itemArray())
        if (auto* item = dynamic_cast<KLMenuItem*>(view.get()); item && item->image())
            return true;
    return false;
}

float KLMenu::getWindowHeight() const
{
    namespace d = conf_menu_detail;
    // Three items of 24 points give 4 + 72 + 4 = 80, and an empty menu is 8 high. Every subview
    // counts here, KLMenuItem or not.
    double height = d::kColumnInset;
    for (const auto& view : itemArray())
        height += view->frame().size.height;
    return static_cast<float>(height + d::kColumnInset);
}

float KLMenu::getWindowWidth() const
{
    float width = 0;
    for (const auto& view : itemArray())
        if (auto* item = dynamic_cast<KLMenuItem*>(view.get()))
            width = std::max(width, item->calculateWidth(false));
    return width;
}

ns::Ref<ns::Screen> KLMenu::getScreenAtPoint(ns::Point point)
{
    for (const auto& screen : ns::Screen::screens())
        if (ns::pointInRect(point, screen->frame()))
            return screen;
    return ns::Screen::mainScreen();
}

void KLMenu::layoutItems(double inset, bool placement)
{
    ns::View* view = content();
    if (!view)
        return;
    // One item with an image sets this for the whole menu, so all items are laid out with the same
    // flag.
    const bool withImage = hasImage();
    const double width = view->frame().size.width;
    // With a content view 80 high, an inset of 4 and three items of 24, the items land at y 52, 28
    // and 4, which leaves 4 points free at the bottom.
    double top = view->frame().size.height - inset;
    for (const auto& subview : itemArray()) {
        auto* item = dynamic_cast<KLMenuItem*>(subview.get());
        // A placement passes over subviews that are not a KLMenuItem, which also keeps the
        // item->relayout call below from meeting a null.
        if (placement && !item)
            continue;
        const double height = subview->frame().size.height;
        top -= height;
        subview->setFrame(ns::Rect(0, top, width, height));
        if (placement)
            item->relayout(withImage);
    }
}

void KLMenu::relayout()
{
    if (!window_)
        return;
    ns::Rect frame = window_->frame();
    // Only the height changes. The origin is the bottom-left corner, so the panel's top edge
    // moves; position and width wait for the next placement.
    frame.size.height = getWindowHeight();
    window_->setFrame(frame, false);
    layoutItems(conf_menu_detail::kRelayoutTopInset, false);
}

void KLMenu::placePanel(double x, double y)
{
    if (!window_)
        return;
    // The frame goes first because layoutItems takes its width and starting height from the
    // content view, which resizes with the panel.
    window_->setFrame(ns::Rect(x, y, getWindowWidth(), getWindowHeight()), false);
    layoutItems(conf_menu_detail::kColumnInset, true);
}

void KLMenu::prepareShowAtPosition(ns::Point position)
{
    const float height = getWindowHeight();
    const float width = getWindowWidth();
    auto screen = getScreenAtPoint(position);
    if (!screen)
        screen = conf_menu_detail::fallbackScreen();
    const ns::Rect area = screen ? screen->frame() : ns::Rect();

    double y = position.y - height;
    // On a screen whose bottom is 0, a menu 80 high at y 60 would reach -20, so it opens upward
    // with its bottom at 60. At y 500 it hangs down from 500 to 420.
    isArrowUp_ = ns::minY(area) > static_cast<float>(position.y - height);
    // Too close to the bottom: the menu opens upward from the point.
    if (isArrowUp_)
        y = position.y;

    double x = position.x;
    // On a screen 1440 wide, a 200-point menu asked for at x 1300 moves to 1240. The right edge is
    // tested first, and only one of the two corrections is applied.
    if (static_cast<float>(position.x + width) > ns::maxX(area))
        x = ns::maxX(area) - width;
    else if (ns::minX(area) > x)
        x = ns::minX(area);
    placePanel(x, y);
}

void KLMenu::prepareShowWithFrame(ns::Rect frame, ns::Ref<ns::Screen> screen)
{
    const float height = getWindowHeight();
    const float width = getWindowWidth();
    double x = frame.origin.x;
    // The menu hangs below the anchor's bottom edge.
    double y = frame.origin.y - height;
    if (!screen)
        screen = conf_menu_detail::fallbackScreen();
    const ns::Rect area = screen ? screen->frame() : ns::Rect();

    // Here the left edge is tested first, and again only one correction is applied.
    if (ns::minX(area) > x)
        x = ns::minX(area);
    else if (static_cast<float>(x + width) > ns::maxX(area))
        x = ns::maxX(area) - width;
    // Pushed up to stay on the screen, never flipped above the anchor.
    if (ns::minY(area) > y)
        y = ns::minY(area);
    placePanel(x, y);
}

void KLMenu::showWindow(ns::Object* /*sender*/)
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLMenu::popUpMenuAtLocation(ns::Point location)
{
    prepareShowAtPosition(location);
    showWindow(nullptr);
}

void KLMenu::popUpMenuWithFrame(ns::Rect frame, const ns::Ref<ns::Screen>& screen)
{
    prepareShowWithFrame(frame, screen);
    showWindow(nullptr);
}

bool KLMenu::isShowing() const
{
    return window_ && window_->isVisible();
}

bool KLMenu::isMouseOnMenu() const
{
    // Both the pointer and the panel's frame are in screen coordinates, so they compare directly.
    return window_ && ns::pointInRect(ns::Event::mouseLocation(), window_->frame());
}

void KLMenu::closeAllMenu()
{
    // Keeps the menu alive to the end of this method, even if a call on the way drops the owner's
    // last reference.
    auto protect = ns::protect(this);
    if (ns::View* view = content()) {
        // The list is read afresh on each pass because removal shortens it, and the local
        // reference holds the view through its own removal.
        while (!view->subviews().empty()) {
            ns::Ref<ns::View> first = view->subviews().front();
            if (auto* item = dynamic_cast<KLMenuItem*>(first.get()))
                item->cleanUp();
            first->removeFromSuperview();
        }
    }
    // Cleared before closing, so nothing that closing sets off can reach the owner through the
    // delegate.
    delegate_.set(nullptr);
    if (window_)
        window_->close();
}

void KLMenu::escapeKeyClicked()
{
    // The delegate is held for the length of the call. Nothing of this menu is used afterwards, so
    // the owner may close and drop it from inside.
    if (auto delegate = ns::protect(delegate_))
        delegate->requestCloseMenu(this);
}

void KLMenu::makeNextResponderWithEvent(ns::Event* event)
{
    if (!event || !window_)
        return;
    const auto items = itemArray();
    // The focused item is the one that is the panel's first responder. If something else has the
    // focus, the arrow keys do nothing.
    auto focused = std::find_if(items.begin(), items.end(), [&](const ns::Ref<ns::View>& item) {
        return static_cast<ns::Responder*>(item.get()) == window_->firstResponder();
    });
    if (focused == items.end())
        return;
    const int index = static_cast<int>(focused - items.begin());
    KLMenuItem* next = nullptr;
    if (event->keyCode() == ns::KeyCode::UpArrow)
        next = getPreviousAvailableResponderFromIndex(index);
    else if (event->keyCode() == ns::KeyCode::DownArrow)
        next = getNextAvailableResponderFromIndex(index);
    if (next)
        window_->makeFirstResponder(next);
}

KLMenuItem* KLMenu::getNextAvailableResponderFromIndex(int index) const
{
    const auto items = itemArray();
    const int count = static_cast<int>(items.size());
    // From index 1 of four items this tries 2, then 3; an index of -1 searches from the first
    // item. At the end null comes back and the focus stays where it was.
    for (int i = std::max(index + 1, 0); i < count; ++i)
        if (auto* item = dynamic_cast<KLMenuItem*>(items[size_t(i)].get()); item && item->canBecomeKeyView())
            return item;
    return nullptr;
}

KLMenuItem* KLMenu::getPreviousAvailableResponderFromIndex(int index) const
{
    const auto items = itemArray();
    const int count = static_cast<int>(items.size());
    // Passing the item count searches from the last item; larger indexes are pulled back to it,
    // and index 0 finds nothing.
    for (int i = std::min(index - 1, count - 1); i >= 0; --i)
        if (auto* item = dynamic_cast<KLMenuItem*>(items[size_t(i)].get()); item && item->canBecomeKeyView())
            return item;
    return nullptr;
}
