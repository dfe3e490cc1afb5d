// The framework's hot keys: combinations and their stored form, the
// configuration (defaults, the user's choice, the global scope), a centre
// acting on keys of the application and of other applications, pausing,
// and menu items that show and follow an identifier's shortcut.
#include "kcommonui/KCommonUIFixture.h"

#include "KCommonUI/KLHotkey.h"
#include "KCommonUI/KLHotkeyCenter.h"
#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLMenuItemHotkey.h"

#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ns::EventModifier;

// Hot keys are checked from the stored text of a combination up to the action it fires.
// KLHotkeyCombo holds one configuration for the whole process: a change there is announced by
// notification, and centres and menu items take it up. A centre listens in two scopes, the
// application and the system as a whole, and fires nothing until it is resumed. Keys are posted as
// events, so what a hot key takes and what passes on can both be seen. As the configuration is
// shared, it is restored after each test.
class HotkeyTest : public kcommonui_fixture::WindowTest {
protected:
    void TearDown() override
    {
        // Runs before the base clean-up; otherwise a combination changed by one test would be in
        // force in the next.
        KLHotkeyCombo::restoreDefaults();
        WindowTest::TearDown();
    }
    // Posts the press and the release, so a hot key with both actions records two entries for one
    // call.
    static void press(const std::string& key, uint64_t modifiers)
    {
        app().postKeyEvent(ns::EventType::KeyDown, 0, key, modifiers);
        app().postKeyEvent(ns::EventType::KeyUp, 0, key, modifiers);
    }
};

