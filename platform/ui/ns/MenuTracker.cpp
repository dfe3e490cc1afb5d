/*
 * Turns pointer and key events into one answer for an open menu. track() finds the window already
 * showing the menu, puts a Tracking object on its stack and runs the main loop in short waits,
 * while event monitors feed Tracking::handle(). That object keeps the chain of open windows, root
 * first, and opens or closes submenu windows as the light moves. finish() records the answer and
 * stops the loop, after which the monitors are removed and the submenus close. A single static
 * pointer marks the tracking in progress, which keeps a second one from starting and lets
 * dismissOpenMenu() reach it.
 */
#include "ns/MenuTracker.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/MenuWindow.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <vector>

namespace ns {

namespace {

// How long one wait for input lasts before the tracker looks whether the
// menu was closed from elsewhere (a cancel, a lost display).
constexpr double kTrackingWait = 0.25;

constexpr uint64_t kTrackedPointerEvents = EventMask::LeftMouseDown | EventMask::LeftMouseUp |
                                           EventMask::RightMouseDown | EventMask::RightMouseUp |
                                           EventMask::OtherMouseDown | EventMask::OtherMouseUp |
                                           EventMask::MouseMoved | EventMask::LeftMouseDragged |
                                           EventMask::RightMouseDragged | EventMask::OtherMouseDragged;
// Key-up, modifier and scroll events are taken only to keep them from the rest of the application;
// handle() does nothing with them.
constexpr uint64_t kTrackedEvents = kTrackedPointerEvents | EventMask::KeyDown | EventMask::KeyUp |
                                    EventMask::FlagsChanged | EventMask::ScrollWheel;

// Accepts null, so callers can pass the result of a hit test or the lit item directly.
bool isChoosable(const MenuItem* item)
{
    return item && !item->isSeparatorItem() && !item->isHidden() && item->isEnabled();
}

// One open menu being chosen from.
class Tracking {
public:
    Tracking(const ModalRequest& request, Ref<MenuWindow> root) : request_(request) { open_.push_back(root); }

    ~Tracking()
    {
        // The root window is the menu's own, closed by it; submenus are ours.
        for (size_t i = open_.size(); i-- > 1;)
            open_[i]->close();
        if (open_.front()->menu())
            open_.front()->highlightItem(nullptr);
    }

    bool isDone() const { return done_; }
    std::optional<int64_t> answer() const { return answer_; }

    void finish(std::optional<int64_t> answer)
    {
        // The first answer stands; a later press or a dismissal cannot overwrite a choice already
        // made.
        if (done_)
            return;
        done_ = true;
        answer_ = answer;
        // Ends the wait in track() at once, so a choice does not sit until the wait runs out.
        RunLoop::main().stop();
    }

    void handle(const Event& event)
    {
        if (event.isKey()) {
            if (event.type() == EventType::KeyDown)
                key(event.keyCode());
            return;
        }
        const EventType type = event.type();
        if (type == EventType::ScrollWheel || type == EventType::FlagsChanged)
            return;
        // Hit testing is done in screen coordinates because several windows may be open. An event
        // without a window is taken to carry a screen location already.
        const Point point =
            event.window() ? event.window()->convertPointToScreen(event.locationInWindow()) : event.locationInWindow();
        size_t level = 0;
        MenuItem* item = nullptr;
        const bool inside = locate(point, level, item);
        const bool down = type == EventType::LeftMouseDown || type == EventType::RightMouseDown ||
                          type == EventType::OtherMouseDown;
        const bool up = type == EventType::LeftMouseUp || type == EventType::RightMouseUp ||
                        type == EventType::OtherMouseUp;
        // Only a press outside closes the menu. Moves and releases out there are ignored, so the
        // release that follows a click on whatever opened the menu leaves it open.
        if (!inside) {
            if (down)
                finish(ModalResponder::kNoItem);
            return;
        }
        // Every pointer event inside first updates the light and the submenus; only a release then
        // chooses. Releasing over an item with a submenu just leaves that submenu open.
        pointAt(level, item);
        if (up && isChoosable(item) && !item->hasSubmenu())
            choose(item);
    }

private:
    // The deepest open menu whose window holds the point, and the item there.
    bool locate(Point point, size_t& level, MenuItem*& item) const
    {
        // Searched deepest first, since a submenu moved back onto the screen can overlap its
        // parent and must win there.
        for (size_t i = open_.size(); i-- > 0;) {
            if (!pointInRect(point, open_[i]->frame()))
                continue;
            level = i;
            item = open_[i]->itemAtScreenPoint(point);
            return true;
        }
        return false;
    }

