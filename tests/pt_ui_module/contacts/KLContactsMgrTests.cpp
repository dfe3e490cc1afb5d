// The Contacts tab through its real entry points, signed in against the
// simulated core and shown in the main window: the layout and its settings,
// the pages and the detail for empty and full lists, wide and compressed,
// the segments, the selection memory, the outlines' rows and their
// blocks, the rows in view refreshed after scrolling, and the hover and
// keys.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelDetailViewController.h"
#include "channels/KLChannelInfo.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLChatContactsCellView.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsDetailViewController.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLContactsModule.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLBaseTableCellView.h"
#include "phone/KLSipContactItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using TabStrings = std::vector<std::string>;

// Expected wording comes from the same kind of key lookup as in the detail tests, so the checks do
// not depend on one language.
std::string contactsTabText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Tests put people and channels into the core with named events, bring the tab on screen with
// show(), and read the result back as plain words: rows() for an outline, page() for the left side
// and rightPane() for the right. Window form and edition are shared with later tests, so TearDown
// puts them back.
class KLContactsMgrTest : public MainWindowTest {
protected:
    // The messenger is marked connected before the connection events are fired, and the loop then
    // runs for 0.1 s so the module has handled them before a test adds people.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window_ = signIn();
        ASSERT_NE(window_, nullptr);
        fire("im-set", {"messenger", "connected=1"});
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runFor(0.1);
        // Saved last; when sign-in fails, SetUp ends before this and edition_ keeps its initial
        // value.
        edition_ = KLProductBuildMgr::edition();
    }
    // Runs even after a failed SetUp, so the window is tested for null. The window is widened
    // before the base class takes the session down.
    void TearDown() override
    {
        KLProductBuildMgr::setEdition(edition_);
        if (window_ && window_->isCompressed())
            window_->setCompressed(false);
        MainWindowTest::TearDown();
    }
    // Turns the main loop for a real length of time, so timers fire as well as queued work. The
    // scroll test depends on that.
    static void runFor(double seconds) { ns::RunLoop::main().runFor(seconds); }
    void fire(const std::string& event, TabStrings words)
    {
        std::string error;
        // A fatal check ends only this helper: the caller goes on, with the failure recorded
        // together with the event's name.
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // Extra words are appended after the name in the form "key=value", ready for the im-set event.
    void buddy(const std::string& jid, const std::string& name, TabStrings more = {})
    {
        TabStrings words = {"buddy", jid, "name=" + name};
        words.insert(words.end(), more.begin(), more.end());
        fire("im-set", words);
    }
    // Ann and Bo in the custom group Crew; the channel Garden when asked.
    void people(bool channel)
    {
        // Both people are made before the group, so its member list names ids the core already
        // knows.
        buddy("ann@x", "Ann");
        buddy("bo@x", "Bo");
        fire("im-buddy-group", {"c-gid", "type=500", "name=Crew", "xmpp=crew@x", "members=ann@x,bo@x"});
        if (channel)
            fire("im-set", {"group", "garden@conference.x", "name=Garden", "in-group=1", "channel=1", "flag=14",
                            "owner=ann@x", "members=ann@x,bo@x"});
    }
    // Selects the tab as the main window would and gives it time to appear. The result is null
    // when the tab is missing or its view did not load, so callers check it before use.
    KLContactsMgr* show()
    {
        KLContactsMgr* tab = KLPTUIMgr::UIMgr()->contactsMgr();
        EXPECT_NE(tab, nullptr);
        if (!tab)
            return nullptr;
        KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
        tabs->selectItemWithAssociatedMgr(tab);
        runFor(0.3);
        // Selecting did not make the tab current, so it is placed by hand. When the selection did
        // work this must be skipped, or the tab would appear twice.
        if (tabs->currentType() != KLContactsMgr::kType) {
            // The main window's tab strip is not built in this fixture: the
            // tab's view goes into the window's content as the strip puts it.
            ns::View* content = window_->contentView();
            // The view gets its size before it joins the window, and viewAppear comes last, when
            // the tab is really in place.
            tab->view()->setFrame(content->bounds());
            content->addSubview(tab->viewRef());
            tab->viewAppear(nullptr);
        }
        // Work started by appearing is finished first and layout follows, so row heights and pane
        // widths can be read at once.
        runFor(0.1);
        window_->layoutIfNeeded();
        return tab->isViewLoaded() ? tab : nullptr;
    }
    // One word per row: a section or group name, a contact's name.
    static TabStrings rows(ns::OutlineView* outline)
    {
        TabStrings out;
        // Only rows on show are counted, so members of a collapsed group are absent: people()
        // gives four words until Crew is opened and six afterwards.
        for (long row = 0; row < outline->numberOfRows(); ++row) {
            auto* node = dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row));
            const ns::Ref<ns::Object> object = node ? node->representedObject().objectValue() : nullptr;
            // The type of the represented object decides the word. "?" marks a person or channel
            // without its record, and "section" stands for whatever is none of these types.
            if (const auto* group = dynamic_cast<KLContactsGroupInfo*>(object.get()))
                out.push_back(group->name);
            else if (const auto* info = dynamic_cast<KLContactsInfo*>(object.get()))
                out.push_back(info->buddy() ? info->buddy()->m_screenName : "?");
            else if (const auto* channel = KLChannelDataSource::channelInfoOf(node))
                out.push_back(channel->buddy ? channel->buddy->m_gName : "?");
            else
                out.push_back("section");
        }
        return out;
    }
    // First match from the top, or -1. A person in a collapsed group also gives -1, so a test
    // opens the group before it looks for a member.
    static long rowOf(ns::OutlineView* outline, const std::string& name)
    {
        const TabStrings all = rows(outline);
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == name)
                return long(i);
        return -1;
    }
    // The selected page's identifier, or "" when there is no selection or the identifier is not a
    // string.
    static std::string page(KLContactsMgr* tab)
    {
        ns::TabViewItem* item = tab->contactsTabView()->selectedTabViewItem();
        return item && item->identifier().isString() ? item->identifier().stringValue() : "";
    }
    // The identifier of what fills the right pane; "" when empty.
    static std::string rightPane(KLContactsMgr* tab)
    {
        // Only the first subview is looked at. The two detail panes are recognised by their
        // controllers' views; anything else, such as the placeholder or the illustration, answers
        // with its own identifier.
        const auto& subviews = tab->rightContentView()->subviews();
        if (subviews.empty())
            return "";
        if (tab->detailContactsViewController() && subviews[0].get() == tab->detailContactsViewController()->view())
            return "contact";
        if (tab->detailChannelViewController() && subviews[0].get() == tab->detailChannelViewController()->view())
            return "channel";
        return subviews[0]->identifier();
    }
    // The event is handed straight to the outline, so the test does not depend on which view has
    // the focus.
    void key(KLNOutlineView* outline, uint16_t code)
    {
        ns::Ref<ns::Event> event = ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_);
        outline->keyDown(*event);
    }
    // Switches the window's form; the tab hears of it as the main tabs
    // manager tells its current tab.
    void compress(KLContactsMgr* tab, bool on)
    {
        // Already in the wanted form: returning here keeps the tab from hearing of a change that
        // does not happen.
        if (window_->isCompressed() == on)
            return;
        // Read before the switch. A current tab is told by the tabs manager, so the calls below
        // are made only for a tab placed by hand; otherwise it would be told twice.
        const bool current = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->currentType() == KLContactsMgr::kType;
        if (!current)
            on ? tab->windowWillCompress(nullptr) : tab->windowWillDecompress(nullptr);
        window_->setCompressed(on);
        // The change of form gets a second to finish before the tab hears that it is done.
        runFor(1.0);
        if (!current)
            on ? tab->windowDidCompress(nullptr) : tab->windowDidDecompress(nullptr);
    }
    // The slot picks the policy. In the header test 2 switches a feature off and 1 leaves it on.
    static void answerPolicy(simcore::SimCore& core, int slot, int64_t value)
    {
        core.setAnswer("IKeloMessenger", 0, slot, ns::Value(value));
    }

    KLMasterWindow* window_ = nullptr;
    // Starts with a definite edition because TearDown writes it back even if SetUp stopped before
    // reading the real one.
    KLProductBuildMgr::Edition edition_ = KLProductBuildMgr::Edition::KeloApp;
};

