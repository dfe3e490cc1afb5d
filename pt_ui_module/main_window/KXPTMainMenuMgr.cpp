/*
 * Builds the application's main menu, decides which items are enabled, hidden or ticked, and
 * carries out their commands. initMgr builds and installs the menu and remembers the one it
 * replaces; cleanUp puts that one back. The action string ties the parts together: buildMenu sets
 * it, itemWithAction finds an item by it to attach a shortcut, and validateMenuItem picks the rule
 * by it. Commands mostly hand over to other modules, and some log a number as well. The last part
 * starts two helper applications and moves the focus from window to window.
 */
#include "main_window/KXPTMainMenuMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLStartMeetingHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTAlertMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLMenuItemHotkey.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/RunningApplication.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>

#include <unistd.h>

namespace {

// The numbers the UI-command log takes for menu commands.
constexpr int32_t kMenuLogSignIn = 0;
constexpr int32_t kMenuLogSignOut = 1;
constexpr int32_t kMenuLogJoin = 2;
constexpr int32_t kMenuLogSettings = 5;
constexpr int32_t kMenuLogHelp = 6;
constexpr int32_t kMenuLogAbout = 7;
constexpr int32_t kMenuLogFeedback = 11;

constexpr const char* kFindAction = "performFindPanelAction:";
constexpr const char* kToggleCompressAction = "toggleCompress:";
constexpr const char* kFeedbackSettingPage = "kKLSettingItemIdentifierFeedback";
constexpr const char* kHelpSiteKey = "https://support.kelo.example/hc";
// Where giveFeedback: sends the user, by edition.
constexpr const char* kFeedbackPageQWD = "https://support.qwd.example/kelo";
constexpr const char* kFeedbackPageHalcyra = "https://support.halcyra.example/kelo";
constexpr const char* kFeedbackPageSocial = "https://social.kelo.example/kelo";
// The page of navWebWithDefaultBrowser that invites friends.
constexpr int32_t kRecommendWebPage = 4;
// Tags the module looks items up by.
constexpr int64_t kCopyItemTag = 1001;
constexpr int64_t kSelectAllItemTag = 1002;
// The find panel's operations, as the items' tags tell them.
constexpr int64_t kFindPanelShow = 1;
constexpr int64_t kFindPanelNext = 2;
constexpr int64_t kFindPanelPrevious = 3;
constexpr int64_t kFindPanelSetFindString = 7;
constexpr int64_t kFindPanelReplace = 12;

// Windows the platform puts up around full screen; never candidates.
constexpr const char* kFullScreenHelperClasses[] = {"_NSFullScreenTransitionOverlayWindow",
                                                    "NSToolbarFullScreenWindow"};

std::string menuLocalized(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

void menuLog(int32_t command)
{
    // Logging is optional: without the adapter the entry is dropped and the command is unaffected.
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->iconTray(command);
}

bool menuSignedIn()
{
    // Here and in the next helpers a missing manager counts as "no": not signed in, no
    // sub-process, no meeting, no web service. The callers therefore need no null checks of their
    // own.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isLogin();
}

bool menuIsMultiJoinSubProcess()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    return util && util->IsMultiJoinSubProcess();
}

bool menuInMeeting()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader && loader->isInMeeting();
}

bool menuCanAccessWebservice()
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return app && app->canAccessKeloWebservice();
}

KLChatsMgr* menuChats()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatMgr() : nullptr;
}

// An item of the platform's own: no target, so its action goes along the
// responder chain and the application validates it.
ns::MenuItem* addStandardItem(ns::Menu* menu, const std::string& titleKey, const std::string& action,
                              const std::string& key = {}, uint64_t modifiers = ns::EventModifier::Command)
{
    auto item = ns::make<ns::MenuItem>(menuLocalized(titleKey), action, key);
    // Without a key there is nothing for the modifiers to combine with, so the item's mask is left
    // as it is.
    if (!key.empty())
        item->setKeyEquivalentModifierMask(modifiers);
    menu->addItem(item);
    // The local reference ends here, but the menu holds its own, so the pointer stays valid as
    // long as the item is in the menu.
    return item.get();
}

