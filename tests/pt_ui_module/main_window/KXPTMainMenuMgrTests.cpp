// The main menu as the loader installs it: validation of its items (a table
// of states), the uninstall and clean-up launches seen in the workspace
// recorder, the sign item and the next-window command.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "settings/KLSettingMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KXPTMainMenuMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLMenuItemHotkey.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Bundle.h"
#include "ns/Menu.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

namespace fs = std::filesystem;

// Drives the installed main menu through its items and checks the results in the simulated core,
// the recording workspace and the shared application. Each test starts the module over a temporary
// install root, finds items by action and has their menu validate them before reading title, state
// or visibility. Core answers, account switches, the edition and the installed helper folders are
// the inputs; recorded core calls, workspace events and posted notifications are the outputs. Both
// recorders accumulate, so tests clear them before the step they measure. Most of this state is
// process-wide and is put back between tests.
class MainMenuTest : public MainWindowTest {
protected:
    // The messenger's screen-capture policy (1 allows it).
    void screenCapture(int32_t value) { core().messenger().setPolicy(213, value); }
    // The base class comes first because it resets the shared application and defaults. The
    // workspace and install root are in place before start(), so anything the module looks up
    // while starting already sees the temporary folder. The process id in the folder name keeps
    // test processes running at the same time apart.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ns::Workspace::shared().resetForTesting();
        root_ = fs::temp_directory_path() / ("menu-root-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Frameworks");
        ns::Bundle::setInstallRoot(root_.string());
        start();
    }
    // The module is torn down while the temporary root is still in force. The base class does not
    // reset the install root, the workspace or the edition, so they are put back here; otherwise a
    // test that changed the edition would alter the next one. The error_code overload keeps a
    // failed removal from throwing.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ns::Bundle::setInstallRoot(std::nullopt);
        ns::Workspace::shared().resetForTesting();
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        KLNewCommonAPI::resetForTesting();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static KXPTMainMenuMgr* menu() { return KXLoader::sharedInstance()->ptMainMenuMgr(); }
    // The reference outlives the temporary shared pointer only because the workspace holds the
    // backend, so it must not be kept across a workspace reset. The cast result is not checked:
    // the workspace has to be using the recording backend.
    static ns::RecordingWorkspaceBackend& recorder()
    {
        return *std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    }
    // A helper application with its executable in the private frameworks folder.
    void installHelper(const std::string& app)
    {
        const fs::path folder = root_ / "Frameworks" / app;
        fs::create_directories(folder);
        // Drops the four characters of ".app", so "Tool.app" gets its executable at
        // Frameworks/Tool.app/Tool. The name passed in must carry that suffix.
        const fs::path executable = folder / app.substr(0, app.size() - 4);
        // The temporary stream closes at the end of the statement, so the file exists on disk
        // before its permissions are set.
        std::ofstream(executable) << "#!/bin/sh\n";
        // Adds the execute bit, which a newly written file lacks.
        fs::permissions(executable, fs::perms::owner_all);
    }
    // The item after the menu validated it.
    ns::MenuItem* validated(const std::string& action)
    {
        // Enabled state, title and visibility are refreshed by the menu's update(), so a test that
        // changes a condition has to come through here again before reading them. An unknown
        // action gives null, and an item outside any menu comes back unvalidated.
        ns::MenuItem* item = menu()->itemWithAction(action);
        if (item && item->menu())
            item->menu()->update();
        return item;
    }
    // Expected titles go through the same lookup as the menu's own, so the tests do not depend on
    // the language in use.
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }

    fs::path root_;
};

TEST_F(MainMenuTest, TheMenuIsInstalledAndThePreviousOneComesBack)
{
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(ns::Application::shared().mainMenu(), menu()->mainMenu());
    auto previous = ns::make<ns::Menu>("before");
    // The manager was already installed by start(), so it is cleaned up first. Only then does the
    // next initMgr() find "before" as the current menu, the one that the second cleanUp() must
    // bring back.
    menu()->cleanUp();
    ns::Application::shared().setMainMenu(previous);
    menu()->initMgr();
    EXPECT_EQ(ns::Application::shared().mainMenu(), menu()->mainMenu());
    menu()->cleanUp();
    EXPECT_EQ(ns::Application::shared().mainMenu(), previous.get());
}