// --- Layout ---------------------------------------------------------------------------------------

TEST_F(KLContactsMgrTest, TheSplitHoldsTheSegmentsTheAddButtonAndFourPages)
{
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->splitView()->isVertical());
    EXPECT_EQ(tab->splitView()->dividerStyle(), ns::SplitViewDividerStyle::Thin);
    EXPECT_TRUE(tab->splitViewShouldHideDividerAtIndex(tab->splitView(), 0));
    EXPECT_DOUBLE_EQ(tab->leftViewMinWidthLayoutConstraint()->constant(), 280);
    EXPECT_DOUBLE_EQ(tab->leftViewMaxWidthLayoutConstraint()->constant(), 360);
    // The maximum width is kept in both forms and only its priority moves: 900 when wide, 100 when
    // compressed, where the list may fill the window.
    EXPECT_FLOAT_EQ(tab->leftViewMaxWidthLayoutConstraint()->priority(), 900) << "wide on appearing";
    EXPECT_DOUBLE_EQ(tab->rightViewMinWidthLayoutConstraint()->constant(), 360);
    ASSERT_NE(tab->segmentView(), nullptr);
    EXPECT_EQ(tab->segmentView()->count(), 2u);
    EXPECT_EQ(tab->segmentView()->labelForSegment(0), contactsTabText("LN_Directory_NewIM"));
    EXPECT_EQ(tab->segmentView()->labelForSegment(1), contactsTabText("LN_Channels_NewIM"));
    // Segments and title exclude each other: the title appears only with chat off, when there are
    // no channels to switch to.
    EXPECT_EQ(tab->titleLabel(), nullptr);
    EXPECT_EQ(tab->addContactButton()->toolTip(),
              contactsTabText("LN_Contact_AddContact_Create_Join_Channel_Tip_NewIM"));
    // 56 leaves room for the header with its add button; with the button hidden the pages move up
    // to 16.
    EXPECT_DOUBLE_EQ(tab->tabViewTopLayoutConstraint()->constant(), 56);
    TabStrings pages;
    // The order is part of the check: the two lists first, then the illustration page for each of
    // them.
    for (const auto& item : tab->contactsTabView()->tabViewItems())
        pages.push_back(item->identifier().stringValue());
    EXPECT_EQ(pages, (TabStrings{"contacts", "channels", "nocontacts", "nochannels"}));
    const ns::Rect left = tab->leftContentView()->frame();
    // Together with the right pane's minimum of 360 this means the split needs at least 640 in
    // width.
    EXPECT_GE(left.size.width, 280);
    EXPECT_LE(left.size.width, 360);
    EXPECT_GE(tab->rightContentView()->frame().size.width, 360);
}

