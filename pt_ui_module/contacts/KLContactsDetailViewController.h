#pragma once
// KLContactsDetailViewController: one person in full, the right-hand pane
// of the Contacts tab and the base of the profile card: a buddy of the
// messaging core (by JID) or a phone contact (by its id). A header (avatar,
// name, the "APP" badge of bots, status line, presence, star), a row of
// Chat, Meet and Call, and under it a two-column list of the person's
// numbers, addresses and details, whose value cells dial or write a mail
// when clicked. It follows buddy, presence, block, star and meeting changes
// through its listeners until cleanUp. Owned by the tab (or the card's
// owner); main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Geometry.h"
#include "ns/TableView.h"

#include <string>
#include <vector>

class KLBuddyAdapter;
class KLButton;
class KLContactInfoTablviewCellView;
class KLIMAvatarView;
class KLIMPresenceView;
class KLSipContactItem;
class KLStackView;
class KLUserProfileInfo;
class KLVcardTableView;
enum class KLContactInfoKind : int;
namespace ns {
class Button;
class Event;
class LayoutConstraint;
class Responder;
class ScrollView;
class TextField;
class TrackingArea;
} // namespace ns

// The metrics a detail layout gives (points).
class KLContactsDetailLayout {
public:
    virtual ~KLContactsDetailLayout() = default;
    virtual double topConstraint() const = 0;
    virtual double leadingConstraint() const = 0;
    virtual double trailinConstraint() const = 0;
    virtual double bottomConstraint() const = 0;
    virtual ns::Size avatarSize() const = 0;
};

class KLContactsDetailViewController : public KLBaseViewController,
                                       public KLContactsDetailLayout,
                                       public ns::TableViewDataSource,
                                       public ns::TableViewDelegate {
public:
    // One information row: the label as shown, its value and what a click
    // on the value may do.
    struct InfoRow {
        std::string label;
        std::string value;
        KLContactInfoKind kind;
    };

    static constexpr const char* kBadgeText = "APP";
    static constexpr const char* kAboutKey = "LN_About_68801";
    static constexpr const char* kIPAddressKey = "IP Address";
    static constexpr const char* kEmailKey = "Email";
    static constexpr const char* kPhoneKey = "Phone";
    static constexpr const char* kExtensionKey = "LN_Vcard_Extension_35371";
    static constexpr const char* kDirectNumberKey = "LN_Phone_UserInfo_DirectNum_L_27710";
    static constexpr const char* kInternalNumberKey = "LN_Contact_Internal_NewIM";
    static constexpr const char* kCellIdentifier = "KLVcardTableView";
    // The tracking options of the list: entered and exited, moved, always
    // active, in the visible rectangle.
    static constexpr unsigned kInfoTrackingOptions = 0x283;

    KLContactsDetailViewController();
    ~KLContactsDetailViewController() override;

    // Builds the pane's views and registers its listeners (once; later calls
    // do nothing). Called right after make by the owner.
    void viewDidLoad();
    // refreshCloudContact, then the base's.
    void viewAppear(Completion completion) override;
    // Drops the listeners and the tracking area and lets the views go.
    void cleanUp() override;

    // --- Layout metrics ------------------------------------------------------------------------
    double topConstraint() const override { return 65; }
    double leadingConstraint() const override { return 45; }
    double trailinConstraint() const override { return 40; }
    double bottomConstraint() const override { return 24; }
    ns::Size avatarSize() const override { return {100, 100}; }
    // The least width of the label column: 125 here, 110 in the card.
    virtual double minimumLabelColumnWidth() const { return 125; }

    // --- Showing a person ----------------------------------------------------------------------
    // An empty id is ignored.
    void setUserId(const std::string& userId);
    const std::string& userId() const { return userId_; }
    KLBuddyAdapter* buddyAdapter() const { return buddyAdapter_.get(); }
    KLSipContactItem* cloudContact() const { return cloudContact_.get(); }
    bool isFromCloud() const { return isFromCloud_; }
    // Forwarded by the tab from the phone's registration results: 0 changes
    // nothing; otherwise the buttons and the buddy's rows are built again.
    void noticeSipRegisterResult(long result);
    // Forwarded by the tab; the pane does not act on it.
    void updateCallButtonStatusByIsdecline(bool declined, bool declinedToo);

    void showContactsInfo();
    void updateDetailEmpty();
    void updateStarredState();
    void updateOnlineState();
    void updateButtonState();
    void updateMeetingButton();
    void refreshCloudContact();
    void reloadUIWithCloudContact(KLSipContactItem* contact);
    // The rows of a buddy from its profile (null: none fetched yet).
    void showUserInfoWithUserProfileInfo(const KLUserProfileInfo* profile);
    // The profile's phone as shown: "+code number" when a country code is
    // given and the number does not start with "+", else as it is.
    static std::string profilePhoneText(const std::string& phone, const std::string& countryCode);
    // Both the pane's buddy and the signed-in user have the same company number.
    bool isAtSameCompany() const;

    // --- Layout ----------------------------------------------------------------------------------
    virtual void updateViewWhenShowData();
    virtual void updateViewWhenFrameChange();
    // The label column's width for the rows (0 without rows).
    double getMaxWithInArray(const std::vector<InfoRow>& rows) const;
    // The height of a wrapping row's value.
    double calculeCellHeight(const std::string* text) const;

    // --- Clicks ----------------------------------------------------------------------------------
    void favoriteButtonClick(ns::Object* sender);
    virtual void chatButtonClick(ns::Object* sender);
    void meetingButtonClick(ns::Object* sender);
    void callButtonClick(ns::Object* sender);

    // --- Information list and pointer tracking ------------------------------------------------
    long numberOfRowsInTableView(ns::TableView*) override;
    double heightOfRow(ns::TableView*, long row) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView*, ns::TableColumn*, long row) override;
    bool shouldSelectRow(ns::TableView*, long) override { return true; }
    void tableViewSelectionDidChange(const ns::Notification&) override;
    void creatTrackingArea();
    void destroyTrackingArea();
    void mouseMoved(ns::Event& event);
    void mouseExited(ns::Event& event);
    void updateEnterView();

    // --- Parts -----------------------------------------------------------------------------------
    KLIMAvatarView* avatarImageView() const { return avatarImageView_.get(); }
    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    ns::TextField* markTextField() const { return markTextField_.get(); }
    ns::TextField* signTextField() const { return signTextField_.get(); }
    ns::Button* favButton() const { return favButton_.get(); }
    KLIMPresenceView* onlineStatuView() const { return onlineStatuView_.get(); }
    ns::TextField* onlineTextField() const { return onlineTextField_.get(); }
    KLStackView* buttonsContainarView() const { return buttonsContainarView_.get(); }
    KLButton* chatButton() const { return chatButton_.get(); }
    KLButton* meetButton() const { return meetButton_.get(); }
    KLButton* callButton() const { return callButton_.get(); }
    KLVcardTableView* infoTableView() const { return infoTableView_.get(); }
    ns::ScrollView* infoScrollView() const { return infoScrollView_.get(); }
    const std::vector<InfoRow>& infosArray() const { return infosArray_; }
    ns::TrackingArea* trackingArea() const { return trackingArea_.get(); }
    // The cell of the row, made if need be; null outside the rows.
    KLContactInfoTablviewCellView* infoCellAtRow(long row, bool makeIfNecessary) const;

    ns::LayoutConstraint* nameWidthConstraint() const { return nameWidthConstraint_.get(); }
    ns::LayoutConstraint* nameCenterYConstraint() const { return nameCenterYConstraint_.get(); }
    ns::LayoutConstraint* signWidthConstraint() const { return signWidthConstraint_.get(); }
    ns::LayoutConstraint* onlineTopConstraint() const { return onlineTopConstraint_.get(); }
    ns::LayoutConstraint* infoWidthConstraint() const { return infoWidthConstraint_.get(); }
    ns::LayoutConstraint* favLeadingConstraint() const { return favLeadingConstraint_.get(); }

