#include "live/X11Display.h"

#include "live/X11Desktop.h"
#include "live/X11InputMethod.h"
#include "live/X11Keys.h"
#include "live/X11Scroll.h"

#include "render/PictureRenderer.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/MenuBarWindow.h"
#include "ns/MenuTracker.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTitleBar.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
// The XKB protocol header names a field "explicit", a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

namespace live {

namespace {

// The display's refresh: redraws are coalesced to one per interval.
constexpr double kRefreshInterval = 1.0 / 60;
// The core protocol's SetInputFocus: refused while a window is not yet
// viewable, which a focus change racing the window manager may meet.
constexpr uint8_t kSetInputFocusRequest = 42;
// The core protocol's errors for a window or drawable that is not there.
constexpr uint8_t kBadWindow = 3;
constexpr uint8_t kBadDrawable = 9;
// How many windows destroyed by others are remembered, for the errors
// that requests already on their way to them may still bring.
constexpr size_t kGoneWindowsKept = 64;

// The names the backend interns, in the order of the Atom enumeration.
constexpr const char* kAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_TRANSIENT_FOR",
    "WM_CHANGE_STATE",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_PID",
    "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_STRUT_PARTIAL",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_ACTIVE_WINDOW",
    "_MOTIF_WM_HINTS",
    "_XSETTINGS_SETTINGS",
};

enum Atom {
    WM_PROTOCOLS,
    WM_DELETE_WINDOW,
    WM_TRANSIENT_FOR,
    WM_CHANGE_STATE,
    UTF8_STRING,
    NET_WM_NAME,
    NET_WM_PID,
    NET_WM_STATE,
    NET_WM_STATE_ABOVE,
    NET_WM_STATE_FULLSCREEN,
    NET_WM_STATE_HIDDEN,
    NET_WM_WINDOW_TYPE,
    NET_WM_WINDOW_TYPE_NORMAL,
    NET_WM_WINDOW_TYPE_DIALOG,
    NET_WM_WINDOW_TYPE_UTILITY,
    NET_WM_WINDOW_TYPE_POPUP_MENU,
    NET_WM_WINDOW_TYPE_DOCK,
    NET_WM_STRUT_PARTIAL,
    NET_WM_WINDOW_OPACITY,
    NET_ACTIVE_WINDOW,
    MOTIF_WM_HINTS,
    XSETTINGS_SETTINGS,
    kAtomCount,
};

// The part of a platform window an X window shows: its frame without the
// title line the window manager draws instead.
double titleLineHeight(const ns::Window& window)
{
    return ns::WindowTitleBar::isShown(window) ? ns::kTitleBarHeight : 0;
}

ns::Rect liveRect(const ns::Window& window)
{
    ns::Rect frame = window.frame();
    frame.size.height = std::max(0.0, frame.size.height - titleLineHeight(window));
    return frame;
}

} // namespace

struct X11Display::Impl {
    // A rectangle of the display's root, in pixels from its top left.
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const PixelRect&) const = default;
    };

    // One platform window on the display.
    struct LiveWindow {
        ns::Weak<ns::Window> window;
        xcb_window_t id = 0;
        PixelRect applied;        // the X geometry last asked for or reported
        std::string title;
        int level = 0;
        double alpha = 1;
        bool fullScreen = false;
        bool overrideRedirect = false;
        bool mapped = false;      // asked to be mapped
        bool viewable = false;    // the server says it is mapped
        bool iconified = false;   // the window manager minimised it
        uint64_t drawnDisplays = UINT64_MAX;
        bool cursorSet = false;   // wears the shown cursor
        // The whole frame, as a picture of it; its pixels in memory the
        // server reads too (MIT-SHM), so that a frame goes to it without
        // passing through the socket.
        struct Frame {
            cairo_surface_t* image = nullptr;
            xcb_shm_seg_t segment = 0;
            void* shared = nullptr;
            bool putPending = false;  // the server may still be reading them
        };
        // The frame drawn last, and the one before: the next is drawn into
        // the older and compared with the last, which is what the server
        // shows, so that only what changed is sent.
        Frame frame;
        Frame spare;
        bool shown = false;  // frame holds what the server shows
        cairo_surface_t* surface = nullptr; // the X window
        int topRows = 0;                    // image rows above the X window
        bool dirty = true;
    };

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_visualtype_t* visual = nullptr;
    xcb_atom_t atoms[kAtomCount] = {};
    // The desktop's settings manager owns this selection (_XSETTINGS_S and
    // the screen's number) and keeps its settings on its window.
    xcb_atom_t settingsSelection = XCB_ATOM_NONE;
    xcb_window_t settingsOwner = 0;
    uint8_t randrEvent = 0;
    // XInput 2.1: the pointer's buttons and motion come through it, with
    // the scroll axes of touchpads and smooth wheels.
    bool hasXI2 = false;
    uint8_t xiOpcode = 0;
    SmoothScroll smoothScroll;
    ns::Point lastPointer{-1, -1};
    // Frames go through shared memory where the server offers it for
    // pixels laid out as the images' are.
    bool hasShm = false;
    xcb_gcontext_t gc = 0;
    bool hasRandr = false;
    xkb_context* xkbContext = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    PixelRect firstScreen;
    // Display pixels a platform point covers: the desktop's scale.
    double scale = 1;
    // Dead keys and compose sequences of the desktop's locale.
    KeyComposer composer;
    // The desktop's input method, where it names one.
    std::unique_ptr<X11InputMethod> inputMethod;
    // Keys held down: a press of one of them is the key repeating, which
    // the server reports so (no release in between) once asked to.
    std::bitset<256> keysDown;
    std::map<int64_t, LiveWindow> windows;  // by window number
    std::vector<xcb_window_t> stacking;     // front to back, as last told
    xcb_window_t focused = 0;
    // The request that last gave a window the keyboard: a focus event the
    // server made before handling it is stale, and must not give the
    // keyboard back to the window it came from.
    std::optional<uint32_t> focusRequest;
    ns::Ref<ns::Object> source;
    ns::Ref<ns::Object> passObserver;
    bool presentScheduled = false;
    double lastPresent = -1;
    bool failed = false;
    std::function<void(const std::string&)> failureHandler;
    std::function<void(const std::string&)> warningHandler;
    // X windows of ours that another client destroyed, latest last.
    std::vector<xcb_window_t> goneWindows;
    uint64_t frames = 0;
    uint64_t pixels = 0;
    // The pointer's shape: the cursor font's glyph of the platform's cursor.
    xcb_font_t cursorFont = 0;
    std::map<int, xcb_cursor_t> cursors;
    int shownCursor = -1;
    // The main menu and status items across the top of the first screen.
    ns::Ref<ns::MenuBarWindow> menuBar;
    // cairo's state for the connection, which it keeps by the connection's
    // address: finished before the connection closes, so that a later
    // connection at the same address does not meet it.
    cairo_device_t* cairoDevice = nullptr;

    ~Impl();
    void fail(const std::string& message);
    bool checkConnection();
    void internAtoms();
    void loadKeymap();
    void readScreens();
    // The desktop's X resources (the root's RESOURCE_MANAGER text).
    std::string readResources();
    // The desktop's settings manager's XSETTINGS block; empty without one.
    std::string readXSettings();
    // The platform's double-click interval from the desktop's settings.
    void readDoubleClickInterval();
    void serve();
    void handle(xcb_generic_event_t* event);
    LiveWindow* byX(xcb_window_t id);
    // The X window that should have the focus for the key window (the
    // focused one while it has none that can take it).
    xcb_window_t xWindowFor(const ns::Window* window) const;
    ns::Point screenPoint(int16_t rootX, int16_t rootY) const;
    PixelRect pixelRect(ns::Rect rect) const;
    ns::Rect platformRect(const PixelRect& rect) const;
    // Shows the main menu's titles and the status items as they are now.
    void refreshMenuBar();
    void requestSync();
    // Whether a window came, went or changed since the last sync.
    bool needsSync();
    void sync();
    void syncWindow(ns::Window& window, LiveWindow& live);
    void createWindow(ns::Window& window, LiveWindow& live);
    void destroyWindow(LiveWindow& live);
    void setStrings(LiveWindow& live, const std::string& title);
    void setState(LiveWindow& live);
    // The window's image for its frame, in shared memory where it can be.
    void makeImage(LiveWindow::Frame& frame, int width, int height);
    void releaseImage(LiveWindow::Frame& frame);
    void releaseImages(LiveWindow& live);
    // Waits until the server has handled every request sent.
    void roundTrip();
    void render(ns::Window& window, LiveWindow& live);
    void present(LiveWindow& live, const PixelRect& area);
    void restack();
    void updateFocus();
    void updateCursor();
    void windowMoved(LiveWindow& live, PixelRect rect);
    void pointer(const xcb_button_press_event_t& event, bool press);
    // The scroll axes of every input device.
    void readScrollAxes();
    void selectXI2(xcb_window_t window, uint32_t events, uint16_t devices);
    void handleXI2(const xcb_ge_generic_event_t& event);
    void key(const xcb_key_press_event_t& event, bool press);
    // A key as typed, after the input method left it.
    void typed(const xcb_key_press_event_t& event, bool press);
};