bool setShown(ns::MenuItem* item, bool shown, bool enabled)
{
    // Set in both directions, so an item hidden by one validation reappears when the condition
    // returns. The enabled value is passed straight back, which lets a rule hide the item and
    // answer in one statement.
    item->setHidden(!shown);
    return enabled;
}

} // namespace

namespace {

// The items that show a shortcut of the hot-key configuration.
struct MenuHotkeyRow {
    const char* action;
    const char* identifier;
};
// Each action must be spelled exactly as in buildMenu, because itemWithAction compares the strings
// and finds nothing otherwise.
constexpr MenuHotkeyRow kMenuHotkeys[] = {
    {"joinVideoCall:", kKLHotkeyJoinMeeting},       {"scheduleMeeting:", kKLHotkeyScheduleMeeting},
    {"startMeeting:", kKLHotkeyStartMeeting},       {"screenShare:", kKLHotkeyShareScreen},
    {"startJumpToChat:", kKLHotkeyJumpToChat},      {"startScreenshot:", kKLHotkeyScreenShot},
    {"toggleCompress:", kKLHotkeySwitchPortraitView}, {"onToggleMeetingControls:", kKLHotkeyMeetingControl},
};

} // namespace

// Pairs an action with the member function that answers for it. A rule returns whether the item is
// enabled, and may also retitle, hide or tick it on the way.
struct KXPTMainMenuMgr::ValidationRow {
    const char* action;
    bool (KXPTMainMenuMgr::*rule)(ns::MenuItem*);
};

KXPTMainMenuMgr::KXPTMainMenuMgr()
{
    pttrace::record("new KXPTMainMenuMgr");
}

KXPTMainMenuMgr::~KXPTMainMenuMgr()
{
    cleanUp();
    pttrace::record("delete KXPTMainMenuMgr");
}

void KXPTMainMenuMgr::initMgr()
{
    // A second run would record this manager's own menu as the previous one, and cleanUp would
    // then restore that instead of the application's.
    if (installed_)
        return;
    buildMenu();
    ns::Application& app = ns::Application::shared();
    // Taken before setMainMenu and held by reference, because replacing the menu may release the
    // application's hold on it.
    previousMainMenu_ = ns::refOf(app.mainMenu());
    app.setMainMenu(mainMenu_);
    installed_ = true;
}

void KXPTMainMenuMgr::cleanUp()
{
    // Makes cleanUp repeatable: the destructor calls it too, possibly after an explicit call.
    if (!installed_)
        return;
    installed_ = false;
    // An empty identifier undoes what buildMenu attached. Both go through the same table, so a new
    // row is covered in both places.
    for (const MenuHotkeyRow& row : kMenuHotkeys)
        kl_menu::setHkIdentifier(itemWithAction(row.action), {});
    ns::Application& app = ns::Application::shared();
    // If another menu has been installed in the meantime, it stays.
    if (app.mainMenu() == mainMenu_.get())
        app.setMainMenu(previousMainMenu_);
    previousMainMenu_.reset();
}

ns::MenuItem* KXPTMainMenuMgr::addItem(ns::Menu* menu, const std::string& title, const std::string& action,
                                       void (KXPTMainMenuMgr::*perform)())
{
    auto item = ns::make<ns::MenuItem>(title, action);
    // Makes this manager the target, unlike addStandardItem, so validateMenuItem answers for the
    // item. The title is used as given; callers localize it first.
    item->setTarget(this);
    // May be null: the caller then sets a handler on the returned item, as the schedule and screen
    // share items do.
    if (perform) {
        // The manager owns the menu and the menu's items own the handlers, so a strong reference
        // here would form a cycle. While the action runs, the locked reference keeps the manager
        // alive.
        auto weakThis = ns::weakRef(this);
        item->setActionHandler([weakThis, perform](ns::Object*) {
            if (auto self = weakThis.lock())
                ((*self).*perform)();
        });
    }
    menu->addItem(item);
    return item.get();
}