    void pointAt(size_t level, MenuItem* item)
    {
        // Deeper windows go first: openSubmenu() does nothing while one is open below this level,
        // so another item's submenu would otherwise stay.
        closeBelow(level);
        // A disabled item or a separator is lit here as well; drawing and choosing check for
        // themselves whether it is enabled. Null puts the light out.
        open_[level]->highlightItem(item);
        if (item && item->isEnabled())
            if (Menu* menu = open_[level]->menu())
                if (auto* delegate = menu->delegate())
                    delegate->menuWillHighlightItem(menu, item);
        if (isChoosable(item) && item->hasSubmenu())
            openSubmenu(level, *item);
    }

    // Submenus deeper than level close.
    void closeBelow(size_t level)
    {
        while (open_.size() > level + 1) {
            open_.back()->close();
            open_.pop_back();
        }
    }

    void openSubmenu(size_t level, MenuItem& item)
    {
        Menu* submenu = item.submenu();
        if (!submenu || open_.size() > level + 1)
            return;
        const Rect row = open_[level]->screenRectOfItem(&item);
        auto window = make<MenuWindow>();
        // The submenu's top left corner meets the right edge of the parent window at the top of
        // the row. A parent at x 100, 150 wide, with a row whose top is at y 400 gives (250, 400).
        window->showMenu(*submenu, Point(maxX(open_[level]->frame()), maxY(row)));
        open_.push_back(window);
    }

    void choose(MenuItem* item)
    {
        const auto& items = request_.items;
        const auto found = std::find(items.begin(), items.end(), item);
        // The answer is a position in request.items, so the third entry gives 2. An item the
        // request does not list is answered with kNoItem.
        finish(found == items.end() ? ModalResponder::kNoItem : int64_t(found - items.begin()));
    }

    MenuItem* highlighted(const MenuWindow& window) const
    {
        Menu* menu = window.menu();
        return menu ? menu->highlightedItem() : nullptr;
    }

    void key(uint16_t code)
    {
        // Keys act on the deepest open menu, wherever the pointer is.
        MenuWindow& deepest = *open_.back();
        MenuItem* lit = highlighted(deepest);
        switch (code) {
        case KeyCode::Escape:
            finish(ModalResponder::kNoItem);
            return;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
        case KeyCode::Space:
            if (isChoosable(lit) && !lit->hasSubmenu())
                choose(lit);
            else if (isChoosable(lit))
                enterSubmenu();
            return;
        case KeyCode::DownArrow:
        case KeyCode::UpArrow:
            step(code == KeyCode::DownArrow ? 1 : -1);
            return;
        case KeyCode::RightArrow:
            enterSubmenu();
            return;
        case KeyCode::LeftArrow:
            // With three menus open, closeBelow(1) closes just the last. The root never closes
            // this way, so Left does nothing there.
            if (open_.size() > 1)
                closeBelow(open_.size() - 2);
            return;
        default:
            return;
        }
    }

    // Moves the light to the next choosable row of the deepest menu.
    void step(int direction)
    {
        const size_t level = open_.size() - 1;
        Menu* menu = open_[level]->menu();
        if (!menu)
            return;
        std::vector<MenuItem*> rows;
        for (const auto& item : menu->itemArray()) {
            if (isChoosable(item.get()))
                rows.push_back(item.get());
        }
        if (rows.empty())
            return;
        // The lit row may be missing from rows, because the pointer can light a disabled item.
        // Down then starts at the first choosable row and Up at the last.
        const auto current = std::find(rows.begin(), rows.end(), menu->highlightedItem());
        size_t next = 0;
        if (current == rows.end())
            next = direction > 0 ? 0 : rows.size() - 1;
        else
            next = (size_t(current - rows.begin()) + rows.size() + size_t(direction)) % rows.size();
        closeBelow(level);
        open_[level]->highlightItem(rows[next]);
    }