X11Display::Impl::~Impl()
{
    if (menuBar)
        menuBar->close();
    // Its input contexts are the connection's: it goes first.
    inputMethod.reset();
    for (auto& [number, live] : windows) {
        if (live.surface)
            cairo_surface_destroy(live.surface);
        releaseImages(live);
    }
    if (cairoDevice) {
        cairo_device_finish(cairoDevice);
        cairo_device_destroy(cairoDevice);
    }
    if (keyState)
        xkb_state_unref(keyState);
    if (keymap)
        xkb_keymap_unref(keymap);
    if (xkbContext)
        xkb_context_unref(xkbContext);
    if (connection)
        xcb_disconnect(connection);
}

void X11Display::Impl::fail(const std::string& message)
{
    if (failed)
        return;
    failed = true;
    source.reset();
    passObserver.reset();
    // A menu open on the display can no longer be chosen from.
    ns::MenuTracker::dismissOpenMenu();
    if (failureHandler)
        failureHandler(message);
}

bool X11Display::Impl::checkConnection()
{
    if (failed)
        return false;
    if (const int error = xcb_connection_has_error(connection)) {
        fail("the display connection was lost (xcb error " + std::to_string(error) + ")");
        return false;
    }
    return true;
}

void X11Display::Impl::internAtoms()
{
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
}

void X11Display::Impl::loadKeymap()
{
    xkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkbContext)
        return;
    if (xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
        if (device >= 0)
            keymap = xkb_x11_keymap_new_from_device(xkbContext, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
        // A held key repeats as presses alone, so that repeats can be told
        // from new presses. A server that refuses sends a release before
        // each repeat: those read as new presses.
        const uint32_t repeat = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        std::free(xcb_xkb_per_client_flags_reply(
            connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, repeat, repeat, 0, 0, 0),
            nullptr));
    }
    // Without the extension the server's map is unknown: the usual layout.
    if (!keymap)
        keymap = xkb_keymap_new_from_names(xkbContext, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap)
        keyState = xkb_state_new(keymap);
}

void X11Display::Impl::readScreens()
{
    std::vector<std::pair<PixelRect, std::string>> monitors;
    bool primaryFirst = false;
    int firstMillimetres = 0;
    if (hasRandr) {
        xcb_randr_get_monitors_reply_t* reply =
            xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, screen->root, 1), nullptr);
        if (reply) {
            xcb_randr_monitor_info_iterator_t it = xcb_randr_get_monitors_monitors_iterator(reply);
            for (; it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* info = it.data;
                std::string name = "Display " + std::to_string(monitors.size() + 1);
                xcb_get_atom_name_reply_t* atomName =
                    xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, info->name), nullptr);
                if (atomName) {
                    name.assign(xcb_get_atom_name_name(atomName), size_t(xcb_get_atom_name_name_length(atomName)));
                    std::free(atomName);
                }
                const PixelRect rect{info->x, info->y, info->width, info->height};
                if (info->primary && !primaryFirst) {
                    monitors.insert(monitors.begin(), {rect, name});
                    primaryFirst = true;
                    firstMillimetres = int(info->width_in_millimeters);
                } else {
                    if (monitors.empty())
                        firstMillimetres = int(info->width_in_millimeters);
                    monitors.emplace_back(rect, name);
                }
            }
            std::free(reply);
        }
    }
    if (monitors.empty()) {
        monitors.emplace_back(PixelRect{0, 0, screen->width_in_pixels, screen->height_in_pixels}, "Display");
        firstMillimetres = screen->width_in_millimeters;
    }
    firstScreen = monitors.front().first;
    scale = desktopScale(readResources(), firstScreen.width, firstMillimetres);
    std::vector<ns::ScreenDescription> descriptions;
    for (size_t i = 0; i < monitors.size(); ++i) {
        ns::ScreenDescription description;
        description.frame = platformRect(monitors[i].first);
        description.visibleFrame = description.frame;
        // The menu bar across the top of the first screen.
        if (i == 0)
            description.visibleFrame.size.height = std::max(0.0, description.frame.size.height - 25);
        description.backingScaleFactor = scale;
        description.name = monitors[i].second;
        descriptions.push_back(std::move(description));
    }
    ns::Screen::configure(descriptions);
}

std::string X11Display::Impl::readResources()
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 16),
        nullptr);
    if (!reply)
        return {};
    std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(std::max(0, xcb_get_property_value_length(reply))));
    std::free(reply);
    return text;
}

std::string X11Display::Impl::readXSettings()
{
    if (settingsSelection == XCB_ATOM_NONE)
        return {};
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, settingsSelection), nullptr);
    const xcb_window_t window = owner ? owner->owner : 0;
    std::free(owner);
    if (window != settingsOwner && window) {
        // Its changes are heard. The manager may have gone meanwhile: the
        // error that says so is no fault of the display's.
        const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        std::free(xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, events)));
    }
    settingsOwner = window;
    if (!window)
        return {};
    xcb_generic_error_t* gone = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, atoms[XSETTINGS_SETTINGS], XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 16),
        &gone);
    std::free(gone);
    if (!reply)
        return {};
    std::string block;
    if (reply->format == 8)
        block.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(std::max(0, xcb_get_property_value_length(reply))));
    std::free(reply);
    return block;
}