TEST_F(MainMenuTest, EightItemsShowTheirHotKeysAndFollowTheConfiguration)
{
    // Pairs each action with the hotkey identifier its item must carry; the expected key and
    // modifiers are then read from the configuration, so changed defaults do not break the test.
    const std::pair<const char*, const char*> rows[] = {
        {"joinVideoCall:", kKLHotkeyJoinMeeting},       {"scheduleMeeting:", kKLHotkeyScheduleMeeting},
        {"startMeeting:", kKLHotkeyStartMeeting},       {"screenShare:", kKLHotkeyShareScreen},
        {"startJumpToChat:", kKLHotkeyJumpToChat},      {"startScreenshot:", kKLHotkeyScreenShot},
        {"toggleCompress:", kKLHotkeySwitchPortraitView}, {"onToggleMeetingControls:", kKLHotkeyMeetingControl},
    };
    for (const auto& [action, identifier] : rows) {
        SCOPED_TRACE(action);
        ns::MenuItem* item = menu()->itemWithAction(action);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(kl_menu::hkIdentifier(item), identifier);
        const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(identifier, false);
        EXPECT_EQ(item->keyEquivalent(), combo.key);
        EXPECT_EQ(item->keyEquivalentModifierMask(), combo.modifierFlags);
    }
    // An item without a configurable hotkey reports an empty identifier.
    EXPECT_EQ(kl_menu::hkIdentifier(menu()->itemWithAction("about:")), "");

    ns::MenuItem* join = menu()->itemWithAction("joinVideoCall:");
    // The item is not validated again afterwards: a changed combination has to reach it by itself.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyJoinMeeting, {"m", ns::EventModifier::Control | ns::EventModifier::Command});
    EXPECT_EQ(join->keyEquivalent(), "m");
    // Cleaned up: the items no longer carry or follow shortcuts.
    menu()->cleanUp();
    EXPECT_EQ(join->keyEquivalent(), "");
    EXPECT_EQ(kl_menu::hkIdentifier(join), "");
    // Restoring the defaults changes the join combination once more. An item still following the
    // configuration would get a key back here, so the empty key below shows it was really
    // detached. It also undoes the "m" set above.
    KLHotkeyCombo::restoreDefaults();
    EXPECT_EQ(join->keyEquivalent(), "");
}

TEST_F(MainMenuTest, TheFormItemIsTitledAndPerformedByTheMainWindow)
{
    // Started and signed in by the fixture: the main window shows.
    ASSERT_NE(mainMgr(), nullptr);
    mainMgr()->showWindow(nullptr);
    runUntilIdle();
    auto* window = dynamic_cast<KLMasterWindow*>(mainMgr()->window());
    ASSERT_NE(window, nullptr);
    // The form item is visible only with messaging on, so this precedes the validation.
    KLNewCommonAPI::setIMEnableForTesting(true);
    window->makeKeyAndOrderFront();
    ns::MenuItem* form = validated("toggleCompress:");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->isHidden());
    // The title names the form the command leads to, not the current one: "to portrait" while the
    // window is wide, "to landscape" once it is compressed.
    EXPECT_EQ(form->title(), loc("LN_Home_SwitchToPortrait_NewIM"));
    ASSERT_TRUE(form->isEnabled());
    // Goes through the menu as a click would, so the action has to find its way to the main
    // window.
    form->menu()->performActionForItemAtIndex(form->menu()->indexOfItem(form));
    EXPECT_TRUE(window->isCompressed());
    EXPECT_EQ(validated("toggleCompress:")->title(), loc("LN_Home_SwitchToLandscape_NewIM"));
    // Without messaging the item is hidden.
    KLNewCommonAPI::setIMEnableForTesting(false);
    EXPECT_TRUE(validated("toggleCompress:")->isHidden());
}

