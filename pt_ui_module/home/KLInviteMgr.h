#pragma once
// KLInviteMgr: the invite window of the meeting in progress, made by the UI
// manager on the first invite (its inviteMgr) and kept until the module
// stops, which sends cleanUp. The window is built once, on first use, and
// reused: a tab bar of the tabs the meeting and the account allow
// (Contacts, Conference rooms, Room System, Email, Phone, in that order)
// over their pages, and a bottom row with Copy URL, Copy Invitation, the
// meeting password and Invite. Pages that need the meeting's extended
// information show a loading cover until the core has it.
//
// The two contact tabs hold pickers (KLInviteView) that the manager fills,
// filters (locally and by a debounced web search) and invites from; Email
// and the copy buttons go through a KXHangoutScriptObject. Notifications
// are observed from the first window load until cleanUp. Main thread only.

#include "frame/KLWindowMgr.h"
#include "home/KLInviteView.h"
#include "home/KLNewTabView.h"

#include "ns/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class Button;
class Notification;
class TabViewItem;
class TextField;
} // namespace ns
class KLBuddyAdapter;
class KLButton;
class KLPopupTipWindow;
class KLProgressIndicatorView;
class KLRoomCalloutDevice;
class KXHangoutScriptObject;
class IKeloMessenger;

class KLInviteMgr : public KLWindowMgr,
                    public ns::WindowDelegate,
                    public KLInviteViewDelegate,
                    public KLInviteViewAdvanceFilter,
                    public KLNewTabViewDelegate {
public:
    // Tab identifiers.
    static constexpr const char* kContactsTab = "google";
    static constexpr const char* kRoomsTab = "facebook";
    static constexpr const char* kRoomSystemTab = "roomSystem";
    static constexpr const char* kEmailTab = "email";
    static constexpr const char* kPhoneTab = "meetinginfo";
    // Picker settings of the two contact tabs.
    static constexpr unsigned long kContactsType = 1;
    static constexpr unsigned long kRoomsType = 0;
    static constexpr double kContactsItemWidth = 168;
    static constexpr double kRoomsItemWidth = 337;
    // At most this many contacts are offered (recent chats first).
    static constexpr size_t kMaxContacts = 500;
    // And at most this many conference rooms, taken group by group.
    static constexpr size_t kMaxRooms = 500;
    static constexpr uint32_t kRoomSearchLimit = 500;
    // Delays: the web search after the last key, a picker's presence update
    // after its tab is shown.
    static constexpr double kWebSearchDelay = 0.5;
    static constexpr double kPickerUpdateDelay = 1.0;
    // UI command codes of the invitation log.
    static constexpr int32_t kUICommandInvite = 8;
    static constexpr int32_t kUICommandCopyURL = 9;
    static constexpr int32_t kUICommandEmail = 10;
    // The invitation text the core fills with the inviter and the link.
    static constexpr const char* kInviteTemplateKey = "%s is calling you from Kelo, click link to join.\r\n%s";
    // Texts of the window.
    static constexpr const char* kTitleKey = "Invite people to join meeting";
    static constexpr const char* kPasswordKey = "Meeting Password:";
    static constexpr const char* kCopyURLTipKey = "The invitation URL has been copied to Clipboard.";
    static constexpr const char* kCopyInvitationTipKey = "The invitation Email has been copied to Clipboard.";
    // Choices of the e-mail radio group.
    enum class MailChoice { DefaultMailClient, Mail, Google, Yahoo };

    KLInviteMgr();
    ~KLInviteMgr() override;

    // --- Window -------------------------------------------------------------------------
    void manualLoadWindow() override;
    void windowDidLoad() override;
    // Shows the window for the meeting in progress on its first tab.
    void showHangoutWindow();
    // Shows the window on the room call-out.
    void switchToCalloutTab();
    // Keeps the meeting id, puts the window at that level (loading it).
    void resetWindowLevel(int32_t level, const std::string& meetingID, int64_t meetingNumber);
    // Selects Email (0), Contacts (1), Conference rooms (2) or Phone (3).
    void showTab(int index);
    void clickCancel();
    void cleanUp();
    const std::optional<std::string>& meetingID() const { return meetingID_; }

    // --- Tabs ---------------------------------------------------------------------------
    void updateFriendsTabView();
    void hideFriendsTabView();
    void updateUI();
    void updateMeetingInfoTabView();
    void updateH323InfoTabView();
    void updateMeetingInfo();
    void checkCurrentItemNeedLoading();
    void requestGetMeetingExtInfo();
    void onTabChanged(ns::TabViewItem* item);
    void onSelectedTabChanged();
    // The identifier of the selected tab; empty when none.
    std::string selectedTab() const;
    // The identifiers of the tabs shown, in order.
    std::vector<std::string> tabIdentifiers() const;
    bool isFriendsTabShown() const;
    void resetControlsSizeToFit();
    void relayoutControls();
    void tabViewDidSelectTabViewItem(KLNewTabView* tabView, ns::TabViewItem* item) override;

    // --- Meeting password ----------------------------------------------------------------
    // The password is masked until the user reveals it.
    bool isPasswordRevealed() const { return passwordRevealed_; }
    void setPasswordRevealed(bool revealed);

    // --- Contact tabs ---------------------------------------------------------------------
    void updateFriendsInfo();
    void updateRoomsInfo();
    std::vector<ns::Ref<ns::Object>> availableBuddies(bool rooms);
    bool checkKeloRoomAvailable();
    void startHangout();
    void updateTheItemByJid(const std::string& jid);
    static IKeloMessenger* getKeloMessenger();
    void startWebSeachWithKey(const std::string& key);
    const std::string& lastWebSearchKey() const { return lastWebSearchKey_; }
    KLInviteView* inviteContactView() const { return inviteContactView_.get(); }
    KLInviteView* inviteKeloRoomView() const { return inviteKeloRoomView_.get(); }

    void iniviteViewSelectionDidChanged(KLInviteView* view) override;
    bool inviteViewShouldAdvanceFilterWithKey(KLInviteView* view, const std::string& key) override;
    Candidates inviteViewFilteredResultWithKey(KLInviteView* view, const std::string& key) override;
    void inviteViewAdvanceFilterWithKey(KLInviteView* view, const std::string& key, CompleteHandler handler) override;
    void inviteViewCanclePreviousAdvanceFiltering(KLInviteView* view) override;

    // --- E-mail and copy -------------------------------------------------------------------
    void updateInviteByEmailTabView();
    void relayoutInviteByEmailTabView();
    // Always true in this edition: only the default mail application is offered.
    bool setIsInviteUserByEmailOnlyOEX() const { return true; }
    void clickDefaultMailButton();
    void clickGmailButton();
    void clickYahooMailButton();
    void sendEmail(MailChoice choice);
    void copyMeetingNumber();
    void clickCopyInvitationButton();
    std::string getJoinMeetingUrl();
    void showCopyURLTipWithString(const std::string& text);
    KXHangoutScriptObject* scriptObject() const { return scriptObject_.get(); }
    KLPopupTipWindow* copyWindow() const { return copyWindow_.get(); }

    // --- Phone and Room System (their tabs' behaviour) ------------------------------------
    void initOEXCountryFlagButton();
    void updateCalloutUIWithStatus(int32_t status);
    void updateH323CalloutStatus(int32_t status);
    void h323CalloutNodeIdChanged(const ns::Notification& notification);
    void pairCodeStatusChanged(const ns::Notification& notification);
    void closeMenu();
    void changeRow(const ns::Notification& notification);
    void updateH323CalloutItems(bool calling);
    void setupH323TabView();
    void resetInviteByCalloutStatus();
    void resetH323CalloutStatus();
    // The process may not be ended suddenly while a call-out runs; cleanUp
    // gives that back only when it was taken.
    void setSuddenTerminationDisabled(bool disabled);

    // --- Window delegate -------------------------------------------------------------------
    void windowWillClose(ns::Window* window) override;

    // --- Parts (for the tabs' pages and the tests) -------------------------------------------
    KLNewTabView* klTabView() const { return klTabView_.get(); }
    ns::TabViewItem* tabItem(const std::string& identifier) const;
    KLButton* copyURLButton() const { return copyURLButton_.get(); }
    KLButton* copyInvitationButton() const { return copyInvitationButton_.get(); }
    KLButton* startHangoutButton() const { return startHangoutButton_.get(); }
    ns::TextField* meetingPasswordField() const { return meetingPasswordField_.get(); }
    ns::Button* revealPasswordButton() const { return revealPasswordButton_.get(); }
    KLButton* sendDefaultMailButton() const { return sendDefaultMailButton_.get(); }
    KLButton* sendGmailButton() const { return sendGmailButton_.get(); }
    KLButton* sendYahooMailButton() const { return sendYahooMailButton_.get(); }
    ns::TextField* inviteByEmailDefaultEmail() const { return inviteByEmailDefaultEmail_.get(); }
    KLProgressIndicatorView* loadingView() const { return loadingView_.get(); }

private:
    void awakeFromNib();
    void initLocalStrings();
    void registerNotifications();
    void styleButtons();
    void adjustWindowPosition();
    void ensurePicker(bool rooms);
    KLInviteView* selectedPicker() const;
    bool isSelected(const char* identifier) const;
    void buildEmailTab(ns::View* page);
    void buildBottomRow(ns::View* content);
    void addLoadingCover(ns::TabViewItem* item);
    void removeLoadingCover(ns::TabViewItem* item);
    void onBuddiesUpdated(const std::vector<std::string>& jids);
    void webSearchDone(const std::string& key, const std::vector<std::string>& jids);
    std::string currentMeetingID() const;

    std::optional<std::string> meetingID_;
    ns::Ref<KXHangoutScriptObject> scriptObject_;
    std::vector<ns::Ref<ns::TabViewItem>> retainedTabViewItems_;
    std::vector<ns::Ref<KLRoomCalloutDevice>> h323CalloutDeviceArray_;
    std::string lastWebSearchKey_;
    CompleteHandler executeWebSearchDoneHandler_;
    int32_t h323userId_ = 0;
    ns::Ref<KLInviteView> inviteContactView_;
    ns::Ref<KLInviteView> inviteKeloRoomView_;
    ns::Ref<KLProgressIndicatorView> loadingView_;
    ns::Ref<KLPopupTipWindow> copyWindow_;
    bool observing_ = false;
    bool passwordRevealed_ = false;
    bool suddenTerminationDisabled_ = false;
    std::string password_;

    // Built with the window.
    ns::Ref<KLNewTabView> klTabView_;
    ns::Ref<ns::TabViewItem> emailTabViewItem_, friendsTabViewItem_, roomTabViewItem_, meetingInfoTabViewItem_,
        h323TabViewItem_;
    ns::Ref<KLButton> copyURLButton_, copyInvitationButton_, startHangoutButton_;
    ns::Ref<ns::TextField> meetingPasswordField_;
    ns::Ref<ns::Button> revealPasswordButton_;
    ns::Ref<KLButton> sendDefaultMailButton_, sendGmailButton_, sendYahooMailButton_;
    ns::Ref<ns::TextField> inviteByEmailTitleInfo_, inviteByEmailDefaultEmail_, inviteByEmailGmail_,
        inviteByEmailYahooMail_;
    std::vector<ns::Ref<ns::Button>> radioGroup_;
};