void X11Display::Impl::readDoubleClickInterval()
{
    if (const double interval = desktopDoubleClickInterval(readXSettings(), readResources()); interval > 0)
        ns::Event::setDoubleClickInterval(interval);
}

ns::Point X11Display::Impl::screenPoint(int16_t rootX, int16_t rootY) const
{
    return ns::Point((rootX - firstScreen.x) / scale, (firstScreen.y + firstScreen.height - rootY) / scale);
}

X11Display::Impl::PixelRect X11Display::Impl::pixelRect(ns::Rect rect) const
{
    const int x = int(std::lround(rect.origin.x * scale)) + firstScreen.x;
    const int top =
        firstScreen.y + firstScreen.height - int(std::lround((rect.origin.y + rect.size.height) * scale));
    return {x, top, std::max(1, int(std::lround(rect.size.width * scale))),
            std::max(1, int(std::lround(rect.size.height * scale)))};
}

ns::Rect X11Display::Impl::platformRect(const PixelRect& rect) const
{
    return ns::Rect((rect.x - firstScreen.x) / scale, (firstScreen.y + firstScreen.height - (rect.y + rect.height)) / scale,
                    rect.width / scale, rect.height / scale);
}

xcb_window_t X11Display::Impl::xWindowFor(const ns::Window* window) const
{
    auto it = window ? windows.find(window->windowNumber()) : windows.end();
    return it == windows.end() || !it->second.viewable ? focused : it->second.id;
}

X11Display::Impl::LiveWindow* X11Display::Impl::byX(xcb_window_t id)
{
    for (auto& [number, live] : windows) {
        if (live.id == id)
            return &live;
    }
    return nullptr;
}

// Serving the connection ------------------------------------------------------------------

void X11Display::Impl::serve()
{
    if (!checkConnection())
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        handle(event);
        std::free(event);
        if (failed)
            return;
    }
    checkConnection();
}

void X11Display::Impl::handle(xcb_generic_event_t* event)
{
    const uint8_t type = event->response_type & 0x7f;
    if (type != 0 && inputMethod && inputMethod->filter(event))
        return;
    if (type == 0) {
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        if (error->major_code == kSetInputFocusRequest)
            return;
        // A request to a window that is gone (one of ours that another
        // client destroyed, or another client's, such as the input method
        // server's): that window is no more, and the rest goes on.
        if ((error->error_code == kBadWindow || error->error_code == kBadDrawable) &&
            (std::find(goneWindows.begin(), goneWindows.end(), error->resource_id) != goneWindows.end() ||
             !byX(error->resource_id))) {
            if (warningHandler)
                warningHandler("the display reported a request to a window that is gone (window " +
                               std::to_string(error->resource_id) + ", code " + std::to_string(error->error_code) +
                               ", request " + std::to_string(error->major_code) + "." +
                               std::to_string(error->minor_code) + "); going on without it");
            return;
        }
        fail("the display reported an X error (code " + std::to_string(error->error_code) + ", request " +
             std::to_string(error->major_code) + "." + std::to_string(error->minor_code) + ")");
        return;
    }
    if (hasXI2 && type == XCB_GE_GENERIC &&
        reinterpret_cast<const xcb_ge_generic_event_t*>(event)->extension == xiOpcode) {
        handleXI2(*reinterpret_cast<const xcb_ge_generic_event_t*>(event));
        return;
    }
    if (hasRandr && type == randrEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        readScreens();
        requestSync();
        return;
    }
    switch (type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if ((property->window == settingsOwner && property->atom == atoms[XSETTINGS_SETTINGS]) ||
            (property->window == screen->root && property->atom == XCB_ATOM_RESOURCE_MANAGER))
            readDoubleClickInterval();
        if (property->window == screen->root && property->atom == XCB_ATOM_RESOURCE_MANAGER) {
            const double before = scale;
            readScreens();
            if (scale != before) {
                for (auto& [number, live] : windows)
                    live.dirty = true;
            }
            requestSync();
        }
        break;
    }
    case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (LiveWindow* live = byX(expose->window))
            present(*live, {expose->x, expose->y, expose->width, expose->height});
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        LiveWindow* live = byX(configure->window);
        if (!live)
            break;
        // A reparenting window manager reports positions in its frame;
        // where the window is on the root is asked for.
        int16_t x = configure->x;
        int16_t y = configure->y;
        if (!(configure->response_type & 0x80)) {
            xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, configure->window, screen->root, 0, 0), nullptr);
            if (reply) {
                x = reply->dst_x;
                y = reply->dst_y;
                std::free(reply);
            }
        }
        windowMoved(*live, {x, y, configure->width, configure->height});
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        // Destroyed by another client (ours leave the list first): the
        // window is shown anew at the next sync, and requests already sent
        // to the old one are expected to fail.
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        LiveWindow* live = byX(destroyed->window);
        if (!live)
            break;
        goneWindows.push_back(live->id);
        if (goneWindows.size() > kGoneWindowsKept)
            goneWindows.erase(goneWindows.begin());
        if (warningHandler)
            warningHandler("another program destroyed the window " + std::to_string(live->id) +
                           "; it is shown again");
        if (inputMethod)
            inputMethod->forget(live->id);
        if (live->surface)
            cairo_surface_destroy(live->surface);
        live->surface = nullptr;
        releaseImages(*live);
        if (focused == live->id)
            focused = 0;
        stacking.clear();
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (&it->second == live) {
                windows.erase(it);
                break;
            }
        }
        requestSync();
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (LiveWindow* live = byX(map->window)) {
            live->viewable = true;
            if (live->iconified) {
                live->iconified = false;
                if (auto window = live->window.lock(); window && window->isMiniaturized())
                    window->deminiaturize();
            }
            updateFocus();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (LiveWindow* live = byX(unmap->window)) {
            live->viewable = false;
            // Unmapped while we keep it mapped: the window manager minimised
            // it, unless the window is gone (destroyed by another program,
            // which its destroy notice tells next).
            xcb_generic_error_t* gone = nullptr;
            if (live->mapped)
                std::free(xcb_get_window_attributes_reply(
                    connection, xcb_get_window_attributes(connection, live->id), &gone));
            if (gone) {
                std::free(gone);
                break;
            }
            if (live->mapped) {
                live->iconified = true;
                if (auto window = live->window.lock(); window && !window->isMiniaturized())
                    window->miniaturize();
            }
        }
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        LiveWindow* live = byX(message->window);
        if (!live || message->type != atoms[WM_PROTOCOLS] || message->data.data32[0] != atoms[WM_DELETE_WINDOW])
            break;
        // The close button of the window manager is the window's own:
        // the delegate may refuse.
        if (auto window = live->window.lock())
            window->performClose();
        break;
    }
    case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // Focus that follows the pointer is the server's fallback after a
        // focused window went away (no window manager chose it): the key
        // window, perhaps still on its way to the screen, keeps its claim.
        if (focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            break;
        LiveWindow* live = byX(focus->event);
        if (!live)
            break;
        // Sequence numbers are the low 16 bits of the request count.
        if (focusRequest && int16_t(uint16_t(focus->sequence - uint16_t(*focusRequest))) < 0)
            break;
        focused = live->id;
        if (inputMethod)
            inputMethod->focus(focused);
        // Keys pressed elsewhere were let go there.
        keysDown.reset();
        composer.reset();
        // The desktop gave one of our windows the keyboard: the
        // application is the active one.
        if (!ns::Application::shared().isActive())
            ns::Application::shared().activateIgnoringOtherApps(true);
        auto window = live->window.lock();
        if (window && !window->isKeyWindow() && window->canBecomeKeyWindow())
            window->makeKeyWindow();
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        pointer(*reinterpret_cast<const xcb_button_press_event_t*>(event), type == XCB_BUTTON_PRESS);
        break;
    case XCB_MOTION_NOTIFY: {
        const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        ns::Application::shared().moveMouseTo(screenPoint(motion->root_x, motion->root_y),
                                              modifierFlags(motion->state));
        break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        // The pointer crossing a window's edge: tracking areas hear it
        // through the move, as they hear any move.
        const auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(event);
        if (crossing->mode != XCB_NOTIFY_MODE_NORMAL)
            break;
        // Scroll axes may have moved while the pointer was elsewhere.
        smoothScroll.restart();
        ns::Application::shared().moveMouseTo(screenPoint(crossing->root_x, crossing->root_y),
                                              modifierFlags(crossing->state));
        break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        key(*reinterpret_cast<const xcb_key_press_event_t*>(event), type == XCB_KEY_PRESS);
        break;
    case XCB_MAPPING_NOTIFY:
        if (keyState)
            xkb_state_unref(keyState);
        if (keymap)
            xkb_keymap_unref(keymap);
        keyState = nullptr;
        keymap = nullptr;
        if (xkbContext)
            xkb_context_unref(xkbContext);
        xkbContext = nullptr;
        loadKeymap();
        break;
    default:
        break;
    }
}