TEST_F(HotkeyTest, CombinationsReadWriteAndShowTheirSymbols)
{
    // stored is the form toString writes, which may differ from the text that was read.
    struct Case {
        const char* text;
        bool parses;
        std::string key;
        uint64_t modifiers;
        const char* symbol;
        const char* stored;
    };
    // Modifiers are written in a fixed order whatever the input: "cmd+shift+j" is stored as
    // "shift+cmd+j", and its symbols follow that order too. The plus sign is both separator and
    // key, so in "ctrl++" the last one is the key, while "cmd+" has no key and is rejected. An
    // unknown modifier such as hyper rejects the whole text instead of being dropped. Empty text
    // is valid and means no shortcut.
    const Case cases[] = {
        {"", true, "", 0, "", ""},
        {"cmd+shift+j", true, "j", Command | Shift, "\u21E7\u2318J", "shift+cmd+j"},
        {"ctrl+opt+cmd+h", true, "h", Control | Option | Command, "\u2303\u2325\u2318H", "ctrl+opt+cmd+h"},
        {"ctrl+\\", true, "\\", Control, "\u2303\\", "ctrl+\\"},
        {"ctrl++", true, "+", Control, "\u2303+", "ctrl++"},
        // The "+" key alone, however it was stored, is stored as "+".
        {"++", true, "+", 0, "+", "+"},
        {"+", true, "+", 0, "+", "+"},
        {"F5", true, "f5", 0, "F5", "f5"},
        {"hyper+j", false, "", 0, "", ""},
        {"cmd+", false, "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto combo = KLHotkeyCombo::fromString(c.text);
        ASSERT_EQ(combo.has_value(), c.parses);
        // Rejected texts have no combination to look into; the assertion above has already
        // compared the result with the row.
        if (!combo)
            continue;
        EXPECT_EQ(combo->key, c.key);
        EXPECT_EQ(combo->modifierFlags, c.modifiers);
        EXPECT_EQ(combo->characterSymbol(), c.symbol);
        EXPECT_EQ(combo->toString(), c.stored);
        EXPECT_FALSE(combo->isInvalid());
        EXPECT_EQ(KLHotkeyCombo::fromString(combo->toString()), combo) << "what is stored reads back";
    }
    // Modifiers without a key are invalid, unlike the wholly empty combination, which stands for
    // no shortcut. Caps Lock is not accepted as a modifier, even beside a valid one.
    EXPECT_TRUE((KLHotkeyCombo{"", Command}).isInvalid());
    EXPECT_TRUE((KLHotkeyCombo{"j", Command | CapsLock}).isInvalid());
    EXPECT_TRUE((KLHotkeyCombo{"f5", 0}).isSingleKeyCombo());
}

TEST_F(HotkeyTest, TheConfigurationHasDefaultsTheUsersChoiceAndAGlobalScope)
{
    EXPECT_EQ(KLHotkeyCombo::hotkeyCombo(kKLHotkeyJoinMeeting, false).characterSymbol(), "\u2318J");
    // Not global by default: no global combination.
    EXPECT_TRUE(KLHotkeyCombo::hotkeyCombo(kKLHotkeyJoinMeeting, true).isNullCombo());
    EXPECT_FALSE(KLHotkeyCombo::hotkeyCombo(kKLHotkeyScreenShot, true).isNullCombo());
    // This one has an identifier but no combination until the user gives it one.
    EXPECT_TRUE(KLHotkeyCombo::hotkeyCombo(kKLHotkeyPreGallery, false).isNullCombo());

    std::vector<std::string> changed;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLHotkeyValueDidChanged, nullptr,
        [&](const ns::Notification& n) { changed.push_back(n.userInfo().at(kKLHotkeyName).toString()); });
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {"m", Control | Command});
    KLHotkeyCombo::setGlobal(kKLHotkeyJoinMeeting, true);
    // Both scopes share one combination: the key was set once, and the global lookup returns it as
    // soon as the flag is on.
    EXPECT_EQ(KLHotkeyCombo::hotkeyCombo(kKLHotkeyJoinMeeting, true).characterSymbol(), "\u2303\u2318M");
    // Cleared by the user: no shortcut, not the default.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJumpToChat, {});
    EXPECT_TRUE(KLHotkeyCombo::hotkeyCombo(kKLHotkeyJumpToChat, false).isNullCombo());
    // Join Meeting appears twice because its combination and its global flag were changed by
    // separate calls, each with its own notification.
    EXPECT_EQ(changed, (std::vector<std::string>{kKLHotkeyJoinMeeting, kKLHotkeyJoinMeeting, kKLHotkeyJumpToChat}));

    KLHotkeyCombo::restoreDefaults();
    EXPECT_EQ(KLHotkeyCombo::hotkeyCombo(kKLHotkeyJoinMeeting, false), KLHotkeyCombo::defaultCombo(kKLHotkeyJoinMeeting));
    // Three from before and two from the restore, which matches the two identifiers that had been
    // changed.
    EXPECT_EQ(changed.size(), 5u);
}

