// The live display against an X server of its own (Xvfb on a free display):
// what the platform's windows ask of the display (title, level, alpha, full
// screen), what others do to them (a window manager's moves and resizes,
// a window destroyed under them, a monitor added), and the status items in
// the menu bar, clicked there as a person clicks. A second connection plays
// the desktop: it reads the windows' properties, hears what the backend
// asks of the window manager, and moves, destroys and adds.
// Skipped, saying why, only where Xvfb cannot start.
#include "live/X11Display.h"

#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Menu.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include "PrivateXServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Xvfb on a display it picks itself, for the life of the program.
class Server : public ::testing::Environment {
public:
    static inline std::string error;

    void SetUp() override { error = xserver_.start(); }
    void TearDown() override { xserver_.stop(); }

private:
    PrivateXServer xserver_;
};

// Seconds since some start, for the waits' bounds.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class LiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Server::error.empty())
            GTEST_SKIP() << "live test skipped: " << Server::error;
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        std::string error;
        // Xvfb names its display a moment before it takes connections.
        for (int tries = 0; tries < 100 && !display; ++tries) {
            display = live::X11Display::open(nullptr, error);
            if (!display)
                ::usleep(50000);
        }
        ASSERT_TRUE(display) << error;
        display->setFailureHandler([this](const std::string& message) { failures.push_back(message); });
        display->setWarningHandler([this](const std::string& message) { warnings.push_back(message); });
        desktop = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(desktop), 0);
        root = xcb_setup_roots_iterator(xcb_get_setup(desktop)).data->root;
        // Monitors are RandR 1.5's.
        std::free(xcb_randr_query_version_reply(desktop, xcb_randr_query_version(desktop, 1, 5), nullptr));
        // What the backend asks of the window manager comes as client
        // messages to the root, which a listener to its children hears.
        const uint32_t events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(desktop, root, XCB_CW_EVENT_MASK, events);
        xcb_flush(desktop);
    }
    void TearDown() override
    {
        for (auto& window : windows)
            window->close();
        windows.clear();
        if (display)
            display->syncNow();
        display.reset();
        if (desktop)
            xcb_disconnect(desktop);
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
    }

    ns::Window& show(ns::Rect frame, const std::string& title)
    {
        auto window = ns::make<ns::Window>(frame, ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
        window->setTitle(title);
        window->makeKeyAndOrderFront();
        windows.push_back(window);
        display->syncNow();
        return *window;
    }
    // Runs the main loop, as the host does, until done() holds or five
    // seconds have passed.
    bool runUntil(const std::function<bool()>& done)
    {
        const double until = now() + 5;
        while (!done()) {
            if (now() > until)
                return false;
            ns::RunLoop::main().runFor(0.01);
            display->syncNow();
        }
        return true;
    }

    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(desktop, xcb_intern_atom(desktop, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    // A property of an X window as bytes, with its type; empty when unset.
    std::string property(uint32_t window, const char* name, xcb_atom_t* type = nullptr)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            desktop, xcb_get_property(desktop, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::string value;
        if (reply) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
            if (type)
                *type = reply->type;
            std::free(reply);
        }
        return value;
    }
    // The _NET_WM_STATE changes the backend asked the window manager for,
    // as "+NAME" or "-NAME", in order.
    std::vector<std::string> stateRequests(uint32_t window)
    {
        xcb_flush(desktop);
        std::vector<std::string> requests;
        const xcb_atom_t state = atom("_NET_WM_STATE");
        while (xcb_generic_event_t* event = xcb_poll_for_event(desktop)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (message->window == window && message->type == state) {
                    xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(
                        desktop, xcb_get_atom_name(desktop, message->data.data32[1]), nullptr);
                    if (name) {
                        requests.push_back((message->data.data32[0] ? "+" : "-") +
                                           std::string(xcb_get_atom_name_name(name),
                                                       size_t(xcb_get_atom_name_name_length(name))));
                        std::free(name);
                    }
                }
            }
            std::free(event);
        }
        return requests;
    }

    std::unique_ptr<live::X11Display> display;
    std::vector<std::string> failures;
    std::vector<std::string> warnings;
    xcb_connection_t* desktop = nullptr;
    xcb_window_t root = 0;
    std::vector<ns::Ref<ns::Window>> windows;
};

