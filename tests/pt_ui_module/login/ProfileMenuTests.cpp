// The account menu: what it offers at each pop-up, the personal note, the
// do-not-disturb texts, the call-queue switch and where each item leads,
// driven through the avatar button of a signed-in main window.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "frame/KXLoader.h"
#include "frame/PTAppSinkNotifications.h"
#include "im_bridge/KLIMUserListEvents.h"
#include "login/KLProfileMenuController.h"
#include "main_window/KLMainTabsMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"
#include "utility/KLWebPageGuard.h"
#include "contacts/KLAvatarButton.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLSpeecher.h"

#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"

#include "ns/Event.h"
#include "ns/MenuItem.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

namespace ptuitest {
namespace {

// Adds the account menu to a signed-in main-window test. Messaging is on when each test starts,
// and the shared menu controller and the record of spoken strings are cleared at its end, since
// both outlive a single test. Tests open the menu with popUp() and then read it with titles() or
// item(), or act on it with choose().
class ProfileMenuTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set for each test, because messaging decides which items the menu is built with and one
        // test below turns it off halfway.
        KLNewCommonAPI::setIMEnableForTesting(true);
    }
    void TearDown() override
    {
        // The menu's own shared state goes first and the base fixture last, the reverse of SetUp.
        KLSpeecher::resetForTesting();
        KLProfileMenuController::resetForTesting();
        MainWindowTest::TearDown();
    }

    // Opens the menu the way a user does, by a click on the avatar button. It can be called again
    // and again in one test: the controller is the shared one, but the items and submenus are
    // built anew, so item pointers from an earlier pop-up must not be kept.
    KLProfileMenuController* popUp()
    {
        // Signs in only when there is no main window yet, so a test may call signIn() itself first
        // to prepare state before the menu is built.
        if (!mainMgr() || !mainMgr()->masterWindow())
            signIn();
        mainMgr()->mainTabsMgr()->btnUser()->performClick(nullptr);
        runUntilIdle();
        return KLProfileMenuController::sharedController();
    }
    // Turns a menu into strings that can be compared in one go: "-" for a separator, the class
    // name in brackets for an item with its own view, otherwise the title. The separator is asked
    // for first and the view second, so the title of an item with a view does not show up here.
    static std::vector<std::string> titles(const KLHMenu& menu)
    {
        std::vector<std::string> out;
        for (const auto& item : menu.itemArray())
            out.push_back(item->isSeparatorItem() ? "-" : item->view() ? "[" + item->view()->className() + "]" : item->title());
        return out;
    }
    // Searches the top menu only, not the submenus. The portrait test compares the result with
    // null to learn whether a title is on offer.
    static ns::MenuItem* item(KLProfileMenuController* menu, const std::string& title)
    {
        return menu->profileMenu()->itemWithTitle(title);
    }
    // Chooses a top-level item by its title. The function is void because ASSERT_GE needs that; a
    // missing title ends this helper with a recorded failure, and the calling test goes on.
    void choose(KLProfileMenuController* menu, const std::string& title)
    {
        KLHMenu* hmenu = menu->profileMenu();
        const int64_t index = hmenu->indexOfItemWithTitle(title);
        ASSERT_GE(index, 0) << title;
        hmenu->chooseItemAtIndex(index);
        // Work that the item's action put on the run loop is done before the caller checks its
        // effect.
        runUntilIdle();
    }
};