TEST_F(MainMenuTest, ItemsAreValidatedEachTimeTheMenuShows)
{
    // The lambdas in the table capture this string by reference, so it has to live as long as the
    // table.
    const std::string app = simcore::SimCVPTAppAPI::kInterface;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* action;
        bool enabled;
        bool hidden;
    };
    // Each row starts from the same neutral state and changes only what its arrange step sets. For
    // example, answering 2 to call 3/0 puts the core in a meeting, and "joinVideoCall:" must then
    // be disabled but still visible. Disabled and hidden are checked separately because some items
    // vanish while others only grey out.
    const Case cases[] = {
        {"join when no call", [] {}, "joinVideoCall:", true, false},
        {"join during a meeting", [&] { core().setAnswer(app, 3, 0, ns::Value(int64_t{2})); }, "joinVideoCall:", false, false},
        {"start meeting", [] {}, "startMeeting:", true, false},
        {"start meeting in a meeting", [&] { core().setAnswer(app, 3, 0, ns::Value(int64_t{2})); }, "startMeeting:", false, false},
        {"start meeting without the web service", [&] { core().setAnswer(app, 1, 63, ns::Value(false)); },
         "startMeeting:", false, false},
        {"share screen in a meeting, web service or not", [&] { core().setAnswer(app, 3, 0, ns::Value(int64_t{2})); },
         "screenShare:", false, false},
        {"share screen during a direct share", [&] { core().setAnswer(app, 3, 40, ns::Value(int64_t{1})); },
         "screenShare:", false, false},
        {"share screen", [] {}, "screenShare:", true, false},
        {"schedule without the web service", [&] { core().setAnswer(app, 1, 63, ns::Value(false)); },
         "scheduleMeeting:", false, false},
        {"switch account signed out", [] {}, "switchAccount:", false, false},
        {"switch account in the NRV edition", [] { KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::NRV); },
         "switchAccount:", false, true},
        {"sign item in a multi-join process", [&] { core().setAnswer(app, 1, 56, ns::Value(int64_t{1})); }, "signFB:",
         false, false},
        {"feedback is hidden", [] {}, "provideKeloFeedback:", false, true},
        {"settings", [] {}, "setting:", true, false},
        {"close chat without a chat manager", [] {}, "closeCurrentSession:", false, false},
        {"jump to chat with chat disabled",
         [] { KLNewCommonAPI::setAccountSwitches({true, true, false, false}); }, "startJumpToChat:", false, true},
        {"jump to chat", [] {}, "startJumpToChat:", true, false},
        {"screenshot with chat disabled",
         [this] {
             // Capture is allowed here so that the disabled chat switch alone accounts for the
             // hidden item; with capture at 0 it would be hidden anyway, as the row without the
             // capture setting shows.
             screenCapture(1);
             KLNewCommonAPI::setAccountSwitches({true, true, false, false});
         },
         "startScreenshot:", false, true},
        {"screenshot without the capture setting", [] {}, "startScreenshot:", false, true},
        {"screenshot shown but not offered",
         [this] { screenCapture(1); }, "startScreenshot:",
         false, false},
        {"find without messaging", [] { KLNewCommonAPI::setIMEnableForTesting(false); }, "performFindPanelAction:",
         false, true},
        {"find with messaging", [] { KLNewCommonAPI::setIMEnableForTesting(true); }, "performFindPanelAction:", true,
         false},
        {"meeting controls", [] {}, "onToggleMeetingControls:", true, false},
        {"an item of the application's own", [] {}, "onSwitchWindow:", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one running module, so every input a row may touch is reset before
        // arrange() runs. Without this, a meeting answered in one row would still disable the join
        // item in a later one. A new kind of input in the table needs its reset here too.
        core().clearAnswers();
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        KLNewCommonAPI::resetForTesting();
        // The capture policy lives in the messenger and is reset separately from the core's
        // answers; 0 is the starting value the rows rely on.
        screenCapture(0);
        c.arrange();
        ns::MenuItem* item = validated(c.action);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(item->isHidden(), c.hidden);
    }
}

