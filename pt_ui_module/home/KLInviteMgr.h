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

#include "KCommonUI/KLAccessibilityTextFieldCellDelegate.h"
#include "ns/TextField.h"

#include "ns/Window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
class AttributedString;
class Button;
class Matrix;
class Menu;
class MenuItem;
class Notification;
class SegmentedControl;
class TabViewItem;
class TextField;
} // namespace ns
class KLAudioCountryInfo;
class KLBaseView;
class KLBuddyAdapter;
class KLButton;
class KLCMenu;
class KLCMenuItem;
class KLInviteCalloutMoreButton;
class KLInviteCalloutTextField;
class KLInviteCountryFlagButton;
class KLInviteMoreButton;
class KLInvitePairingCodeTextField;
class KLTextField;
class KLPopupTipWindow;
class KLProgressIndicatorView;
class KLRoomCalloutDevice;
class KXHangoutScriptObject;
class IKeloMessenger;

class KLInviteMgr : public KLWindowMgr,
                    public ns::WindowDelegate,
                    public KLInviteViewDelegate,
                    public KLInviteViewAdvanceFilter,
                    public KLNewTabViewDelegate,
                    public ns::TextFieldDelegate,
                    public KLAccessibilityTextFieldCellDelegate {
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

    // --- Phone (call-out to a telephone number) ----------------------------------------------
    void initOEXCountryFlagButton();
    void onCountryFlagButtonClicked();
    // Builds the country menu once, from the core's list sorted by name.
    void initCountryMenu();
    void addMenuItemWithCountryInfo(const ns::Ref<KLAudioCountryInfo>& info);
    // The name, shortened past 190 points (shouldShowTooltip then), padded
    // with tabs to the code column, then "+" and the code.
    static ns::Ref<ns::AttributedString> getMenuTitleWithCountryName(const std::string& name, const std::string& code,
                                                                    bool& shouldShowTooltip);
    void onMenuAction(ns::MenuItem* item);
    void updateCallButton();
    void onCalloutButtonClicked();
    // The status line, button title and fields for a core status code.
    void updateCalloutUIWithStatus(int32_t status);
    void resetInviteByCalloutStatus();
    ns::Menu* countryMenu() const { return countryMenu_.get(); }

    // --- Room System (H.323/SIP) ---------------------------------------------------------------
    void setupH323TabView();
    void onSelectH323Tab();
    // The dial-in texts for the gateway list (keys as the dial-in side reads them).
    ns::Dict getFormateH323DiallinStringsWithInfo(const std::optional<std::string>& gateway);
    void onH323DialInMoreButtonClicked();
    void showMoreMenu();
    void onMoreButtonItemClicked(KLCMenuItem* item);
    void closeH323MoreMenu();
    void closeMenu();
    std::string getPairingCode() const;
    void onH323ConnectButtonClicked();
    void pairCodeStatusChanged(const ns::Notification& notification);
    // The core's answer to a pairing code, shown under the code.
    void pairingResult(const ns::Notification& notification);
    void onH323CalloutTypeMatrixClicked();
    void setCalloutPlaceHolderStringWithTag(int64_t tag);
    void onH323CalloutSelectButtonClick();
    void showH323CalloutMenu();
    void onH323CalloutItemClicked(KLCMenuItem* item);
    void changeRow(const ns::Notification& notification);
    void closeH323CalloutMenu();
    KLRoomCalloutDevice* getRoomCallDeviceByString(const std::optional<std::string>& text) const;
    void onH323CalloutButtonClicked();
    void updateH323CalloutStatus(int32_t status);
    void resetH323CalloutStatus();
    void h323CalloutNodeIdChanged(const ns::Notification& notification);
    void dialNameChanged(const std::string& name);
    // Connected: the joined room's name, the keypad and Done in place of
    // the address entry.
    void updateH323CalloutItems(bool connected);
    void onH323OpenDialInPadButtonClicked();
    void onH323CalloutDoneButtonClicked();
    int32_t h323userId() const { return h323userId_; }
    const std::vector<ns::Ref<KLRoomCalloutDevice>>& h323CalloutDeviceArray() const { return h323CalloutDeviceArray_; }
    KLCMenu* h323MoreMenu() const { return h323MoreMenu_.get(); }
    KLCMenu* h323CalloutMenu() const { return h323CalloutMenu_.get(); }

    // The process may not be ended suddenly while a call-out runs; cleanUp
    // gives that back only when it was taken.
    void setSuddenTerminationDisabled(bool disabled);

    // --- Text fields and the pairing cells' frames ---------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;
    bool answersCellAccessibilityFrame() const override { return true; }
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell* cell, ns::Rect proposedFrame) override;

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
    KLTextField* inviteeTextField() const { return inviteeTextField_.get(); }
    KLTextField* phoneNumberTextField() const { return phoneNumberTextField_.get(); }
    KLInviteCountryFlagButton* countryFlagButton() const { return countryFlagButton_.get(); }
    KLButton* calloutButton() const { return calloutButton_.get(); }
    KLBaseView* calloutStatusView() const { return calloutStatusView_.get(); }
    ns::TextField* calloutStatusTextField() const { return calloutStatusTextField_.get(); }
    ns::SegmentedControl* h323SegmentedControl() const { return h323SegmentedControl_.get(); }
    KLBaseView* h323DialInPage() const { return h323DialInPage_.get(); }
    KLBaseView* h323CalloutPage() const { return h323CalloutPage_.get(); }
    ns::TextField* h323DailInIP() const { return h323DailInIP_.get(); }
    ns::TextField* h323DialInMeetingID() const { return h323DialInMeetingID_.get(); }
    ns::TextField* h323DialInPasswordID() const { return h323DialInPasswordID_.get(); }
    ns::TextField* h323EnterPairingCodeTextField() const { return h323EnterPairingCodeTextField_.get(); }
    KLInviteMoreButton* h323MoreButton() const { return h323MoreButton_.get(); }
    KLInvitePairingCodeTextField* pairingField(size_t index) const
    {
        return index < h323PairingCodeFields_.size() ? h323PairingCodeFields_[index].get() : nullptr;
    }
    KLButton* h323ConnectButton() const { return h323ConnectButton_.get(); }
    ns::TextField* h323PairingResultField() const { return h323PairingResultField_.get(); }
    KLInviteCalloutTextField* h323CalloutTextField() const { return h323CalloutTextField_.get(); }
    KLInviteCalloutMoreButton* h323CalloutSelect() const { return h323CalloutSelect_.get(); }
    ns::Matrix* h323CalloutTypeMatrix() const { return h323CalloutTypeMatrix_.get(); }
    KLButton* h323CalloutButton() const { return h323CalloutButton_.get(); }
    KLBaseView* h323CalloutStatusView() const { return h323CalloutStatusView_.get(); }
    ns::TextField* h323CalloutStatusTextField() const { return h323CalloutStatusTextField_.get(); }
    ns::TextField* inviteDialInNameField() const { return inviteDialInNameField_.get(); }
    KLButton* inviteOpenDialInButton() const { return inviteOpenDialInButton_.get(); }
    KLButton* inviteCalloutDoneButton() const { return inviteCalloutDoneButton_.get(); }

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
    void buildPhoneTab(ns::View* page);
    void initPhoneStrings();
    void buildRoomSystemTab(ns::View* page);
    void buildDialInSide(ns::View* side);
    void buildCalloutSide(ns::View* side);
    void initRoomSystemStrings();
    void showDialInAddress(const std::string& address);
    void pairingFieldDidChange(KLInvitePairingCodeTextField* field);
    void roomSystemTextDidChange(ns::Object* sender);
    void roomAddressDidChange();
    // Indexes of the devices offered by name (a displayable, non-empty one).
    std::vector<size_t> listedDevices() const;
    void chooseDevice(std::optional<size_t> index, bool writeName);
    void selectTypeOfDevice(const KLRoomCalloutDevice& device);
    void setRoomEntryEnabled(bool enabled);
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

    // The Phone tab.
    ns::Ref<KLTextField> inviteeTextField_, phoneNumberTextField_;
    ns::Ref<KLInviteCountryFlagButton> countryFlagButton_;
    ns::Ref<KLButton> calloutButton_;
    ns::Ref<KLBaseView> calloutStatusView_;
    ns::Ref<ns::TextField> calloutStatusTextField_, inviteByPhoneInviteeName_, inviteByPhonePhoneNumber_;
    ns::Ref<ns::Menu> countryMenu_;
    int32_t calloutType_ = 0;

    // The Room System tab.
    ns::Ref<ns::SegmentedControl> h323SegmentedControl_;
    ns::Ref<KLBaseView> h323DialInPage_, h323CalloutPage_;
    ns::Ref<ns::TextField> h323DialInLabel_, h323DialInDailIn_, h323DailInIP_, h323DialInMeeting_, h323DialInMeetingID_,
        h323DialInPassword_, h323DialInPasswordID_, h323EnterPairingCodeTextField_, h323PairingResultField_;
    ns::Ref<KLInviteMoreButton> h323MoreButton_;
    std::array<ns::Ref<KLInvitePairingCodeTextField>, 5> h323PairingCodeFields_;
    ns::Ref<KLButton> h323ConnectButton_;
    ns::Ref<ns::TextField> h323CalloutLabel_, h323CalloutStatusTextField_, inviteDialInNameField_;
    ns::Ref<KLInviteCalloutTextField> h323CalloutTextField_;
    ns::Ref<KLInviteCalloutMoreButton> h323CalloutSelect_;
    ns::Ref<ns::Matrix> h323CalloutTypeMatrix_;
    ns::Ref<KLButton> h323CalloutButton_, inviteOpenDialInButton_, inviteCalloutDoneButton_;
    ns::Ref<KLBaseView> h323CalloutStatusView_;
    ns::Ref<KLCMenu> h323MoreMenu_, h323CalloutMenu_;
    // The gateway entries that passed the checks, empty ones kept.
    std::vector<std::string> h323IpAddressArray_;
};