TEST_F(ProfileMenuTest, ItemsInOrderWithMessagingAndWithout)
{
    KLProfileMenuController* menu = popUp();
    ASSERT_TRUE(menu->shown());
    // The whole list is compared, so an extra, missing or moved item or separator fails the test,
    // not just a wrong title.
    EXPECT_EQ(titles(*menu->profileMenu()),
              (std::vector<std::string>{"[KLProfileMenuUserInfoView]", "[KLProfileMenuPersonalNoteView]", "-", "Settings", "-",
                                        "Available", "Away", "Do not disturb", "-", "Change My Picture", "Help",
                                        "Check for Updates", "About Corvane", "Switch to Portrait Mode", "Terms of Service", "-",
                                        "Switch Account", "Sign Out"}));
    EXPECT_EQ(menu->txtUserInfoName()->stringValue(), "Demo User");
    EXPECT_EQ(menu->viewUserInfo()->accessibilityLabel(), "Demo User");
    // The do-not-disturb item leads to its submenu of snoozes.
    KLHMenu* dnd = dynamic_cast<KLHMenu*>(item(menu, "Do not disturb")->submenu());
    // The cast gives null when the submenu is missing or of another class, and the lines below
    // dereference it.
    ASSERT_NE(dnd, nullptr);
    // No snooze is running, so the list starts with the first duration; DoNotDisturbTexts shows
    // the "Turn Off" item that comes first during one.
    EXPECT_EQ(titles(*dnd), (std::vector<std::string>{"20 minutes", "1 hour", "2 hours", "4 hours", "8 hours", "24 hours", "-",
                                                      "Set a Time Period"}));
    EXPECT_EQ(dnd->minimumWidth(), 180);

    // Opening it again while it shows rebuilds it, now without messaging.
    KLNewCommonAPI::setIMEnableForTesting(false);
    menu = popUp();
    ASSERT_TRUE(menu->shown());
    // Without messaging 18 entries become 12: the note view, the three presence items with the
    // separator after them, and the portrait item are gone.
    EXPECT_EQ(titles(*menu->profileMenu()),
              (std::vector<std::string>{"[KLProfileMenuUserInfoView]", "-", "Settings", "-", "Change My Picture", "Help",
                                        "Check for Updates", "About Corvane", "Terms of Service", "-", "Switch Account",
                                        "Sign Out"}));
    // Closing drops the items and gives the views back.
    menu->close();
    EXPECT_EQ(menu->profileMenu()->numberOfItems(), 0);
    // The controller keeps this view after the items are dropped, so it must be out of the old
    // menu before the next pop-up can place it again.
    EXPECT_EQ(menu->viewUserInfo()->superview(), nullptr);
}

TEST_F(ProfileMenuTest, DoNotDisturbTexts)
{
    // Minutes are split into hours and a rest, and a part that is zero is left out: 90 gives "1h
    // 30m" but 60 just "1h". Zero itself still needs a text, "0m", and a full day stays in hours,
    // 1440 / 60 = 24.
    const std::pair<int64_t, const char*> remaining[] = {{0, "0m"}, {59, "59m"}, {60, "1h"}, {90, "1h 30m"}, {1440, "24h"}};
    for (const auto& [minutes, text] : remaining)
        EXPECT_EQ(KLProfileMenuController::snoozeRemainingText(minutes), text) << minutes;
    struct Period {
        int64_t sh, sm, eh, em;
        const char* text;
    };
    // Hour 0 must read as 12 AM and hour 12 as 12 PM; minute 5 is padded to "05" while hour 7 is
    // not padded. The second period ends earlier in the day than it starts, so it runs past
    // midnight and must still be accepted.
    const Period periods[] = {{0, 5, 12, 30, "12:05 AM - 12:30 PM"}, {22, 0, 7, 15, "10:00 PM - 7:15 AM"}};
    signIn();
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    for (const Period& p : periods) {
        ASSERT_TRUE(settings->settingAutoNotifyTime(p.sh, p.sm, p.eh, p.em, true));
        EXPECT_EQ(KLProfileMenuController::autoDNDPeriodText(), p.text);
    }
    // The same times as the last period, now switched off: the empty text comes from the flag and
    // not from the times.
    ASSERT_TRUE(settings->settingAutoNotifyTime(22, 0, 7, 15, false));
    EXPECT_EQ(KLProfileMenuController::autoDNDPeriodText(), "");

    // A snooze chosen from the submenu runs, shows its time left and can be
    // turned off from the same submenu.
    recordNotifications({kSettingDndStatusNotification});
    KLProfileMenuController* menu = popUp();
    // Held here: closing the menu drops its items and their submenus.
    auto dnd = std::dynamic_pointer_cast<KLHMenu>(item(menu, "Do not disturb")->submenuRef());
    ASSERT_NE(dnd, nullptr);
    // Choosing the item opens its submenu beside it.
    menu->profileMenu()->chooseItemAtIndex(menu->profileMenu()->indexOfItemWithTitle("Do not disturb"));
    ASSERT_TRUE(dnd->shown());
    EXPECT_EQ(menu->profileMenu()->openSubmenu(), dnd.get());
    dnd->chooseItemAtIndex(dnd->indexOfItemWithTitle("1 hour"));
    // A choice in the submenu closes the parent menu as well, within the same call.
    EXPECT_FALSE(menu->shown());
    EXPECT_FALSE(dnd->shown());
    EXPECT_TRUE(settings->isInSnoozeRange());
    // runFor takes seconds, so this is 1800 of the snooze's 3600, which leaves the "30m" expected
    // beside the item.
    runFor(30 * 60);
    menu = popUp();
    auto* dndItem = dynamic_cast<KLHMenuItem*>(item(menu, "Do not disturb"));
    ASSERT_NE(dndItem, nullptr);
    EXPECT_EQ(dndItem->rightText(), "30m");
    // Fetched again, because the second pop-up built new items and the submenu held from the first
    // one belongs to the closed menu.
    dnd = std::dynamic_pointer_cast<KLHMenu>(dndItem->submenuRef());
    // front() on an empty vector is undefined, so the test stops here if there are no items.
    ASSERT_FALSE(titles(*dnd).empty());
    ASSERT_EQ(titles(*dnd).front(), "Turn Off");
    dnd->chooseItemAtIndex(0);
    EXPECT_FALSE(settings->isInSnoozeRange());
    // One post for the start and one for turning it off; the half hour in between adds none.
    // Recording began after the period settings above, so those are not counted.
    EXPECT_EQ(posted, (std::vector<std::string>{kSettingDndStatusNotification, kSettingDndStatusNotification}));
}

