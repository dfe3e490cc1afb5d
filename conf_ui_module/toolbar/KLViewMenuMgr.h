#pragma once
// KLViewMenuMgr: the application's View menu during a meeting, owned by
// KLMeetingViewMenuMgr and built in code: the participants and chat panels,
// and while I share the video panel and the floating meeting controls.
// Items carry their hot keys' identifiers; each opening revalidates titles,
// visibility and enabled states from the meeting. Inserted once at meeting
// ready, taken out by cleanup. Main thread only.

#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Object.h"

#include <cstdint>
#include <limits>

class KLViewMenuMgr : public ns::Object, public ns::MenuItemValidation, public ns::MenuDelegate {
public:
    enum Tag : int {
        kTagManageParticipants = 100,
        kTagChat = 101,
        kTagSeparatorChat = 102,
        kTagVideoPanel = 103,
        kTagMeetingControls = 104,
    };
    static constexpr int64_t kNotInserted = std::numeric_limits<int64_t>::max();

    // make, then initMenu.
    static ns::Ref<KLViewMenuMgr> create();
    ~KLViewMenuMgr() override;

    // Builds the menu's five items.
    void initMenu();
    // Takes the menu out of the main menu, unties and removes its items.
    void cleanup();

    // Inserts the menu, titled "View", at the position (clamped); nothing
    // when it is already there or there is no main menu.
    void appendViewMenu(int64_t position);
    bool isViewMenuAppended() const;
    // Removes the main-menu item holding this menu, never another one.
    void removeViewMenu();
    ns::Menu* viewMenu() const { return viewMenu_.get(); }
    int64_t index() const { return index_; }

    // Items 100 to 104 answer their update; others are enabled.
    bool validateMenuItem(ns::MenuItem* item) override;
    // The separator (which validation skips) follows the share too.
    void menuNeedsUpdate(ns::Menu* menu) override;

    bool updateMenuItemManageParticipants(ns::MenuItem& item);
    bool updateMenuItemChat(ns::MenuItem& item);
    bool updateMenuItemSeparatorChat(ns::MenuItem& item);
    bool updateMenuItemVideoPanel(ns::MenuItem& item);
    bool updateMenuItemMeetingControls(ns::MenuItem& item);

    void onManageParticipants(ns::Object* sender);
    void onChat(ns::Object* sender);
    void onVideoPanel(ns::Object* sender);
    void onMeetingControls(ns::Object* sender);

private:
    ns::Ref<ns::Menu> viewMenu_;
    ns::Weak<ns::MenuItem> mainMenuItem_;
    int64_t index_ = kNotInserted;
};
