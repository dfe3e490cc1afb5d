#pragma once
// KLContactsMgr: the Contacts tab's manager (tab type 16), made by the UI
// manager at sign-in when messaging is available (its contactsMgr) and
// released at sign-out; teardown sends it cleanUp.
//
// Its view is a thin vertical split: on the left a segmented control
// (directory / channels; the bold label "Contacts" while chat is off), the
// add button and a tab-less tab view of four pages (the contacts outline,
// the channel outline, and a narrow illustration for each when its list is
// empty); on the right the detail of the selected node: the contact pane,
// the channel pane or an illustration. A compressed main window takes the
// right pane out of the split and shows the left one alone.
//
// The manager is data source and delegate of both outlines and the delegate
// of their tracking scroll views: it answers the outline questions from the
// contacts tree (KLContactsDataSource) and the channel list
// (KLChannelDataSource), both made when the view loads, reacts to their
// change blocks, refreshes the rows in view 0.2 s after the last scroll,
// and keeps the hover (in the row models) that the pointer and the arrow
// keys move. `showType` says what the right pane shows; it is never
// changed while the window is compressed. One node per list is remembered
// (the last shown contact, the last shown channel) and selected again when
// its segment comes back. cleanUp withdraws every delayed call and
// observer. Main thread only.

#include "main_window/KLTabItemMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/OutlineView.h"
#include "ns/SplitView.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KLBaseTableCellView;
class KLBuddyAdapter;
class KLButton;
class KLChannelCellView;
class KLChannelDataSource;
class KLChannelDetailViewController;
class KLChatContactsCellView;
class KLContactsDataSource;
class KLContactsDetailViewController;
class KLHMenu;
class KLSegmentedControl;
class KLSessionGroupAdapter;
class KLSessionMenuImpl;
class KLSipContactItem;
namespace ns {
class Button;
class MenuItem;
class Event;
class LayoutConstraint;
class Notification;
class TabView;
class TextField;
class TreeNode;
} // namespace ns