TEST_F(ProfileMenuTest, PersonalNoteIsCutTrimmedStoredAndCleared)
{
    KLProfileMenuController* menu = popUp();
    KLPersonalNoteField* field = menu->txtPersonalNote();
    ASSERT_NE(field->window(), nullptr);
    // Stands in for typing: the text is set and the change notification is then handed to the
    // controller directly, which is where the cut to 60 units happens.
    auto typeNote = [&](const std::string& text) {
        field->setStringValue(text);
        menu->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", field));
    };
    // Long, empty, right-to-left and combining texts: never more than 60
    // units, never a character cut in two.
    struct Case {
        std::string typed;
        std::string kept;
    };
    const std::string a75(75, 'a');
    // After 59 letters one unit is left and this needs two, 59 + 2 = 61, so it is dropped whole.
    // The "zz" typed after it is dropped too and does not move up into the free place.
    const std::string e = "e\xCC\x81";           // e + combining acute: 2 units
    const std::string face = "\xF0\x9F\x98\x80";  // one character of 2 units
    // Four letters, each two bytes in UTF-8 but one unit. Twenty copies make 80 units, and the 60
    // that are kept are 120 bytes, hence the substr of 60 * 2.
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";
    std::string hebrewLong;
    for (int i = 0; i < 20; ++i)
        hebrewLong += hebrew;
    const Case cases[] = {
        {a75, std::string(60, 'a')},
        {"", ""},
        {std::string(59, 'a') + e + "zz", std::string(59, 'a')},
        {std::string(59, 'a') + face, std::string(59, 'a')},
        {hebrewLong, hebrewLong.substr(0, 60 * 2)},
    };
    for (const Case& c : cases) {
        typeNote(c.typed);
        EXPECT_EQ(field->stringValue(), c.kept) << c.typed.size();
        // Typing alone does not bring up the clear button; storing the note does, as the next
        // steps show.
        EXPECT_TRUE(menu->btnRemovePersonalNote()->isHidden());
    }

    // Both storing and clearing a note go through this call. The count is taken first so that only
    // calls made from here on matter.
    const size_t before = core().recorder().count(simcore::SimMessenger::kInterface, 0, 170);
    field->setStringValue("  at lunch \n");
    menu->onPersonalNoteChangeDone(field);
    ASSERT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 170), before + 1);
    // The spaces at both ends and the line break are gone from what reaches the core.
    EXPECT_EQ(core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 170).back().arguments.at(0).toString(),
              "at lunch");
    EXPECT_FALSE(menu->btnRemovePersonalNote()->isHidden());
    // Return on the unchanged note stores nothing; another sender is ignored.
    field->setStringValue("at lunch");
    menu->onPersonalNoteChangeDone(field);
    menu->onPersonalNoteChangeDone(menu->btnRemovePersonalNote());
    // Checked once for both calls above: neither the unchanged text nor the wrong sender added a
    // call.
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 170), before + 1);

    // A failing clear keeps the button; the field empties either way.
    core().setAnswer(simcore::SimMessenger::kInterface, 0, 170, ns::Value(false));
    menu->onRemovePersonalNote(nullptr);
    EXPECT_FALSE(menu->btnRemovePersonalNote()->isHidden());
    EXPECT_EQ(field->stringValue(), "");
    core().setAnswer(simcore::SimMessenger::kInterface, 0, 170, ns::Value(true));
    // The field is already empty, yet the clear is sent again: whether the button goes depends on
    // the core's answer and not on the field's text.
    menu->onRemovePersonalNote(nullptr);
    EXPECT_TRUE(menu->btnRemovePersonalNote()->isHidden());
}