void X11Display::Impl::windowMoved(LiveWindow& live, PixelRect rect)
{
    if (rect == live.applied)
        return;
    if (rect.width != live.applied.width || rect.height != live.applied.height) {
        if (live.surface)
            cairo_xcb_surface_set_size(live.surface, rect.width, rect.height);
        live.dirty = true;
    }
    live.applied = rect;
    auto window = live.window.lock();
    if (!window)
        return;
    ns::Rect frame = platformRect(rect);
    frame.size.height += titleLineHeight(*window);
    if (frame == window->frame())
        return;
    // Moves and resizes by the window manager are the window's own: its
    // delegate and observers hear of them.
    const bool resized = frame.size != window->frame().size;
    if (resized && !window->inLiveResize()) {
        window->setInLiveResize(true);
        window->setFrame(frame, true);
        window->setInLiveResize(false);
    } else {
        window->setFrame(frame, true);
    }
    requestSync();
}

void X11Display::Impl::pointer(const xcb_button_press_event_t& event, bool press)
{
    auto& app = ns::Application::shared();
    // A click on a window of an inactive application activates it first.
    if (press && event.detail <= 3 && !app.isActive())
        app.activateIgnoringOtherApps(true);
    const ns::Point point = screenPoint(event.root_x, event.root_y);
    const uint64_t modifiers = modifierFlags(event.state);
    switch (event.detail) {
    case 1:
        app.postMouseEvent(press ? ns::EventType::LeftMouseDown : ns::EventType::LeftMouseUp, point, modifiers);
        break;
    case 2:
        app.postMouseEvent(press ? ns::EventType::OtherMouseDown : ns::EventType::OtherMouseUp, point, modifiers);
        break;
    case 3:
        app.postMouseEvent(press ? ns::EventType::RightMouseDown : ns::EventType::RightMouseUp, point, modifiers);
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Wheel notches arrive as presses of buttons 4 to 7, one line each.
        if (!press)
            break;
        const double dy = event.detail == 4 ? 1 : event.detail == 5 ? -1 : 0;
        const double dx = event.detail == 6 ? 1 : event.detail == 7 ? -1 : 0;
        app.postScrollEvent(point, dx, dy, modifiers);
        break;
    }
    default:
        break;
    }
}