TEST_F(LiveWindowTest, TitleAndAlphaAreTheXWindowsPropertiesAndFollowChanges)
{
    ns::Window& window = show(ns::Rect(100, 300, 400, 300), "Réunion · 3 ✓");
    const uint32_t id = display->xWindowOf(window);
    ASSERT_NE(id, 0u);
    xcb_atom_t type = 0;
    EXPECT_EQ(property(id, "_NET_WM_NAME", &type), "Réunion · 3 ✓");
    EXPECT_EQ(type, atom("UTF8_STRING"));
    EXPECT_EQ(property(id, "_NET_WM_WINDOW_OPACITY"), "") << "opaque: no opacity";

    window.setTitle("Chat");
    window.setAlphaValue(0.5);
    display->syncNow();
    EXPECT_EQ(property(id, "_NET_WM_NAME"), "Chat");
    const std::string opacity = property(id, "_NET_WM_WINDOW_OPACITY");
    ASSERT_EQ(opacity.size(), 4u);
    uint32_t value = 0;
    std::memcpy(&value, opacity.data(), 4);
    EXPECT_EQ(value, 0x7fffffffu);
    window.setAlphaValue(1);
    display->syncNow();
    EXPECT_EQ(property(id, "_NET_WM_WINDOW_OPACITY"), "");
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

TEST_F(LiveWindowTest, LevelAndFullScreenAreAskedOfTheWindowManager)
{
    // Before the window shows, its state is a property; afterwards each
    // change is a request to the window manager.
    auto floating = ns::make<ns::Window>(ns::Rect(100, 300, 300, 200), ns::WindowStyleMask::Titled);
    floating->setLevel(ns::WindowLevel::Floating);
    floating->orderFront();
    windows.push_back(floating);
    display->syncNow();
    const uint32_t floatingId = display->xWindowOf(*floating);
    const std::string initial = property(floatingId, "_NET_WM_STATE");
    ASSERT_EQ(initial.size(), 4u);
    xcb_atom_t state = 0;
    std::memcpy(&state, initial.data(), 4);
    EXPECT_EQ(state, atom("_NET_WM_STATE_ABOVE"));

    ns::Window& window = show(ns::Rect(200, 200, 400, 300), "Meeting");
    const uint32_t id = display->xWindowOf(window);
    stateRequests(id);
    struct Case {
        std::function<void()> change;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {[&] { window.setLevel(ns::WindowLevel::Floating); },
         {"+_NET_WM_STATE_ABOVE", "-_NET_WM_STATE_FULLSCREEN"}},
        {[&] { window.setLevel(ns::WindowLevel::Normal); },
         {"-_NET_WM_STATE_ABOVE", "-_NET_WM_STATE_FULLSCREEN"}},
        {[&] { window.toggleFullScreen(); }, {"-_NET_WM_STATE_ABOVE", "+_NET_WM_STATE_FULLSCREEN"}},
        {[&] { window.toggleFullScreen(); }, {"-_NET_WM_STATE_ABOVE", "-_NET_WM_STATE_FULLSCREEN"}},
    };
    for (const Case& c : cases) {
        c.change();
        ns::RunLoop::main().runFor(0.05);
        display->syncNow();
        EXPECT_EQ(stateRequests(id), c.asked);
    }
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

// The X windows' stacking follows the platform's order: a floating
// window stays above the normal ones whichever of them comes to the front,
// and ordering a window front or back moves its X window there. No window
// manager runs, so the server's own stacking is the backend's doing.
TEST_F(LiveWindowTest, TheXWindowsStackAsThePlatformOrdersItsWindows)
{
    auto floating = ns::make<ns::Window>(ns::Rect(300, 300, 200, 150), ns::WindowStyleMask::Titled);
    floating->setLevel(ns::WindowLevel::Floating);
    floating->orderFront();
    windows.push_back(floating);
    ns::Window& first = show(ns::Rect(100, 100, 400, 300), "First");
    ns::Window& second = show(ns::Rect(150, 150, 400, 300), "Second");
    const uint32_t floatingId = display->xWindowOf(*floating);
    const uint32_t firstId = display->xWindowOf(first);
    const uint32_t secondId = display->xWindowOf(second);
    // The three in the server's order, back to front.
    auto stacked = [&] {
        std::vector<uint32_t> order;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(desktop, xcb_query_tree(desktop, root), nullptr);
        if (!tree)
            return order;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (children[i] == floatingId || children[i] == firstId || children[i] == secondId)
                order.push_back(children[i]);
        std::free(tree);
        return order;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<uint32_t> backToFront;
    };
    const Case cases[] = {
        {"as shown", [] {}, {firstId, secondId, floatingId}},
        {"first to the front", [&] { first.orderFront(); }, {secondId, firstId, floatingId}},
        {"first to the back", [&] { first.orderBack(); }, {firstId, secondId, floatingId}},
        {"made key", [&] { first.makeKeyAndOrderFront(); }, {secondId, firstId, floatingId}},
        {"floating no more, to the back", [&] {
             floating->setLevel(ns::WindowLevel::Normal);
             floating->orderBack();
         }, {floatingId, secondId, firstId}},
        {"floating again", [&] { floating->setLevel(ns::WindowLevel::Floating); }, {secondId, firstId, floatingId}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        display->syncNow();
        EXPECT_EQ(stacked(), c.backToFront);
    }
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

// What each kind of window tells the window manager: a titled window is a
// normal one; a panel stays with the main window, a dialog when titled and
// a utility window without decorations when not; a menu places itself
// (override-redirect), a pop-up menu without decorations.
TEST_F(LiveWindowTest, PanelsAndMenusAreTransientAndPopUpWindowsWithoutDecorations)
{
    ns::Window& main = show(ns::Rect(100, 100, 400, 300), "Main");
    ASSERT_EQ(ns::Application::shared().mainWindow(), &main);
    const uint32_t mainId = display->xWindowOf(main);
    struct Case {
        const char* name;
        ns::Ref<ns::Window> window;
        const char* type;
        bool transient;
        bool decorated;
        bool placesItself;
    };
    auto panel = [](uint64_t style) { return ns::make<ns::Panel>(ns::Rect(150, 150, 200, 120), style); };
    auto menu = ns::make<ns::Window>(ns::Rect(120, 300, 160, 90), ns::WindowStyleMask::Borderless);
    menu->setLevel(ns::WindowLevel::PopUpMenu);
    std::vector<Case> cases = {
        {"titled window", nullptr, "_NET_WM_WINDOW_TYPE_NORMAL", false, true, false},
        {"titled panel", panel(ns::WindowStyleMask::Titled), "_NET_WM_WINDOW_TYPE_DIALOG", true, true, false},
        {"borderless panel", panel(ns::WindowStyleMask::Borderless), "_NET_WM_WINDOW_TYPE_UTILITY", true, false,
         false},
        {"menu", menu, "_NET_WM_WINDOW_TYPE_POPUP_MENU", false, false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t id = mainId;
        if (c.window) {
            c.window->orderFront();
            windows.push_back(c.window);
            display->syncNow();
            id = display->xWindowOf(*c.window);
        }
        ASSERT_NE(id, 0u);
        const std::string type = property(id, "_NET_WM_WINDOW_TYPE");
        ASSERT_EQ(type.size(), 4u);
        xcb_atom_t typeAtom = 0;
        std::memcpy(&typeAtom, type.data(), 4);
        EXPECT_EQ(typeAtom, atom(c.type));
        const std::string transient = property(id, "WM_TRANSIENT_FOR");
        uint32_t owner = 0;
        if (transient.size() == 4)
            std::memcpy(&owner, transient.data(), 4);
        EXPECT_EQ(owner, c.transient ? mainId : 0u);
        // The Motif hints' decorations field, when the window sets them.
        const std::string motif = property(id, "_MOTIF_WM_HINTS");
        uint32_t hints[5] = {0, 0, 1, 0, 0};
        if (motif.size() == sizeof hints)
            std::memcpy(hints, motif.data(), sizeof hints);
        EXPECT_EQ((hints[0] & 2) == 0 || hints[2] != 0, c.decorated);
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(desktop, xcb_get_window_attributes(desktop, id), nullptr);
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->override_redirect != 0, c.placesItself);
        std::free(attributes);
    }
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

// A view filled with one colour.
class Swatch : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect) override
    {
        color->setFill();
        ns::BezierPath::fillRect(bounds());
    }
    ns::Ref<ns::Color> color = ns::Color::rgb(0.9, 0.9, 0.9);
};

// A change to part of a window sends that part alone, and the X window
// shows every frame whole: what changed and what stayed, frame after frame
// (each drawn into the older of two images, compared with the newer).
TEST_F(LiveWindowTest, ARedrawSendsWhatChangedAndTheWindowShowsEveryFrameWhole)
{
    ns::Window& window = show(ns::Rect(100, 100, 300, 220), "Swatches");
    const ns::Size content = window.contentView()->bounds().size;
    auto panel = ns::make<Swatch>(ns::Rect(0, 0, 150, content.height));
    panel->color = ns::Color::rgb(0, 0, 1);
    auto square = ns::make<Swatch>(ns::Rect(200, 50, 20, 20));
    window.contentView()->addSubview(panel);
    window.contentView()->addSubview(square);
    // The window shown whole first, its first exposure handled.
    for (int i = 0; i < 20; ++i) {
        ns::RunLoop::main().runFor(0.01);
        display->syncNow();
    }
    const uint32_t id = display->xWindowOf(window);
    // A pixel of the X window, as 0xRRGGBB.
    auto pixelAt = [&](int x, int y) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            desktop, xcb_get_image(desktop, XCB_IMAGE_FORMAT_Z_PIXMAP, id, int16_t(x), int16_t(y), 1, 1, ~0u),
            nullptr);
        uint32_t rgb = 0xdeadbeef;
        if (image && xcb_get_image_data_length(image) >= 4) {
            const uint8_t* bgr = xcb_get_image_data(image);
            rgb = uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
        }
        std::free(image);
        return rgb;
    };
    // The square's middle and the panel's, in the X window's pixels (y down).
    const int squareX = 210, squareY = int(content.height) - 60;
    const int panelX = 75, panelY = int(content.height) / 2;
    struct Case {
        double red, green, blue;
        uint32_t shown;
    };
    const Case cases[] = {{1, 0, 0, 0xff0000}, {0, 1, 0, 0x00ff00}, {1, 1, 0, 0xffff00}, {1, 0, 0, 0xff0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const uint64_t before = display->presentedPixels();
        square->color = ns::Color::rgb(c.red, c.green, c.blue);
        square->setNeedsDisplay(true);
        ASSERT_TRUE(runUntil([&] { return display->presentedPixels() != before; }));
        EXPECT_LE(display->presentedPixels() - before, 20u * 20u) << "the square alone goes to the server";
        EXPECT_EQ(pixelAt(squareX, squareY), c.shown);
        EXPECT_EQ(pixelAt(panelX, panelY), 0x0000ffu);
    }
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

// Moves and resizes by the window manager: one that moves the window
// itself (as a non-reparenting manager does), and the synthetic notice a
// reparenting one sends in root coordinates.
class MoveRecorder : public ns::Object, public ns::WindowDelegate {
public:
    void windowDidMove(ns::Window*) override { ++moves; }
    void windowDidResize(ns::Window*) override { ++resizes; }
    int moves = 0;
    int resizes = 0;
};

TEST_F(LiveWindowTest, TheWindowManagersMovesAndResizesAreTheWindowsOwn)
{
    ns::Window& window = show(ns::Rect(100, 300, 400, 300), "Chat");
    auto delegate = ns::make<MoveRecorder>();
    window.setDelegate(delegate.get());
    const uint32_t id = display->xWindowOf(window);
    // The X window is the frame without its 22-point title line, and the
    // platform's y runs up from the bottom of the 900-pixel-high display.
    const uint32_t moved[] = {300, 150, 500, 250};
    xcb_configure_window(desktop, id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         moved);
    xcb_flush(desktop);
    const ns::Rect expected(300, 900 - 150 - 250, 500, 250 + 22);
    ASSERT_TRUE(runUntil([&] { return window.frame() == expected; }))
        << "frame " << window.frame().origin.x << " " << window.frame().origin.y << " "
        << window.frame().size.width << " " << window.frame().size.height;
    EXPECT_GE(delegate->moves, 1);
    EXPECT_GE(delegate->resizes, 1);

    // A reparenting manager's notice: where the window is on the root.
    xcb_configure_notify_event_t notice = {};
    notice.response_type = XCB_CONFIGURE_NOTIFY;
    notice.event = id;
    notice.window = id;
    notice.x = 40;
    notice.y = 60;
    notice.width = 500;
    notice.height = 250;
    xcb_send_event(desktop, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&notice));
    xcb_flush(desktop);
    const ns::Rect noticed(40, 900 - 60 - 250, 500, 250 + 22);
    EXPECT_TRUE(runUntil([&] { return window.frame() == noticed; }));
    window.setDelegate(nullptr);
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

TEST_F(LiveWindowTest, AStatusItemShowsAtTheRightOfTheMenuBarAndTakesAPersonsClick)
{
    if (std::system("command -v xdotool >/dev/null") != 0)
        FAIL() << "xdotool is not installed (scripts/setup.sh installs it)";
    show(ns::Rect(100, 300, 400, 300), "Chat");
    ns::Ref<ns::StatusItem> item = ns::StatusBar::systemStatusBar().statusItemWithLength(ns::StatusItemLength::Variable);
    item->setTitle("Sync");
    int clicks = 0;
    item->setActionHandler([&clicks](ns::Object*) { ++clicks; });
    ns::RunLoop::main().runFor(0.05);
    display->syncNow();
    const ns::Rect frame = item->frame();
    const ns::Point point = display->displayPointFromScreen(
        ns::Point(frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2));
    EXPECT_GT(point.x, 1440 * 0.75) << "at the right of the bar";
    EXPECT_LT(point.y, 30) << "in the bar across the top";
    // From elsewhere: --sync waits for the pointer to move, and the server
    // keeps where an earlier test left it.
    const std::string click = "timeout 10 xdotool mousemove 0 0 mousemove --sync " + std::to_string(int(point.x)) +
                              " " + std::to_string(int(point.y)) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    EXPECT_TRUE(runUntil([&] { return clicks == 1; }));
    ns::StatusBar::systemStatusBar().removeStatusItem(item.get());
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

TEST_F(LiveWindowTest, AMonitorAddedIsANewScreenAndTheApplicationHearsOfIt)
{
    ns::Window& window = show(ns::Rect(100, 300, 400, 300), "Chat");
    ASSERT_EQ(ns::Screen::screens().size(), 1u);
    int heard = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ApplicationDidChangeScreenParametersNotification, nullptr, [&heard](const ns::Notification&) { ++heard; });
    // A monitor beside the display's own. Xvfb's one output cannot be
    // plugged, and it tells no one of a monitor set: the notice a plug
    // brings is sent to the backend as the server would send it.
    const xcb_atom_t name = atom("CORVANE-RIGHT");
    xcb_randr_monitor_info_t monitor = {};
    monitor.name = name;
    monitor.x = 1440;
    monitor.width = 1280;
    monitor.height = 1024;
    monitor.width_in_millimeters = 340;
    monitor.height_in_millimeters = 270;
    xcb_generic_error_t* refused = xcb_request_check(desktop, xcb_randr_set_monitor_checked(desktop, root, &monitor));
    if (refused) {
        std::free(refused);
        GTEST_SKIP() << "live test skipped: this Xvfb takes no monitors";
    }
    const uint32_t id = display->xWindowOf(window);
    const auto notice = [&] {
        xcb_randr_screen_change_notify_event_t event = {};
        event.response_type = uint8_t(xcb_get_extension_data(desktop, &xcb_randr_id)->first_event +
                                      XCB_RANDR_SCREEN_CHANGE_NOTIFY);
        event.root = root;
        event.request_window = id;
        event.width = 1440;
        event.height = 900;
        xcb_send_event(desktop, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(desktop);
    };
    notice();
    ASSERT_TRUE(runUntil([] { return ns::Screen::screens().size() == 2; }));
    EXPECT_GE(heard, 1);
    // Wherever the server lists it, it is beside the display, tops level.
    ns::Rect own, added;
    for (const auto& screen : ns::Screen::screens())
        (screen->frame().size.width == 1280 ? added : own) = screen->frame();
    EXPECT_EQ(added.size, ns::Size(1280, 1024));
    EXPECT_EQ(own.size, ns::Size(1440, 900));
    EXPECT_EQ(added.origin.x - own.origin.x, 1440);
    EXPECT_EQ(added.origin.y + added.size.height, own.origin.y + own.size.height);

    heard = 0;
    xcb_randr_delete_monitor(desktop, root, name);
    notice();
    EXPECT_TRUE(runUntil([] { return ns::Screen::screens().size() == 1; }));
    EXPECT_GE(heard, 1);
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

TEST_F(LiveWindowTest, AWindowDestroyedByAnotherProgramIsShownAgainAndItsErrorsAreSurvived)
{
    ns::Window& window = show(ns::Rect(100, 300, 400, 300), "Chat");
    const uint32_t id = display->xWindowOf(window);
    xcb_destroy_window(desktop, id);
    xcb_flush(desktop);
    ::usleep(100000);
    // The backend does not know yet: what it sends the old window fails.
    window.setTitle("Chat again");
    window.setAlphaValue(0.5);
    display->syncNow();
    ASSERT_TRUE(runUntil([&] { return display->xWindowOf(window) != 0 && display->xWindowOf(window) != id; }))
        << (failures.empty() ? "" : failures.front());
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_FALSE(display->hasFailed());
    bool reported = false;
    for (const std::string& warning : warnings)
        reported = reported || warning.find("a window that is gone") != std::string::npos;
    EXPECT_TRUE(reported) << "the error is told";
    display->syncNow();
    EXPECT_EQ(property(display->xWindowOf(window), "_NET_WM_NAME"), "Chat again");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Server);
    return RUN_ALL_TESTS();
}
