// The Contacts tab's commands through the tab shown in the main window,
// signed in against the simulated core: the add menu by the three
// policies and the marketplace address, what each item opens (creating a
// channel whole, from the item to the channel's chat and its row), the
// address guard, right clicks and double clicks on the real rows, resend,
// the request read marks and the add-contact deep link.
#include "pt_ui_module/main_window/MainWindowFixture.h"
#include "pt_ui_module/channels/ShownChannelSheet.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelModule.h"
#include "channels/KLCreateChannelViewController.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "contacts/KLAddContactViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLCreateContactGroupViewController.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Alert.h"
#include "ns/Application.h"
#include "ns/ModalResponder.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/Workspace.h"
#include "simcore/CallRecorder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Words = std::vector<std::string>;

// Expected titles go through the same string lookup as any localized text, so the tests compare
// keys' results and hold no English wording of their own.
std::string tabText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Fixture shared by the tests below. A test typically sets policies or core data, calls show() to
// get the tab, acts on it, and then reads one of three traces: the core's call recorder, the
// workspace's opened URLs, or the session ids collected in opened.
class ContactsTabActionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because signIn() and fire() work on what the base fixture
        // provides. If sign-in gives no window, the assertion ends SetUp here; googletest then
        // skips the test body but still runs TearDown.
        MainWindowTest::SetUp();
        window_ = signIn();
        ASSERT_NE(window_, nullptr);
        fire("im-set", {"messenger", "connected=1"});
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runFor(0.1);
        // The address of opened_ identifies this observer, and TearDown must pass the same address
        // to remove it. The callback captures this, so it must not outlive the fixture.
        ns::NotificationCenter::defaultCenter().addObserver(&opened_, kIM_OpenChatSession, nullptr,
                                                            [this](const ns::Notification& n) {
                                                                opened.push_back(ns::valueFor(n.userInfo(), kSessionIDKey).stringValue());
                                                            });
    }
    void TearDown() override
    {
        // Removed before the clean-up that follows, so nothing posted during tear-down is appended
        // to opened.
        ns::NotificationCenter::defaultCenter().removeObserver(&opened_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    // Turns the main run loop so that queued work gets handled. The click helpers pass 0 right
    // after posting or choosing, and their callers check the result at once.
    static void runFor(double seconds) { ns::RunLoop::main().runFor(seconds); }
    // An ASSERT inside a helper returns from the helper alone. A rejected event therefore marks
    // the test as failed, but the test body carries on with the next statement.
    void fire(const std::string& event, Words words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // Chat (208), adding contacts (215) and custom groups (222) on or off.
    void policies(bool chat, bool adding, bool groups)
    {
        // On is answered with 1 and off with 2, not with 0. For example, policies(true, false,
        // true) makes slots 208 and 222 answer 1 and slot 215 answer 2. The answers stay until the
        // next call, so a test that needs a certain menu sets all three.
        for (const auto& [slot, on] : {std::pair{208, chat}, std::pair{215, adding}, std::pair{222, groups}})
            core().setAnswer("IKeloMessenger", 0, slot, ns::Value(int64_t(on ? 1 : 2)));
    }
    void marketplace(const std::string& address)
    {
        // An empty address is sent as a dash, giving the word "marketplace=-". The menu cases that
        // pass "" expect no app item.
        fire("im-set", {"messenger", "marketplace=" + (address.empty() ? std::string("-") : address)});
    }
    // Brings the Contacts tab up in the signed-in window and returns it, or null if the tab
    // doesn't exist or its view did not load. Callers assert on the result before using it. The
    // check inside is an EXPECT because ASSERT macros can't be used in a function that returns a
    // value.
    KLContactsMgr* show()
    {
        KLContactsMgr* tab = KLPTUIMgr::UIMgr()->contactsMgr();
        EXPECT_NE(tab, nullptr);
        if (!tab)
            return nullptr;
        KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
        tabs->selectItemWithAssociatedMgr(tab);
        runFor(0.3);
        // If selecting the tab did not make it current, its view is placed in the window by hand.
        // The tests need it there: clicks are posted at screen points, and those come from rows
        // laid out inside a real window. viewAppear is then called directly, after the view has
        // its parent.
        if (tabs->currentType() != KLContactsMgr::kType) {
            ns::View* content = window_->contentView();
            tab->view()->setFrame(content->bounds());
            content->addSubview(tab->viewRef());
            tab->viewAppear(nullptr);
        }
        // Settles pending work and then the layout before anything is measured; row rectangles and
        // the add button's screen position are read straight after show().
        runFor(0.1);
        window_->layoutIfNeeded();
        return tab->isViewLoaded() ? tab : nullptr;
    }
    // Flattens a menu into words, with "-" for each separator, so that order and separators are
    // checked in one comparison. A contact item, a separator and a group item become {add, "-",
    // group}.
    static Words titles(const std::vector<ns::Ref<ns::MenuItem>>& items)
    {
        Words out;
        for (const auto& item : items)
            out.push_back(item->isSeparatorItem() ? "-" : item->title());
        return out;
    }
    static std::vector<std::string> openedURLs()
    {
        // The list is a copy of everything opened so far, so callers compare sizes before and
        // after an action. With a backend that does not record, the cast gives null and the list
        // is empty.
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    // Clicks the add button and chooses the item of that title.
    void chooseAdd(KLContactsMgr* tab, const std::string& title)
    {
        // Goes through the real button, so the item must be allowed by the current policies;
        // otherwise the title isn't found and the helper fails with that title in the message. The
        // index passed on is the item's position in the same itemArray that was searched.
        tab->addContactButton()->performClick(nullptr);
        KLHMenu* menu = tab->addMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->shown());
        const auto& items = menu->itemArray();
        const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item->title() == title; });
        ASSERT_NE(found, items.end()) << title;
        menu->chooseItemAtIndex(int64_t(found - items.begin()));
        runFor(0);
    }
    // The middle of the row, converted from outline to screen coordinates. A row at (0, 40) sized
    // 200 by 20 gives the point (100, 50) before conversion. The row must exist, so callers look
    // it up first.
    static ns::Point screenPointOfRow(ns::OutlineView* outline, long row)
    {
        const ns::Rect r = outline->rectOfRow(row);
        return outline->convertPointToScreen({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
    // Posts one press and one release at the same point. A double click is a single pair carrying
    // a count of 2, not two pairs, so a handler that reacts to the count runs for one event pair.
    void clickRow(ns::OutlineView* outline, long row, bool right, int count = 1)
    {
        const ns::Point at = screenPointOfRow(outline, row);
        auto& app = ns::Application::shared();
        app.postMouseEvent(right ? ns::EventType::RightMouseDown : ns::EventType::LeftMouseDown, at, 0, count);
        app.postMouseEvent(right ? ns::EventType::RightMouseUp : ns::EventType::LeftMouseUp, at, 0, count);
        runFor(0);
    }
    // A null node gives -1, the same value the tests compare with for a node that has no row, so
    // one assertion covers both a failed lookup and a collapsed parent.
    static long rowOfNode(ns::OutlineView* outline, ns::TreeNode* node) { return node ? outline->rowForItem(node) : -1; }

    KLMasterWindow* window_ = nullptr;
    // Session ids in the order their open-chat notifications arrived. It grows through the whole
    // test, so a test clears it before the step it wants to measure.
    std::vector<std::string> opened;
    // Serves purely as an identity for the notification center; its contents are not used.
    ns::Object opened_;
};

TEST_F(ContactsTabActionsTest, TheAddMenuFollowsThePoliciesAndNeverShowsAnEmptyEnd)
{
    const std::string add = tabText("Add a Contact"), group = tabText("LN_Create_a_Contact_Group_43362"),
                      create = tabText("LN_Channel_Create_A_Channel_NewIM"),
                      join = tabText("LN_Channel_Join_Public_A_Channel_NewIM"), app = tabText("LN_Add_An_App_62352");
    struct Case {
        bool chat, adding, groups;
        const char* market;
        Words items;
    };
    // Items fall into four blocks: contact, group, channels, app. Separators stand between blocks
    // that are present, so dropping the contact block also drops its separator. The app block
    // needs both an address and chat: the sixth case has the address with chat off and gets no app
    // item, and the last has it with everything off and expects no menu.
    const Case cases[] = {
        {true, true, true, "", {add, "-", group, "-", create, join}},
        {true, true, true, "https://apps.corvane.example", {add, "-", group, "-", create, join, "-", app}},
        {true, false, true, "", {group, "-", create, join}},
        {true, true, false, "", {add, "-", create, join}},
        {true, false, false, "", {create, join}},
        {false, true, true, "https://apps.corvane.example", {add, "-", group}},
        {false, true, false, "", {add}},
        {false, false, true, "", {group}},
        {false, false, false, "https://apps.corvane.example", {}},
    };
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chat ? "chat" : "no chat") + (c.adding ? " adding" : "") + (c.groups ? " groups" : "") +
                     " " + c.market);
        policies(c.chat, c.adding, c.groups);
        marketplace(c.market);
        EXPECT_EQ(titles(tab->addMenuItems()), c.items);
        // Calls the handler directly, since an empty list is a valid case here. Either no menu
        // object or a menu that isn't shown counts as nothing opened.
        tab->addButtonClick(tab->addContactButton());
        const bool shown = tab->addMenu() && tab->addMenu()->shown();
        EXPECT_EQ(shown, !c.items.empty());
        if (shown) {
            // Below and right of the button's bottom-right corner.
            const ns::Rect button = tab->addContactButton()->convertRectToScreen(tab->addContactButton()->bounds());
            const ns::Rect menu = tab->addMenu()->window()->frame();
            // Screen y grows upward and a frame's origin is its bottom-left corner, so the menu's
            // top is origin.y plus height. With a button at (100, 500) sized 20 by 20 and a menu
            // 150 high, the menu's origin must be (120, 350).
            EXPECT_DOUBLE_EQ(menu.origin.x, button.origin.x + button.size.width);
            EXPECT_DOUBLE_EQ(menu.origin.y + menu.size.height, button.origin.y);
            // Closed before the next case, whose shown() check would otherwise see this menu.
            tab->addMenu()->close();
        }
    }
}