void X11Display::Impl::readScrollAxes()
{
    smoothScroll.forgetDevices();
    xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(
        connection, xcb_input_xi_query_device(connection, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply)
        return;
    for (xcb_input_xi_device_info_iterator_t devices = xcb_input_xi_query_device_infos_iterator(reply); devices.rem;
         xcb_input_xi_device_info_next(&devices)) {
        std::vector<ScrollAxis> axes;
        for (xcb_input_device_class_iterator_t classes = xcb_input_xi_device_info_classes_iterator(devices.data);
             classes.rem; xcb_input_device_class_next(&classes)) {
            if (classes.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL)
                continue;
            const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(classes.data);
            axes.push_back({int(scroll->number), scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_VERTICAL,
                            double(scroll->increment.integral) + double(scroll->increment.frac) / 4294967296.0});
        }
        smoothScroll.setAxes(devices.data->deviceid, std::move(axes));
    }
    std::free(reply);
}

void X11Display::Impl::selectXI2(xcb_window_t window, uint32_t events, uint16_t devices)
{
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection = {{devices, 1}, events};
    xcb_input_xi_select_events(connection, window, 1, &selection.head);
}

void X11Display::Impl::handleXI2(const xcb_ge_generic_event_t& event)
{
    switch (event.event_type) {
    case XCB_INPUT_BUTTON_PRESS:
    case XCB_INPUT_BUTTON_RELEASE: {
        const auto& button = reinterpret_cast<const xcb_input_button_press_event_t&>(event);
        // Wheel presses made up from a smooth device's motion: the motion
        // itself scrolls.
        const bool emulated = button.flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED;
        if (button.detail >= 4 && button.detail <= 7 && emulated)
            break;
        xcb_button_press_event_t core = {};
        core.detail = uint8_t(button.detail);
        core.root_x = int16_t(button.root_x >> 16);
        core.root_y = int16_t(button.root_y >> 16);
        core.state = uint16_t((button.mods.effective & 0xff) | ((button.group.effective & 3) << 13));
        pointer(core, event.event_type == XCB_INPUT_BUTTON_PRESS);
        break;
    }
    case XCB_INPUT_MOTION: {
        const auto& motion = reinterpret_cast<const xcb_input_motion_event_t&>(event);
        const ns::Point point = screenPoint(int16_t(motion.root_x >> 16), int16_t(motion.root_y >> 16));
        const uint64_t modifiers = modifierFlags(uint16_t(motion.mods.effective & 0xff));
        std::vector<std::pair<int, double>> valuators;
        const uint32_t* mask = xcb_input_button_press_valuator_mask(&motion);
        const xcb_input_fp3232_t* values = xcb_input_button_press_axisvalues(&motion);
        const int valueCount = xcb_input_button_press_axisvalues_length(&motion);
        for (int bit = 0, next = 0; bit < motion.valuators_len * 32 && next < valueCount; ++bit) {
            if (!(mask[bit / 32] & (1u << (bit % 32))))
                continue;
            valuators.emplace_back(bit, double(values[next].integral) + double(values[next].frac) / 4294967296.0);
            ++next;
        }
        const auto [dx, dy] = smoothScroll.motion(motion.sourceid, valuators);
        if (point != lastPointer) {
            lastPointer = point;
            ns::Application::shared().moveMouseTo(point, modifiers);
        }
        if (dx != 0 || dy != 0)
            ns::Application::shared().postScrollEvent(point, dx, dy, modifiers);
        break;
    }
    case XCB_INPUT_HIERARCHY:
        // A device came or went.
        readScrollAxes();
        break;
    default:
        break;
    }
}

void X11Display::Impl::key(const xcb_key_press_event_t& event, bool press)
{
    if (inputMethod && inputMethod->key(event))
        return;
    typed(event, press);
}

void X11Display::Impl::typed(const xcb_key_press_event_t& event, bool press)
{
    if (!keyState)
        return;
    // The event's own state, not a tracked one: focus may have moved
    // between a modifier's press and this key.
    const uint32_t group = (event.state >> 13) & 3;
    xkb_state_update_mask(keyState, event.state & 0xff, 0, 0, 0, 0, group);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(keyState, event.detail);
    const PlatformKey platformKey = platformKeyFor(sym);
    const bool repeat = press && keysDown.test(event.detail);
    keysDown.set(event.detail, press);
    std::string characters = platformKey.characters;
    if (characters.empty()) {
        char text[64] = {};
        xkb_state_key_get_utf8(keyState, event.detail, text, sizeof text);
        characters = text;
    }
    uint64_t modifiers = modifierFlags(event.state);
    // Letting go of a key within a compose sequence types nothing.
    if (!press && !platformKey.isModifier && composer.isComposing())
        return;
    if (press && !platformKey.isModifier && !repeat) {
        std::string composed;
        switch (composer.feed(sym, composed)) {
        case KeyComposer::Result::Swallow:
            return;
        case KeyComposer::Result::Composed:
            characters = composed;
            break;
        case KeyComposer::Result::Pass:
            break;
        }
    }
    if (platformKey.isModifier) {
        // The modifier's own press or release: the flags after it.
        const uint64_t bit = platformKey.modifierBit;
        modifiers = press ? (modifiers | bit) : (modifiers & ~bit);
        ns::Application::shared().postKeyEvent(ns::EventType::FlagsChanged, platformKey.code, "", modifiers);
        return;
    }
    ns::Application::shared().postKeyEvent(press ? ns::EventType::KeyDown : ns::EventType::KeyUp, platformKey.code,
                                           characters, modifiers, repeat);
}

// Bringing the X windows up to date ----------------------------------------------------------

void X11Display::Impl::refreshMenuBar()
{
    if (failed || !ns::Application::sharedIfExists())
        return;
    if (!menuBar)
        menuBar = ns::make<ns::MenuBarWindow>();
    menuBar->refresh();
}

void X11Display::Impl::requestSync()
{
    if (failed || presentScheduled)
        return;
    const double now = ns::RunLoop::now();
    const double wait = lastPresent < 0 ? 0 : std::max(0.0, lastPresent + kRefreshInterval - now);
    presentScheduled = true;
    ns::RunLoop::main().after(wait, [this] {
        presentScheduled = false;
        sync();
    });
}

bool X11Display::Impl::needsSync()
{
    auto* app = ns::Application::sharedIfExists();
    if (!app)
        return !windows.empty();
    size_t seen = 0;
    for (const auto& window : app->orderedWindows()) {
        if (!window || !window->isVisible())
            continue;
        auto it = windows.find(window->windowNumber());
        if (it == windows.end())
            return true;
        const LiveWindow& live = it->second;
        if (live.dirty || live.drawnDisplays != window->displayCount() || live.applied != pixelRect(liveRect(*window)) ||
            live.level != window->level() || live.alpha != window->alphaValue() ||
            live.fullScreen != window->isFullScreen() ||
            live.title != (window->title().empty() ? window->className() : window->title()))
            return true;
        ++seen;
    }
    return seen != windows.size() || (app->keyWindow() && xWindowFor(app->keyWindow()) != focused) ||
           int(app->currentCursor()) != shownCursor;
}

void X11Display::Impl::sync()
{
    if (!checkConnection())
        return;
    auto* app = ns::Application::sharedIfExists();
    std::map<int64_t, ns::Window*> shown;
    std::vector<xcb_window_t> order;
    if (app) {
        for (const auto& window : app->orderedWindows()) {
            if (!window || !window->isVisible())
                continue;
            const ns::Rect area = liveRect(*window);
            if (area.size.width < 1 || area.size.height < 1)
                continue;
            shown[window->windowNumber()] = window.get();
        }
    }
    for (auto it = windows.begin(); it != windows.end();) {
        auto window = it->second.window.lock();
        if (!window || !shown.count(it->first)) {
            // A minimised window keeps its X window, iconic.
            if (window && window->isMiniaturized() && it->second.mapped && !it->second.iconified) {
                xcb_client_message_event_t message = {};
                message.response_type = XCB_CLIENT_MESSAGE;
                message.format = 32;
                message.window = it->second.id;
                message.type = atoms[WM_CHANGE_STATE];
                message.data.data32[0] = 3;  // IconicState
                xcb_send_event(connection, 0, screen->root,
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&message));
                ++it;
                continue;
            }
            destroyWindow(it->second);
            it = windows.erase(it);
            continue;
        }
        ++it;
    }
    const double now = ns::RunLoop::now();
    bool drew = false;
    for (const auto& [number, window] : shown) {
        LiveWindow& live = windows[number];
        if (!live.id) {
            live.window = ns::weakRef(window);
            createWindow(*window, live);
        }
        syncWindow(*window, live);
        if (live.dirty || live.drawnDisplays != window->displayCount()) {
            render(*window, live);
            drew = true;
        }
    }
    if (app) {
        for (const auto& window : app->orderedWindows()) {
            auto it = windows.find(window ? window->windowNumber() : 0);
            if (window && it != windows.end() && shown.count(window->windowNumber()))
                order.push_back(it->second.id);
        }
    }
    if (order != stacking) {
        stacking = order;
        restack();
    }
    updateFocus();
    updateCursor();
    if (drew)
        lastPresent = now;
    xcb_flush(connection);
    checkConnection();
}