TEST_F(MainMenuTest, TheSignItemFollowsTheSignInState)
{
    ns::MenuItem* sign = validated("signFB:");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->title(), loc("Sign In"));
    EXPECT_EQ(validated("about:")->title(), loc("About Kelo"));

    uiMgr()->setIsLogin(true);
    // The title changes only on validation, so the item is validated again after the sign-in flag
    // flips.
    sign = validated("signFB:");
    EXPECT_EQ(sign->title(), loc("LN_SignOut_NewIM"));
    // Observing starts after the flag was set and just before the click, so whatever is collected
    // comes from the sign-out command.
    recordNotifications({kNoti_SignOut});
    core().recorder().clear();
    sign->menu()->performActionForItemAtIndex(sign->menu()->indexOfItem(sign));
    EXPECT_EQ(posted, std::vector<std::string>{kNoti_SignOut});
    // Call 2/0 is the command log. Signed in, the item logs 1; signed out, the same item logs 0,
    // as the command table in the next test expects.
    const auto logged = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 2, 0);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front().arguments.at(0).toInt32(), 1);
    uiMgr()->setIsLogin(false);
}

TEST_F(MainMenuTest, CommandsReachTheirEntryPointsAndTheCommandLog)
{
    struct Case {
        const char* action;
        int logged;  // -1: nothing logged
    };
    // Codes are not unique: "about:" and "check4Updates:" both log 7, and the two feedback
    // commands both log 11. The log therefore cannot tell these commands apart. "tellYourFriends:"
    // must stay the last row, because the check of its core call after the loop reads a recorder
    // that is cleared before each row.
    const Case cases[] = {
        {"about:", 7},   {"check4Updates:", 7}, {"provideKeloFeedback:", 11}, {"setting:", 5},
        {"joinVideoCall:", 2}, {"help:", 6},   {"signFB:", 0},  {"switchAccount:", -1},
        {"giveFeedback:", 11}, {"tellYourFriends:", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ns::MenuItem* item = menu()->itemWithAction(c.action);
        ASSERT_NE(item, nullptr);
        core().recorder().clear();
        // Sends the action directly, without validating the item. Rows whose item is disabled or
        // hidden in the menu, such as "switchAccount:" while signed out, therefore still reach
        // their entry point.
        ASSERT_TRUE(item->sendAction());
        const auto logged = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 2, 0);
        ASSERT_EQ(logged.size(), c.logged < 0 ? 0u : 1u);
        if (c.logged >= 0) {
            EXPECT_EQ(logged.front().arguments.at(0).toInt32(), c.logged);
            EXPECT_EQ(logged.front().arguments.at(1).toString(), "");
        }
    }
    // The settings open on the audio page; help opens the help site and
    // feedback the maker's page; recommending asks the core for its page.
    EXPECT_EQ(uiMgr()->settingMgr()->selectedIdentifier(), KLPTUIApi::kKLSettingItemIdentifierAudio);
    // The workspace recorder is not cleared between rows, so this is the total for the whole
    // table: a further command that opened a page would raise it above two.
    EXPECT_EQ(recorder().openedURLs().size(), 2u);
    const auto recommended = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 1, 107);
    ASSERT_EQ(recommended.size(), 1u);
    EXPECT_EQ(recommended[0].arguments, (ns::Array{ns::Value(int64_t{4}), ns::Value(std::string())}));
}

TEST_F(MainMenuTest, FeedbackOpensTheEditionsPage)
{
    // The three editions are run in turn over one recorder, so the URLs stand in this order.
    // Comparing each pair shows that no two editions share a page, without fixing the addresses
    // here.
    for (const auto edition : {KLProductBuildMgr::Edition::QWD, KLProductBuildMgr::Edition::Halcyra,
                               KLProductBuildMgr::Edition::KeloApp}) {
        KLProductBuildMgr::setEdition(edition);
        menu()->giveFeedback();
    }
    const auto& urls = recorder().openedURLs();
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_NE(urls[0], urls[1]);
    EXPECT_NE(urls[1], urls[2]);
    EXPECT_NE(urls[0], urls[2]);
}