TEST_F(HotkeyTest, ACentreActsOnItsScopesOnlyWhileResumed)
{
    auto centre = ns::make<KLHotkeyCenter>();
    centre->init();
    std::vector<std::string> fired;
    // The actions keep a reference to the list and read the identifier from the hot key passed in,
    // so one pair of actions serves every binding.
    const auto bind = [&](const char* identifier, bool global) {
        auto hotkey = KLHotkey::hotkeyWithIdentifier(identifier);
        hotkey->setKeyDownAction([&fired](KLHotkey& h, const ns::Event*) { fired.push_back(h.identifier() + " down"); });
        hotkey->setKeyUpAction([&fired](KLHotkey& h, const ns::Event*) { fired.push_back(h.identifier() + " up"); });
        centre->bindHotKey(hotkey, global);
    };
    bind(kKLHotkeyJoinMeeting, false);
    bind(kKLHotkeyScreenShot, true);
    std::vector<std::string> reachedWindow;
    // Returning the event lets it travel on, so the monitor records without changing what the
    // application receives.
    auto monitor = app().addLocalMonitorForEvents(ns::EventMask::KeyDown, [&](ns::Ref<ns::Event> e) {
        reachedWindow.push_back(e->characters());
        return e;
    });

    // Paused at first.
    press("j", Command);
    EXPECT_TRUE(fired.empty());
    centre->resumeAll();
    press("j", Command);
    // Shift makes this a different combination; modifiers must match exactly, not just include
    // those of the hot key.
    press("j", Command | Shift);  // another combination
    press("t", Command | Shift);
    EXPECT_EQ(fired, (std::vector<std::string>{kKLHotkeyJoinMeeting + std::string(" down"),
                                               kKLHotkeyJoinMeeting + std::string(" up"),
                                               kKLHotkeyScreenShot + std::string(" down"),
                                               kKLHotkeyScreenShot + std::string(" up")}));
    // Only the press that no hot key took went on into the application.
    EXPECT_EQ(reachedWindow, (std::vector<std::string>{"j", "j"}));

    // Another application is active: only the global one acts.
    fired.clear();
    app().deactivate();
    press("j", Command);
    press("t", Command | Shift);
    // The two entries are the press and release of the screenshot key; Command-J adds nothing
    // while another application is active.
    EXPECT_EQ(fired.size(), 2u);
    // Guards front(), which may not be called on an empty list; the count above does not stop the
    // test.
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.front(), kKLHotkeyScreenShot + std::string(" down"));
    fired.clear();
    // The argument selects the scope: true is the global one.
    centre->pause(true);
    press("t", Command | Shift);
    EXPECT_TRUE(fired.empty());

    // A changed combination acts at once; unbinding and clean-up stop it.
    app().activateIgnoringOtherApps();
    centre->resumeAll();
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {"u", Option});
    press("j", Command);
    press("u", Option);
    // Command-J has stopped acting and Option-U gives its two entries, with no new binding and no
    // second resume after the change.
    EXPECT_EQ(fired.size(), 2u);
    // Unbinding removes one hot key; the screenshot one is still bound and goes only with cleanUp.
    centre->unbindHotKey(kKLHotkeyJoinMeeting);
    centre->cleanUp();
    fired.clear();
    press("u", Option);
    press("t", Command | Shift);
    EXPECT_TRUE(fired.empty());
    // The monitor's handler refers to a local list, so it is removed before the list goes.
    app().removeMonitor(monitor.get());
}

TEST_F(HotkeyTest, AShortcutSwitchedOffDoesNotActAndOnlyChangesAreAnnounced)
{
    // Push-to-talk waits for the user to switch it on; the others are on.
    EXPECT_FALSE(KLHotkeyCombo::getHotkeyState(kKLHotkeyPushToTalk, false));
    EXPECT_TRUE(KLHotkeyCombo::getHotkeyState(kKLHotkeyJoinMeeting, false));
    // The global scope's state is the system-wide flag.
    EXPECT_TRUE(KLHotkeyCombo::getHotkeyState(kKLHotkeyScreenShot, true));
    EXPECT_FALSE(KLHotkeyCombo::getHotkeyState(kKLHotkeyJoinMeeting, true));

    std::vector<std::string> changed;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLHotkeyValueDidChanged, nullptr,
        [&](const ns::Notification& n) { changed.push_back(n.userInfo().at(kKLHotkeyName).toString()); });
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    KLHotkeyCombo::setHotkeyState(kKLHotkeyJoinMeeting, true, true);
    EXPECT_TRUE(KLHotkeyCombo::getHotkeyState(kKLHotkeyPushToTalk, false));
    EXPECT_TRUE(KLHotkeyCombo::isGlobal(kKLHotkeyJoinMeeting));
    // Three calls but two entries: the second one sets push-to-talk to the state it already has
    // and is not announced. Setting the global state of Join Meeting is the same as setting its
    // global flag.
    EXPECT_EQ(changed, (std::vector<std::string>{kKLHotkeyPushToTalk, kKLHotkeyJoinMeeting}));
    // Stored with the rest of the configuration.
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->dictionaryForKey("KLHotkeyConfiguration").has_value());

    auto centre = ns::make<KLHotkeyCenter>();
    centre->init();
    int fired = 0;
    auto hotkey = KLHotkey::hotkeyWithIdentifier(kKLHotkeyJumpToChat);
    hotkey->setKeyDownAction([&fired](KLHotkey&, const ns::Event*) { ++fired; });
    centre->bindHotKey(hotkey, false);
    centre->resumeAll();
    // Switched off after binding and resuming, so the centre has to look at the state as it is now
    // and not as it was when bound.
    KLHotkeyCombo::setHotkeyState(kKLHotkeyJumpToChat, false, false);
    press("k", Command);
    EXPECT_EQ(fired, 0);
    KLHotkeyCombo::setHotkeyState(kKLHotkeyJumpToChat, false, true);
    press("k", Command);
    // Switching it on again is enough; the binding survived the time it was off.
    EXPECT_EQ(fired, 1);
    centre->cleanUp();

    KLHotkeyCombo::restoreDefaults();
    // Restoring brings back each identifier's own default state, which for push-to-talk is off.
    EXPECT_FALSE(KLHotkeyCombo::getHotkeyState(kKLHotkeyPushToTalk, false));
}

