/*
 * Keeps the HUD notices alive in two lists and decides for each incoming model whether it is
 * dropped, merged into an existing chat notice or shown in a new window. showWithHUDWindowModel
 * filters, makes the controller, lets place work out the origin from the last listed notice and
 * then stores the controller in controllers_ or, while there is no list, in untracked_. cleanUp
 * ends the list; resetManager opens a new one together with a quiet period run by timer_.
 */
#include "main_window/KXHUDWindowManager.h"

#include "main_window/KXHUDWindowController.h"
#include "main_window/KXHUDWindowModel.h"

#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <algorithm>
#include <utility>

namespace hud_manager_detail {

// The box is made on first use and freed when the module terminates: a
// static object would be destroyed at exit, after the windows it closes.
ns::Ref<KXHUDWindowManager>*& sharedHUDManagerBox()
{
    static ns::Ref<KXHUDWindowManager>* box = nullptr;
    return box;
}

ns::Ref<KXHUDWindowManager>& sharedHUDManager()
{
    // A reference to the static pointer, so the assignment below is seen by the next call; a plain
    // copy would allocate a new box each time.
    auto*& box = sharedHUDManagerBox();
    if (!box)
        box = new ns::Ref<KXHUDWindowManager>();
    return *box;
}

// The visible area of the menu-bar screen, else of the main screen.
ns::Rect hudVisibleFrame()
{
    const auto screens = ns::Screen::screens();
    if (!screens.empty() && screens.front())
        return screens.front()->visibleFrame();
    if (auto main = ns::Screen::mainScreen())
        return main->visibleFrame();
    return {};
}

} // namespace hud_manager_detail


KXHUDWindowManager* KXHUDWindowManager::sharedInstance()
{
    using namespace hud_manager_detail;
    auto& manager = sharedHUDManager();
    if (!manager)
        manager = ns::make<KXHUDWindowManager>();
    return manager.get();
}

void KXHUDWindowManager::releaseShared()
{
    using namespace hud_manager_detail;
    auto*& box = sharedHUDManagerBox();
    if (!box)
        return;
    // The local reference keeps the manager alive until this function ends. With the box already
    // gone, a nested releaseShared returns at once.
    const ns::Ref<KXHUDWindowManager> manager = std::move(*box);
    delete std::exchange(box, nullptr);
    if (!manager)
        return;
    manager->cleanUp();
    // Nothing of the module may outlive it, untracked notices included.
    const auto untracked = manager->untracked_;
    // Walks a copy: a controller that calls removeHudWindowItem while closing would otherwise
    // invalidate the iterator.
    for (const auto& controller : untracked)
        controller->cleanUp();
    manager->untracked_.clear();
}

void KXHUDWindowManager::showWithHUDWindowModel(ns::Ref<KXHUDWindowModel> model)
{
    using namespace hud_manager_detail;
    if (!model)
        return;
    if (ignoreNormalMessage_ && model->isPresenceChangeMessage)
        return;
    if (model->isPTChatMessage) {
        if (KXHUDWindowController* existing = hudWindowControllerWithFriendId(model->friendId)) {
            existing->updateDescFieldForChatMessage(model->desc);
            return;
        }
    }
    // Read before the model is moved into the controller below; afterwards the local reference
    // must not be used.
    const bool isChat = model->isPTChatMessage;
    auto controller = ns::make<KXHUDWindowController>();
    controller->initWithHUDWindowModel(std::move(model), this);
    controller->loadWindow();
    ns::Window* window = controller->window();
    if (!window)
        return;
    // Must come before the controller joins the list: place measures against the last listed
    // notice, which could otherwise be this one.
    place(*controller);
    if (isChat) {
        // The click action runs without the notice showing.
        ns::Weak<KXHUDWindowController> weak = controller;
        ns::perform(controller.get(), "clickView", kChatClickDelay, [weak] {
            if (auto hud = weak.lock())
                hud->clickView();
        });
    } else {
        window->orderFront();
    }
    if (hasList_)
        controllers_.push_back(controller);
    else
        untracked_.push_back(controller);
}