TEST_F(MainMenuTest, TheStandardItemsAreThereAndGoAlongTheResponderChain)
{
    struct Case {
        const char* menuTitle;
        const char* titleKey;
        const char* action;
        int64_t tag;
    };
    const Case cases[] = {
        {"Kelo", "Hide Others", "hideOtherApplications:", 0},
        {"Kelo", "Show All", "unhideAllApplications:", 0},
        {"Edit", "Undo", "undo:", 0},
        {"Edit", "Redo", "redo:", 0},
        {"Edit", "Cut", "cut:", 0},
        {"Edit", "Copy", "copy:", 1001},
        {"Edit", "Paste", "paste:", 0},
        {"Edit", "Paste and Match Style", "pasteAsPlainText:", 0},
        {"Edit", "Delete", "delete:", 0},
        {"Edit", "Select All", "selectAll:", 1002},
        {"Window", "Minimize", "performMiniaturize:", 0},
        {"Window", "Close", "performClose:", 0},
        {"Window", "Zoom", "performZoom:", 0},
        {"Window", "Bring All to Front", "arrangeInFront:", 0},
        {"Window", "LN_SwitchToNextTab_31518", "onSelectNextTab:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ns::MenuItem* item = menu()->itemWithAction(c.action);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->menu(), nullptr);
        EXPECT_EQ(item->menu()->title(), loc(c.menuTitle));
        EXPECT_EQ(item->title(), loc(c.titleKey));
        EXPECT_EQ(item->tag(), c.tag);
        // With no target set, the action is offered along the responder chain, so the key window
        // or focused view can answer it.
        EXPECT_EQ(item->target(), nullptr) << "the responder chain decides";
    }
    // The Find submenu and the services menu hang where the menu bar shows them.
    ns::MenuItem* find = menu()->itemWithAction("performFindPanelAction:");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->submenu(), nullptr);
    EXPECT_EQ(find->submenu()->numberOfItems(), 6);
    EXPECT_NE(menu()->mainMenu()->itemAtIndex(0)->submenu()->itemWithTitle(loc("Services")), nullptr);

    // The main window answers the window items while it is key.
    ASSERT_NE(mainMgr(), nullptr);
    mainMgr()->showWindow(nullptr);
    runUntilIdle();
    ns::Window* main = mainMgr()->window();
    ASSERT_NE(main, nullptr);
    // Items without a target are enabled only if something in the chain answers them, so the
    // window has to be key before the next validations.
    main->makeKeyAndOrderFront();
    EXPECT_TRUE(validated("onSelectNextTab:")->isEnabled());
    EXPECT_TRUE(validated("performMiniaturize:")->isEnabled());
    // Nothing names the window here; that it ends up miniaturized shows the action reached it
    // through the chain.
    ASSERT_TRUE(menu()->itemWithAction("performMiniaturize:")->sendAction());
    EXPECT_TRUE(main->isMiniaturized());
    main->deminiaturize();
    // Nothing to copy without a text view holding a selection.
    EXPECT_FALSE(validated("copy:")->isEnabled());
}


TEST_F(MainMenuTest, UninstallLaunchesTheUninstallerWithTheLanguageAsOneArgument)
{
    // Missing: nothing happens.
    menu()->uninstallKelo();
    EXPECT_TRUE(recorder().events().empty());

    installHelper(KXPTMainMenuMgr::kUninstallerApp);
    const std::string executable = (root_ / "Frameworks/BrontelUninstaller.app/BrontelUninstaller").string();
    struct Case {
        const char* name;
        std::optional<std::string> language;
        std::string argument;
    };
    // Each argument is the entire text after the executable. In the last row the language "x
    // --CleanUp" must arrive as the single string "--Language x --CleanUp"; splitting it at the
    // blanks would hand the helper a separate --CleanUp option.
    const Case cases[] = {
        {"no language chosen", std::nullopt, "--Language "},
        {"a language", "de", "--Language de"},
        {"a language with blanks stays one argument", "x --CleanUp", "--Language x --CleanUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clearEvents();
        // A running uninstaller is only activated, as the end of this test shows, so none may be
        // left over from an earlier row or no launch would be recorded.
        for (const auto& running : recorder().allRunningApplications())
            recorder().removeRunningApplication(running);
        if (c.language)
            defaults()->setObject(ns::Value(*c.language), KXPTMainMenuMgr::kSelectedLanguageKey);
        else
            defaults()->removeObjectForKey(KXPTMainMenuMgr::kSelectedLanguageKey);
        menu()->uninstallKelo();
        const auto events = recorder().events();
        // A fresh start gives exactly two events in this order: the launch, then the activation.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
        EXPECT_EQ(events[0].target, executable);
        EXPECT_EQ(events[0].arguments, std::vector<std::string>{c.argument});
        EXPECT_EQ(events[1].kind, ns::WorkspaceEvent::Kind::Activate);
    }

    // Already running: only activated.
    recorder().clearEvents();
    // Entered under the uninstaller's bundle identifier, which makes the next call find it running
    // and skip the launch.
    recorder().addRunningApplication({KXPTMainMenuMgr::kUninstallerBundleId, executable, "Uninstaller"});
    menu()->uninstallKelo();
    const auto events = recorder().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Activate);
}

