#pragma once
// KLStatusBarMenuMgr: the meeting's icon in the system menu bar and the
// menu it opens, owned by the registry (KXConfUIMgr), which adds and
// removes the icon as the setting "KeloShowIconInMenuBar" says, asks it to
// close an open menu when the main-window module tells it to, and calls
// cleanUp when the meeting ends.
//
// The menu is built anew each time the icon is clicked and lives only while
// it is open. Once the meeting is ready it drives the meeting (audio,
// video, sharing, chat, recording, leave ...) without bringing the meeting
// window forward; before that it offers the main-window module's commands
// (start, join and schedule meetings, direct share, preferences, sign in or
// out, quit), which it reaches through the common UI bridge
// (KLStatusBarPTBridge.h). Every item is a plain menu item whose tag says
// what it does; one action handler (onMenuAction) carries them all out.
// Titles, visibility and check marks are fixed when the menu is built.
// Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Menu;
class MenuItem;
class StatusItem;
}

class KLStatusBarMenuMgr : public ns::Object {
public:
    // What an item does. The other values below 41 are not used.
    enum Tag : int64_t {
        kTagStopShare = 0,
        kTagAudio = 1,
        kTagVideo = 2,
        kTagParticipants = 3,
        kTagShare = 4,
        kTagPauseResumeShare = 5,
        kTagChat = 10,
        kTagQA = 11,
        kTagHand = 13,
        kTagBreakoutRooms = 14,
        kTagClosedCaption = 15,
        kTagCCAssignTypist = 16,
        kTagCCTypeMyself = 17,
        kTagInvite = 18,
        kTagLocalRecord = 19,
        kTagCloudRecord = 20,
        kTagAnnotationLock = 21,
        kTagAnnotatorNames = 22,
        kTagAudioOptions = 24,
        kTagVideoSettings = 25,
        kTagMuteAll = 27,
        kTagUnmuteAll = 28,
        kTagLeave = 29,
        kTagStartVideoMeeting = 30,
        kTagStartNoVideoMeeting = 31,
        kTagJoinMeeting = 32,
        kTagSchedule = 33,
        kTagDirectShare = 34,
        kTagSignIn = 35,
        kTagSignOut = 36,
        kTagSettings = 38,
        kTagQuit = 40,
    };
    // The icon: the meeting image, else the system's video-call template
    // (ns::ImageNameTouchBarCommunicationVideoTemplate).
    static constexpr const char* kTrayImageName = "menu_tray";
    static constexpr const char* kStatusItemAction = "onStatusItemAction:";
    static constexpr const char* kMenuAction = "onMenuAction:";
    // The chat every chat opener shows: the meeting's chat with everyone (-2).
    static constexpr uint32_t kEveryoneChatId = 4294967294u;

    KLStatusBarMenuMgr();
    ~KLStatusBarMenuMgr() override;

    // --- The icon --------------------------------------------------------------------------
    // Puts the icon in the menu bar once; no icon when there is no image.
    void addStatusMenu();
    void removeStatusMenu();
    bool isItemExist() const { return statusItem_ != nullptr; }
    ns::StatusItem* statusItem() const { return statusItem_.get(); }

    // --- The menu ----------------------------------------------------------------------------
    // Cancels an open menu (nothing is chosen).
    void closeMenu();
    // closeMenu, then removeStatusMenu.
    void cleanUp();
    bool isMenuShowing() const { return isMenuShowing_; }
    // The menu while it is open, else null.
    ns::Menu* statusMenu() const;

    // The icon's action: builds the menu and pops it up under the icon; the
    // call returns when the menu has closed.
    void onStatusItemAction(ns::Object* sender);
    // The meeting's menu once the meeting is ready, else the main window's.
    ns::Ref<ns::Menu> getStatusMenu();
    // Null when my own user record is missing.
    ns::Ref<ns::Menu> getMenuForMeeting();
    ns::Ref<ns::Menu> getMenuForPT();
    // Carries out the item (the sender) by its tag; other tags do nothing.
    void onMenuAction(ns::Object* sender);
    // Brings the application forward, ignoring other applications.
    static void makeKeloActive();

    // --- Item builders: a new item, or null when it does not apply now ---------------------
    ns::Ref<ns::MenuItem> getAudioMenuItem();
    ns::Ref<ns::MenuItem> getVideoMenuItem();
    ns::Ref<ns::MenuItem> getParticipantMenuItem();
    ns::Ref<ns::MenuItem> getNewShareMenuItem();
    ns::Ref<ns::MenuItem> getPauseResumeShareMenuItem();
    ns::Ref<ns::MenuItem> getChatMenuItem();
    ns::Ref<ns::MenuItem> getQAMenuItem();
    ns::Ref<ns::MenuItem> getHandMenuItem();
    ns::Ref<ns::MenuItem> getBOMenuItem();
    ns::Ref<ns::MenuItem> getClosedCaptionMenuItem();
    ns::Ref<ns::Menu> getCloseCaptionSubMenu();
    ns::Ref<ns::MenuItem> getInviteMenuItem();
    ns::Ref<ns::MenuItem> getLocalRecordMenuItem();
    ns::Ref<ns::MenuItem> getCloudRecordMenuItem();
    ns::Ref<ns::MenuItem> getLockAnnotationPrivilegeMenuItem();
    ns::Ref<ns::MenuItem> getAnnotatorNameMenuItem();
    ns::Ref<ns::MenuItem> getAudioOptionMenuItem();
    ns::Ref<ns::MenuItem> getVideoOptionMenuItem();
    ns::Ref<ns::MenuItem> getMuteAllMenuItem();
    ns::Ref<ns::MenuItem> getUnmuteAllMenuItem();
    ns::Ref<ns::MenuItem> getStopShareMenuItem();
    ns::Ref<ns::MenuItem> getLeaveMeetingMenuItem();
    ns::Ref<ns::MenuItem> getStartVideoMeetingMenuItem();
    ns::Ref<ns::MenuItem> getStartNoVideoMeetingMenuItem();
    ns::Ref<ns::MenuItem> getJoinMeetingMenuItem();
    ns::Ref<ns::MenuItem> getScheduleMenuItem();
    ns::Ref<ns::MenuItem> getDirectShareMenuItem();
    ns::Ref<ns::MenuItem> getLoginMenuItem();
    ns::Ref<ns::MenuItem> getLogoutMenuItem();
    ns::Ref<ns::MenuItem> getSettingMenuItem();
    ns::Ref<ns::MenuItem> getQuitKeloMenuItem();

private:
    // A plain item aimed at onMenuAction.
    ns::Ref<ns::MenuItem> menuItem(const std::string& title, Tag tag);

    ns::Ref<ns::StatusItem> statusItem_;
    // Kept alive by the pop-up while it is open.
    ns::Weak<ns::Menu> statusMenu_;
    bool isMenuShowing_ = false;
};