TEST_F(KLContactsMgrTest, ChatAddingAndCustomGroupsDecideTheHeaderTipAndButton)
{
    struct Case {
        bool chatOff, addingOff, groupsOff;
        const char* tip;  // "" for none
        bool hidden;
    };
    // The tip names only what is still possible: adding, channels or both. With chat and adding
    // off it is empty, but the button stays while custom groups are allowed and goes only when
    // those are off as well.
    const Case cases[] = {
        {true, false, false, "LN_Contact_Add_Tip_NewIM", false},
        {false, true, false, "LN_Contact_Create_Join_Channel_Tip_NewIM", false},
        {false, false, false, "LN_Contact_AddContact_Create_Join_Channel_Tip_NewIM", false},
        {true, true, false, "", false},
        {true, true, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tip) + (c.chatOff ? " chat off" : "") + (c.addingOff ? " adding off" : "") +
                     (c.groupsOff ? " groups off" : ""));
        // The policies are answered before the manager is made, so that it builds its header from
        // them.
        answerPolicy(core(), 208, c.chatOff ? 2 : 1);
        answerPolicy(core(), 215, c.addingOff ? 2 : 1);
        answerPolicy(core(), 222, c.groupsOff ? 2 : 1);
        // Each case gets a manager of its own, apart from the shared one in the main window,
        // because the header has to be built afresh for its policies.
        auto tab = ns::make<KLContactsMgr>();
        tab->view()->setFrame(ns::Rect{0, 0, 900, 600});
        // This manager is in no window, so nothing would announce its appearing; the call is made
        // by hand once the view has a size.
        tab->viewWillAppear();
        EXPECT_EQ(tab->addContactButton()->toolTip(), *c.tip ? contactsTabText(c.tip) : "");
        EXPECT_EQ(tab->addContactButton()->isHidden(), c.hidden);
        EXPECT_DOUBLE_EQ(tab->tabViewTopLayoutConstraint()->constant(), c.hidden ? 16 : 56);
        // Chat off takes the channels with it, so a plain title stands where the segments would
        // be.
        if (c.chatOff) {
            EXPECT_EQ(tab->segmentView(), nullptr);
            ASSERT_NE(tab->titleLabel(), nullptr);
            EXPECT_EQ(tab->titleLabel()->stringValue(), contactsTabText("Contacts"));
        } else {
            EXPECT_NE(tab->segmentView(), nullptr);
        }
        // The manager goes out of scope at the end of the pass, so it is cleaned up while still
        // alive.
        tab->cleanUp();
    }
}

