/*
 * Presses keys against the key window and checks which of several competing handlers takes them.
 * Handlers append a name to one shared log, so a single comparison shows both who acted and in
 * what order. Menu handlers and event monitors belong to the application rather than to a window,
 * so they have to be taken back before the fixture or the locals they capture go away.
 */
#include "ControlFixture.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <string>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::EventModifier::Command;
using ns::EventModifier::Option;
using ns::EventModifier::Shift;
using ns::Rect;

class WindowHotKeyTest : public ControlTest {
protected:
    void TearDown() override
    {
        // The handler a test installs captures the fixture, and the application outlives the
        // fixture. Clearing it before the base teardown keeps later key events from calling into a
        // destroyed object.
        app().setMenuKeyEquivalentHandler({});
        ControlTest::TearDown();
    }

    // A hot key of window that logs its name when it runs.
    int64_t addLogged(ns::Window& w, const std::string& name, std::string keyEquivalent, uint64_t mask)
    {
        return w.addHotKey(std::move(keyEquivalent), mask, [this, name](ns::Event&) { log.push_back(name); });
    }

    // The expectations compare the whole content, so a test that checks several steps clears it
    // between them.
    Log log;
};

TEST_F(WindowHotKeyTest, AHotKeyActsOnlyWhileItsWindowIsKey)
{
    addLogged(*window, "mute", "m", Command | Shift);
    auto other = ns::make<ns::Window>(Rect(600, 100, 200, 200), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();

    // The event carries the capital M that Shift produces, while the hot key was registered as
    // "m". The same press matches further down once the window is key, so the silence here comes
    // from the key window and not from the letter's case.
    key(0, "M", Command | Shift);
    EXPECT_EQ(log, Log{}) << "the other window is key";
    // An event of the window that is not key does not reach its hot keys either.
    auto direct = ns::Event::keyEvent(ns::EventType::KeyDown, 0, "M", window.get(), Command | Shift);
    window->sendEvent(*direct);
    EXPECT_EQ(log, Log{});

    window->makeKeyAndOrderFront();
    key(0, "M", Command | Shift);
    // Command alone lacks the Shift of the registration, so the log keeps its single entry from
    // the press before.
    key(0, "m", Command);
    EXPECT_EQ(log, (Log{"mute"})) << "only the exact modifiers match";
    EXPECT_EQ(other->hotKeyCount(), 0u);
    other->close();
}

TEST_F(WindowHotKeyTest, HotKeysComeAfterTheViewsAndBeforeTheMenuAndTheFirstResponder)
{
    // The main menu's key equivalents and a button's stand beside the hot keys.
    app().setMenuKeyEquivalentHandler([this](ns::Event& event) {
        log.push_back("menu " + event.charactersIgnoringModifiers());
        return true;
    });
    auto save = add(ns::Button::buttonWithTitle("Save"), Rect(10, 10, 80, 24));
    save->setKeyEquivalent("s");
    save->setKeyEquivalentModifierMask(Command);
    save->setActionHandler([this](ns::Object*) { log.push_back("button"); });
    auto field = add(ns::TextField::textFieldWithString(""), Rect(10, 60, 200, 22));

    addLogged(*window, "save hot key", "s", Command);
    addLogged(*window, "find", "f", Command);
    addLogged(*window, "find again", "f", Command);
    addLogged(*window, "next", "n", 0);
    addLogged(*window, "option n", "n", Option);
    addLogged(*window, "escape", "\x1b", 0);

    struct Case {
        const char* what;
        const char* characters;
        uint64_t modifiers;
        bool editing;
        Log heard;
    };
    // Rows pair a key and a focus with the one handler that should hear it. "f" is registered
    // twice and logs just "find", which shows that the search stops at the first match in order of
    // registration.
    const Case cases[] = {
        {"a button's equivalent comes first", "s", Command, false, {"button"}},
        {"the first matching hot key, before the menu", "f", Command, false, {"find"}},
        {"no hot key: the menu", "w", Command, false, {"menu w"}},
        {"a plain key before the first responder", "n", 0, false, {"next"}},
        {"a plain key is typed into an edited field", "n", 0, true, {}},
        {"with Option it is no typing", "n", Option, true, {"option n"}},
        {"Escape in an edited field is the field's", "\x1b", 0, true, {}},
        {"Escape elsewhere", "\x1b", 0, false, {"escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Focus is set again for each row, so no row depends on where the previous one left it.
        // The cast gives both branches one pointer type.
        window->makeFirstResponder(c.editing ? static_cast<ns::View*>(field.get()) : save.get());
        log.clear();
        const uint16_t code = std::string(c.characters) == "\x1b" ? ns::KeyCode::Escape : 0;
        key(code, c.characters, c.modifiers);
        EXPECT_EQ(log, c.heard);
    }
    // Of the three "n" rows only the plain one with the field focused types a letter; a hot key
    // took the other two. Two letters here would mean that a hot key let its event through.
    EXPECT_EQ(field->stringValue(), "n");
}

TEST_F(WindowHotKeyTest, AnApplicationMonitorSeesTheKeyFirstAndRemovedHotKeysActNoMore)
{
    // A monitor of the application (its global shortcuts' way in) may take
    // the key before any window does.
    bool swallow = true;
    // Returning null ends the event's journey and returning the event passes it on. The flag is
    // captured by reference, so one monitor serves both presses.
    auto monitor = app().addLocalMonitorForEvents(ns::EventMask::KeyDown, [&](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
        if (swallow && event->charactersIgnoringModifiers() == "g") {
            log.push_back("application");
            return nullptr;
        }
        return event;
    });
    const int64_t go = addLogged(*window, "window", "g", Command);
    key(0, "g", Command);
    swallow = false;
    key(0, "g", Command);
    EXPECT_EQ(log, (Log{"application", "window"}));

    // Removed, it acts no more; a hot key that removes itself and closes its
    // window while running is safe.
    EXPECT_TRUE(window->removeHotKey(go));
    EXPECT_FALSE(window->removeHotKey(go));
    log.clear();
    key(0, "g", Command);
    EXPECT_EQ(log, Log{});
    int64_t self = 0;
    // The number is known only after addHotKey returns, so the closure captures the variable by
    // reference and reads it when the key is pressed.
    self = window->addHotKey("q", Command, [this, &self](ns::Event&) {
        window->removeHotKey(self);
        window->close();
        // Logging after both calls uses the captured fixture pointer once more, so the closure has
        // to stay alive until it returns even though its entry is already gone.
        log.push_back("closed");
    });
    EXPECT_NE(self, 0);
    key(0, "q", Command);
    EXPECT_EQ(log, Log{"closed"});
    EXPECT_EQ(window->hotKeyCount(), 0u);
    // The monitor's closure refers to the local flag, so it must be removed before the test
    // returns.
    app().removeMonitor(monitor.get());
}

} // namespace