TEST_F(ContactsTabActionsTest, EachItemOpensItsSheetAndCreatingAChannelEndsInItsChatAndRow)
{
    // All three policies are on so that every item chosen below is present in the menu.
    policies(true, true, true);
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();

    chooseAdd(tab, tabText("Add a Contact"));
    ASSERT_NE(users->existingAddContactViewController(), nullptr);
    // Comparing the host window's view with the controller's proves that the sheet is on screen,
    // not merely created. Each of these two sheets is dismissed before the next item is chosen.
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(window_)->alertView(), users->existingAddContactViewController()->view());
    users->existingAddContactViewController()->dismiss();

    chooseAdd(tab, tabText("LN_Create_a_Contact_Group_43362"));
    ASSERT_NE(users->existingCreateGroupViewController(), nullptr);
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(window_)->alertView(), users->existingCreateGroupViewController()->view());
    users->existingCreateGroupViewController()->dismiss();

    chooseAdd(tab, tabText("LN_Channel_Join_Public_A_Channel_NewIM"));
    // The helper names the sheet in view: "join", "create", or an empty string when there is none,
    // which is how the end of the creation is checked below.
    EXPECT_EQ(shownChannelSheet(window_), "join");

    // Create a Channel: the sheet, the module, the core's event, the chat
    // and the row in the Channels list.
    fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
    tab->segmentView()->setSelectedIndex(1);
    // The handler is called by hand after the index is set, so that the tab switches to its
    // channel list as it would for a user's click.
    tab->onSegmented(tab->segmentView());
    runFor(0.1);
    chooseAdd(tab, tabText("LN_Channel_Create_A_Channel_NewIM"));
    ASSERT_EQ(shownChannelSheet(window_), "create");
    KLCreateChannelViewController* sheet = KLPTUIMgr::UIMgr()->channelManager()->createChannelViewController();
    ASSERT_NE(sheet, nullptr);
    sheet->groupNameTextField()->setStringValue("Harbour");
    // The name is set in code, so the change notification that typing would cause is delivered by
    // hand. The create button's state is asserted right after it, before the click.
    sheet->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", sheet->groupNameTextField()));
    ASSERT_TRUE(sheet->createButton()->isEnabled());
    // Both records are emptied just before the click, so the single core call and the single
    // opened chat counted below belong to this creation.
    core().recorder().clear();
    opened.clear();
    sheet->createButton()->performClick();
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 94).size(), 1u) << "MakeGroup";
    // Gives the core's answer time to arrive; the sheet must then be gone and the chat opened
    // without further input.
    runFor(0.5);
    EXPECT_EQ(shownChannelSheet(window_), "");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(KLChannelModule::shareInstance()->getChannelById(opened[0]), nullptr);
    // The tree has two levels here, sections and their channels. Nodes without channel info or
    // without a buddy are skipped, and the typed name must be among the rest.
    ns::TreeNode* root = tab->channelDataSource()->rootChannelNode();
    std::vector<std::string> names;
    for (ns::TreeNode* section : root->childNodes())
        for (ns::TreeNode* node : section->childNodes())
            if (const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node); info && info->buddy)
                names.push_back(info->buddy->m_gName);
    EXPECT_NE(std::find(names.begin(), names.end(), "Harbour"), names.end());
}