    void enterSubmenu()
    {
        const size_t level = open_.size() - 1;
        MenuItem* lit = highlighted(*open_[level]);
        if (!isChoosable(lit) || !lit->hasSubmenu())
            return;
        openSubmenu(level, *lit);
        // Steps only if a window really opened; otherwise the light would move on in the parent
        // menu.
        if (open_.size() > level + 1)
            step(1);
    }

    // Held by reference: the request must outlive the tracking, as it does within track().
    const ModalRequest& request_;
    // Root first, each submenu after its parent; the root is never popped, so front() and back()
    // are valid.
    std::vector<Ref<MenuWindow>> open_;
    bool done_ = false;
    std::optional<int64_t> answer_;
};

// Points at the local object of the running track() call and is null otherwise. It is returned by
// reference so that track() can set and clear it.
Tracking*& currentTracking()
{
    static Tracking* tracking = nullptr;
    return tracking;
}

// Gives null when no visible window shows the menu, so the menu must be on screen before track()
// is called.
Ref<MenuWindow> windowShowing(const Menu* menu)
{
    auto* application = Application::sharedIfExists();
    if (!application || !menu)
        return nullptr;
    for (const auto& window : application->windows()) {
        auto* shown = dynamic_cast<MenuWindow*>(window.get());
        if (shown && shown->isVisible() && shown->menu() == menu)
            return std::static_pointer_cast<MenuWindow>(window);
    }
    return nullptr;
}

} // namespace

ModalResponder::Handler MenuTracker::handler(ModalResponder::Handler otherwise)
{
    return [otherwise](const ModalRequest& request) -> std::optional<int64_t> {
        // A menu requested while another is being tracked goes to the fallback handler too.
        if (request.kind == ModalKind::Menu && !currentTracking())
            return track(request);
        return otherwise ? otherwise(request) : std::nullopt;
    };
}

std::optional<int64_t> MenuTracker::track(const ModalRequest& request)
{
    Ref<MenuWindow> root = windowShowing(request.menu);
    // Nullopt declines the request, unlike kNoItem, which says that the menu was shown and nothing
    // was chosen.
    if (!root || currentTracking())
        return std::nullopt;
    // Keeps the menu alive through the loop, where other code runs and may release it.
    auto menu = ns::protect(request.menu);
    auto& application = Application::shared();
    Tracking tracking(request, root);
    currentTracking() = &tracking;
    // Everything the person does goes to the menu while it is open.
    auto local = application.addLocalMonitorForEvents(kTrackedEvents, [&tracking](Ref<Event> event) -> Ref<Event> {
        tracking.handle(*event);
        return nullptr;
    });
    // A press where no window of ours is closes the menu as well.
    auto global = application.addGlobalMonitorForEvents(
        kTrackedPointerEvents | EventMask::KeyDown, [&tracking](const Event& event) { tracking.handle(event); });
    while (!tracking.isDone()) {
        // Looked at before each wait, since code that closes the menu or its window need not call
        // finish().
        if (!menu->isOpen() || !root->isVisible()) {
            tracking.finish(ModalResponder::kNoItem);
            break;
        }
        RunLoop::main().runFor(kTrackingWait, RunLoopMode::EventTracking);
    }
    // Both monitors hold a reference to the local tracking object, so they must be gone before it
    // is destroyed on return.
    application.removeMonitor(local.get());
    application.removeMonitor(global.get());
    currentTracking() = nullptr;
    return tracking.answer();
}

void MenuTracker::dismissOpenMenu()
{
    if (Tracking* tracking = currentTracking())
        tracking->finish(ModalResponder::kNoItem);
}

bool MenuTracker::isTracking()
{
    return currentTracking() != nullptr;
}

} // namespace ns
