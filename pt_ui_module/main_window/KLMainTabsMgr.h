#pragma once
// KLMainTabsMgr: the view manager that fills the main window in normal use.
// Its header view holds the tab bar's row (in the full form), the header
// tip, the search field and the avatar button; its view holds the banner
// strip on top and, below it, the tab view with the selected tab's content
// (and the row, in the compressed form).
//
// The tabs, in bar order: Home, Chat, Phone, Meetings, Contacts, each shown
// while its manager is visible (Chat also while messaging allows chat, for
// its disabled tool tip). The Home manager is its own; the others belong to
// the UI manager. The type of the tab shown last is remembered across
// restarts ("kKLUserDefaultSelectedTabType"). Owned by the main-window
// manager; cleanUp (also run on destruction) leaves it observing nothing.

#include "main_window/KLMasterViewMgr.h"
#include "main_window/widgets/KLHTabView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {
struct Error;
class Value;
class Color;
class Image;
class Notification;
class TextField;
}
class KLAvatarButton;
class KLBannerItem;
class KLCallMgr;
class KLChatsMgr;
class KLContactsMgr;
class KLHMenu;
class KLHomeMgr;
class KLMeetingListMgr;
class KLPTSearchField;
class KLTabItem;
class KLTabItemMgr;
class KLTabWidgets;

inline constexpr const char* kKLUserDefaultSelectedTabType = "kKLUserDefaultSelectedTabType";
inline constexpr const char* kIM_ChatsUpdateUnreadTip = "kIM_ChatsUpdateUnreadTip";
// Integer written by the settings: 2 bounces the dock once, 3 or more until
// the application is activated, anything else never.
inline constexpr const char* kBounceApplicationSetting = "BounceApplicationSetting";

class KLMainTabsMgr : public KLMasterViewMgr, public KLHTabViewDelegate {
public:
    // Geometry of the header.
    static constexpr double kTabButtonWidth = 72;
    static constexpr double kHeaderRowHeight = 50;
    static constexpr double kSearchFieldGap = 8;
    static constexpr double kSearchFieldDefaultMaxWidth = 190;
    static constexpr uint32_t kHeaderTipColor = 0x747487;

    KLMainTabsMgr();
    ~KLMainTabsMgr() override;
    std::string className() const override { return "KLMainTabsMgr"; }

    // --- Lifecycle -----------------------------------------------------------------
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewAppear(Completion completion) override;
    void cleanUp() override;

    // --- Outlets ---------------------------------------------------------------------
    KLHTabView* tabView() const { return tabView_.get(); }
    KLTabWidgets* widgets() const { return widgets_.get(); }
    ns::View* bannerView() const { return bannerView_.get(); }
    KLAvatarButton* btnUser() const { return btnUser_.get(); }
    // The header's settings menu; cleaned up and released by cleanUp.
    KLHMenu* menuSetting() const { return menuSetting_.get(); }
    void setMenuSetting(ns::Ref<KLHMenu> menu) { menuSetting_ = std::move(menu); }
    KLPTSearchField* searchField() const { return searchField_.get(); }
    ns::TextField* txtHearderTip() const { return txtHearderTip_.get(); }

    // --- Tabs ------------------------------------------------------------------------
    KLHomeMgr* homeMgr() const { return homeMgr_.get(); }
    KLChatsMgr* chatMgr() const;
    KLContactsMgr* contactsMgr() const;
    KLCallMgr* callMgr() const;
    KLMeetingListMgr* meetMgr() const;
    // The selected tab's manager and its type (0 when none).
    KLTabItemMgr* currentMgr() const;
    unsigned currentType() const;
    // Chat 2, Meetings 4, Phone 8, Contacts 16; anything else Home.
    KLTabItemMgr* mgrWithType(unsigned type) const;

    void generateSubMgrs();
    // Rebuilds the tab list (a tab manager's visibility changed).
    void updateTabs() { setupTabItems(); }
    void setupTabItems();
    void selectNextTab();
    // Null for null or a manager without a tab.
    KLTabItem* tabItemForAssociatedMgr(const KLViewMgr* mgr) const;
    ns::View* tabItemViewForAssociatedMgr(const KLViewMgr* mgr) const;
    // Clicks the manager's tab when it is visible and not the current one.
    void selectItemWithAssociatedMgr(KLTabItemMgr* mgr);