class KLContactsMgr : public KLTabItemMgr,
                      public ns::OutlineViewDataSource,
                      public KLNOutlineViewDelegate,
                      public KLIMTrackingScrollViewDelegate,
                      public ns::SplitViewDelegate {
public:
    static constexpr unsigned kType = KLTabType::Contacts;

    // --- Names -----------------------------------------------------------------------------
    static constexpr const char* kOpenContactDetailNotification = "kIM_OpenContactDetail";
    static constexpr const char* kOpenContactDetailUidKey = "uid";
    static constexpr const char* kContactsPage = "contacts";
    static constexpr const char* kChannelsPage = "channels";
    static constexpr const char* kNoContactsPage = "nocontacts";
    static constexpr const char* kNoChannelsPage = "nochannels";
    static constexpr const char* kColumnIdentifier = "KLColumnIdentifier";
    static constexpr const char* kRowViewIdentifier = "RowViewIdentifier";
    static constexpr const char* kChannelCellIdentifier = "kChannelIdentifier";
    static constexpr const char* kContactCellIdentifier = "ContactIdentifier";
    static constexpr const char* kActionCellIdentifier = "ContactActionIdentifier";
    static constexpr const char* kGroupCellIdentifier = "ContactGroupIdentifier";
    static constexpr const char* kDirectoryKey = "LN_Directory_NewIM";
    static constexpr const char* kChannelsKey = "LN_Channels_NewIM";
    static constexpr const char* kContactsTitleKey = "Contacts";
    static constexpr const char* kAddTipChatOffKey = "LN_Contact_Add_Tip_NewIM";
    static constexpr const char* kAddTipAddingOffKey = "LN_Contact_Create_Join_Channel_Tip_NewIM";
    static constexpr const char* kAddTipKey = "LN_Contact_AddContact_Create_Join_Channel_Tip_NewIM";
    static constexpr const char* kNoContactsKey = "LN_Contact_No_Contacts_NewIM";
    static constexpr const char* kNoChannelsKey = "LN_Channel_No_Channel_NewIM";
    static constexpr const char* kViewContactKey = "LN_Contact_View_Contact_NewIM";
    static constexpr const char* kViewChannelKey = "LN_Channel_View_Channel_NewIM";
    static constexpr const char* kAddContactByClickKey = "LN_Contact_AddContact_By_Click_NewIM";
    static constexpr const char* kAddChannelByClickKey = "LN_Channel_AddChannel_By_Click_NewIM";
    static constexpr const char* kDirectoryListKey = "LN_Accessibility_Directory_list_61304";
    static constexpr const char* kChannelsListKey = "LN_Accessibility_Channels_list_61304";
    static constexpr const char* kConnectContactBookKey = "LN_Sip_Connect_ContactBook_58882";
    static constexpr const char* kIllustrationImage = "NewUI_Contact_NoData_Icon";
    static constexpr const char* kNoBuddyGroupId = "KLBUDDYGROUPID";

    // --- Metrics ---------------------------------------------------------------------------
    static constexpr double kLeftMinWidth = 280;
    static constexpr double kLeftMaxWidth = 360;
    static constexpr double kRightMinWidth = 360;
    static constexpr float kMaxWidthInitialPriority = 300;
    static constexpr float kMaxWidthWidePriority = 900;
    static constexpr float kMaxWidthDecompressPriority = 600;
    static constexpr float kMaxWidthCompressedPriority = 100;
    static constexpr double kTabViewTop = 56;
    static constexpr double kTabViewTopWithoutButton = 16;
    static constexpr double kGroupRowHeight = 36;
    static constexpr double kRowHeight = 44;
    static constexpr double kIllustrationSide = 200;
    static constexpr double kIllustrationTopNarrow = 120;
    static constexpr double kIllustrationTop = 170;
    // The rows in view are refreshed this long after the last scroll.
    static constexpr double kVisibleRefreshDelay = 0.2;
    // The tracking types of the two scroll views.
    static constexpr uint64_t kContactsTrackingType = 6;
    static constexpr uint64_t kChannelsTrackingType = 2;

    // What the right pane shows.
    enum ShowType : unsigned { kShowPlaceholder = 0, kShowNoData = 1, kShowContact = 2, kShowChannel = 3 };

    KLContactsMgr();
    ~KLContactsMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLContactsMgr"; }

    // --- Lifecycle ---------------------------------------------------------------------------
    // The view tree, the two data sources and their blocks, the first fill,
    // the placeholder and the two observers, in that order.
    void viewDidLoad();
    // viewWillAppear, then the base.
    void viewAppear(Completion completion) override;
    // Segment, page, window form, request read marks and the add button for
    // the current settings.
    void viewWillAppear();
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;
    // Delayed calls, observers, views, data sources, panes and the menu go.
    void cleanUp() override;

    // --- Pages and segments --------------------------------------------------------------------
    void onSegmented(ns::Object* sender);
    void updateContactsShowState();
    void updateChannelShowState();
    void updateRightViewState();
    // Channels over both sections.
    long getShowChannelCount();
    // A white view with the 200 x 200 picture and its texts.
    ns::Ref<ns::View> getIllustrationsView(bool contacts, bool narrow, bool placeholder);

    // --- Detail switching ----------------------------------------------------------------------
    // The placeholder; forgets the contact node (contacts) or the channel node.
    void showEmptyDetail(bool contacts);
    void showContactsNoDataDetail();
    void showChannelNoDataDetail();
    void showContactDetail(ns::TreeNode* node);
    void showChannelDetail(ns::TreeNode* node);
    void selectLastSelectedContact();
    void selectLastSelectedChannel();
    // Shows the contact of that JID: widens a compressed window only;
    // otherwise selects, expands, scrolls to and shows its row.
    void openContactDetailByUid(const std::string& jid);
    void openContactDetailNotification(const ns::Notification& notification);
    void windowBecomeKey(const ns::Notification& notification);
    unsigned showType() const { return showType_; }
    ns::TreeNode* lastSelectedContactNode() const { return lastSelectedContactNode_.get(); }
    ns::TreeNode* lastSelectedChannelNode() const { return lastSelectedChannelNode_.get(); }

    // --- Cloud phone -----------------------------------------------------------------------------
    // The phone line's registration result (non-zero: registered), for
    // the contact pane.
    virtual void noticeSipRegisterResult(int32_t result);
    // The last result passed on was a registration.
    bool sipRegistered() const { return sipRegistered_; }
    void updateCallButtonStatusByIsdecline(bool declined, bool declinedToo);
    // The cloud contacts the cloud-contact manager reported: they replace
    // the tree's cloud-contacts rows; the list is kept (cloudContacts()); a
    // lone action item shows the placeholder.
    virtual void onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts);
    const std::vector<ns::Ref<KLSipContactItem>>& cloudContacts() const { return cloudContacts_; }
    // The cloud-contacts group of the tree's first section; null for none.
    ns::TreeNode* getCloudContactNode() const;
    // The contact-request group of the tree's first section; null for none.
    ns::TreeNode* getRequestNode() const;
    bool isSupportConnectContactBookOEX() const;
    void connectContact();

    // --- Deep link -----------------------------------------------------------------------------
    // An address that is not a valid e-mail opens nothing and forgets the
    // kept request. Opens the add-contact sheet with the address when the JID is
    // not yet a contact; for a contact while chat is off, the launch-failed alert
    // on the responsible window; otherwise nothing. The request is kept
    // (addContactRequest()).
    virtual void openAddContactWithEmail(const std::string& email, const std::string& sessionId);
    const std::pair<std::string, std::string>& addContactRequest() const { return addContactRequest_; }

    // --- Outlines ------------------------------------------------------------------------------
    KLNOutlineView* contactsOutlineView();
    KLNOutlineView* channelTableView();
    KLIMTrackingScrollView* contactsScrollView() const { return contactsScrollView_.get(); }
    KLIMTrackingScrollView* channelScrollView() const { return channelScrollView_.get(); }
    // Expands every top-level node of the contacts tree (not recursively).
    void contactOutlineViewExpandItem();
    void setupContactsDataSource();
    void setupChannelDataSource();
    // The contacts outline's item at the selected row when that row is 1 or
    // more (row 0 never counts), and its parent.
    ns::TreeNode* currentContactSelectedNode() const;
    ns::TreeNode* currentContactSelectedParentNode() const;
    void reloadContactCellWithItem(ns::TreeNode* node);
    void reloadChannelCellWithItem(ns::TreeNode* node);
    void reloadContactGroupWithItem(ns::TreeNode* node);
    void updateContactGroupWithItem(ns::Object* item, bool expand);
    void didSelectContactNode(ns::TreeNode* node, long row);
    void contactCellCliecked(ns::Object* sender);
    void groupCellClicked(const ns::Value& group);
    void clickedGroupNode(ns::TreeNode* node);
    // Selects exactly that row, so the selection-change steps run.
    static void selectRow(ns::OutlineView* outline, long row);
    void updateVisibleContactsInfo();
    void updateVisibleChannelInfo();

    // --- Row actions -----------------------------------------------------------------------------
    // The add menu below the sender's bottom-right corner; nothing when
    // the policies leave it no item.
    void addButtonClick(ns::Object* sender);
    // Add a contact, create a contact group, create or join a channel and
    // the app marketplace, by the policies; never empty at one end or
    // around a separator.
    std::vector<ns::Ref<ns::MenuItem>> addMenuItems();
    KLHMenu* addMenu() const { return addMenu_.get(); }
    void onAddExternalContact(ns::Object* sender);
    void onAddContactGroup(ns::Object* sender);
    void onCreateChannel(ns::Object* sender);
    void onJoinPublicChannel(ns::Object* sender);
    // The core's marketplace address in the browser, only when it is a
    // plain https address: the core's word is not trusted blindly.
    void onAddAnApp(ns::Object* sender);
    static constexpr const char* kAddContactKey = "Add a Contact";
    static constexpr const char* kCreateContactGroupKey = "LN_Create_a_Contact_Group_43362";
    static constexpr const char* kCreateChannelKey = "LN_Channel_Create_A_Channel_NewIM";
    static constexpr const char* kJoinChannelKey = "LN_Channel_Join_Public_A_Channel_NewIM";
    static constexpr const char* kAddAnAppKey = "LN_Add_An_App_62352";
    void contactCellDoubleCliecked(ns::Object* sender);
    void channelCellDoubleCliecked(ns::Object* sender);
    void chatToBuddy(KLBuddyAdapter* buddy);
    void meetToBuddy(KLBuddyAdapter* buddy);
    void resendInviteByBuddy(KLBuddyAdapter* buddy);
    void acceptByBuddy(KLBuddyAdapter* buddy);
    void ignoreByBuddy(KLBuddyAdapter* buddy);
    void moreButtonClickContactCellView(ns::Button* button, KLChatContactsCellView* cell);
    void onChatToChannel(KLSessionGroupAdapter* channel);
    void onMeetToChannel(KLSessionGroupAdapter* channel);
    void moreButtonClickChannelCellView(ns::Button* button, KLChannelCellView* cell);
    KLSessionMenuImpl* sessionMenuImpl();

    // --- Contact requests ------------------------------------------------------------------------
    void updateUnreadRequestCount();
    void syncAllSubScribeReqAsReaded();
    // Marks the requests read when the user can see the open request group.
    void autoSyncAllSubScribeReqAsReaded();

    // --- Hover and keys ----------------------------------------------------------------------------
    using KLIMTrackingScrollViewDelegate::tableViewHoverRow;
    using KLIMTrackingScrollViewDelegate::tableViewUnhoverRow;
    void tableViewHoverRow(ns::OutlineView* outline, long row);
    void tableViewUnhoverRow(ns::OutlineView* outline, long row);
    void updateOutlineView(ns::OutlineView* outline);
    // True: the key was consumed.
    bool processOutlineView(KLNOutlineView* outline, ns::Event& event);
    ns::TreeNode* nextHoverSelectNodeInOutlineView(ns::OutlineView* outline);
    ns::TreeNode* previousHoverSelectNodeInOutlineView(ns::OutlineView* outline);
    ns::TreeNode* currentHoverSelectedParentNodeInOutlineView(ns::OutlineView* outline);
    void outlineViewBecomeFirstResponse(ns::OutlineView* outline, bool became);
    // Stops hover tracking of both lists while a menu is open.
    void sessionMenuWillShow(bool showing);

    // --- Parts ---------------------------------------------------------------------------------
    ns::SplitView* splitView() const { return splitView_.get(); }
    KLSegmentedControl* segmentView() const { return segmentView_.get(); }
    ns::TextField* titleLabel() const { return titleLabel_.get(); }
    KLButton* addContactButton() const { return addContactButton_.get(); }
    ns::TabView* contactsTabView() const { return contactsTabView_.get(); }
    ns::View* leftContentView() const { return leftContentView_.get(); }
    ns::View* rightContentView() const { return rightContentView_.get(); }
    ns::LayoutConstraint* leftViewMaxWidthLayoutConstraint() const { return leftViewMaxWidth_.get(); }
    ns::LayoutConstraint* leftViewMinWidthLayoutConstraint() const { return leftViewMinWidth_.get(); }
    ns::LayoutConstraint* rightViewMinWidthLayoutConstraint() const { return rightViewMinWidth_.get(); }
    ns::LayoutConstraint* tabViewTopLayoutConstraint() const { return tabViewTop_.get(); }
    // The contacts tree, made when the tab's view loads; null before and
    // after cleanUp.
    KLContactsDataSource* contactsDataSource() const { return contactsDataSource_.get(); }
    KLChannelDataSource* channelDataSource() const { return channelDataSource_.get(); }
    // The panes, made on first use and kept until cleanUp.
    KLContactsDetailViewController* detailContactsViewController();
    KLChannelDetailViewController* detailChannelViewController();
    // The selected segment (0 without the control).
    long selectedSegment() const;
    // Whether the main window is in its compressed form.
    static bool isWindowCompressed();

    // --- Outline data source and delegate ----------------------------------------------------
    long numberOfChildrenOfItem(ns::OutlineView* outline, ns::Object* item) override;
    ns::Ref<ns::Object> child(ns::OutlineView* outline, long index, ns::Object* item) override;
    bool isItemExpandable(ns::OutlineView* outline, ns::Object* item) override;
    bool isGroupItem(ns::OutlineView* outline, ns::Object* item) override;
    double heightOfRowByItem(ns::OutlineView* outline, ns::Object* item) override;
    ns::Ref<ns::TableRowView> rowViewForItem(ns::OutlineView* outline, ns::Object* item) override;
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView* outline, ns::TableColumn* column, ns::Object* item) override;
    bool shouldExpandItem(ns::OutlineView* outline, ns::Object* item) override;
    bool shouldCollapseItem(ns::OutlineView* outline, ns::Object* item) override;
    bool shouldSelectItem(ns::OutlineView* outline, ns::Object* item) override;
    void outlineViewSelectionDidChange(const ns::Notification& notification) override;
    bool outlineViewInterceptKeyDown(KLNOutlineView* outline, ns::Event& event) override;
    void outlineViewRightMouseDown(KLNOutlineView* outline, ns::Point point) override;
    bool respondsToShouldBecomeKeyView() const override { return true; }
    bool outlineViewShouldBecomeKeyView(KLNOutlineView* outline, ns::Object* item) override;

    // --- Tracking scroll views -------------------------------------------------------------------
    void outlineViewHoverRow(ns::OutlineView* outline, const ns::Value& row) override;
    void outlineViewUnhoverRow(ns::OutlineView* outline, const ns::Value& row) override;
    void updateWhenMouseMove(ns::Event* event) override;
    void documentBoundsDidChange(KLTrackingScrollView* scrollView) override;

    // --- Split view ------------------------------------------------------------------------------
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                                ns::Rect drawnRect, long index) override;
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return true; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setupUI();
    // Empties the right pane and puts the view in it, filling it.
    void fillRightPane(const ns::Ref<ns::View>& view);
    void clearRightPane();
    void removeRightPane();
    void restoreRightPane();
    bool contactsRootHasChildren();
    void expandAllChannels();
    // The node whose children the outline shows under an item (nil: the
    // outline's root).
    ns::TreeNode* childrenForItem(ns::OutlineView* outline, ns::Object* item);
    bool isContactsOutline(const ns::OutlineView* outline) const;
    bool isChannelOutline(const ns::OutlineView* outline) const;
    KLIMTrackingScrollView* scrollViewOf(const ns::OutlineView* outline) const;
    ns::TreeNode* nodeAtRow(ns::OutlineView* outline, long row) const;
    KLBaseTableCellView* existingCell(ns::OutlineView* outline, long row) const;
    bool isNavigableRow(ns::OutlineView* outline, long row);
    ns::TreeNode* stepHoverNode(ns::OutlineView* outline, bool forward);
    void moveHover(KLNOutlineView* outline, ns::TreeNode* node);
    void configureContactCell(KLChatContactsCellView* cell, ns::Object* info);
    ns::Ref<ns::View> makeChannelCell(ns::OutlineView* outline, ns::Object* object);
    ns::Ref<ns::View> makeGroupCell(ns::OutlineView* outline, ns::Object* object);
    ns::Ref<ns::View> makeActionCell(ns::OutlineView* outline, ns::Object* object);
    ns::Ref<ns::View> makeContactCell(ns::OutlineView* outline, ns::Object* object);
    KLNOutlineView* makeOutline(bool contacts);

    ns::Ref<ns::SplitView> splitView_;
    ns::Ref<KLSegmentedControl> segmentView_;
    ns::Ref<ns::TextField> titleLabel_;
    ns::Ref<KLButton> addContactButton_;
    ns::Ref<ns::TabView> contactsTabView_;
    ns::Ref<KLNOutlineView> contactsOutlineView_;
    ns::Ref<KLNOutlineView> channelTableView_;
    ns::Ref<KLIMTrackingScrollView> contactsScrollView_;
    ns::Ref<KLIMTrackingScrollView> channelScrollView_;
    ns::Ref<ns::View> leftContentView_;
    ns::Ref<ns::View> rightContentView_;
    ns::Ref<ns::LayoutConstraint> leftViewMaxWidth_;
    ns::Ref<ns::LayoutConstraint> leftViewMinWidth_;
    ns::Ref<ns::LayoutConstraint> rightViewMinWidth_;
    ns::Ref<ns::LayoutConstraint> tabViewTop_;
    // The right pane's ties to the split view, dropped with the pane.
    std::vector<ns::Ref<ns::LayoutConstraint>> rightTies_;
    ns::Ref<KLContactsDataSource> contactsDataSource_;
    ns::Ref<KLChannelDataSource> channelDataSource_;
    ns::Ref<KLHMenu> addMenu_;
    ns::Ref<KLContactsDetailViewController> detailContactsViewController_;
    ns::Ref<KLChannelDetailViewController> detailChannelViewController_;
    ns::Ref<KLSessionMenuImpl> sessionMenuImpl_;
    unsigned showType_ = kShowPlaceholder;
    ns::Ref<ns::TreeNode> lastSelectedContactNode_;
    ns::Ref<ns::TreeNode> lastSelectedChannelNode_;
    std::pair<std::string, std::string> addContactRequest_;
    std::vector<ns::Ref<KLSipContactItem>> cloudContacts_;
    bool observing_ = false;
    bool sipRegistered_ = false;
};

// The tab held weakly, for handlers that may outlive it.
ns::Weak<KLContactsMgr> contactsTabWeak(KLContactsMgr* tab);