TEST_F(ProfileMenuTest, CallQueueSwitchFollowsThePhoneService)
{
    signIn();
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    // Set before the pop-up, so that the menu is built with the queue view in it and its switch
    // off. The last flag is the phone network, the one that differs in the final step of this
    // test.
    sip->setCallQueueState(true, true, false, true);
    KLProfileMenuController* menu = popUp();
    KLRoundSwitch* toggle = menu->receiveCallQueueView()->receiveCallQueueSwitch();
    ASSERT_NE(menu->receiveCallQueueView()->superview(), nullptr);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(toggle->isEnabled());
    // Refused: back off.
    sip->setCallQueueUpdateAnswer(2);
    toggle->performClick(nullptr);
    // The click turns the switch on, and the answer 2, a refusal, must bring it back; otherwise it
    // would show a state the service never took.
    EXPECT_FALSE(toggle->isOn());
    // Accepted: stays on, and the screen reader hears the new state.
    sip->setCallQueueUpdateAnswer(0);
    toggle->performClick(nullptr);
    EXPECT_TRUE(toggle->isOn());
    // The refused click sent a request as well, so there are two.
    EXPECT_EQ(sip->callQueueRequests().size(), 2u);
    ASSERT_FALSE(KLSpeecher::spokenStrings().empty());
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "On, Receive Call Queue Calls, toggle button");
    // The service finished an update that differs while connected: asked
    // again with the switch's position; a refusal flips it.
    sip->setCallQueueUpdateAnswer(2);
    // This option reports the queue as off while the switch is on from the accepted click, which
    // is the difference that makes the menu ask again.
    auto off = ns::make<KLSipFeatureOption>(1, 0);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSipUpdateFeatureOptionsFinish, nullptr,
        ns::Dict{{kSipFeatureOptionsKey, ns::Value(ns::Array{ns::Value(off)})}, {"isSuccess", ns::Value(true)}});
    ASSERT_FALSE(sip->callQueueRequests().empty());
    // The first value is the switch's position, on, and not the off state that the service
    // reported.
    EXPECT_EQ(sip->callQueueRequests().back(), std::make_pair(true, false));
    EXPECT_FALSE(toggle->isOn());
    // The refusal left the switch off, so it is put back on to give the next notification
    // something to turn off. With the answer set to 0, a refusal can't be the cause of the change.
    toggle->setOn(true);
    sip->setCallQueueUpdateAnswer(0);
    // The service turning it off elsewhere.
    auto option = ns::make<KLSipFeatureOption>(1, 0);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kSipFeatureOptionsChange, nullptr, ns::Dict{{kSipFeatureOptionsKey, ns::Value(ns::Array{ns::Value(option)})}});
    EXPECT_FALSE(toggle->isOn());
    // Without the phone network the switch does not move.
    sip->setCallQueueState(true, true, false, false);
    // Enabled by hand so that the click reaches the handler whatever the new state did to the
    // switch.
    toggle->setEnabled(true);
    toggle->performClick(nullptr);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(ProfileMenuTest, EachItemReachesItsManager)
{
    KLMasterWindow* window = signIn();
    ASSERT_NE(window, nullptr);
    recordNotifications({kIMUserStatusChanged, kNoti_Open_Browser, kNoti_SignOut});
    KLProfileMenuController* menu = popUp();
    // Away comes before Available so that both choices change the status and each gives one post.
    choose(menu, "Away");
    menu = popUp();
    choose(menu, "Available");
    EXPECT_EQ(posted, (std::vector<std::string>{kIMUserStatusChanged, kIMUserStatusChanged}));

    menu = popUp();
    choose(menu, "Help");
    auto help = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 1, 107);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back().arguments.at(0).toInt64(), 0);

    // Only a change from this value is checked afterwards, not a fixed layout.
    const bool compressed = window->isCompressed();
    menu = popUp();
    choose(menu, "Switch to Portrait Mode");
    runFor(2);
    EXPECT_NE(window->isCompressed(), compressed);
    menu = popUp();
    // The item names the layout it leads to, so its title turns round once the window has
    // switched.
    EXPECT_NE(item(menu, "Switch to Landscape Mode"), nullptr);
    menu->close();

    // Settings, the do-not-disturb page, updates and the about box.
    KLSettingMgr* settings = uiMgr()->settingMgr();
    ASSERT_NE(settings, nullptr);
    menu = popUp();
    choose(menu, "Settings");
    // The Settings item opens the window without naming a page, unlike the do-not-disturb handler
    // below, which selects the notification page.
    EXPECT_EQ(settings->selectedIdentifier(), "");
    menu = popUp();
    menu->onSettingAutoDNDTime(nullptr);
    EXPECT_EQ(settings->selectedIdentifier(), "kKLSettingItemIdentifierNotification");
    menu->close();
    KLCheckUpdateManager* updates = uiMgr()->checkUpdateManager();
    ASSERT_NE(updates, nullptr);
    menu = popUp();
    choose(menu, "Check for Updates");
    EXPECT_TRUE(updates->checkStarted());
    menu = popUp();
    choose(menu, "About Corvane");
    EXPECT_TRUE(updates->aboutShown());

    // Switching account and signing out both go through "Noti_SignOut",
    // with YES for a switch; either signs out.
    std::vector<bool> switches;
    // Serves only as the key under which the observer is removed. The observer holds a reference
    // to the local vector, so it must be removed before the test ends.
    ns::Object watcher;
    ns::NotificationCenter::defaultCenter().addObserver(&watcher, kNoti_SignOut, nullptr, [&](const ns::Notification& n) {
        const auto found = n.userInfo().find("param");
        // A post without "param" counts as a plain sign-out.
        switches.push_back(found != n.userInfo().end() && found->second.toBool());
    });
    menu = popUp();
    // The item's action is checked by name here, and the handler is called directly further down,
    // once "Sign Out" has closed the main window; another popUp() would sign in again.
    EXPECT_EQ(item(menu, "Switch Account")->action(), "onSwitchAccount:");
    posted.clear();
    choose(menu, "Sign Out");
    EXPECT_EQ(posted, (std::vector<std::string>{kNoti_SignOut}));
    // The manager may be gone along with its window, so it is tested before it is used.
    EXPECT_EQ(mainMgr() ? mainMgr()->masterWindow() : nullptr, nullptr) << "signed out";
    menu->onSwitchAccount(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(&watcher);
    EXPECT_EQ(switches, (std::vector<bool>{false, true}));
}