// --- Pages and detail ------------------------------------------------------------------------------

TEST_F(KLContactsMgrTest, EmptyListsShowTheirIllustrationsWideAndCompressed)
{
    // A data source over a tree without sections stands for an empty tree.
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    // The tree is emptied behind the outline's back, so the tab has to be told to work out its
    // state again.
    tab->contactsDataSource()->rootContactsNode()->removeAllChildren();
    tab->updateContactsShowState();
    // In the wide form the list page stays and the illustration goes into the right pane.
    // Compressed there is no right pane, so the page itself changes to "nocontacts".
    EXPECT_EQ(page(tab), "contacts");
    EXPECT_EQ(rightPane(tab), "contactsNoData");
    EXPECT_EQ(tab->showType(), KLContactsMgr::kShowNoData);
    compress(tab, true);
    EXPECT_EQ(page(tab), "nocontacts");
    EXPECT_EQ(tab->rightContentView()->superview(), nullptr) << "the right pane leaves the split";
    EXPECT_FLOAT_EQ(tab->leftViewMaxWidthLayoutConstraint()->priority(), 100);
    EXPECT_EQ(tab->showType(), KLContactsMgr::kShowNoData) << "never changed while compressed";

    // No channels: "nochannels" and an empty right pane in both forms.
    tab->segmentView()->setSelectedIndex(1);
    // Setting the index does not run the segment's action, so the handler is called as a click
    // would do it.
    tab->onSegmented(tab->segmentView());
    EXPECT_EQ(page(tab), "nochannels");
    compress(tab, false);
    // Widening puts the right pane back into the split, still empty because no channel exists.
    EXPECT_NE(tab->rightContentView()->superview(), nullptr);
    EXPECT_EQ(page(tab), "nochannels");
    EXPECT_EQ(rightPane(tab), "");
}

TEST_F(KLContactsMgrTest, SelectingShowsTheDetailAndSegmentsBringTheLastNodeBack)
{
    // One contact and one channel are enough to show that each segment remembers its own last
    // node.
    people(true);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");
    EXPECT_EQ(tab->showType(), KLContactsMgr::kShowPlaceholder);
    // Ann has a row only while her group is open, so the group is clicked before her row is looked
    // up.
    tab->clickedGroupNode(dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(rowOf(contacts, "Crew"))));
    const long ann = rowOf(contacts, "Ann");
    ASSERT_GT(ann, 0);
    // Selecting the row is what brings up the detail; the test never calls showContactDetail
    // itself.
    KLContactsMgr::selectRow(contacts, ann);
    EXPECT_EQ(rightPane(tab), "contact");
    EXPECT_EQ(tab->showType(), KLContactsMgr::kShowContact);
    EXPECT_EQ(tab->detailContactsViewController()->userId(), "ann@x");

    // Channels: the placeholder until a channel is picked, then its pane.
    tab->segmentView()->setSelectedIndex(1);
    tab->onSegmented(tab->segmentView());
    EXPECT_EQ(page(tab), "channels");
    // Ann is remembered for the directory only, so the channel side starts with its placeholder.
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");
    KLNOutlineView* channels = tab->channelTableView();
    const long garden = rowOf(channels, "Garden");
    ASSERT_GE(garden, 0);
    KLContactsMgr::selectRow(channels, garden);
    EXPECT_EQ(rightPane(tab), "channel");
    EXPECT_EQ(tab->detailChannelViewController()->channelId(), "garden@conference.x");
    EXPECT_EQ(tab->showType(), KLContactsMgr::kShowChannel);

    // Back to the directory: Ann again, her row selected.
    tab->segmentView()->setSelectedIndex(0);
    tab->onSegmented(tab->segmentView());
    EXPECT_EQ(rightPane(tab), "contact");
    // Her row is looked up again because the check is about the person and not about a row number.
    EXPECT_EQ(contacts->selectedRow(), rowOf(contacts, "Ann"));

    // A full reload forgets her: the placeholder shows.
    tab->contactsDataSource()->reloadAllContacts();
    EXPECT_EQ(tab->lastSelectedContactNode(), nullptr);
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");
}

