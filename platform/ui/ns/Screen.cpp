/*
 * Holds the process-wide list of displays and works out from it which screen is main and whether a
 * menu bar shows on a given one. configure() builds new Screen objects, swaps the whole list and
 * only then posts the notification, so observers already read the new screens. The answers are
 * computed on each call from the list, the separate-spaces switch, the Menu setting and the
 * application's windows; nothing is cached.
 */
#include "ns/Screen.h"

#include "ns/Application.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

const char* const ApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

namespace {

std::vector<Ref<Screen>> defaultScreens()
{
    ScreenDescription d;
    d.frame = Rect(0, 0, 1440, 900);
    // y grows upwards, so the 25 points missing from the height lie at the top: 900 - 875 is the
    // menu bar height.
    d.visibleFrame = Rect(0, 0, 1440, 875);
    d.name = "Built-in Display";
    return {make<Screen>(d, 1)};
}

std::vector<Ref<Screen>>& screenList()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::vector<Ref<Screen>>& list = *new std::vector<Ref<Screen>>(defaultScreens());
    return list;
}

bool& separateSpaces()
{
    static bool separate = true;
    return separate;
}

} // namespace

bool Screen::screensHaveSeparateSpaces()
{
    return separateSpaces();
}

void Screen::setScreensHaveSeparateSpaces(bool separate)
{
    separateSpaces() = separate;
}

std::vector<Ref<Screen>> Screen::screens()
{
    return screenList();
}

Ref<Screen> Screen::mainScreen()
{
    // A key window that has no screen falls through to the first screen in the list.
    if (Window* key = Application::shared().keyWindow())
        if (auto s = key->screen())
            return s;
    auto& list = screenList();
    return list.empty() ? nullptr : list.front();
}

void Screen::configure(const std::vector<ScreenDescription>& screens)
{
    std::vector<Ref<Screen>> list;
    // Numbers restart at 1 on each call and follow the list order, so they give a position in this
    // configuration.
    uint32_t number = 1;
    for (const auto& d : screens)
        list.push_back(make<Screen>(d, number++));
    screenList() = std::move(list);
    NotificationCenter::defaultCenter().postNotificationName(ApplicationDidChangeScreenParametersNotification,
                                                             &Application::shared());
}

double Screen::menuBarHeight() const
{
    // Only the top edges are compared, so room kept free at the bottom or the sides does not
    // count. The clamp keeps a visible frame that reaches above the frame from giving a negative
    // height.
    return std::max(0.0, maxY(d_.frame) - maxY(d_.visibleFrame));
}

bool Screen::isMenuBarVisible(double* height) const
{
    if (height)
        *height = 0;
    const double room = menuBarHeight();
    if (room <= 0 || !Menu::menuBarVisible())
        return false;
    const auto& list = screenList();
    // The first screen is recognised by identity, so a Screen kept from before configure() no
    // longer counts as first.
    if (!screensHaveSeparateSpaces() && (list.empty() || list.front().get() != this))
        return false;
    if (auto* application = Application::sharedIfExists()) {
        for (const auto& window : application->windows()) {
            if (window->isVisible() && window->isFullScreen() && window->screen().get() == this)
                return false;
        }
    }
    if (height)
        *height = room;
    return true;
}

void Screen::resetForTesting()
{
    screenList() = defaultScreens();
    separateSpaces() = true;
    Menu::setMenuBarVisible(true);
}

} // namespace ns