void KXHUDWindowManager::place(KXHUDWindowController& controller) const
{
    using namespace hud_manager_detail;
    ns::Window* window = controller.window();
    const ns::Rect visible = hudVisibleFrame();
    const ns::Rect frame = window->frame();
    // The y axis points up. With a visible area from y = 0 of height 875 and a window 100 high,
    // the top position is 875 - 100 - 5 = 770.
    const double top = visible.origin.y + visible.size.height - frame.size.height - kTopGap;
    // Inside the visible area of whichever screen it is, also when that
    // area does not start at x = 0.
    ns::Point origin(visible.origin.x + visible.size.width - frame.size.width - kRightGap, top);
    // Going on from 770 with windows 100 high, notices land at 670, 570 and so on down to 70. The
    // next would be at -30, below the visible area, so it moves left by its own width and back up
    // to 770. A last notice without a loaded window is ignored, and the new one takes the corner.
    if (KXHUDWindowController* last = lastObjectInControllers(); last && last->isWindowLoaded()) {
        const ns::Point lastOrigin = last->window()->frame().origin;
        const double below = lastOrigin.y - frame.size.height;
        origin = below < visible.origin.y ? ns::Point(lastOrigin.x - frame.size.width, top)
                                          : ns::Point(lastOrigin.x, below);
    }
    window->setFrameOrigin(ns::Point(static_cast<float>(origin.x), static_cast<float>(origin.y)));
}

void KXHUDWindowManager::resetManager()
{
    using namespace hud_manager_detail;
    cleanupHudWindows();
    // Set after cleanupHudWindows, which clears the flag.
    hasList_ = true;
    ignoreMessageAtStart();
}

void KXHUDWindowManager::ignoreMessageAtStart()
{
    using namespace hud_manager_detail;
    // An earlier timer left running would end the new quiet period too soon.
    if (timer_)
        timer_->invalidate();
    ignoreNormalMessage_ = true;
    timer_ = ns::Timer::scheduledTimer(kQuietSeconds, false, this, [this](ns::Timer&) { onTimer(); });
}

void KXHUDWindowManager::onTimer()
{
    using namespace hud_manager_detail;
    ignoreNormalMessage_ = false;
    timer_.reset();
}

void KXHUDWindowManager::cleanUp()
{
    using namespace hud_manager_detail;
    if (timer_)
        timer_->invalidate();
    // ignoreNormalMessage_ keeps its value: when a quiet period is cut off here, presence notices
    // stay blocked until the timer of a later reset fires.
    timer_.reset();
    cleanupHudWindows();
}

void KXHUDWindowManager::cleanupHudWindows()
{
    using namespace hud_manager_detail;
    // Closing controllers runs code of other classes, so the manager holds a reference to itself
    // until the list is cleared.
    auto protect = ns::protect(this);
    // The copy keeps the iteration valid, and the controllers alive, while they remove themselves
    // from controllers_.
    const auto controllers = controllers_;
    for (auto it = controllers.rbegin(); it != controllers.rend(); ++it)
        (*it)->cleanUp();
    controllers_.clear();
    hasList_ = false;
}

void KXHUDWindowManager::removeHudWindowItem(KXHUDWindowController* controller)
{
    using namespace hud_manager_detail;
    // Matches by identity in both lists; an unknown pointer changes nothing. The list may hold the
    // last reference, so a caller must not count on the controller afterwards.
    std::erase_if(controllers_, [controller](const auto& item) { return item.get() == controller; });
    std::erase_if(untracked_, [controller](const auto& item) { return item.get() == controller; });
}

KXHUDWindowController* KXHUDWindowManager::hudWindowControllerWithFriendId(const std::string& friendId) const
{
    using namespace hud_manager_detail;
    // An empty id is no sender: it must not pick up another notice without one.
    if (friendId.empty())
        return nullptr;
    for (const auto& controller : controllers_) {
        if (controller->model() && controller->model()->friendId == friendId)
            return controller.get();
    }
    return nullptr;
}

KXHUDWindowController* KXHUDWindowManager::lastObjectInControllers() const
{
    using namespace hud_manager_detail;
    for (auto it = controllers_.rbegin(); it != controllers_.rend(); ++it) {
        if ((*it)->model())
            return it->get();
    }
    return nullptr;
}