// Nodes are handed directly to showContactDetail, so the cases need no visible row. Two of the
// nodes are made by hand and never join the tree.
TEST_F(KLContactsMgrTest, PendingContactsAndStrangersRequestsShowThePlaceholderCloudContactsTheirId)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    // The lookup goes through the tree and not the rows, so it finds Ann although Crew is
    // collapsed.
    ns::TreeNode* ann = tab->contactsDataSource()->getContactNodeByID("ann@x");
    ASSERT_NE(ann, nullptr);
    // This is the info held by the node itself, so changing its buddy changes what the tab reads.
    // The flag is taken back after the check.
    auto info = ann->representedObject().objectAs<KLContactsInfo>();
    info->buddy()->isPending = true;
    tab->showContactDetail(ann);
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");
    // A person whose detail is refused is not remembered either, so switching segments cannot
    // bring them up.
    EXPECT_EQ(tab->lastSelectedContactNode(), nullptr);
    info->buddy()->isPending = false;

    // An unanswered request from someone not yet a contact.
    fire("im-request", {"zoe@x", "status=0", "type=0"});
    auto stranger = ns::make<KLBuddyAdapter>();
    stranger->m_jID = "zoe@x";
    auto strangerInfo = ns::make<KLContactsInfo>();
    strangerInfo->initWithBuddy(stranger);
    auto strangerNode = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(strangerInfo));
    // Makes sure the request has reached the module as type 2; otherwise the placeholder below
    // could have some other cause.
    ASSERT_EQ(KLContactsModule::shareInstance()->getSubscribeRequestTypeByJid("zoe@x"), 2);
    tab->showContactDetail(strangerNode.get());
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");

    // A cloud contact shows by its phone-contact id.
    auto cloud = ns::make<KLSipContactItem>();
    cloud->sipContactID = "sip-9";
    auto cloudInfo = ns::make<KLContactsInfo>();
    cloudInfo->initWithCloudBuddy(cloud);
    // Set after the init call. The group type marks the entry as a phone contact, and the detail
    // is then opened with "sip-9".
    cloudInfo->groupType = KLContactsDataSource::kTypeCloud;
    auto cloudNode = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(cloudInfo));
    tab->showContactDetail(cloudNode.get());
    EXPECT_EQ(rightPane(tab), "contact");
    EXPECT_EQ(tab->detailContactsViewController()->userId(), "sip-9");
}

TEST_F(KLContactsMgrTest, OpeningAContactByIdSelectsItOrOnlyWidensACompressedWindow)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    // An empty id and an unknown one are both ignored: the placeholder stays and nothing is
    // selected.
    tab->openContactDetailByUid("");
    tab->openContactDetailByUid("nobody@x");
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");

    compress(tab, true);
    // Posted as other parts of the program would do it, with the id under "uid".
    ns::NotificationCenter::defaultCenter().postNotificationName(KLContactsMgr::kOpenContactDetailNotification, nullptr,
                                                                 ns::Dict{{"uid", ns::Value(std::string("bo@x"))}});
    // Widening takes time, so the form is read only after the loop has run.
    runFor(1.0);
    EXPECT_FALSE(window_->isCompressed()) << "widened";
    EXPECT_EQ(tab->lastSelectedContactNode(), nullptr) << "not shown";

    // The index is moved to the channels without calling the handler, so the next request has to
    // bring the segment back to the directory by itself.
    tab->segmentView()->setSelectedIndex(1);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLContactsMgr::kOpenContactDetailNotification, nullptr,
                                                                 ns::Dict{{"uid", ns::Value(std::string("bo@x"))}});
    EXPECT_EQ(tab->segmentView()->selectedIndex(), 0);
    // In the wide form everything is done while the notification is being posted; no waiting is
    // needed before these checks.
    EXPECT_EQ(contacts->selectedRow(), rowOf(contacts, "Bo"));
    // Bo's row can exist only with Crew open, so opening by id must also expand the group.
    EXPECT_TRUE(contacts->isItemExpanded(contacts->itemAtRow(rowOf(contacts, "Crew"))));
    EXPECT_EQ(tab->detailContactsViewController()->userId(), "bo@x");
}

