/*
 * Merges this process's windows with those a backend reports into one ordered list, and describes
 * windows and displays from it. Each query builds the list anew, then filters it or looks numbers
 * up in it. The backend sits in a process-wide slot and also answers for screen capture access;
 * without that access, the dictionaries leave out the names of the backend's windows. Images come
 * from a separately installed function, and requests fail with a message until there is one.
 * Window and display bounds are flipped on the way out, so that y runs down from the top of the
 * main screen.
 */
#include "ns/WindowList.h"

#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

// The pointer is never deleted, so the slot still works for code that runs during process exit. It
// is returned by reference so that setBackend can assign to it.
std::shared_ptr<WindowListBackend>& backendSlot()
{
    static auto* backend = new std::shared_ptr<WindowListBackend>(std::make_shared<SimulatedWindowListBackend>());
    return *backend;
}

// The first screen counts as the main one. Without screens the height is 0, and flipToGlobal
// mirrors about y = 0.
double mainScreenHeight()
{
    auto screens = Screen::screens();
    return screens.empty() ? 0 : screens.front()->frame().size.height;
}

// This process's windows that have been shown, front to back.
std::vector<WindowListEntry> ownWindows()
{
    std::vector<WindowListEntry> out;
    auto* app = Application::sharedIfExists();
    if (!app)
        return out;
    auto& info = ProcessInfo::processInfo();
    for (const auto& window : app->windows()) {
        WindowListEntry e;
        e.number = static_cast<uint32_t>(window->windowNumber());
        e.ownerName = info.processName();
        e.ownerPID = info.processIdentifier();
        e.layer = window->level();
        e.bounds = WindowList::flipToGlobal(window->frame());
        e.onScreen = window->isVisible();
        e.name = window->title();
        e.sharingState = static_cast<int32_t>(window->sharingType());
        // std::clamp would pass a NaN through, so alphas that are not finite become 0 first.
        // Finite ones are held to the range: 1.5 reads as 1.
        e.alpha = std::clamp(std::isfinite(window->alphaValue()) ? window->alphaValue() : 0.0, 0.0, 1.0);
        out.push_back(std::move(e));
    }
    return out;
}

// Every window, front to back as the class comment orders them.
std::vector<WindowListEntry> allWindows(bool withOtherNames)
{
    auto own = ownWindows();
    auto others = backendSlot()->otherWindows();
    if (!withOtherNames)
        for (auto& e : others)
            e.name.clear();
    std::vector<WindowListEntry> all = own;
    all.insert(all.end(), others.begin(), others.end());
    // On-screen windows come first, then higher layers. The sort must be stable: ties keep the
    // order of insertion, so within a layer this process's windows precede the others and each
    // group stays front to back.
    std::stable_sort(all.begin(), all.end(), [](const WindowListEntry& a, const WindowListEntry& b) {
        if (a.onScreen != b.onScreen)
            return a.onScreen;
        return a.layer > b.layer;
    });
    return all;
}

Dict describe(const WindowListEntry& e, bool withName)
{
    Dict d{
        {kCGWindowNumber, Value(static_cast<uint64_t>(e.number))},
        {kCGWindowOwnerName, Value(e.ownerName)},
        {kCGWindowOwnerPID, Value(static_cast<int>(e.ownerPID))},
        {kCGWindowLayer, Value(static_cast<int>(e.layer))},
        {kCGWindowBounds, WindowList::dictionaryRepresentation(e.bounds)},
        {kCGWindowSharingState, Value(static_cast<int>(e.sharingState))},
        {kCGWindowAlpha, Value(e.alpha)},
    };
    // The platform leaves the on-screen key out for windows that are not.
    if (e.onScreen)
        d[kCGWindowIsOnscreen] = Value(true);
    // An empty name is left out, so an untitled window and one whose name was withheld look alike
    // to the caller.
    if (withName && !e.name.empty())
        d[kCGWindowName] = Value(e.name);
    return d;
}

// Holds an empty function until setImageCapturer installs one; captureImage tests for that before
// calling.
WindowList::ImageCapturer& imageCapturer()
{
    static auto* capturer = new WindowList::ImageCapturer;
    return *capturer;
}

// A null image means failure. The error text is written only then and only if the caller passed a
// string; success leaves the string as it was.
Ref<Image> captureImage(WindowList::ImageSubject subject, uint32_t number, double scale, std::string* error)
{
    const auto& capturer = imageCapturer();
    if (!capturer) {
        if (error)
            *error = "no window server images in this process (nothing renders here)";
        return {};
    }
    // A local string, so the capturer gets a valid pointer even when the caller wants no error
    // text.
    std::string reason;
    Ref<Image> image = capturer(subject, number, scale, &reason);
    if (!image && error)
        *error = reason.empty() ? "no image" : reason;
    return image;
}

bool othersNamed()
{
    return backendSlot()->screenCaptureAccess();
}

} // namespace

Ref<Image> WindowList::createWindowImage(uint32_t windowNumber, double scale, std::string* error)
{
    return captureImage(ImageSubject::Window, windowNumber, scale, error);
}

Ref<Image> WindowList::createDisplayImage(uint32_t displayID, double scale, std::string* error)
{
    return captureImage(ImageSubject::Display, displayID, scale, error);
}

void WindowList::setImageCapturer(ImageCapturer capturer)
{
    imageCapturer() = std::move(capturer);
}