void KXPTMainMenuMgr::buildMenu()
{
    mainMenu_ = ns::make<ns::Menu>();
    // Adds a top-level item and hangs a new menu with the same title under it. This is the level
    // itemWithAction searches.
    const auto submenu = [this](const std::string& title) {
        auto menu = ns::make<ns::Menu>(title);
        auto holder = ns::make<ns::MenuItem>(title);
        mainMenu_->addItem(holder);
        mainMenu_->setSubmenu(menu, holder.get());
        return menu;
    };
    auto app = submenu(menuLocalized("Kelo"));
    addItem(app.get(), menuLocalized("About Kelo"), "about:", &KXPTMainMenuMgr::about);
    addItem(app.get(), menuLocalized("Preferences..."), "setting:", &KXPTMainMenuMgr::setting);
    addItem(app.get(), menuLocalized("Provide Kelo Feedback..."), "provideKeloFeedback:",
            &KXPTMainMenuMgr::provideKeloFeedback)
        ->setHidden(true);
    ns::MenuItem* updates =
        addItem(app.get(), menuLocalized("Check for Updates..."), "check4Updates:", &KXPTMainMenuMgr::check4Updates);
    // Decided once, when the menu is built: validateMenuItem has no row for this action and so
    // leaves the visibility alone.
    updates->setHidden(KLProductBuildMgr::isBuildForQWD() || KLProductBuildMgr::isBuildForHalcyra());
    addItem(app.get(), menuLocalized("Join Meeting..."), "joinVideoCall:", &KXPTMainMenuMgr::joinVideoCall);
    // The handler needs nothing from the manager, so it captures nothing.
    addItem(app.get(), menuLocalized("LN_Schedule_Main_MenuTitle_NewIM_28490"), "scheduleMeeting:")
        ->setActionHandler([](ns::Object*) { KLPTUIApi::scheduleMeeting(); });
    addItem(app.get(), menuLocalized("LN_Search_Start_Meeting_NewIM"), "startMeeting:", &KXPTMainMenuMgr::startMeeting);
    addItem(app.get(), menuLocalized("LN_ScreenShare_Main_MenuTitle_NewIM_28490"), "screenShare:")
        ->setActionHandler([](ns::Object*) { KLPTUIApi::screenShare(); });
    addItem(app.get(), menuLocalized("Hide Kelo"), "onHideKelo:", &KXPTMainMenuMgr::onHideKelo);
    addStandardItem(app.get(), "Hide Others", "hideOtherApplications:", "h",
                    ns::EventModifier::Command | ns::EventModifier::Option);
    addStandardItem(app.get(), "Show All", "unhideAllApplications:");
    addItem(app.get(), menuLocalized("Switch Account"), "switchAccount:", &KXPTMainMenuMgr::switchAccount);
    addItem(app.get(), menuLocalized("LN_SignOut_NewIM"), "signFB:", &KXPTMainMenuMgr::signFB);
    {
        // The system fills the services menu; the item only holds it.
        auto services = ns::make<ns::MenuItem>(menuLocalized("Services"));
        app->addItem(services);
        app->setSubmenu(ns::make<ns::Menu>(menuLocalized("Services")), services.get());
    }
    addItem(app.get(), menuLocalized("LN_Menu_Uninstall_Kelo_95001"), "uninstallKelo:", &KXPTMainMenuMgr::uninstallKelo);
    addItem(app.get(), menuLocalized("Quit Kelo"), "onQuitKelo:", &KXPTMainMenuMgr::onQuitKelo);

    auto edit = submenu(menuLocalized("Edit"));
    addStandardItem(edit.get(), "Undo", "undo:", "z");
    addStandardItem(edit.get(), "Redo", "redo:", "z", ns::EventModifier::Command | ns::EventModifier::Shift);
    addStandardItem(edit.get(), "Cut", "cut:", "x");
    addStandardItem(edit.get(), "Copy", "copy:", "c")->setTag(kCopyItemTag);
    addStandardItem(edit.get(), "Paste", "paste:", "v");
    addStandardItem(edit.get(), "Paste and Match Style", "pasteAsPlainText:", "v",
                    ns::EventModifier::Command | ns::EventModifier::Option | ns::EventModifier::Shift);
    addStandardItem(edit.get(), "Delete", "delete:");
    addStandardItem(edit.get(), "Select All", "selectAll:", "a")->setTag(kSelectAllItemTag);
    // The find panel belongs to whoever has the focus.
    ns::MenuItem* find = addItem(edit.get(), menuLocalized("Find"), kFindAction);
    // The item itself is targeted at this manager so that validateFind can hide it, while the
    // handler sends the action on without a target, which leaves the receiver to the responder
    // chain.
    find->setActionHandler([](ns::Object* sender) { ns::Application::shared().sendAction(kFindAction, nullptr, sender); });
    {
        auto findMenu = ns::make<ns::Menu>(menuLocalized("Find"));
        struct FindRow {
            const char* title;
            const char* action;
            int64_t tag;
            const char* key;
        };
        // Five rows share one action, so the tag tells the receiver which operation is meant. An
        // empty key gives the item no shortcut.
        static constexpr FindRow kFindRows[] = {
            {"Find...", kFindAction, kFindPanelShow, "f"},
            {"Find and Replace...", kFindAction, kFindPanelReplace, ""},
            {"Find Next", kFindAction, kFindPanelNext, "g"},
            {"Find Previous", kFindAction, kFindPanelPrevious, ""},
            {"Use Selection for Find", kFindAction, kFindPanelSetFindString, "e"},
            {"Jump to Selection", "centerSelectionInVisibleArea:", 0, "j"},
        };
        for (const FindRow& row : kFindRows)
            addStandardItem(findMenu.get(), row.title, row.action, row.key)->setTag(row.tag);
        edit->setSubmenu(findMenu, find);
    }
    addItem(edit.get(), menuLocalized("Jump to Chat"), "startJumpToChat:")
        ->setActionHandler([](ns::Object*) { KLPTUIApi::startSearchChat(); });
    addItem(edit.get(), "Screenshot", "startScreenshot:")->setActionHandler([](ns::Object*) {
        KLPTUIApi::startScreenshot();
    });
    addItem(edit.get(), menuLocalized("Search"), "startSearch:")->setActionHandler([](ns::Object*) {
        KLPTUIApi::startShowSearch();
    });

    auto window = submenu(menuLocalized("Window"));
    addStandardItem(window.get(), "Minimize", "performMiniaturize:", "m");
    addStandardItem(window.get(), "Close", "performClose:", "w");
    addStandardItem(window.get(), "Zoom", "performZoom:");
    addStandardItem(window.get(), "Bring All to Front", "arrangeInFront:");
    addItem(window.get(), menuLocalized("Move focus to next window"), "onSwitchWindow:", &KXPTMainMenuMgr::onSwitchWindow);
    // The main window's manager titles, validates and performs it.
    addStandardItem(window.get(), "LN_SwitchToNextTab_31518", "onSelectNextTab:");
    // The main window titles, validates and performs the form switch.
    window->addItem(ns::make<ns::MenuItem>(menuLocalized("LN_Home_SwitchToPortrait_NewIM"), kToggleCompressAction));
    addItem(window.get(), menuLocalized("Always show meeting controls"), "onToggleMeetingControls:",
            &KXPTMainMenuMgr::onToggleMeetingControls);
    addItem(window.get(), menuLocalized("LN_Close_Current_Chat_Session"), "closeCurrentSession:")
        ->setActionHandler([](ns::Object*) {
            // Looked up when the item is chosen, because the chat manager need not exist when the
            // menu is built.
            if (KLChatsMgr* chats = menuChats())
                chats->closeCurrentSession();
        });

    auto helpMenu = submenu(menuLocalized("LN_Help_String_40539"));
    addItem(helpMenu.get(), menuLocalized("Help"), "help:", &KXPTMainMenuMgr::help);
    KXPTAppHelperAdapter* appHelper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    addItem(helpMenu.get(), menuLocalized("Give Feedback"), "giveFeedback:", &KXPTMainMenuMgr::giveFeedback);
    // The login type is read while the menu is built; a missing adapter hides the item.
    addItem(helpMenu.get(), menuLocalized("Recommend Kelo to Friends"), "tellYourFriends:",
            &KXPTMainMenuMgr::tellYourFriends)
        ->setHidden(!(appHelper && appHelper->isLoginFacebook()));
    addItem(helpMenu.get(), menuLocalized("Clean Up"), "onCleanUp:", &KXPTMainMenuMgr::onCleanUp)->setHidden(true);
    addItem(helpMenu.get(), menuLocalized("Open Log Folder"), "onOpenLogFolder:", &KXPTMainMenuMgr::onOpenLogFolder)
        ->setHidden(true);

    // Comes last, because itemWithAction can find an item just once it is in the menu.
    for (const MenuHotkeyRow& row : kMenuHotkeys)
        kl_menu::setHkIdentifier(itemWithAction(row.action), row.identifier);
}