// --- Outlines ------------------------------------------------------------------------------------------

TEST_F(KLContactsMgrTest, RowsSectionsAndGroupClicks)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    // All groups are closed at first, so the list holds one section at row 0 and three groups
    // below it. The row numbers used in this test and in the key test rest on that.
    EXPECT_EQ(rows(contacts), (TabStrings{contactsTabText("LN_My_Groups_43362"), contactsTabText("LN_Starred_NewIM"),
                                          "Crew", contactsTabText("LN_Contact_External_43362")}));
    // Row heights differ by kind: 36 for this section, 44 for the contact further down.
    EXPECT_DOUBLE_EQ(contacts->rectOfRow(0).size.height, 36);
    EXPECT_FALSE(tab->shouldSelectItem(contacts, contacts->itemAtRow(0))) << "a section";
    EXPECT_TRUE(tab->shouldSelectItem(contacts, contacts->itemAtRow(3)));
    const long crew = rowOf(contacts, "Crew");
    auto* crewNode = dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(crew));
    // The first click opens the group and the second closes it. Both times the outline and the
    // model's isExpand must agree.
    tab->clickedGroupNode(crewNode);
    EXPECT_TRUE(contacts->isItemExpanded(crewNode));
    EXPECT_TRUE(KLContactsDataSource::groupInfoOf(crewNode)->isExpand);
    EXPECT_DOUBLE_EQ(contacts->rectOfRow(rowOf(contacts, "Ann")).size.height, 44);
    auto* cell = dynamic_cast<KLChatContactsCellView*>(contacts->viewAtColumn(0, rowOf(contacts, "Ann"), true));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->selectedEdgeInset(), (ns::EdgeInsets{4, 36, 4, 8}));
    EXPECT_DOUBLE_EQ(cell->selectedRadius(), 12);
    EXPECT_TRUE(cell->needShowAvatarPresence);
    EXPECT_TRUE(cell->needShowToolButtons());
    // The tab has to hand the cell its chat action.
    EXPECT_TRUE(cell->chatToBuddy != nullptr);
    tab->clickedGroupNode(crewNode);
    EXPECT_FALSE(contacts->isItemExpanded(crewNode));
    EXPECT_FALSE(KLContactsDataSource::groupInfoOf(crewNode)->isExpand);
}

TEST_F(KLContactsMgrTest, OpeningTheRequestGroupClearsItsBadgeAndMarksRequestsRead)
{
    buddy("ann@x", "Ann");
    // An unanswered request from someone who is already a contact.
    fire("im-request", {"ann@x", "status=0", "type=0"});
    fire("im-set", {"messenger", "chat=0"});
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    // The lists are rebuilt here so that the request group reflects the request above.
    tab->contactsDataSource()->reloadAllContacts();
    ns::TreeNode* requests = tab->getRequestNode();
    ASSERT_NE(requests, nullptr);
    // The badge must be 1 beforehand, or finding 0 after the click would prove nothing.
    ASSERT_EQ(KLContactsDataSource::groupInfoOf(requests)->unreadCount, 1);
    // Building the lists may have called the core too; once cleared, the call found below comes
    // from the click.
    core().recorder().clear();
    tab->clickedGroupNode(requests);
    EXPECT_EQ(KLContactsDataSource::groupInfoOf(requests)->unreadCount, 0);
    EXPECT_FALSE(core().recorder().callsTo("IKeloMessenger", 0, 202).empty());
}