// Answers long presses as told and keeps what it heard.
class LongPressDelegate : public KLHotkeyCenterDelegate {
public:
    // Called when the key is released before the delay is over. The returned value decides whether
    // the tap still runs the actions. The hot key is a pointer and is checked before its
    // identifier is read.
    bool hotkeyCenterLongPressFail(KLHotkeyCenter&, KLHotkey* hotkey, const ns::Event&) override
    {
        failed.push_back(hotkey ? hotkey->identifier() : "(none)");
        return shortPress;
    }
    // Comes before a bound hot key takes a new combination.
    void hotkeyCenterHotkeyWillUpdate(KLHotkeyCenter&, KLHotkey& hotkey) override
    {
        updated.push_back(hotkey.identifier());
    }
    bool shortPress = false;
    std::vector<std::string> failed;
    std::vector<std::string> updated;
};

TEST_F(HotkeyTest, ScopesBindOnePerIdentifierAndPlainKeysStayInTheApplication)
{
    auto centre = ns::make<KLHotkeyCenter>();
    centre->init();
    std::vector<std::string> fired;
    // Without a combination the hot key follows the configuration; with one it keeps its own.
    const auto make = [&fired](const char* identifier, std::optional<KLHotkeyCombo> combo = std::nullopt) {
        auto hotkey = combo ? KLHotkey::hotkeyWithIdentifier(identifier, *combo) : KLHotkey::hotkeyWithIdentifier(identifier);
        hotkey->setKeyDownAction([&fired](KLHotkey& h, const ns::Event*) { fired.push_back(h.identifier()); });
        return hotkey;
    };
    // One identifier in both scopes; unbinding one scope keeps the other.
    KLHotkeyCombo::setGlobal(kKLHotkeyToggleHand, true);
    auto hand = make(kKLHotkeyToggleHand);
    centre->bindHotKey(hand, true);
    centre->bindHotKey(hand, false);
    // A scope paused before the start stays paused until resumed itself.
    centre->pause(true);
    // Resuming everything starts the application scope but does not undo the pause made for the
    // global scope just before; that needs its own resume.
    centre->resumeAll();
    EXPECT_TRUE(centre->isPaused(true));
    EXPECT_FALSE(centre->isPaused(false));
    centre->resume(true);
    EXPECT_FALSE(centre->isPaused(true));
    EXPECT_TRUE(centre->isBoundGlobally(kKLHotkeyToggleHand));
    centre->unbindHotkeyByIdentifier(kKLHotkeyToggleHand, true);
    EXPECT_FALSE(centre->isBoundGlobally(kKLHotkeyToggleHand));
    // The same hot key object was bound twice, and removing the global binding leaves the one for
    // the application in place.
    EXPECT_NE(centre->hotkeyWithIdentifier(kKLHotkeyToggleHand, false), nullptr);
    press("y", Option);
    // A single entry, as only the application binding is left to act on the key.
    EXPECT_EQ(fired, (std::vector<std::string>{kKLHotkeyToggleHand}));

    // A combination of its own wins over the configuration; a plain key
    // bound globally acts in the application only, and is not listed as
    // taken from other applications.
    fired.clear();
    centre->registerHotKey(make(kKLHotkeyShowHideFitbar, KLHotkeyCombo::keyComboWithKeyCode(ns::KeyCode::Escape, 0)),
                           true);
    centre->registerHotKey(make(kKLHotkeyMeetingControl, KLHotkeyCombo{"m", Control | Command}), true);
    press("\\", Control);  // the configured combination of the first
    press("\x1b", 0);
    app().deactivate();
    press("\x1b", 0);
    press("m", Control | Command);
    app().activateIgnoringOtherApps();
    // Traced: Control-backslash does nothing, since the hot key's own Escape replaces the
    // configured combination. Escape fires while the application is active and not after it is
    // deactivated. Control-Command-M fires although another application is in front. That leaves
    // two entries from four presses.
    EXPECT_EQ(fired, (std::vector<std::string>{kKLHotkeyShowHideFitbar, kKLHotkeyMeetingControl}));
    const auto claimed = centre->globallyClaimedKeys();
    // Escape without modifiers is bound in the global scope but is not claimed, so other
    // applications keep it.
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(claimed[0].identifier, kKLHotkeyMeetingControl);
    EXPECT_EQ(claimed[0].combo.characterSymbol(), "\u2303\u2318M");
    centre->unregisterHotKeyByIdentifier(kKLHotkeyShowHideFitbar, true);
    EXPECT_EQ(centre->hotkeyWithIdentifier(kKLHotkeyShowHideFitbar), nullptr);
    // Paused: nothing is taken.
    centre->pause(true);
    // Pausing the global scope gives up its claims at once, though the binding itself stays.
    EXPECT_TRUE(centre->globallyClaimedKeys().empty());
    centre->cleanUp();
}

