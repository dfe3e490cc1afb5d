#pragma once
// KXPTMainMenuMgr: the application's main menu while the module is loaded.
// Made by the loader (its ptMainMenuMgr) before sign-in; it installs its
// menu at once and gives the previous main menu back on cleanUp (also run
// when it is destroyed). Every item is validated each time the menu shows
// or checks a key equivalent, so titles and visibility follow the sign-in
// state and the policies without refreshes; the items' actions call the
// module's UI entry points. Main thread.

#include "ns/MenuItem.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Menu;
}

class KXPTMainMenuMgr : public ns::Object, public ns::MenuItemValidation {
public:
    // Adopted by windows that decide whether the next-window command may
    // bring them forward, and that want to hear when it does.
    class OrderFrontByShortcuts {
    public:
        virtual ~OrderFrontByShortcuts() = default;
        virtual bool canOrderFrontByShortcuts() const = 0;
        virtual void orderFrontByShortcuts() {}
    };

    // The helper applications in the host's private frameworks folder.
    static constexpr const char* kUninstallerApp = "BrontelUninstaller.app";
    static constexpr const char* kUninstallerBundleId = "example.kelo.BrontelUninstaller";
    static constexpr const char* kCleanUpApp = "KeloUninstaller.app";
    static constexpr const char* kCleanUpBundleId = "example.kelo.KeloUninstaller";
    static constexpr const char* kLanguageOption = "--Language ";
    static constexpr const char* kCleanUpOption = "--CleanUp";
    // The user's chosen language, a user default.
    static constexpr const char* kSelectedLanguageKey = "User Select Language Identify";
    static constexpr const char* kMeetingControlsSetting = "KeloAccessibilityNotAllowAutoHidden";

    KXPTMainMenuMgr();
    ~KXPTMainMenuMgr() override;
    // Builds the menu and makes it the application's main menu.
    void initMgr();
    // Restores the previous main menu.
    void cleanUp();

    ns::Menu* mainMenu() const { return mainMenu_.get(); }
    // The first item, submenus included, with that action; null when none.
    ns::MenuItem* itemWithAction(const std::string& action) const;

    bool validateMenuItem(ns::MenuItem* item) override;

    // --- Actions (the sender is ignored) ----------------------------------------
    void about();
    void check4Updates();
    void provideKeloFeedback();
    void setting();
    void signFB();
    void switchAccount();
    void joinVideoCall();
    void startMeeting();
    void help();
    // Opens the edition's feedback page in the browser.
    void giveFeedback();
    // Opens the invite-your-friends page in the browser.
    void tellYourFriends();
    // Meeting controls always shown, or hidden after a while.
    void onToggleMeetingControls();
    void onHideKelo();
    void onQuitKelo();
    void onCleanUp();
    void onOpenLogFolder();
    // Activates a running uninstaller, else launches it with the language.
    void uninstallKelo();
    // Launches the clean-up unless it runs already.
    void launchCleanUp();
    // Makes the next window that can be key the key window.
    void onSwitchWindow();

private:
    struct ValidationRow;
    void buildMenu();
    ns::MenuItem* addItem(ns::Menu* menu, const std::string& title, const std::string& action,
                          void (KXPTMainMenuMgr::*perform)() = nullptr);
    // The helper application at that name; empty when it or its executable
    // is missing.
    static std::string helperExecutable(const std::string& appName);

    // Validation rules of the table, one per item kind.
    bool validateJoin(ns::MenuItem* item);
    bool validateSign(ns::MenuItem* item);
    bool validateSwitchAccount(ns::MenuItem* item);
    bool validateEnabled(ns::MenuItem* item);
    bool validateHiddenDisabled(ns::MenuItem* item);
    bool validateAbout(ns::MenuItem* item);
    bool validateHide(ns::MenuItem* item);
    bool validateQuit(ns::MenuItem* item);
    bool validateCloseSession(ns::MenuItem* item);
    bool validateMeetingControls(ns::MenuItem* item);
    bool validateScreenshot(ns::MenuItem* item);
    bool validateJumpToChat(ns::MenuItem* item);
    bool validateStartMeeting(ns::MenuItem* item);
    bool validateScreenShare(ns::MenuItem* item);
    bool validateSchedule(ns::MenuItem* item);
    bool validateFind(ns::MenuItem* item);

    ns::Ref<ns::Menu> mainMenu_;
    ns::Ref<ns::Menu> previousMainMenu_;
    bool installed_ = false;
};