ns::MenuItem* KXPTMainMenuMgr::itemWithAction(const std::string& action) const
{
    if (!mainMenu_)
        return nullptr;
    // Looks through the items of each top-level menu but not into nested ones, so the entries
    // under Find are not reached. The first match in menu order wins. Before buildMenu there is no
    // menu and the result is null.
    for (const auto& top : mainMenu_->itemArray()) {
        ns::Menu* menu = top->submenu();
        if (!menu)
            continue;
        for (const auto& item : menu->itemArray()) {
            if (item->action() == action)
                return item.get();
        }
    }
    return nullptr;
}

// --- Validation --------------------------------------------------------------------------------

bool KXPTMainMenuMgr::validateMenuItem(ns::MenuItem* item)
{
    // The first row whose action the item has decides.
    static constexpr ValidationRow kRows[] = {
        {"joinVideoCall:", &KXPTMainMenuMgr::validateJoin},
        {"signFB:", &KXPTMainMenuMgr::validateSign},
        {"switchAccount:", &KXPTMainMenuMgr::validateSwitchAccount},
        {"setting:", &KXPTMainMenuMgr::validateEnabled},
        {"provideKeloFeedback:", &KXPTMainMenuMgr::validateHiddenDisabled},
        {"about:", &KXPTMainMenuMgr::validateAbout},
        {"onHideKelo:", &KXPTMainMenuMgr::validateHide},
        {"onQuitKelo:", &KXPTMainMenuMgr::validateQuit},
        {"closeCurrentSession:", &KXPTMainMenuMgr::validateCloseSession},
        {"onToggleMeetingControls:", &KXPTMainMenuMgr::validateMeetingControls},
        {"startScreenshot:", &KXPTMainMenuMgr::validateScreenshot},
        {"onOpenLogFolder:", &KXPTMainMenuMgr::validateEnabled},
        {"startJumpToChat:", &KXPTMainMenuMgr::validateJumpToChat},
        {"startMeeting:", &KXPTMainMenuMgr::validateStartMeeting},
        {"screenShare:", &KXPTMainMenuMgr::validateScreenShare},
        {"scheduleMeeting:", &KXPTMainMenuMgr::validateSchedule},
        {kFindAction, &KXPTMainMenuMgr::validateFind},
    };
    if (!item)
        return false;
    // The item may be changed by its rule, so validating is more than a query: a row left out here
    // also loses the retitling or hiding its rule does.
    for (const ValidationRow& row : kRows) {
        if (item->action() == row.action)
            return (this->*row.rule)(item);
    }
    // Actions without a row, such as "help:" and "startSearch:", are enabled.
    return true;
}