void X11Display::Impl::createWindow(ns::Window& window, LiveWindow& live)
{
    live.id = xcb_generate_id(connection);
    const PixelRect rect = pixelRect(liveRect(window));
    live.applied = rect;
    // Menus and pop-ups place themselves: no window manager moves them.
    live.overrideRedirect = window.level() >= ns::WindowLevel::PopUpMenu && !ns::WindowTitleBar::isShown(window);
    const uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
    const uint32_t values[] = {
        XCB_BACK_PIXMAP_NONE,
        live.overrideRedirect ? 1u : 0u,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE |
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
            XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS |
            XCB_EVENT_MASK_KEY_RELEASE,
    };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, live.id, screen->root, int16_t(rect.x), int16_t(rect.y),
                      uint16_t(rect.width), uint16_t(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, mask, values);

    // With XInput 2.1 the pointer's buttons and motion come through it (in
    // place of the core events), carrying the smooth scroll axes.
    if (hasXI2)
        selectXI2(live.id,
                  XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                      XCB_INPUT_XI_EVENT_MASK_MOTION,
                  XCB_INPUT_DEVICE_ALL_MASTER);
    const xcb_atom_t protocols[] = {atoms[WM_DELETE_WINDOW]};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[WM_PROTOCOLS], XCB_ATOM_ATOM, 32, 1,
                        protocols);
    const uint32_t pid = uint32_t(::getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_PID], XCB_ATOM_CARDINAL, 32, 1, &pid);
    const std::string className = window.className();
    const std::string wmClass = className + '\0' + "Corvane" + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.data());
    // A window without a title bar wears no decorations of the window
    // manager either (the Motif hints' decorations field).
    if (!ns::WindowTitleBar::isShown(window)) {
        const uint32_t hints[5] = {2, 0, 0, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[MOTIF_WM_HINTS], atoms[MOTIF_WM_HINTS],
                            32, 5, hints);
    }
    xcb_atom_t windowType = atoms[NET_WM_WINDOW_TYPE_NORMAL];
    if (dynamic_cast<ns::MenuBarWindow*>(&window)) {
        // A dock along the top: the window manager keeps it there, above,
        // and places the other windows below it.
        windowType = atoms[NET_WM_WINDOW_TYPE_DOCK];
        const uint32_t strut[12] = {0, 0, uint32_t(rect.y + rect.height), 0, 0, 0, 0, 0,
                                    uint32_t(rect.x), uint32_t(rect.x + rect.width - 1), 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_STRUT_PARTIAL],
                            XCB_ATOM_CARDINAL, 32, 12, strut);
    } else if (live.overrideRedirect)
        windowType = atoms[NET_WM_WINDOW_TYPE_POPUP_MENU];
    else if (dynamic_cast<ns::Panel*>(&window))
        windowType = ns::WindowTitleBar::isShown(window) ? atoms[NET_WM_WINDOW_TYPE_DIALOG]
                                                         : atoms[NET_WM_WINDOW_TYPE_UTILITY];
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, 32, 1,
                        &windowType);
    // Panels stay with the application's main window.
    if (dynamic_cast<ns::Panel*>(&window)) {
        auto* app = ns::Application::sharedIfExists();
        ns::Window* main = app ? app->mainWindow() : nullptr;
        auto it = main ? windows.find(main->windowNumber()) : windows.end();
        if (it != windows.end() && it->second.id)
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[WM_TRANSIENT_FOR],
                                XCB_ATOM_WINDOW, 32, 1, &it->second.id);
    }
    // Where the window asked to be, not where the window manager likes.
    uint32_t sizeHints[18] = {};
    sizeHints[0] = 1 | 2 | 4 | 8;  // user and program position and size
    sizeHints[1] = uint32_t(rect.x);
    sizeHints[2] = uint32_t(rect.y);
    sizeHints[3] = uint32_t(rect.width);
    sizeHints[4] = uint32_t(rect.height);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                        32, 18, sizeHints);
    live.title.clear();
    live.level = window.level();
    live.fullScreen = window.isFullScreen();
    live.alpha = window.alphaValue();
    setStrings(live, window.title().empty() ? className : window.title());
    setState(live);
    live.surface = cairo_xcb_surface_create(connection, live.id, visual, rect.width, rect.height);
    if (!cairoDevice && cairo_surface_get_device(live.surface))
        cairoDevice = cairo_device_reference(cairo_surface_get_device(live.surface));
    live.dirty = true;
}

void X11Display::Impl::destroyWindow(LiveWindow& live)
{
    if (live.surface)
        cairo_surface_destroy(live.surface);
    live.surface = nullptr;
    releaseImages(live);
    if (inputMethod && live.id)
        inputMethod->forget(live.id);
    if (live.id)
        xcb_destroy_window(connection, live.id);
    if (focused == live.id)
        focused = 0;
    live.id = 0;
}

void X11Display::Impl::setStrings(LiveWindow& live, const std::string& title)
{
    if (title == live.title)
        return;
    live.title = title;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_NAME], atoms[UTF8_STRING], 8,
                        uint32_t(title.size()), title.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(title.size()), title.data());
}

void X11Display::Impl::setState(LiveWindow& live)
{
    // Before mapping the state is a property; afterwards the window manager
    // is asked (a property change then is not seen).
    std::vector<xcb_atom_t> state;
    const bool above = live.level > ns::WindowLevel::Normal;
    if (above)
        state.push_back(atoms[NET_WM_STATE_ABOVE]);
    if (live.fullScreen)
        state.push_back(atoms[NET_WM_STATE_FULLSCREEN]);
    if (!live.mapped) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_STATE], XCB_ATOM_ATOM, 32,
                            uint32_t(state.size()), state.data());
    } else {
        const std::pair<xcb_atom_t, bool> wanted[] = {{atoms[NET_WM_STATE_ABOVE], above},
                                                      {atoms[NET_WM_STATE_FULLSCREEN], live.fullScreen}};
        for (const auto& [atom, on] : wanted) {
            xcb_client_message_event_t message = {};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = live.id;
            message.type = atoms[NET_WM_STATE];
            message.data.data32[0] = on ? 1 : 0;
            message.data.data32[1] = atom;
            message.data.data32[3] = 1;  // an application's request
            xcb_send_event(connection, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
    }
    const uint32_t opacity = uint32_t(std::clamp(live.alpha, 0.0, 1.0) * 0xffffffffu);
    if (live.alpha >= 1)
        xcb_delete_property(connection, live.id, atoms[NET_WM_WINDOW_OPACITY]);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, live.id, atoms[NET_WM_WINDOW_OPACITY],
                            XCB_ATOM_CARDINAL, 32, 1, &opacity);
}