TEST_F(KLContactsMgrTest, DataSourceBlocksReloadAndReplaceADetailWhoseNodeWent)
{
    people(true);
    // Cy sits alone in a second group, so that group can be removed without touching Ann's node.
    buddy("cy@x", "Cy");
    fire("im-buddy-group", {"d-gid", "type=500", "name=Dev", "xmpp=dev@x", "members=cy@x"});
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    tab->openContactDetailByUid("ann@x");
    ASSERT_EQ(tab->showType(), KLContactsMgr::kShowContact);

    // Removing another group keeps the detail; removing Ann's group drops it.
    KLContactsDataSource* source = tab->contactsDataSource();
    source->removeGroup("dev@x");
    // Ann's node is still in the tree, so her detail survives a reload caused by another group.
    EXPECT_EQ(rightPane(tab), "contact");
    EXPECT_EQ(rowOf(contacts, "Dev"), -1);
    source->removeGroup("crew@x");
    EXPECT_EQ(rowOf(contacts, "Crew"), -1);
    // Her only group is gone and her node with it, so the placeholder replaces the detail.
    EXPECT_EQ(rightPane(tab), "contactsPlaceholder");

    // A move past the rows reloads the channel list instead of moving.
    tab->segmentView()->setSelectedIndex(1);
    tab->onSegmented(tab->segmentView());
    KLNOutlineView* channels = tab->channelTableView();
    ns::TreeNode* garden = tab->channelDataSource()->getNodeByGroupId("garden@conference.x");
    ASSERT_NE(garden, nullptr);
    // The block is installed by the tab; the check comes first because the next line calls it
    // directly.
    ASSERT_TRUE(tab->channelDataSource()->moveChannel);
    // Row 99 is far past the end of this short list, so there is no place to move to and the list
    // is reloaded.
    tab->channelDataSource()->moveChannel(garden, 99, garden->parentNode(), 0, garden->parentNode());
    EXPECT_EQ(rowOf(channels, "Garden"), channels->rowForItem(garden));
}

TEST_F(KLContactsMgrTest, ScrollingRefreshesTheRowsInViewOnce0_2sAfterTheLastScroll)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    tab->openContactDetailByUid("ann@x");
    // Opening Ann has already asked for her presence; that call must not be counted as a refresh.
    core().recorder().clear();
    // Five scrolls 0.1 s apart: each one starts the 0.2 s wait again, so after half a second
    // nothing has been sent. 0.1 s has then passed since the last scroll, and another 0.15 s makes
    // 0.25 s, which is past the limit.
    for (int i = 0; i < 5; ++i) {
        tab->documentBoundsDidChange(tab->contactsScrollView());
        runFor(0.1);
    }
    EXPECT_TRUE(core().recorder().callsTo("IKeloMessenger", 0, 19).empty());
    runFor(0.15);
    // One call for the whole burst, with the rows in view asked for together.
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 19).size(), 1u);
}

// --- Hover and keys -------------------------------------------------------------------------------