bool KXPTMainMenuMgr::validateJoin(ns::MenuItem*)
{
    KXLoader* loader = KXLoader::sharedInstance();
    // Without a loader the item is disabled.
    return loader && loader->canJoinByIDNow();
}

bool KXPTMainMenuMgr::validateSign(ns::MenuItem* item)
{
    // The title follows the same state that signFB checks, so it names what a click will do. In a
    // multi-join sub-process the item is retitled but disabled.
    item->setTitle(menuLocalized(menuSignedIn() ? "LN_SignOut_NewIM" : "Sign In"));
    return !menuIsMultiJoinSubProcess();
}

bool KXPTMainMenuMgr::validateSwitchAccount(ns::MenuItem* item)
{
    // Visibility depends on the edition, being enabled on the sign-in state; the two are
    // independent.
    item->setHidden(KLProductBuildMgr::isBuildForNRV());
    return menuSignedIn();
}

bool KXPTMainMenuMgr::validateEnabled(ns::MenuItem*)
{
    return true;
}

bool KXPTMainMenuMgr::validateHiddenDisabled(ns::MenuItem* item)
{
    // Matches the hidden start state from buildMenu and keeps the item out of use at each
    // validation.
    return setShown(item, false, false);
}

bool KXPTMainMenuMgr::validateAbout(ns::MenuItem* item)
{
    item->setTitle(menuLocalized("About Kelo"));
    return true;
}