TEST_F(HotkeyTest, ALongPressActsAfterItsDelayAndATapAsTheDelegateSays)
{
    auto centre = ns::make<KLHotkeyCenter>();
    centre->init();
    LongPressDelegate delegate;
    centre->setDelegate(&delegate);
    std::vector<std::string> fired;
    auto hotkey = KLHotkey::hotkeyWithIdentifier(kKLHotkeyPushToTalk);
    // Repeats are recorded apart from the first press, so the list shows which of the posted
    // events were let through. The event pointer is checked because the action may be called
    // without one.
    hotkey->setKeyDownAction([&fired](KLHotkey&, const ns::Event* e) { fired.push_back(e && e->isARepeat() ? "repeat" : "down"); });
    hotkey->setKeyUpAction([&fired](KLHotkey&, const ns::Event*) { fired.push_back("up"); });
    hotkey->setKeyDownLongPressDelay(0.25);
    // A plain space suits push-to-talk. Both this and the next call come before binding, so the
    // delegate does not hear of them and its list of updates stays empty until the change further
    // down.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyPushToTalk, {" ", 0});
    // Needed because push-to-talk is off by default and would not act at all.
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    centre->bindHotKey(hotkey, false);
    centre->resumeAll();
    const auto key = [](ns::EventType type, bool repeat = false) { app().postKeyEvent(type, 0, " ", 0, repeat); };

    // Held: repeats before the delay are swallowed, later ones pass.
    key(ns::EventType::KeyDown);
    key(ns::EventType::KeyDown, true);
    // Runs past the 0.25 second delay, during which the timer fires the key-down action.
    ns::RunLoop::main().runFor(0.3);
    key(ns::EventType::KeyDown, true);
    key(ns::EventType::KeyUp);
    // "down" comes from the delay running out and "repeat" is the second repeat only; the one
    // posted right after the press is missing. The release then gives "up".
    EXPECT_EQ(fired, (std::vector<std::string>{"down", "repeat", "up"}));
    EXPECT_TRUE(delegate.failed.empty());

    // A tap: nothing unless the delegate counts it as a short press.
    fired.clear();
    key(ns::EventType::KeyDown);
    key(ns::EventType::KeyUp);
    EXPECT_TRUE(fired.empty());
    delegate.shortPress = true;
    key(ns::EventType::KeyDown);
    key(ns::EventType::KeyUp);
    // Both actions run together at the release, since only then is it known that the press was
    // short.
    EXPECT_EQ(fired, (std::vector<std::string>{"down", "up"}));
    // The delegate was asked for both taps, the one it turned down as well as the one it accepted.
    EXPECT_EQ(delegate.failed, (std::vector<std::string>{kKLHotkeyPushToTalk, kKLHotkeyPushToTalk}));
    // Longer than the delay, so a timer left running from the tap would add a third entry here.
    ns::RunLoop::main().runFor(0.5);
    EXPECT_EQ(fired.size(), 2u) << "the tap's delay ended with it";

    // A changed combination: the delegate hears first, a press under way ends.
    fired.clear();
    key(ns::EventType::KeyDown);
    // The key is still held and its delay is still running when the combination changes.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyPushToTalk, {"t", Control});
    EXPECT_EQ(delegate.updated, (std::vector<std::string>{kKLHotkeyPushToTalk}));
    ns::RunLoop::main().runFor(0.5);
    // The pending delay was dropped with the old combination; without that, the action would fire
    // for a key that no longer belongs to the hot key.
    EXPECT_TRUE(fired.empty());
    // The delegate is a local declared after the centre and is destroyed first, so the centre is
    // shut down while it still exists.
    centre->cleanUp();
}