TEST_F(KLContactsMgrTest, KeysMoveTheHoverWithWrapLeftToTheGroupThenCollapseRightExpandReturnSelects)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    KLIMTrackingScrollView* scroll = tab->contactsScrollView();
    // Row 0 is a section, which the hover skips. With rows 1 to 3 below it, Down goes 1, 2, 3 and
    // back to 1, and Up from 1 goes to 3.
    key(contacts, ns::KeyCode::DownArrow);
    EXPECT_EQ(scroll->hoveredRow(), 1) << "row 1 first";
    EXPECT_EQ(contacts->selectedRow(), -1) << "hover only";
    key(contacts, ns::KeyCode::DownArrow);
    key(contacts, ns::KeyCode::DownArrow);
    EXPECT_EQ(scroll->hoveredRow(), 3) << "the last row";
    key(contacts, ns::KeyCode::DownArrow);
    EXPECT_EQ(scroll->hoveredRow(), 1) << "wraps past the section";
    key(contacts, ns::KeyCode::UpArrow);
    EXPECT_EQ(scroll->hoveredRow(), 3) << "wraps back past the section";
    key(contacts, ns::KeyCode::UpArrow);
    EXPECT_EQ(scroll->hoveredRow(), rowOf(contacts, "Crew"));

    // Right opens the group but leaves the hover on it, so the next Down lands on Ann, the first
    // member.
    key(contacts, ns::KeyCode::RightArrow);
    ASSERT_TRUE(contacts->isItemExpanded(contacts->itemAtRow(rowOf(contacts, "Crew"))));
    key(contacts, ns::KeyCode::DownArrow);
    EXPECT_EQ(scroll->hoveredRow(), rowOf(contacts, "Ann"));
    // Left takes two steps: from a member it goes to the group, and on an open group it collapses
    // it.
    key(contacts, ns::KeyCode::LeftArrow);
    EXPECT_EQ(scroll->hoveredRow(), rowOf(contacts, "Crew")) << "to the group";
    key(contacts, ns::KeyCode::LeftArrow);
    EXPECT_FALSE(contacts->isItemExpanded(contacts->itemAtRow(rowOf(contacts, "Crew")))) << "then collapses";
    // The group is closed again by now, so it is reopened before stepping to Ann. Return is the
    // first key here that changes the selection, and the detail follows.
    key(contacts, ns::KeyCode::RightArrow);
    key(contacts, ns::KeyCode::DownArrow);
    key(contacts, ns::KeyCode::Return);
    EXPECT_EQ(contacts->selectedRow(), rowOf(contacts, "Ann"));
    EXPECT_EQ(tab->detailContactsViewController()->userId(), "ann@x");

    // Unknown keys go to the outline; the hover stays while a menu is open.
    ns::Ref<ns::Event> other = ns::Event::keyEvent(ns::EventType::KeyDown, 0, "a", window_);
    // False means the tab did not use the key, so the outline can handle it.
    EXPECT_FALSE(tab->processOutlineView(contacts, *other));
    // A menu opened from one list holds the hover in both, since either may lie under the pointer;
    // the call with false lets it go again.
    tab->sessionMenuWillShow(true);
    EXPECT_TRUE(scroll->isStopForMenuPopup());
    EXPECT_TRUE(tab->channelScrollView()->isStopForMenuPopup());
    tab->sessionMenuWillShow(false);
}

TEST_F(KLContactsMgrTest, HoverMarksTheRowModelAndAnUnsupportedEditionGetsAnEmptyActionRow)
{
    people(false);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLNOutlineView* contacts = tab->contactsOutlineView();
    const long crew = rowOf(contacts, "Crew");
    // The hover is set through the scroll view, so no mouse events or tracking are needed.
    tab->contactsScrollView()->hoverRow(crew);
    auto* crewInfo = KLContactsDataSource::groupInfoOf(dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(crew)));
    EXPECT_TRUE(crewInfo->isHoverSelected);
    EXPECT_TRUE(tab->outlineViewShouldBecomeKeyView(contacts, contacts->itemAtRow(crew)));
    // Moving the hover to a section must still clear the mark on the row it leaves, though the
    // section takes none itself.
    tab->contactsScrollView()->hoverRow(0);
    EXPECT_FALSE(crewInfo->isHoverSelected);
    EXPECT_FALSE(KLContactsDataSource::groupInfoOf(dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(0)))->isHoverSelected)
        << "sections take no hover";

    // The action row is asked of the delegate with a node made by hand, so it need not be in the
    // outline for this edition.
    auto item = ns::make<KLContactActionItem>();
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(item));
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Brontel);
    ns::Ref<ns::View> view = tab->viewForTableColumn(contacts, nullptr, node.get());
    ASSERT_NE(view, nullptr);
    // The row must be a view of its own and not the outline handed back.
    EXPECT_NE(view.get(), static_cast<ns::View*>(contacts));
    EXPECT_EQ(view->identifier(), "ContactActionPlaceholder");
    // Put back at once for the second half, where the same node must give the real cell. TearDown
    // restores it too, should a check above end the test early.
    KLProductBuildMgr::setEdition(edition_);
    view = tab->viewForTableColumn(contacts, nullptr, node.get());
    EXPECT_EQ(view->className(), "KLChatSipContactsCellView");
    EXPECT_EQ(item->title, contactsTabText("LN_Sip_Connect_ContactBook_58882"));
}

} // namespace
} // namespace ptuitest