bool WindowList::hasImageCapturer()
{
    return bool(imageCapturer());
}

Array WindowList::copyWindowInfo(WindowListOption option)
{
    Array out;
    for (const auto& e : allWindows(othersNamed())) {
        if (option == WindowListOption::OnScreenOnly && !e.onScreen)
            continue;
        out.emplace_back(describe(e, true));
    }
    return out;
}

// Follows the order of the numbers asked for and skips unknown ones, so the result can be shorter
// than the request. With 9 unknown, asking for 5, 9, 5 gives window 5 twice.
Array WindowList::createDescriptionFromArray(const std::vector<uint32_t>& windowNumbers)
{
    auto all = allWindows(othersNamed());
    Array out;
    for (auto number : windowNumbers) {
        auto it = std::find_if(all.begin(), all.end(), [&](const WindowListEntry& e) { return e.number == number; });
        if (it != all.end())
            out.emplace_back(describe(*it, true));
    }
    return out;
}

std::vector<uint32_t> WindowList::windowsCapturedOnDisplay(uint32_t displayID)
{
    Rect display = displayBounds(displayID);
    std::vector<uint32_t> out;
    if (isEmpty(display))
        return out;
    // Names may stay in, since only numbers are returned. Both rectangles are in flipped
    // coordinates and can be intersected directly.
    for (const auto& e : allWindows(true)) {
        if (!e.onScreen || e.sharingState == static_cast<int32_t>(WindowSharingType::None))
            continue;
        if (isEmpty(intersectionRect(e.bounds, display)))
            continue;
        out.push_back(e.number);
    }
    return out;
}

std::vector<uint32_t> WindowList::activeDisplays()
{
    std::vector<uint32_t> out;
    for (const auto& screen : Screen::screens())
        out.push_back(screen->screenNumber());
    return out;
}

uint32_t WindowList::mainDisplayID()
{
    auto screens = Screen::screens();
    return screens.empty() ? kCGNullWindowID : screens.front()->screenNumber();
}

bool WindowList::isMainDisplay(uint32_t displayID)
{
    // Without screens mainDisplayID returns the null ID, and the first test keeps that ID from
    // passing as the main display.
    return displayID != kCGNullWindowID && displayID == mainDisplayID();
}

// An unknown display gives an empty rectangle, which windowsCapturedOnDisplay takes as no windows.
Rect WindowList::displayBounds(uint32_t displayID)
{
    for (const auto& screen : Screen::screens())
        if (screen->screenNumber() == displayID)
            return flipToGlobal(screen->frame());
    return {};
}

std::vector<uint32_t> WindowList::displaysWithRect(const Rect& globalRect, uint32_t maxDisplays)
{
    std::vector<uint32_t> out;
    if (isEmpty(globalRect))
        return out;
    for (const auto& screen : Screen::screens()) {
        // Tested before adding, so a limit of 0 gives an empty list.
        if (out.size() >= maxDisplays)
            break;
        if (!isEmpty(intersectionRect(flipToGlobal(screen->frame()), globalRect)))
            out.push_back(screen->screenNumber());
    }
    return out;
}

bool WindowList::preflightScreenCaptureAccess()
{
    return backendSlot()->screenCaptureAccess();
}

bool WindowList::requestScreenCaptureAccess()
{
    return backendSlot()->requestScreenCaptureAccess();
}

void WindowList::setBackend(std::shared_ptr<WindowListBackend> backend)
{
    // Null installs a fresh simulated backend, so the slot is never empty and its users need not
    // check it.
    backendSlot() = backend ? std::move(backend) : std::make_shared<SimulatedWindowListBackend>();
}

// Null when another kind of backend is installed. The slot keeps ownership, so do not hold the
// pointer across setBackend.
SimulatedWindowListBackend* WindowList::simulated()
{
    return dynamic_cast<SimulatedWindowListBackend*>(backendSlot().get());
}

void WindowList::resetForTesting()
{
    setBackend(nullptr);
}

Value WindowList::dictionaryRepresentation(const Rect& rect)
{
    return Value(Dict{
        {"X", Value(rect.origin.x)},
        {"Y", Value(rect.origin.y)},
        {"Width", Value(rect.size.width)},
        {"Height", Value(rect.size.height)},
    });
}

// The reverse of dictionaryRepresentation. All four entries must be numbers, whole or not, before
// any is converted; otherwise there is no rectangle.
std::optional<Rect> WindowList::rectFromDictionaryRepresentation(const Value& value)
{
    if (!value.isDict())
        return std::nullopt;
    for (const char* key : {"X", "Y", "Width", "Height"}) {
        auto type = value[key].type();
        if (type != Value::Type::Double && type != Value::Type::Int && type != Value::Type::UInt)
            return std::nullopt;
    }
    return Rect(value["X"].toDouble(), value["Y"].toDouble(), value["Width"].toDouble(), value["Height"].toDouble());
}

// Turns a bottom-left origin into a top-left one. With a main screen 900 high, a rectangle at y
// 100 and 200 high lands at 900 - 300 = 600, and flipping again gives 100. The main screen's
// height applies to rectangles on other screens too.
Rect WindowList::flipToGlobal(const Rect& screenRect)
{
    Rect r = screenRect;
    r.origin.y = mainScreenHeight() - (screenRect.origin.y + screenRect.size.height);
    return r;
}

} // namespace ns