TEST_F(HotkeyTest, TypingIsAnEditableTextHavingTheKeys)
{
    EXPECT_FALSE(kl_app::inTyping());
    auto field = add(ns::make<ns::TextField>(ns::Rect()), ns::Rect(10, 10, 100, 20));
    // Having the field in the window is not enough; it counts as typing once the field is the
    // first responder, and stops when the content view takes over.
    window->makeFirstResponder(field.get());
    EXPECT_TRUE(kl_app::inTyping());
    window->makeFirstResponder(window->contentView());
    EXPECT_FALSE(kl_app::inTyping());
}

TEST_F(HotkeyTest, MenuItemsShowTheirShortcutAndFollowChanges)
{
    auto item = ns::make<ns::MenuItem>("Join Meeting...", "joinVideoCall:");
    auto other = ns::make<ns::MenuItem>("Screenshot", "startScreenshot:");
    // Giving the identifier sets the key equivalent straight away; no change of the configuration
    // is needed first.
    kl_menu::setHkIdentifier(item.get(), kKLHotkeyJoinMeeting);
    kl_menu::setHkIdentifier(other.get(), kKLHotkeyScreenShot);
    EXPECT_EQ(kl_menu::hkIdentifier(item.get()), kKLHotkeyJoinMeeting);
    EXPECT_EQ(item->keyEquivalent(), "j");
    EXPECT_EQ(item->keyEquivalentModifierMask(), Command);

    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {"m", Control | Command});
    // The item is not touched between the change and this check, so the update came through the
    // configuration. The other item has its own identifier and keeps "t".
    EXPECT_EQ(item->keyEquivalent(), "m");
    EXPECT_EQ(item->keyEquivalentModifierMask(), Control | Command);
    EXPECT_EQ(other->keyEquivalent(), "t");
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {});
    // A combination cleared by the user empties the item's key instead of bringing back the
    // default.
    EXPECT_EQ(item->keyEquivalent(), "");

    // Cleared: it no longer follows the configuration.
    kl_menu::setHkIdentifier(other.get(), {});
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyScreenShot, {"p", Command});
    // Removing the identifier has also emptied the key, and the new Command-P does not come back
    // to it.
    EXPECT_EQ(other->keyEquivalent(), "");
    EXPECT_EQ(kl_menu::hkIdentifier(other.get()), "");
    // A dead item is forgotten.
    item.reset();
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {"k", Command});
    // A null item is accepted and does nothing.
    kl_menu::setHkIdentifier(nullptr, kKLHotkeyJoinMeeting);
}

} // namespace
