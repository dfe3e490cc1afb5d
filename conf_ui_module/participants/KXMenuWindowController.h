#pragma once
// KXMenuWindowController: the per-user action menu shown over a
// participant's video, one per module. Callers set the user, then post the
// menu at a screen point; it opens 0.1 s later (a newer post replaces a
// pending one, so a double click never opens it), built for my role and
// the user's state: the host menu for hosts, co-hosts and breakout
// moderators, the attendee menu otherwise. An item acts on the user through
// the module's managers and closes the menu; Escape, a click outside it,
// losing host or co-host, full screen and clean-up close it too.
//
// The controller owns the open menu (userMenu) and is its delegate. Main
// thread only; the delayed show is a perform the controller cancels.

#include "controls/KLMenu.h"

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Event;
}

class IRnxUser;
class KLMenuItem;

class KXMenuWindowController : public ns::Object, public KLMenuDelegate {
public:
    // Item tags (101 and 111 are not used).
    static constexpr int kTagSpotlight = 100;
    static constexpr int kTagMuteAudio = 102;
    static constexpr int kTagMakeHost = 103;
    static constexpr int kTagMakeCoHost = 104;
    static constexpr int kTagMakeAttendee = 105;
    static constexpr int kTagRemove = 106;
    static constexpr int kTagRecord = 107;
    static constexpr int kTagChat = 108;
    static constexpr int kTagPin = 109;
    static constexpr int kTagPinSecondScreen = 110;
    static constexpr int kTagRename = 112;
    static constexpr int kTagClosedCaption = 113;
    static constexpr int kTagSilentMode = 119;
    static constexpr int kTagStopVideo = 120;
    static constexpr int kTagAskStartVideo = 121;
    static constexpr int kTagNoVideoUsers = 122;
    static constexpr int kTagRequestCameraControl = 123;
    static constexpr int kTagGiveUpCameraControl = 124;
    static constexpr int kTagSelfView = 125;
    static constexpr int kTagDisallowTalk = 126;
    static constexpr int kTagStopMyVideo = 127;
    static constexpr int kTagStartMyVideo = 128;
    static constexpr int kTagKeypad = 129;
    // What the video item under a closing menu is told.
    static constexpr int kVideoUpdateMenuClosed = 9;

    KXMenuWindowController();
    ~KXMenuWindowController() override;

    // --- Lifecycle -----------------------------------------------------------
    // Created on first use.
    static KXMenuWindowController* sharedMenuWindowController();
    // Puts a controller of the test's in place (null: a fresh one next use).
    static void setSharedMenuWindowControllerForTesting(ns::Ref<KXMenuWindowController> controller);
    // Cancels the pending show and closes the menu.
    void cleanUp();

    // --- Showing ---------------------------------------------------------------
    // The user the next menu is for.
    uint32_t userId() const { return userId_; }
    void setUserId(uint32_t userId) { userId_ = userId; }
    // Cancels a pending show and opens the menu at the screen point 0.1 s
    // later.
    void postMenuEvent(ns::Point point);
    // Cancels every pending request and closes the menu.
    void cancelMenuEvent();
    // Drops the open menu (its items cleaned, its window closed).
    void closeMenu();

    // --- Queries ---------------------------------------------------------------
    // The menu is showing for the same user (as the core compares users).
    bool isMenuOpeningForUser(uint32_t userId) const;
    bool isMenuShowing() const;
    // Where the last menu was asked to open.
    ns::Point menuPoint() const { return point_; }
    KLMenu* userMenu() const { return userMenu_.get(); }
    // A menu may open at all (never over quick start; otherwise with more
    // than one participant, or in floating, gallery or view-only cases).
    bool canShowMenu() const;

    // --- Notifications -----------------------------------------------------------
    // A mouse down or up anywhere: outside the open menu it closes the menu
    // and refreshes the user's video item.
    virtual void receiveEvent(ns::Event& event);
    // Escape in the menu: closes it when it is ours.
    void requestCloseMenu(KLMenu* menu) override;

    // --- Building and acting (the menu's own steps) -------------------------------
    // Builds the menu for my role and pops it up when it has items.
    void showControlMenu(ns::Point point);
    ns::Ref<KLMenu> getHostMenu();
    ns::Ref<KLMenu> getAttendeeMenu();
    // Acts on the user of the menu by the item's tag, then closes the menu;
    // nothing (and the menu stays) when the user has left.
    void onMenuAction(ns::Object* sender);

private:
    ns::Ref<KLMenu> newUserMenu() const;
    void addItem(KLMenu* menu, int tag, const char* title);

    // Each adds its item when its rules hold and answers whether it did.
    bool addMuteItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addDisableTalkItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addChatItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addLockVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addLockVideoItemFor2ndSrcToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addSpotlightVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addMakeHostItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addMakeCoHostItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addMakeAttendeeItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addRecordItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addExpelItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addRenameItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addSilentModeItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addNoVideoUserMenuItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addRemoteCameraControlItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addShowOrHideMyVideoItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addCCEditItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);
    bool addKeypadItemToMenu(KLMenu* menu, IRnxUser* mySelf, IRnxUser* user);

    uint32_t userId_ = 0;
    ns::Ref<KLMenu> userMenu_;
    ns::Point point_;
};
