#pragma once
// KLMeetingMenuMgr: the application's "Meeting" menu during a meeting,
// owned by KLMeetingViewMenuMgr. The menu and its items come from the
// interface resource "KLMeetingMenu", loaded with this manager as owner;
// each command item carries its hot key's identifier, so it shows the
// user's key combination for the same command. Each time the menu opens,
// every item is validated here: its title, visibility and enabled state
// follow the meeting at that moment, and a command whose preconditions do
// not hold does nothing. Inserted into the main menu once at meeting ready
// and taken out by cleanup. Main thread only.

#include "ns/MenuItem.h"
#include "ns/Object.h"

#include <cstdint>
#include <limits>

namespace ns {
class Menu;
}

class KLMeetingMenuMgr : public ns::Object, public ns::MenuItemValidation {
public:
    // The interface resource of the menu.
    static constexpr const char* kNibName = "KLMeetingMenu";
    static constexpr int64_t kNotInserted = std::numeric_limits<int64_t>::max();

    // make, then initMenuMgr.
    static ns::Ref<KLMeetingMenuMgr> create();
    KLMeetingMenuMgr();
    ~KLMeetingMenuMgr() override;

    // --- Lifecycle ---------------------------------------------------------------------
    // Loads the resource with this manager as owner (its builder connects
    // the menu and the outlets, then awakeFromNib runs).
    void initMenuMgr();
    // Ties each command item to its hot key.
    void awakeFromNib();
    // Unties the items, forgets them and takes the menu out of the main menu.
    void cleanup();

    // --- The main menu -------------------------------------------------------------------
    // Inserts the menu, titled "Meeting", at the position (clamped to the
    // main menu's end); nothing when it is already there or there is no
    // main menu.
    void appendMeetingMenu(int64_t position);
    bool isMeetingMenuAppended() const;
    // Removes the main-menu item that holds this menu (wherever it now
    // sits), never another one.
    void removeMeetingMenu();
    ns::Menu* meetingMenu() const { return meetingMenu_.get(); }
    int64_t meetingIndex() const { return meetingIndex_; }

    // --- Validation ---------------------------------------------------------------------------
    // A command item: its update's answer; any other item is enabled.
    bool validateMenuItem(ns::MenuItem* item) override;

    // --- Actions (also registered under their selector names) -------------------------------
    void onMuteAudio(ns::Object* sender);
    void onMuteVideo(ns::Object* sender);
    void onSwitchCamera(ns::Object* sender);
    void onSwitchFullscreen(ns::Object* sender);
    void onFloatOnTop(ns::Object* sender);
    void onSwitchViewMode(ns::Object* sender);
    void onSwitchMinimalVideo(ns::Object* sender);
    void onShare(ns::Object* sender);
    void onPauseResumeShare(ns::Object* sender);
    void onLocalRecord(ns::Object* sender);
    void onCloudRecord(ns::Object* sender);
    void onPauseResumeRecord(ns::Object* sender);
    void onMuteAll(ns::Object* sender);
    void onUnmuteAll(ns::Object* sender);
    void onInvite(ns::Object* sender);
    // Takes remote control back from my share, gives up control of the
    // shares I watch, and closes the share bars' open menus.
    void onStopRemoteControl(ns::Object* sender);
    // Someone controls my share, or I control a share I watch.
    static bool isShowItem();

    // --- Commands the meeting's shortcuts share with the menu --------------------------
    // Full screen on or off, keeping the user's choice.
    static void switchFullscreen();
    // Logs the action, then resumes my paused share or pauses it.
    static void pauseResumeShare();
    // The steps of onStopRemoteControl.
    static void stopRemoteControl();

    // The outlets, in the resource's order (null before loading and after cleanup).
    enum Outlet : int {
        kMuteAudio,
        kMuteVideo,
        kSwitchCamera,
        kSwitchFullscreen,
        kFloatOnTop,
        kSwitchViewMode,
        kMinimalVideo,
        kShare,
        kPauseResumeShare,
        kLocalRecord,
        kCloudRecord,
        kPauseResumeRecord,
        kMuteAll,
        kUnmuteAll,
        kInvite,
        kStopRemoteControl,
        kOutletCount,
    };
    enum Separator : int {
        kSeperatorSwitchFullscreen,
        kSeperatorSwitchViewMode,
        kSeperatorSwitchMinimalVideo,
        kSeperatorInvite,
        kSeparatorCount,
    };
    ns::MenuItem* outlet(Outlet which) const { return items_[which].get(); }
    ns::MenuItem* separator(Separator which) const { return separators_[which].get(); }
    // The resource's builder connects what it made.
    void setMeetingMenu(ns::Ref<ns::Menu> menu) { meetingMenu_ = std::move(menu); }
    void setOutlet(Outlet which, ns::Ref<ns::MenuItem> item) { items_[which] = std::move(item); }
    void setSeparator(Separator which, ns::Ref<ns::MenuItem> item) { separators_[which] = std::move(item); }

private:
    void registerActions();
    // Each sets its item's title and visibility and answers whether it is enabled.
    bool updateMuteAudio(ns::MenuItem& item);
    bool updateMuteVideo(ns::MenuItem& item);
    bool updateSwitchCamera(ns::MenuItem& item);
    bool updateSwitchFullscreen(ns::MenuItem& item);
    bool updateFloatOnTop(ns::MenuItem& item);
    bool updateSwitchViewMode(ns::MenuItem& item);
    bool updateMinimalVideo(ns::MenuItem& item);
    bool updateShare(ns::MenuItem& item);
    bool updatePauseResumeShare(ns::MenuItem& item);
    bool updateLocalRecord(ns::MenuItem& item);
    bool updateCloudRecord(ns::MenuItem& item);
    bool updatePauseResumeRecord(ns::MenuItem& item);
    bool updateMuteAll(ns::MenuItem& item);
    bool updateUnmuteAll(ns::MenuItem& item);
    bool updateInvite(ns::MenuItem& item);
    bool updateStopRemoteControl(ns::MenuItem& item);
    void setSeparatorHidden(Separator which, bool hidden);

    ns::Ref<ns::Menu> meetingMenu_;
    ns::Ref<ns::MenuItem> items_[kOutletCount];
    ns::Ref<ns::MenuItem> separators_[kSeparatorCount];
    // The main-menu item holding the menu while it is inserted.
    ns::Weak<ns::MenuItem> mainMenuItem_;
    int64_t meetingIndex_ = kNotInserted;
};