bool KXPTMainMenuMgr::validateHide(ns::MenuItem* item)
{
    item->setTitle(menuLocalized("Hide Kelo"));
    return true;
}

bool KXPTMainMenuMgr::validateQuit(ns::MenuItem* item)
{
    item->setTitle(menuLocalized("Quit Kelo"));
    return true;
}

bool KXPTMainMenuMgr::validateCloseSession(ns::MenuItem*)
{
    KLChatsMgr* chats = menuChats();
    return chats && chats->canCloseCurrentSession();
}

bool KXPTMainMenuMgr::validateMeetingControls(ns::MenuItem* item)
{
    item->setTitle(menuLocalized("Always show meeting controls"));
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Without the helper the setting is unknown, so the item is disabled and keeps its last tick.
    if (!util)
        return false;
    // Shows the setting that onToggleMeetingControls flips, so the tick is right the next time the
    // item is validated.
    item->setState(util->getSettingsItemValueForKey(kMeetingControlsSetting) ? ns::MenuItemState::On
                                                                               : ns::MenuItemState::Off);
    return true;
}

bool KXPTMainMenuMgr::validateScreenshot(ns::MenuItem* item)
{
    if (KLNewCommonAPI::chatDisable())
        return setShown(item, false, false);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Permission to capture decides whether the item is shown, shouldShowScreenShot whether it is
    // enabled, so it can be visible and grey.
    const bool shown = messenger && messenger->isScreenCaptureEnabled();
    item->setHidden(!shown);
    return shown && KLPTUIApi::shouldShowScreenShot();
}

bool KXPTMainMenuMgr::validateJumpToChat(ns::MenuItem* item)
{
    const bool chat = !KLNewCommonAPI::chatDisable();
    return setShown(item, chat, chat);
}

bool KXPTMainMenuMgr::validateStartMeeting(ns::MenuItem*)
{
    // A missing loader counts as no meeting, but a missing application adapter counts as no web
    // service, so the item stays disabled until that adapter exists.
    return !menuInMeeting() && menuCanAccessWebservice();
}

bool KXPTMainMenuMgr::validateScreenShare(ns::MenuItem*)
{
    if (menuInMeeting())
        return false;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Here a missing helper counts as not sharing, which leaves the item enabled.
    return !(util && util->isInPresentSharing());
}

bool KXPTMainMenuMgr::validateSchedule(ns::MenuItem*)
{
    return menuCanAccessWebservice();
}

bool KXPTMainMenuMgr::validateFind(ns::MenuItem* item)
{
    const bool messaging = KLNewCommonAPI::IMEnable();
    // Hiding this item takes its whole submenu with it.
    return setShown(item, messaging, messaging);
}

// --- Actions -----------------------------------------------------------------------------------

void KXPTMainMenuMgr::about()
{
    KLPTUIApi::showAboutDialog();
    menuLog(kMenuLogAbout);
}

void KXPTMainMenuMgr::check4Updates()
{
    KLPTUIApi::showNewVersionDialog();
    menuLog(kMenuLogAbout);
}

void KXPTMainMenuMgr::provideKeloFeedback()
{
    KLPTUIApi::showSettingWithIdentifier(kFeedbackSettingPage);
    menuLog(kMenuLogFeedback);
}

void KXPTMainMenuMgr::setting()
{
    KLPTUIApi::showSettingWithIdentifier(KLPTUIApi::kKLSettingItemIdentifierAudio);
    menuLog(kMenuLogSettings);
}