protected:
    ns::Ref<ns::View> loadView() override;
    // The set-up steps, in the order viewDidLoad runs them; the card
    // replaces some.
    virtual void setupAvatarView();
    virtual void setupNameTextField();
    virtual void setMarkTextField();
    virtual void setupSignTextField();
    virtual void setupOnlineStatusView();
    virtual void setupToolButton();
    virtual void setupInfoTableview();
    void registerNotification();
    // Makes the views (their getters' first access).
    void makeHeaderViews();
    void makeInfoList();
    // The star's gap after the name: 8, or the badge's width + 16.
    double favLeadingGap() const;
    void relayoutButtons();
    void reloadInfoList();

    ns::Ref<KLIMAvatarView> avatarImageView_;
    ns::Ref<ns::TextField> nameTextField_;
    ns::Ref<ns::TextField> markTextField_;
    ns::Ref<ns::TextField> signTextField_;
    ns::Ref<ns::Button> favButton_;
    ns::Ref<KLIMPresenceView> onlineStatuView_;
    ns::Ref<ns::TextField> onlineTextField_;
    ns::Ref<KLStackView> buttonsContainarView_;
    ns::Ref<KLButton> chatButton_;
    ns::Ref<KLButton> meetButton_;
    ns::Ref<KLButton> callButton_;
    ns::Ref<KLVcardTableView> infoTableView_;
    ns::Ref<ns::ScrollView> infoScrollView_;

    ns::Ref<ns::LayoutConstraint> nameWidthConstraint_;
    ns::Ref<ns::LayoutConstraint> nameCenterYConstraint_;
    ns::Ref<ns::LayoutConstraint> signWidthConstraint_;
    ns::Ref<ns::LayoutConstraint> onlineTopConstraint_;
    ns::Ref<ns::LayoutConstraint> infoWidthConstraint_;
    // The list width the rows were last measured at by the width rule;
    // the rows of a new contact are reloaded where they are rebuilt.
    double infoRowsWidth_ = -1;
    ns::Ref<ns::LayoutConstraint> favLeadingConstraint_;

private:
    void requestProfile();

    std::string userId_;
    ns::Ref<KLBuddyAdapter> buddyAdapter_;
    ns::Ref<KLSipContactItem> cloudContact_;
    bool isFromCloud_ = false;
    bool loaded_ = false;
    std::vector<InfoRow> infosArray_;
    ns::Ref<ns::TrackingArea> trackingArea_;
    ns::Ref<ns::Responder> trackingOwner_;
};