TEST_F(ProfileMenuTest, TheNoteTakesTheFocusAndTheKeysMoveBetweenItsParts)
{
    // The clear button takes the focus by the keyboard.
    struct FullKeyboardAccess {
        // The setting is shared by all controls. Undoing it in a destructor restores it even when
        // an ASSERT leaves the test early.
        FullKeyboardAccess() { ns::Control::setFullKeyboardAccessEnabled(true); }
        ~FullKeyboardAccess() { ns::Control::setFullKeyboardAccessEnabled(false); }
    } keyboardAccess;
    KLProfileMenuController* menu = popUp();
    KLHMenu* hmenu = menu->profileMenu();
    ns::Window* window = hmenu->window();
    ASSERT_NE(window, nullptr);
    KLPersonalNoteField* field = menu->txtPersonalNote();
    ns::Button* clear = menu->btnRemovePersonalNote();
    // Highlighting the note item shows the clear button and focuses the field.
    hmenu->highlightItemAtIndex(1);
    // Index 1 is the note view, right below the user info at 0, as the item list in the first test
    // shows.
    EXPECT_TRUE(menu->viewPersonalNote()->selected());
    EXPECT_FALSE(clear->isHidden());
    EXPECT_TRUE(field->isBeingEdited());
    // Down in the field: the clear button; Up on it: the field again.
    field->textViewDoCommandBySelector(field->currentEditor(), "moveDown:");
    EXPECT_EQ(window->firstResponder(), clear);
    // The focus is on the button now, so the key goes to the button itself and no longer through
    // the field's editor.
    auto up = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::UpArrow, "", window);
    clear->keyDown(*up);
    EXPECT_TRUE(field->isBeingEdited());
    // Escape ends editing (which saves) and goes to the previous item.
    const size_t before = core().recorder().count(simcore::SimMessenger::kInterface, 0, 170);
    field->currentEditor()->insertText("back soon");
    field->textViewDoCommandBySelector(field->currentEditor(), "cancelOperation:");
    EXPECT_FALSE(field->isBeingEdited());
    EXPECT_EQ(hmenu->highlightedIndex(), 0);
    // The clear button goes with the highlight, even though a note has just been stored.
    EXPECT_TRUE(clear->isHidden());
    EXPECT_TRUE(menu->viewUserInfo()->selected());
    // The field was empty before, so the typed text is a change and gives exactly one call.
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 170), before + 1);
    // Closing the menu while the note is edited saves it too.
    hmenu->highlightItemAtIndex(1);
    field->currentEditor()->insertText("!");
    menu->close();
    // The "!" makes the text differ from the note stored a moment ago; an unchanged note would not
    // be stored again.
    EXPECT_EQ(core().recorder().count(simcore::SimMessenger::kInterface, 0, 170), before + 2);
}