void KXPTMainMenuMgr::signFB()
{
    // Read once before acting: signing out may change the state, and the log entry below has to
    // name the command that was chosen.
    const bool signedIn = menuSignedIn();
    if (signedIn) {
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    } else if (!menuIsMultiJoinSubProcess()) {
        // When signed out the command just brings the responsible window to the front; no sign-in
        // starts here.
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        if (ns::Window* window = ui ? ui->responsibleWindow() : nullptr)
            window->makeKeyAndOrderFront();
    }
    menuLog(signedIn ? kMenuLogSignOut : kMenuLogSignIn);
}

void KXPTMainMenuMgr::switchAccount()
{
    KLPTUIApi::switchAccount();
}

void KXPTMainMenuMgr::joinVideoCall()
{
    KLPTUIApi::joinMeeting();
    menuLog(kMenuLogJoin);
}

void KXPTMainMenuMgr::startMeeting()
{
    KLStartMeetingHelper::startMeeting();
}

void KXPTMainMenuMgr::giveFeedback()
{
    const char* page = KLProductBuildMgr::isBuildForQWD()       ? kFeedbackPageQWD
                       : KLProductBuildMgr::isBuildForHalcyra() ? kFeedbackPageHalcyra
                                                                : kFeedbackPageSocial;
    ns::Workspace::shared().openURL(page);
    menuLog(kMenuLogFeedback);
}

void KXPTMainMenuMgr::tellYourFriends()
{
    // Without the adapter the command does nothing.
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->navWebWithDefaultBrowser(kRecommendWebPage, "");
}

void KXPTMainMenuMgr::help()
{
    // The page address serves as the lookup key, so the string table can name another page for a
    // language.
    ns::Workspace::shared().openURL(KXBundleHelper::localizedString(kHelpSiteKey, kHelpSiteKey));
    menuLog(kMenuLogHelp);
}

void KXPTMainMenuMgr::onToggleMeetingControls()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util)
        return;
    // Stores the opposite of the current value; the tick follows when validateMeetingControls next
    // runs.
    util->setSettingsItemBoolValueForKey(kMeetingControlsSetting,
                                         !util->getSettingsItemValueForKey(kMeetingControlsSetting));
}

void KXPTMainMenuMgr::onHideKelo()
{
    ns::Application::shared().hide();
}

void KXPTMainMenuMgr::onQuitKelo()
{
    ns::Application::shared().terminate();
}

void KXPTMainMenuMgr::onCleanUp()
{
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    if (!alerts)
        return;
    // The alert may be confirmed after the manager is gone; the weak reference then turns the
    // callback into a no-op.
    auto weakThis = ns::weakRef(this);
    alerts->showPopAlertWithTitle(menuLocalized("LN_CleanupKeloData_82718"),
                                  menuLocalized("LN_CleanupKeloData_detailTips_82718"), menuLocalized("LN_GotIt_73633"),
                                  true, [weakThis] {
                                      if (auto self = weakThis.lock())
                                          self->launchCleanUp();
                                  });
}

void KXPTMainMenuMgr::onOpenLogFolder()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // A missing helper and a missing folder end the same way: nothing is opened.
    const std::optional<std::string> folder = util ? util->getKeloLogDirectory() : std::nullopt;
    if (folder && !folder->empty())
        ns::Workspace::shared().openFile(*folder);
}

// --- Helper applications -------------------------------------------------------------------------

std::string KXPTMainMenuMgr::helperExecutable(const std::string& appName)
{
    // On this platform an application folder holds its executable under
    // the application's name without ".app".
    const std::string bundle = ns::Bundle::mainBundle()->privateFrameworksPath() + "/" + appName;
    // The name has to end in ".app": "Tool.app" has 8 characters, 4 are cut, and "Tool" remains,
    // so the executable is "Tool.app/Tool" in the private frameworks folder.
    const std::string name = appName.substr(0, appName.size() - std::string(".app").size());
    const std::string executable = bundle + "/" + name;
    // The folder has to exist and the file inside has to be executable. The empty result tells
    // both callers to do nothing.
    if (::access(bundle.c_str(), F_OK) != 0 || ::access(executable.c_str(), X_OK) != 0)
        return {};
    return executable;
}