TEST_F(ContactsTabActionsTest, AddAnAppOpensOnlyAPlainHttpsAddress)
{
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    struct Case {
        const char* address;
        bool opens;
    };
    // The address must use https, have a host and carry no user part. In the third case the text
    // before the @ is the user part by URL syntax, so the actual host is evil.example and it is
    // refused despite its familiar beginning.
    const Case cases[] = {
        {"https://apps.corvane.example/market", true},
        {"http://apps.corvane.example/market", false},
        {"https://apps.corvane.example@evil.example/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        marketplace(c.address);
        const size_t before = openedURLs().size();
        // The handler is called directly, bypassing the menu. The menu leaves the item out for an
        // empty address, but the handler has to refuse such an address by itself too.
        tab->onAddAnApp(nullptr);
        const std::vector<std::string> urls = openedURLs();
        // The recorded list is cumulative, so the size may grow by exactly one or not at all. As
        // an assertion it also guards the back() below against an empty list.
        ASSERT_EQ(urls.size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(urls.back(), c.address);
        }
    }
}

TEST_F(ContactsTabActionsTest, RightAndDoubleClicksOnTheRows)
{
    // Buddies, group, request and channel are all set up before the tab is shown, with Ann and Bo
    // as members of both Crew and Garden.
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    fire("im-set", {"buddy", "bo@x", "name=Bo"});
    fire("im-buddy-group", {"c-gid", "type=500", "name=Crew", "xmpp=crew@x", "members=ann@x,bo@x"});
    fire("im-request", {"zoe@x", "status=0", "type=0"});
    fire("im-set", {"group", "garden@conference.x", "name=Garden", "in-group=1", "channel=1", "flag=14", "owner=ann@x",
                    "members=ann@x,bo@x"});
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    // The request group is in the tree while chat is off (the Chats tab
    // lists requests otherwise); the segments were made with chat on.
    fire("im-set", {"messenger", "chat=0"});
    KLNOutlineView* contacts = tab->contactsOutlineView();
    // The tree is rebuilt explicitly after chat is switched off, since getRequestNode() below must
    // find the request group in it.
    tab->contactsDataSource()->reloadAllContacts();
    runFor(0.1);
    ns::TreeNode* crew = nullptr;
    // Searches the visible rows, not the tree, so Crew must have a row of its own. Rows that
    // aren't groups yield no group info and are passed over.
    for (long row = 0; row < contacts->numberOfRows(); ++row)
        if (const auto* group = KLContactsDataSource::groupInfoOf(dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(row)));
            group && group->name == "Crew")
            crew = dynamic_cast<ns::TreeNode*>(contacts->itemAtRow(row));
    ASSERT_NE(crew, nullptr);
    // Uses the tab's own handler for a click on a group. Crew must be open from here on, because
    // Ann's row is needed for every click on her.
    tab->clickedGroupNode(crew);
    ns::TreeNode* requests = tab->getRequestNode();
    ASSERT_NE(requests, nullptr);
    // The request inside needs a row too, as it is right-clicked below.
    contacts->expandItem(requests);
    runFor(0.1);
    KLSessionMenuImpl* menu = tab->sessionMenuImpl();

    // A contact of Crew: the session menu with its group.
    ns::TreeNode* ann = nullptr;
    for (ns::TreeNode* child : crew->childNodes())
        if (auto info = child->representedObject().objectAs<KLContactsInfo>(); info && info->buddy() &&
                                                                               info->buddy()->m_jID == "ann@x")
            ann = child;
    ASSERT_NE(rowOfNode(contacts, ann), -1);
    clickRow(contacts, rowOfNode(contacts, ann), true);
    EXPECT_EQ(menu->currentSessionId(), "ann@x");
    EXPECT_EQ(menu->buddyGroupId(), ann->representedObject().objectAs<KLContactsInfo>()->buddyGroupId.empty()
                                        ? std::string(KLContactsMgr::kNoBuddyGroupId)
                                        : ann->representedObject().objectAs<KLContactsInfo>()->buddyGroupId);
    if (menu->sessionMenu()->shown())
        menu->sessionMenu()->close();

    // A contact without a group id: the literal stands in.
    auto info = ann->representedObject().objectAs<KLContactsInfo>();
    // This is the same object the tree's row holds, so clearing the id affects the next click. The
    // old value is put back afterwards for the steps that follow.
    const std::string kept = info->buddyGroupId;
    info->buddyGroupId.clear();
    clickRow(contacts, rowOfNode(contacts, ann), true);
    EXPECT_EQ(menu->buddyGroupId(), KLContactsMgr::kNoBuddyGroupId);
    if (menu->sessionMenu()->shown())
        menu->sessionMenu()->close();
    info->buddyGroupId = kept;

    // A contact request, and a group row: no menu.
    ASSERT_FALSE(requests->childNodes().empty());
    for (ns::TreeNode* node : {requests->childNodes()[0], crew}) {
        // Closed first, so that a menu left from an earlier click can't be mistaken for one opened
        // by this click.
        menu->sessionMenu()->close();
        clickRow(contacts, rowOfNode(contacts, node), true);
        EXPECT_FALSE(menu->sessionMenu()->shown());
    }
    // Cloud contacts and room devices: no menu either.
    for (int64_t type : {KLContactsDataSource::kTypeCloud, KLContactsDataSource::kTypeRoomDevices}) {
        SCOPED_TRACE(type);
        // Ann's own entry is changed in place for each type and restored at the end of the pass;
        // the double clicks below need her to be an ordinary contact again.
        const int64_t group = info->groupType;
        info->groupType = type;
        info->buddy()->isRoomDevice = true;
        clickRow(contacts, rowOfNode(contacts, ann), true);
        EXPECT_FALSE(menu->sessionMenu()->shown());
        info->groupType = group;
        info->buddy()->isRoomDevice = false;
    }

    // Double clicks: Ann's chat; nothing for her while pending or on a group row.
    fire("im-set", {"messenger", "chat=1"});
    opened.clear();
    clickRow(contacts, rowOfNode(contacts, ann), false, 2);
    EXPECT_EQ(opened, std::vector<std::string>{"ann@x"});
    opened.clear();
    // The pending flag is lifted again before the click on Crew. One check of the empty list then
    // covers both clicks.
    info->buddy()->isPending = true;
    clickRow(contacts, rowOfNode(contacts, ann), false, 2);
    info->buddy()->isPending = false;
    clickRow(contacts, rowOfNode(contacts, crew), false, 2);
    EXPECT_TRUE(opened.empty());

    // The channel list: its menu and its chat; the section row does nothing.
    tab->segmentView()->setSelectedIndex(1);
    tab->onSegmented(tab->segmentView());
    runFor(0.1);
    KLNOutlineView* channels = tab->channelTableView();
    ns::TreeNode* garden = tab->channelDataSource()->getNodeByGroupId("garden@conference.x");
    ASSERT_NE(rowOfNode(channels, garden), -1);
    clickRow(channels, rowOfNode(channels, garden), true);
    EXPECT_EQ(menu->currentSessionId(), "garden@conference.x");
    if (menu->sessionMenu()->shown())
        menu->sessionMenu()->close();
    // The list is still empty from the check above, so it isn't cleared again. Exactly one entry
    // after both double clicks shows that Garden opened once and its section row added nothing.
    clickRow(channels, rowOfNode(channels, garden), false, 2);
    clickRow(channels, rowOfNode(channels, garden->parentNode()), false, 2);
    EXPECT_EQ(opened, std::vector<std::string>{"garden@conference.x"});
}