TEST_F(ProfileMenuTest, ProfileAndTermsOpenOnlyHttpsPagesOfTheServiceHosts)
{
    signIn();
    // This backend keeps a list of the URLs it is given, which the test counts.
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_NE(backend, nullptr);
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused rows each break one rule: plain http; a host that only begins with the service's
    // name; the service's name placed before "@", where it is a user name and the host is
    // evil.test; a script; and no URL at all.
    const Case cases[] = {
        {"https://profile.corvane.example/demo.user", true},
        {"https://corvane.example/profile", true},
        {"http://profile.corvane.example/demo.user", false},
        {"https://corvane.example.evil.test/profile", false},
        {"https://corvane.example@evil.test/profile", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The core reports success in every row, so only the URL decides whether a page opens.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 6, 44,
                         ns::Value(ns::Dict{{"result", ns::Value(true)}, {"value", ns::Value(c.url)}}));
        const size_t before = backend->openedURLs().size();
        KLProfileMenuController* menu = popUp();
        choose(menu, "Change My Picture");
        EXPECT_EQ(backend->openedURLs().size(), before + (c.opens ? 1 : 0)) << c.url;
    }
    EXPECT_EQ(KLProfileMenuController::termsOfServiceURL(),
              "https://corvane.example/static/agreements/kelo-service-agreement-zh_cn.html");
    const size_t before = backend->openedURLs().size();
    KLProfileMenuController* menu = popUp();
    choose(menu, "Terms of Service");
    ASSERT_EQ(backend->openedURLs().size(), before + 1);
    // A web domain that is no plain host gives no terms page.
    for (const char* domain : {"evil.test/x?", "http://corvane.example", ""}) {
        // Each value breaks the plain host differently: a path and query after it, a scheme before
        // it, or nothing there. The result is an empty URL instead of a link built from the value.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 109, ns::Value(domain));
        EXPECT_EQ(KLProfileMenuController::termsOfServiceURL(), "") << domain;
    }
}

} // namespace
} // namespace ptuitest