void KXPTMainMenuMgr::uninstallKelo()
{
    const std::string executable = helperExecutable(kUninstallerApp);
    if (executable.empty())
        return;
    ns::Workspace& workspace = ns::Workspace::shared();
    const auto running = workspace.runningApplicationsWithBundleIdentifier(kUninstallerBundleId);
    if (!running.empty()) {
        // A running uninstaller is brought forward instead of being started a second time.
        running.front()->activate();
        return;
    }
    // One argument: the option, a blank and the language, whatever the
    // language holds.
    const std::string language =
        ns::UserDefaults::standardUserDefaults()->stringForKey(kSelectedLanguageKey).value_or("");
    // Without a stored language the option is passed with nothing after it. When the start fails
    // there is nothing to activate and the command ends quietly.
    if (auto launched = workspace.launchApplication(executable, {std::string(kLanguageOption) + language}))
        launched->activate();
}

void KXPTMainMenuMgr::launchCleanUp()
{
    const std::string executable = helperExecutable(kCleanUpApp);
    if (executable.empty())
        return;
    ns::Workspace& workspace = ns::Workspace::shared();
    // Unlike in uninstallKelo, a running instance is left as it is and not brought forward.
    if (!workspace.runningApplicationsWithBundleIdentifier(kCleanUpBundleId).empty())
        return;
    workspace.launchApplication(executable, {kCleanUpOption});
}

// --- Next window ------------------------------------------------------------------------------------

void KXPTMainMenuMgr::onSwitchWindow()
{
    ns::Application& app = ns::Application::shared();
    // The application's window list in a stable order (as made), not front
    // to back: otherwise the command would only swap the two front windows.
    auto windows = app.windows();
    if (windows.empty())
        return;
    // Orders by window number, lowest first. The list holds references, so a window closed by a
    // call further down stays valid until the loop is done.
    std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        return a->windowNumber() < b->windowNumber();
    });
    const size_t count = windows.size();
    // Without a key window, or when it is not in the list, the search starts after the first
    // entry.
    size_t index = 0;
    if (ns::Window* key = app.keyWindow()) {
        // A sheet is skipped as a candidate below, so its parent marks the starting point.
        ns::Window* anchor = key->isSheet() && key->sheetParent() ? key->sheetParent() : key;
        for (size_t i = 0; i < count; ++i) {
            if (windows[i].get() == anchor)
                index = i;
        }
    }
    // Runs count + 1 times. With 3 windows and the anchor at index 1 it tries 2, 0, 1 and then 2
    // again: the others come first, the anchor itself after them, and the step back to 0 comes
    // from the modulo.
    for (size_t attempt = 0; attempt <= count; ++attempt) {
        index = (index + 1) % count;
        const ns::Ref<ns::Window>& candidate = windows[index];
        if (!candidate->canBecomeKeyWindow() || candidate->isSheet())
            continue;
        const std::string className = candidate->className();
        if (className == kFullScreenHelperClasses[0] || className == kFullScreenHelperClasses[1])
            continue;
        bool eligible = false;
        // The window's own answer takes precedence; its delegate is asked just when the window
        // does not implement the interface.
        auto* shortcuts = dynamic_cast<OrderFrontByShortcuts*>(candidate.get());
        if (!shortcuts)
            shortcuts = dynamic_cast<OrderFrontByShortcuts*>(candidate->delegate());
        if (shortcuts) {
            // A refusal skips the window. Consent makes it eligible even when it is not visible,
            // since orderFrontByShortcuts is asked to bring it up.
            if (!shortcuts->canOrderFrontByShortcuts())
                continue;
            eligible = true;
            shortcuts->orderFrontByShortcuts();
        }
        // Done before the visibility test, because a miniaturized window does not count as
        // visible.
        if (candidate->isMiniaturized())
            candidate->deminiaturize();
        // A hidden window without the interface is passed over. If none qualifies, the loop runs
        // out and the focus stays where it was.
        if (candidate->isVisible() || eligible) {
            candidate->makeKeyAndOrderFront();
            return;
        }
    }
}