void X11Display::Impl::syncWindow(ns::Window& window, LiveWindow& live)
{
    setStrings(live, window.title().empty() ? window.className() : window.title());
    if (live.level != window.level() || live.fullScreen != window.isFullScreen() || live.alpha != window.alphaValue()) {
        live.level = window.level();
        live.fullScreen = window.isFullScreen();
        live.alpha = window.alphaValue();
        setState(live);
    }
    const PixelRect rect = pixelRect(liveRect(window));
    if (rect != live.applied) {
        const bool resized = rect.width != live.applied.width || rect.height != live.applied.height;
        live.applied = rect;
        const uint32_t values[] = {uint32_t(rect.x), uint32_t(rect.y), uint32_t(rect.width), uint32_t(rect.height)};
        xcb_configure_window(connection, live.id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        if (resized) {
            cairo_xcb_surface_set_size(live.surface, rect.width, rect.height);
            live.dirty = true;
        }
    }
    if (!live.mapped) {
        xcb_map_window(connection, live.id);
        live.mapped = true;
        live.iconified = false;
    }
}

void X11Display::Impl::render(ns::Window& window, LiveWindow& live)
{
    if (window.displayCount() == 0)
        window.display();
    const ns::Size frame = window.frame().size;
    const int width = std::max(1, int(std::lround(frame.width * scale)));
    const int height = std::max(1, int(std::lround(frame.height * scale)));
    if (!live.frame.image || cairo_image_surface_get_width(live.frame.image) != width ||
        cairo_image_surface_get_height(live.frame.image) != height) {
        releaseImages(live);
        makeImage(live.frame, width, height);
    } else if (live.shown) {
        if (!live.spare.image)
            makeImage(live.spare, width, height);
        std::swap(live.frame, live.spare);
    }
    // A frame's pixels are drawn over only once the server has them.
    if (live.frame.putPending)
        roundTrip();
    // The same layers as the window's picture: content under the bar.
    auto bar = ns::GraphicsContext::create(frame);
    {
        ns::GraphicsContext::Scope scope(bar);
        ns::WindowTitleBar::draw(window);
    }
    const ns::GraphicsContext* store = window.backingStore();
    static const std::vector<ns::DrawOp> nothing;
    const std::vector<render::PictureRenderer::Layer> layers = {
        {store ? &store->ops() : &nothing, ns::WindowTitleBar::contentRect(window)},
        {&bar->ops(), ns::Rect(ns::Point(), frame)},
    };
    auto background = window.backgroundColor();
    cairo_t* cr = cairo_create(live.frame.image);
    // An opaque background covers the last frame by itself.
    if (!background || background->alphaComponent() < 1) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    render::PictureRenderer::drawLayers(cr, width, height, layers, frame, scale, background.get());
    cairo_destroy(cr);
    cairo_surface_flush(live.frame.image);
    live.drawnDisplays = window.displayCount();
    live.topRows = int(std::lround(titleLineHeight(window) * scale));

    // Only what changed since the last frame goes to the server.
    const int stride = cairo_image_surface_get_stride(live.frame.image) / 4;
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(live.frame.image));
    PixelRect changed{0, 0, width, height};
    if (!live.dirty && live.shown && live.spare.image) {
        const auto* last = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(live.spare.image));
        int top = height, bottom = -1, left = width, right = -1;
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = data + size_t(y) * size_t(stride);
            const uint32_t* before = last + size_t(y) * size_t(stride);
            if (std::memcmp(row, before, size_t(width) * 4) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            int x0 = 0;
            while (row[x0] == before[x0])
                ++x0;
            int x1 = width - 1;
            while (row[x1] == before[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
        }
        changed = bottom < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
    }
    live.dirty = false;
    live.shown = true;
    changed.y -= live.topRows;
    if (changed.y < 0) {
        changed.height += changed.y;
        changed.y = 0;
    }
    if (changed.width > 0 && changed.height > 0)
        present(live, changed);
}

void X11Display::Impl::makeImage(LiveWindow::Frame& frame, int width, int height)
{
    releaseImage(frame);
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t size = size_t(stride) * size_t(height);
    if (hasShm && stride == width * 4) {
        const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        void* data = id >= 0 ? ::shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (data != reinterpret_cast<void*>(-1)) {
            const xcb_shm_seg_t segment = xcb_generate_id(connection);
            xcb_generic_error_t* error =
                xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, uint32_t(id), 1));
            if (!error) {
                frame.segment = segment;
                frame.shared = data;
                frame.image = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data),
                                                                 CAIRO_FORMAT_ARGB32, width, height, stride);
            } else {
                // A server that cannot reach our memory (another machine's)
                // takes the frames through the socket from now on.
                std::free(error);
                ::shmdt(data);
                hasShm = false;
            }
        }
        // The segment goes once both sides let go of it.
        if (id >= 0)
            ::shmctl(id, IPC_RMID, nullptr);
    }
    if (!frame.image)
        frame.image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

void X11Display::Impl::releaseImages(LiveWindow& live)
{
    releaseImage(live.frame);
    releaseImage(live.spare);
    live.shown = false;
}

void X11Display::Impl::releaseImage(LiveWindow::Frame& frame)
{
    if (frame.image)
        cairo_surface_destroy(frame.image);
    frame.image = nullptr;
    if (frame.segment) {
        if (!failed)
            xcb_shm_detach(connection, frame.segment);
        ::shmdt(frame.shared);
    }
    frame.segment = 0;
    frame.shared = nullptr;
    frame.putPending = false;
}

void X11Display::Impl::roundTrip()
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    for (auto& [number, live] : windows) {
        live.frame.putPending = false;
        live.spare.putPending = false;
    }
}

void X11Display::Impl::present(LiveWindow& live, const PixelRect& asked)
{
    if (!live.frame.image || !live.surface)
        return;
    // Only what the image holds: after a resize by the window manager the
    // window may be larger than its image until the next redraw (which
    // the server would refuse to take from shared memory).
    PixelRect area = asked;
    area.x = std::max(area.x, 0);
    area.y = std::max(area.y, 0);
    area.width = std::min(area.x + area.width, cairo_image_surface_get_width(live.frame.image)) - area.x;
    area.height = std::min(area.y + area.height, cairo_image_surface_get_height(live.frame.image) - live.topRows) - area.y;
    if (area.width <= 0 || area.height <= 0)
        return;
    if (live.frame.segment) {
        if (!gc) {
            gc = xcb_generate_id(connection);
            xcb_create_gc(connection, gc, screen->root, 0, nullptr);
        }
        xcb_shm_put_image(connection, live.id, gc, uint16_t(cairo_image_surface_get_width(live.frame.image)),
                          uint16_t(cairo_image_surface_get_height(live.frame.image)), uint16_t(area.x),
                          uint16_t(area.y + live.topRows), uint16_t(area.width), uint16_t(area.height),
                          int16_t(area.x), int16_t(area.y), screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          live.frame.segment, 0);
        live.frame.putPending = true;
        ++frames;
        pixels += uint64_t(area.width) * uint64_t(area.height);
        xcb_flush(connection);
        return;
    }
    cairo_t* cr = cairo_create(live.surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, live.frame.image, 0, -live.topRows);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(live.surface);
    ++frames;
    pixels += uint64_t(area.width) * uint64_t(area.height);
    xcb_flush(connection);
}