TEST_F(ContactsTabActionsTest, ResendNeedsAnAddress)
{
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    auto buddy = ns::make<KLBuddyAdapter>();
    buddy->m_jID = "zed@x";
    core().recorder().clear();
    // An id without an email is not enough, and null must be tolerated; neither may reach the
    // core. The recorder isn't cleared afterwards, so the count of one at the end covers all three
    // calls.
    tab->resendInviteByBuddy(buddy.get());
    tab->resendInviteByBuddy(nullptr);
    EXPECT_TRUE(core().recorder().callsTo("IKeloMessenger", 0, 40).empty());
    buddy->m_email = "zed@corvane.example";
    tab->resendInviteByBuddy(buddy.get());
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 40).size(), 1u);
}

TEST_F(ContactsTabActionsTest, RequestsAreMarkedReadOnlyWhenTheUserCanSeeThem)
{
    fire("im-set", {"buddy", "ann@x", "name=Ann"});
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    fire("im-set", {"messenger", "chat=0"});
    struct Case {
        const char* name;
        bool active, visible, channels, expanded, marks;
    };
    // The first row meets all four conditions and each later row breaks exactly one of them, so a
    // failing row points at the condition that was not respected.
    const Case cases[] = {
        {"all hold", true, true, false, true, true},
        {"application in the background", false, true, false, true, false},
        {"window hidden", true, false, false, true, false},
        {"channels shown", true, true, true, true, false},
        {"group collapsed", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request is raised again in every pass, as an earlier one may have marked it read.
        fire("im-request", {"ann@x", "status=0", "type=0"});
        tab->contactsDataSource()->reloadAllContacts();
        runFor(0.1);
        ns::TreeNode* requests = tab->getRequestNode();
        ASSERT_NE(requests, nullptr);
        auto* group = KLContactsDataSource::groupInfoOf(requests);
        // Forced to 1 so the outcome is visible in either direction: 0 when the requests were
        // marked, still 1 when they were not. The group is fetched after the reload, so it belongs
        // to the current tree.
        group->unreadCount = 1;
        c.expanded ? tab->contactsOutlineView()->expandItem(requests) : tab->contactsOutlineView()->collapseItem(requests);
        c.active ? ns::Application::shared().activateIgnoringOtherApps() : ns::Application::shared().deactivate();
        if (!c.visible)
            window_->orderOut();
        tab->segmentView()->setSelectedIndex(c.channels ? 1 : 0);
        // Cleared after the state is arranged, so calls caused by expanding, activating or hiding
        // don't count as marking.
        core().recorder().clear();
        tab->autoSyncAllSubScribeReqAsReaded();
        EXPECT_EQ(!core().recorder().callsTo("IKeloMessenger", 0, 202).empty(), c.marks);
        EXPECT_EQ(group->unreadCount, c.marks ? 0 : 1);
        // Puts back the active application, the visible window and the contacts segment. The next
        // pass relies on this, because it hides the window when asked to but does not show it.
        ns::Application::shared().activateIgnoringOtherApps();
        window_->orderFront();
        tab->segmentView()->setSelectedIndex(0);
    }
}

TEST_F(ContactsTabActionsTest, TheDeepLinkAddsAStrangerAndWarnsForAContactWhileChatIsOff)
{
    fire("im-set", {"buddy", "ann@x", "name=Ann", "contact=1"});
    KLContactsMgr* tab = show();
    ASSERT_NE(tab, nullptr);
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();
    std::vector<ns::Window*> warned;
    // Answers every modal request with the first button, so no alert waits for a user while the
    // scope lives. Alerts with the open-failed title are counted, by parent window; others are
    // answered without being recorded.
    ns::ModalResponder::Scope scope([&warned](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.alert &&
            request.alert->messageText() == KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kOpenFailedTitleKey))
            warned.push_back(request.parentWindow);
        return ns::ModalResponse::FirstButton;
    });

    // Not a contact: the add sheet with the address.
    tab->openAddContactWithEmail("zoe@corvane.example", "zoe@x");
    ASSERT_NE(users->existingAddContactViewController(), nullptr);
    EXPECT_EQ(users->existingAddContactViewController()->addContactTextField()->stringValue(), "zoe@corvane.example");
    users->existingAddContactViewController()->dismiss();

    // A contact with chat on: nothing here.
    tab->openAddContactWithEmail("ann@corvane.example", "ann@x");
    // An alert could come from a later turn of the loop, so the loop runs before its absence is
    // checked. The empty host window also relies on the earlier sheet having been dismissed.
    runFor(0.1);
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(KLInvisiblePlainWindow::hostWindow(window_)->alertView(), nullptr);

    // A contact with chat off: the launch-failed alert on the main window.
    policies(false, true, true);
    tab->openAddContactWithEmail("ann@corvane.example", "ann@x");
    runFor(0.1);
    ASSERT_EQ(warned.size(), 1u);
    // The alert must be attached to the window the UI manager names as responsible, not float
    // without a parent.
    EXPECT_EQ(warned[0], KLPTUIMgr::UIMgr()->responsibleWindow());
}

} // namespace
} // namespace ptuitest