TEST_F(MainMenuTest, TheCleanUpLaunchesOnceWithItsOptionAfterTheConfirmation)
{
    menu()->launchCleanUp();
    EXPECT_TRUE(recorder().events().empty());
    installHelper(KXPTMainMenuMgr::kCleanUpApp);
    menu()->launchCleanUp();
    auto events = recorder().events();
    // Unlike the uninstaller, the clean-up helper is launched without a following activation, so
    // there is one event rather than two.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
    EXPECT_EQ(events[0].target, (root_ / "Frameworks/KeloUninstaller.app/KeloUninstaller").string());
    EXPECT_EQ(events[0].arguments, std::vector<std::string>{"--CleanUp"});

    recorder().clearEvents();
    // The events were copied out of the recorder, so the launched path can still be read after
    // clearEvents().
    recorder().addRunningApplication({KXPTMainMenuMgr::kCleanUpBundleId, events[0].target, "Clean up"});
    menu()->launchCleanUp();
    // A running clean-up helper is left entirely alone: no second launch and, unlike the
    // uninstaller, no activation.
    EXPECT_TRUE(recorder().events().empty());
}

// A window that can refuse the next-window command and counts how often it is told to come
// forward. Its orderFrontByShortcuts() only counts and does not order or focus anything, so when
// such a window becomes key, the menu manager must have done it.
class ShortcutWindow : public ns::Window, public KXPTMainMenuMgr::OrderFrontByShortcuts {
public:
    using ns::Window::Window;
    bool canOrderFrontByShortcuts() const override { return allowed; }
    void orderFrontByShortcuts() override { ++orderedFront; }
    bool allowed = true;
    int orderedFront = 0;
};

TEST_F(MainMenuTest, TheNextWindowCommandSkipsWindowsThatRefuse)
{
    using namespace ns::WindowStyleMask;
    // Windows left on screen by the start of the module would join the rotation, so they are taken
    // out first and only the three below take part.
    for (const auto& window : ns::Application::shared().windows())
        window->orderOut();
    auto first = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), Titled);
    auto refusing = ns::make<ShortcutWindow>(ns::Rect(0, 0, 200, 100), Titled);
    refusing->allowed = false;
    auto second = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), Titled);
    // This order leaves the second window in front and key, the refusing one behind it and the
    // first one at the back, so the refusing window stands between the two that may be chosen.
    first->makeKeyAndOrderFront();
    refusing->orderFront();
    second->makeKeyAndOrderFront();
    ASSERT_EQ(ns::Application::shared().keyWindow(), second.get());

    // The other normal window becomes key.
    menu()->onSwitchWindow();
    EXPECT_EQ(ns::Application::shared().keyWindow(), first.get());
    // The refusing one is passed over, however often the command comes.
    for (int i = 0; i < 4; ++i) {
        // Repeating the command takes it past the refusing window more than once, so a single
        // lucky skip is not enough to pass.
        menu()->onSwitchWindow();
        EXPECT_NE(ns::Application::shared().keyWindow(), refusing.get());
    }
    // A window that refuses must not be told to come forward either.
    EXPECT_EQ(refusing->orderedFront, 0);
    // Once it agrees it is brought forward and told.
    refusing->allowed = true;
    // Which window comes next depends on where the rotation stands, so up to three commands are
    // allowed, one for each window. The loop stops as soon as the window is key, which keeps the
    // count below at exactly one, and the limit makes a failure end in the expectation instead of
    // an endless loop.
    for (int i = 0; i < 3 && ns::Application::shared().keyWindow() != refusing.get(); ++i)
        menu()->onSwitchWindow();
    EXPECT_EQ(ns::Application::shared().keyWindow(), refusing.get());
    EXPECT_EQ(refusing->orderedFront, 1);
}

} // namespace
} // namespace ptuitest