void X11Display::Impl::restack()
{
    // Front to back: each window goes just below the one before it.
    for (size_t i = 1; i < stacking.size(); ++i) {
        const uint32_t values[] = {stacking[i - 1], XCB_STACK_MODE_BELOW};
        xcb_configure_window(connection, stacking[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
    }
    if (!stacking.empty()) {
        const uint32_t values[] = {XCB_STACK_MODE_ABOVE};
        xcb_configure_window(connection, stacking.front(), XCB_CONFIG_WINDOW_STACK_MODE, values);
    }
}

void X11Display::Impl::updateFocus()
{
    auto* app = ns::Application::sharedIfExists();
    ns::Window* key = app ? app->keyWindow() : nullptr;
    auto it = key ? windows.find(key->windowNumber()) : windows.end();
    if (it == windows.end() || !it->second.viewable || it->second.id == focused)
        return;
    focused = it->second.id;
    if (inputMethod)
        inputMethod->focus(focused);
    focusRequest = xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, focused, XCB_CURRENT_TIME).sequence;
}

void X11Display::Impl::updateCursor()
{
    auto* app = ns::Application::sharedIfExists();
    if (!app || windows.empty())
        return;
    const ns::CursorKind kind = app->currentCursor();
    if (int(kind) == shownCursor && std::none_of(windows.begin(), windows.end(), [](const auto& entry) {
            return !entry.second.cursorSet;
        }))
        return;
    // Glyphs of the X cursor font, by the platform's cursor kinds.
    static const std::map<ns::CursorKind, uint16_t> kGlyphs = {
        {ns::CursorKind::Arrow, 68},           {ns::CursorKind::IBeam, 152},
        {ns::CursorKind::PointingHand, 60},    {ns::CursorKind::ResizeLeftRight, 108},
        {ns::CursorKind::ResizeUpDown, 116},   {ns::CursorKind::OpenHand, 52},
        {ns::CursorKind::ClosedHand, 52},      {ns::CursorKind::Crosshair, 34},
    };
    const auto glyph = kGlyphs.find(kind);
    const uint16_t shape = glyph == kGlyphs.end() ? 68 : glyph->second;
    if (!cursorFont) {
        cursorFont = xcb_generate_id(connection);
        xcb_open_font(connection, cursorFont, 6, "cursor");
    }
    xcb_cursor_t& cursor = cursors[shape];
    if (!cursor) {
        cursor = xcb_generate_id(connection);
        xcb_create_glyph_cursor(connection, cursor, cursorFont, cursorFont, shape, uint16_t(shape + 1), 0, 0, 0,
                                0xffff, 0xffff, 0xffff);
    }
    for (auto& [number, live] : windows) {
        xcb_change_window_attributes(connection, live.id, XCB_CW_CURSOR, &cursor);
        live.cursorSet = true;
    }
    shownCursor = int(kind);
}

// X11Display -------------------------------------------------------------------------------------

X11Display::X11Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Display::~X11Display() = default;

std::unique_ptr<X11Display> X11Display::open(const char* name, std::string& error)
{
    const char* display = name ? name : std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no display to show the windows on: DISPLAY is not set";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    int screenNumber = 0;
    impl->connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(impl->connection)) {
        error = std::string("cannot open the display ") + display;
        return nullptr;
    }
    const xcb_setup_t* setup = xcb_get_setup(impl->connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        error = std::string("the display ") + display + " has no screen " + std::to_string(screenNumber);
        return nullptr;
    }
    impl->screen = screens.data;
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(impl->screen); depths.rem && !impl->visual;
         xcb_depth_next(&depths)) {
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == impl->screen->root_visual) {
                impl->visual = visuals.data;
                break;
            }
        }
    }
    if (!impl->visual || impl->screen->root_depth < 24) {
        error = std::string("the display ") + display + " shows fewer than 24 bits a pixel";
        return nullptr;
    }
    impl->internAtoms();
    // Shared memory carries the frames when the server keeps 32 bits a
    // pixel for the root's depth in this machine's byte order, as the
    // images lay out their pixels.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(impl->connection, &xcb_shm_id);
    if (shm && shm->present && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST &&
        std::endian::native == std::endian::little) {
        for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
             xcb_format_next(&formats)) {
            if (formats.data->depth == impl->screen->root_depth && formats.data->bits_per_pixel == 32)
                impl->hasShm = true;
        }
    }
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(impl->connection, &xcb_randr_id);
    if (randr && randr->present) {
        xcb_randr_query_version_reply_t* version =
            xcb_randr_query_version_reply(impl->connection, xcb_randr_query_version(impl->connection, 1, 5), nullptr);
        impl->hasRandr = version && (version->major_version > 1 || version->minor_version >= 5);
        std::free(version);
        impl->randrEvent = randr->first_event;
        if (impl->hasRandr)
            xcb_randr_select_input(impl->connection, impl->screen->root,
                                   XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                       XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(impl->connection, &xcb_input_id);
    if (xinput && xinput->present) {
        xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
            impl->connection, xcb_input_xi_query_version(impl->connection, 2, 2), nullptr);
        impl->hasXI2 = version && (version->major_version > 2 ||
                                   (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        impl->xiOpcode = xinput->major_opcode;
        if (impl->hasXI2) {
            impl->readScrollAxes();
            impl->selectXI2(impl->screen->root, XCB_INPUT_XI_EVENT_MASK_HIERARCHY, XCB_INPUT_DEVICE_ALL);
        }
    }
    impl->loadKeymap();
    // The desktop's resources carry its scale: a change is heard.
    const uint32_t rootEvents[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_change_window_attributes(impl->connection, impl->screen->root, XCB_CW_EVENT_MASK, rootEvents);
    impl->readScreens();
    const std::string selection = "_XSETTINGS_S" + std::to_string(screenNumber);
    xcb_intern_atom_reply_t* settings = xcb_intern_atom_reply(
        impl->connection, xcb_intern_atom(impl->connection, 0, uint16_t(selection.size()), selection.c_str()), nullptr);
    impl->settingsSelection = settings ? settings->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(settings);
    impl->readDoubleClickInterval();

    Impl* raw = impl.get();
    impl->inputMethod = X11InputMethod::create(
        impl->connection, screenNumber,
        [raw](const xcb_key_press_event_t& event) {
            raw->typed(event, (event.response_type & 0x7f) == XCB_KEY_PRESS);
        },
        [raw] { raw->requestSync(); },
        [raw](const std::string& message) {
            if (raw->warningHandler)
                raw->warningHandler(message);
        },
        [raw](double x, double y) {
            return X11InputMethod::RootPoint{int(std::lround(x * raw->scale)) + raw->firstScreen.x,
                                             raw->firstScreen.y + raw->firstScreen.height -
                                                 int(std::lround(y * raw->scale))};
        });
    impl->source = ns::RunLoop::main().addFileSource(
        xcb_get_file_descriptor(impl->connection), [raw] { raw->serve(); }, ns::RunLoopMode::Common);
    // After the application's display cycle (1000) and before the host
    // prints and saves what it drew.
    impl->passObserver = ns::RunLoop::main().addObserver(
        ns::RunLoopActivity::EndOfPass,
        [raw](ns::RunLoopActivity) {
            // Events read while waiting for a reply sit in xcb's queue,
            // where the descriptor does not show them.
            if (raw->failed)
                return;
            while (xcb_generic_event_t* event = xcb_poll_for_queued_event(raw->connection)) {
                raw->handle(event);
                std::free(event);
                if (raw->failed)
                    return;
            }
            raw->refreshMenuBar();
            if (raw->needsSync())
                raw->requestSync();
        },
        1500);
    xcb_flush(impl->connection);
    return std::unique_ptr<X11Display>(new X11Display(std::move(impl)));
}

void X11Display::setWarningHandler(std::function<void(const std::string&)> handler)
{
    impl_->warningHandler = std::move(handler);
}

void X11Display::setFailureHandler(std::function<void(const std::string&)> handler)
{
    impl_->failureHandler = std::move(handler);
}

bool X11Display::hasFailed() const
{
    return impl_->failed;
}

uint32_t X11Display::xWindowOf(const ns::Window& window) const
{
    auto it = impl_->windows.find(window.windowNumber());
    return it == impl_->windows.end() ? 0 : it->second.id;
}

ns::Point X11Display::displayPointFromScreen(ns::Point screenPoint) const
{
    return ns::Point(screenPoint.x * impl_->scale + impl_->firstScreen.x,
                     impl_->firstScreen.y + impl_->firstScreen.height - screenPoint.y * impl_->scale);
}

uint64_t X11Display::presentedFrames() const
{
    return impl_->frames;
}

uint64_t X11Display::presentedPixels() const
{
    return impl_->pixels;
}

void X11Display::syncNow()
{
    // The bar first: the main menu may have changed since the last pass.
    impl_->refreshMenuBar();
    impl_->sync();
    // Twice: what the server's answers (a window mapped) make the backend
    // ask (the focus) is handled too.
    for (int round = 0; round < 2 && !impl_->failed; ++round) {
        impl_->roundTrip();
        impl_->serve();
        xcb_flush(impl_->connection);
    }
}

} // namespace live