    // --- Header ----------------------------------------------------------------------
    // The row in the header (full form) or along the tab view's bottom.
    void setupWidgetsPosition(bool inHeader);
    void updateWidgetsPositionInHeader();
    // How wide the search field may grow.
    double searchFieldMaxWidth() const;
    // Empty text hides the tip; a null colour is the default grey.
    void setHeaderTip(const std::string& text, ns::Ref<ns::Color> color);
    void updateUserButton();
    // The avatar button's action: the profile menu under the button.
    void onSetting(ns::Object* sender);
    // Coalesces header layouts after size changes into one on the main queue.
    void onViewSizeDidChange();
    bool isWidgetUpdatePending() const { return pendingWidgetUpdate_; }
    // --- Unread badges, dock tile and announcements -------------------------------
    // Unread counts changed: the Chat and Contacts badges, the dock label
    // and icon follow, the dock bounces when the notification asks for it
    // ("shouldBounce") and the settings allow, and with VoiceOver on an
    // announcement is due a second after the last change.
    void onAppUnreadCountChange(const ns::Notification* notification);
    // The application icon with a red dot at its top-right corner, made
    // once and kept while valid; null without a valid application icon.
    ns::Ref<ns::Image> appIconWithRedDot();
    // Speaks the unread count (1 to 99) unless the Chat tab is on screen.
    void onVoiceAnnounceWhenMsgComing();
    // A contact request came: the counts follow and, when only contacts
    // (no chat) are available, the request count is spoken.
    void onContactSubscribeRequest();
    // Toasts for the user's own contact-group changes (only while a group
    // request of the user is known): created 1, renamed 2, deleted 3.
    void buddyGroupOperated(const std::string& groupId, int actionType, const ns::Error* error);
    void buddyGroupMembersChange(const std::string& groupId, const ns::Value& members, bool isAdd,
                                 const ns::Error* error);
    void buddyGroupMembersChange(const std::string& groupId, const std::string& fromGroupId,
                                 const ns::Value& members, bool isAdd, bool isMove, const ns::Error* error);
    // The dock bounce asked last; 0 before the first.
    int64_t lastAttentionRequest() const { return lastAttentionRequest_; }

    // --- Tab view delegate -------------------------------------------------------------
    void tabViewWillShowItem(KLHTabView* tabView, KLTabItem* item) override;
    void tabViewDidShowItem(KLHTabView* tabView, KLTabItem* item) override;
    void tabViewWillDismissItem(KLHTabView* tabView, KLTabItem* item) override;

    // --- Form switches ---------------------------------------------------------------------
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;

    void forceUpdateUIImage();

    // --- Banners ---------------------------------------------------------------------------
    // Null and items already listed are ignored.
    void addBannerItem(ns::Ref<KLBannerItem> item);
    void removeBannerItem(KLBannerItem* item);
    void updateBannerItems() { layoutBanner(); }
    const std::vector<ns::Ref<KLBannerItem>>& bannerItems() const { return bannerItems_; }
    // The available item of highest priority; null when none.
    KLBannerItem* preferredBannerItem() const;
    void layoutBanner();

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void addObservers();
    void removeObservers();
    // The contact and buddy listeners of the unread counts and the toasts.
    void addContactListeners();
    void removeContactListeners();
    void showGroupToast(const std::string& text, const ns::Error* error);
    bool isShowing() const;
    bool isWindowCompressed() const;
    ns::Window* hostWindow() const;
    void fadeWidgets(double alpha);

    ns::Ref<KLHTabView> tabView_;
    ns::Ref<KLTabWidgets> widgets_;
    ns::Ref<ns::View> bannerView_;
    ns::Ref<KLAvatarButton> btnUser_;
    ns::Ref<KLHMenu> menuSetting_;
    ns::Ref<KLPTSearchField> searchField_;
    ns::Ref<ns::TextField> txtHearderTip_;
    ns::Ref<KLHomeMgr> homeMgr_;
    std::vector<ns::Ref<KLBannerItem>> bannerItems_;
    ns::Ref<ns::Image> redDotIcon_;
    int64_t lastAttentionRequest_ = 0;
    // The view loadView made (also while it is being made).
    ns::Weak<ns::View> rootView_;
    bool pendingWidgetUpdate_ = false;
    bool observing_ = false;
};
