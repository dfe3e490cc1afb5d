// The chat list's group headers through the signed-in module and the Chats
// tab's real outline: title, sort and action buttons per group, the badge
// of a collapsed group (pictured light and dark), the starred header's
// Show/Hide on hover, the key table, the sort menu and the action menus,
// the marketplace address and the row view under every row.
#include "pt_ui_module/channels/ShownChannelSheet.h"
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelManager.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsUnreadView.h"
#include "chats/list/KLIMGroupRowView.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/tab/KLFirstUseView.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RunLoop.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/VisualEffectView.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Header = KLChatsGroupCellView;
using Row = KLChatsSessionHeadInfo;

class ChatListHeaderTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        addPeers({"ann@x", "bob@x"});
    }
    void TearDown() override
    {
        ns::Control::setFullKeyboardAccessEnabled(false);
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey("SettingShowDarkSessionList");
        NewCommonAPITest::TearDown();
    }
    // The tab with the three groups: starred (bob), recent chats (ann, bob), apps (empty).
    List* showTab()
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* peer : {"bob@x", "ann@x"})
            list->addCellWithSessionID(peer, recent, false);
        list->addGroupCellWithType(List::kGroupApps, false);
        list->addGroupCellWithType(List::kGroupStarred, false);
        list->reloadList();
        window_->layoutIfNeeded();
        return list;
    }
    void setDark(List* list, bool dark)
    {
        ns::UserDefaults::standardUserDefaults()->setBool(dark, "SettingShowDarkSessionList");
        ns::NotificationCenter::defaultCenter().postNotificationName("SettingShowDarkSessionList");
        ASSERT_EQ(KLPTUIMgr::UIMgr()->isDark(), dark);
        list->reloadList();
        window_->layoutIfNeeded();
    }
    static Row* groupRow(List* list, uint64_t type) { return List::infoOf(list->getGroupNodeByType(type)); }
    static Header* headerOf(List* list, uint64_t type)
    {
        auto* header = dynamic_cast<Header*>(list->cellViewForNode(list->getGroupNodeByType(type)));
        EXPECT_TRUE(header) << type;
        return header;
    }
    static std::string loc(const char* key) { return KXBundleHelper::localizedString(key); }
    static ns::Application& app() { return ns::Application::shared(); }
    // A single click on the view's centre, as the pointer gives it.
    static void click(ns::View* view)
    {
        // Apart from any earlier click, so that it counts as a single one.
        ns::RunLoop::main().runFor(1.0);
        const ns::Point point = view->convertPointToScreen(ns::center(view->bounds()));
        app().setMouseLocation(point);
        app().postMouseEvent(ns::EventType::LeftMouseDown, point);
        app().postMouseEvent(ns::EventType::LeftMouseUp, point);
    }
    static std::vector<std::string> titles(const KLHMenu& menu)
    {
        std::vector<std::string> names;
        for (const auto& item : menu.itemArray())
            names.push_back(item->isSeparatorItem() ? "-" : item->title());
        return names;
    }
    static std::vector<std::string> openedURLs()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    render::Picture::Pixel pixelIn(const render::Picture& picture, ns::View* view, double x, double yFromTop)
    {
        const ns::Rect r = view->convertRectToView(view->bounds(), nullptr);
        const double height = window_->contentView()->frame().size.height;
        return picture.pixelAt(int(r.origin.x + x), int(height - (r.origin.y + r.size.height - yFromTop)));
    }
    static bool near(const render::Picture::Pixel& p, uint32_t hex, int slack = 24)
    {
        return std::abs(int(p.red) - int((hex >> 16) & 0xFF)) <= slack &&
               std::abs(int(p.green) - int((hex >> 8) & 0xFF)) <= slack &&
               std::abs(int(p.blue) - int(hex & 0xFF)) <= slack;
    }

};

// Records what a header sends, for the key table.
class HeaderMessages : public KLChatsGroupCellDelegate {
public:
    void clickGroupCellWithInfo(KLChatsSessionHeadInfo* row) override { lines.push_back("click " + row->sessionID); }
    void takeOverGroupCellKeyEventWithInfo(const ns::Dict& info) override
    {
        auto row = info.find(kGroupCellInfoKey);
        auto event = info.find(kGroupCellEventKey);
        auto* model = row != info.end() ? dynamic_cast<Row*>(row->second.objectValue().get()) : nullptr;
        auto* key = event != info.end() ? dynamic_cast<ns::Event*>(event->second.objectValue().get()) : nullptr;
        lines.push_back("takeOver " + (model ? model->sessionID : std::string("?")) + " " +
                        (key ? std::to_string(key->keyCode()) : std::string("?")));
    }
    void expandOrCollapseGroupCellWithInfo(KLChatsSessionHeadInfo* row) override
    {
        lines.push_back("toggle " + row->sessionID);
    }
    void closeFirstView() override { lines.push_back("closeFirstView"); }
    void newChat() override { lines.push_back("newChat"); }
    std::vector<std::string> lines;
};

TEST_F(ChatListHeaderTest, EachGroupShowsItsTitleButtonsAndTheRowViewsPaintNoSelection)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    setDark(list, false);
    Header* recent = headerOf(list, List::kGroupRecent);
    Header* apps = headerOf(list, List::kGroupApps);
    Header* starred = headerOf(list, List::kGroupStarred);
    ASSERT_TRUE(recent && apps && starred);

    EXPECT_EQ(recent->titleField()->stringValue(), loc("RECENT"));
    EXPECT_EQ(recent->titleField()->textColor()->description(), NSColorFromHex(0x747487)->description());
    EXPECT_FALSE(recent->sortButton()->isHidden());
    EXPECT_TRUE(apps->sortButton()->isHidden());
    EXPECT_TRUE(starred->sortButton()->isHidden());
    EXPECT_EQ(recent->sortButton()->nextKeyView(), recent->button());

    // Recent chats and apps: the add image; starred shows its button on hover only.
    EXPECT_FALSE(recent->button()->isHidden());
    EXPECT_EQ(recent->button()->image()->name(), "NewUI_add_normal");
    EXPECT_EQ(recent->button()->toolTip(), loc("LN_Add_New_Chat_Or_Creat_62352"));
    EXPECT_EQ(recent->button()->accessibilityRoleDescription(), loc("LN_Accessibility_Dropdown_Button_61896"));
    EXPECT_TRUE(recent->button()->isDropDown());
    EXPECT_EQ(apps->button()->toolTip(), loc("LN_Add_An_App_62352"));
    EXPECT_EQ(apps->button()->accessibilityRoleDescription(),
              loc("LN_Accessibility_OpenDefaultBrowser_39412") + "," + loc("button"));
    EXPECT_FALSE(apps->button()->isDropDown());
    EXPECT_TRUE(starred->button()->isHidden());
    EXPECT_EQ(starred->unreadViewTrailing()->constant(), 18);
    EXPECT_EQ(recent->unreadViewTrailing()->constant(), 24 + 20);

    // Geometry: title at 16, the action button 12 from the trailing edge, 24 x 24.
    const ns::Rect cell = recent->bounds();
    EXPECT_EQ(recent->titleField()->frame().origin.x, 16);
    const ns::Rect button = recent->button()->frame();
    EXPECT_EQ(cell.size.width - (button.origin.x + button.size.width), 12);
    EXPECT_EQ(button.size.width, 24);
    const ns::Rect sort = recent->sortButton()->frame();
    EXPECT_EQ(sort.origin.x, recent->titleField()->frame().origin.x + recent->titleField()->frame().size.width + 5);
    EXPECT_EQ(sort.size.width, 16);
    EXPECT_EQ(sort.size.height, 20);

    // Light and wide: the translucent background behind everything.
    ASSERT_TRUE(recent->blurView());
    ASSERT_FALSE(recent->subviews().empty());
    EXPECT_EQ(recent->subviews().front().get(), recent->blurView());

    // Every row sits in a KLIMGroupRowView without a disclosure triangle,
    // and a selected row's view paints no selection.
    KLNOutlineView* outline = list->outlineView();
    for (long row = 0; row < outline->numberOfRows(); ++row) {
        auto* rowView = dynamic_cast<KLIMGroupRowView*>(outline->rowViewAtRow(row, false));
        ASSERT_TRUE(rowView) << row;
        EXPECT_EQ(outline->disclosureButtonAtRow(row), nullptr) << row;
    }
    auto rowView = ns::make<KLIMGroupRowView>(ns::Rect(0, 0, 100, 40));
    rowView->addSubview(ns::make<ns::Button>());
    EXPECT_TRUE(rowView->subviews().empty()) << "buttons are refused";
    rowView->setSelected(true);
    rowView->setEmphasized(true);
    EXPECT_EQ(rowView->interiorBackgroundStyle(), ns::BackgroundStyle::Normal);
    EXPECT_FALSE(rowView->needsSelectionBackgroundView());
}

TEST_F(ChatListHeaderTest, ACollapsedGroupShowsItsCountPicturedLightAndDark)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    for (bool dark : {false, true}) {
        setDark(list, dark);
        Row* model = groupRow(list, List::kGroupRecent);
        ASSERT_TRUE(model);
        // Five unread messages among the group's rows.
        fire("im-set", {"session", "ann@x", "unread=3"});
        fire("im-set", {"session", "bob@x", "unread=2"});
        list->updateTabWithSessionID("ann@x");
        list->updateTabWithSessionID("bob@x");
        Header* header = headerOf(list, List::kGroupRecent);
        ASSERT_TRUE(header);
        header->updateUI();
        EXPECT_TRUE(header->unreadView()->isHidden()) << "an expanded group hides its totals";

        // A click on the header collapses the group through the list.
        const long rowsBefore = list->outlineView()->numberOfRows();
        click(header->titleField());
        EXPECT_EQ(list->outlineView()->numberOfRows(), rowsBefore - 2);
        EXPECT_FALSE(model->isExpanded);
        header = headerOf(list, List::kGroupRecent);
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->unreadView()->isHidden());
        EXPECT_EQ(header->unreadView()->dumpSummary(), "badge=5");
        EXPECT_EQ(header->unreadViewWidth()->constant(), header->unreadView()->fitWidth());
        EXPECT_EQ(header->accessibilityLabel(), loc("RECENT") + ", 5 " + loc("LN_Setting_UnreadMessages_NewIM"));
        EXPECT_EQ(header->titleField()->textColor()->description(),
                  NSColorFromHex(dark ? 0xBABACC : 0x747487)->description());
        EXPECT_EQ(static_cast<bool>(header->blurView()), !dark);

        ns::RunLoop::main().runFor(0.5);
        window_->layoutIfNeeded();
        render::Picture picture = render::WindowPicture::of(*window_, 1);
        if (const char* dir = std::getenv("CHAT_CELL_PICTURES"))
            render::WindowPicture::write(*window_, std::string(dir) + (dark ? "/header-dark.png" : "/header-light.png"), 1);
        const ns::Rect badge = header->unreadView()->frame();
        const double middle = header->bounds().size.height / 2;
        EXPECT_TRUE(near(pixelIn(picture, header, badge.origin.x + 1, middle), KLChatsUnreadView::kBadgeColorHex, 40))
            << dark;
        // The background: 43, 42, 61 in the dark, white (translucent over white) in the light.
        EXPECT_TRUE(near(pixelIn(picture, header, 4, 3), dark ? 0x2B2A3D : 0xFFFFFF, 12)) << dark;

        // A press on the badge is the header's too: expanding hides the count again.
        click(header->unreadView());
        EXPECT_TRUE(model->isExpanded);
        EXPECT_EQ(list->outlineView()->numberOfRows(), rowsBefore);
        header = headerOf(list, List::kGroupRecent);
        ASSERT_TRUE(header);
        EXPECT_TRUE(header->unreadView()->isHidden());
    }
}

TEST_F(ChatListHeaderTest, TheKeyTableSendsClicksAndHandsUpAndDownBack)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Header* header = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(header);
    HeaderMessages messages;
    header->setDelegate(&messages);
    struct Case {
        uint64_t type;
        bool expanded;
        uint16_t key;
        const char* sent;  // "" for nothing
    };
    const std::string recent = List::kRecentGroupID;
    const std::string starred = List::kStarredGroupID;
    const std::vector<Case> cases = {
        {Row::kRecentGroup, true, 123, "click"},     {Row::kRecentGroup, false, 123, "click"},
        {Row::kRecentGroup, true, 124, "click"},     {Row::kRecentGroup, false, 124, "click"},
        {Row::kStarredGroup, false, 123, ""},        {Row::kStarredGroup, true, 123, "click"},
        {Row::kStarredGroup, true, 124, ""},         {Row::kStarredGroup, false, 124, "click"},
        {Row::kRecentGroup, true, 49, "click"},      {Row::kStarredGroup, false, 36, "click"},
        {Row::kRecentGroup, true, 125, "takeOver"},  {Row::kStarredGroup, false, 126, "takeOver"},
        {Row::kRecentGroup, true, 0, ""},            {Row::kRecentGroup, true, 53, ""},
    };
    for (const Case& c : cases) {
        auto row = ns::make<Row>();
        row->type = c.type;
        row->underType = Row::kUnderGroupHeader;
        row->sessionID = c.type == Row::kStarredGroup ? starred : recent;
        row->isExpanded = c.expanded;
        header->setObjectValue(row);
        messages.lines.clear();
        ns::Ref<ns::Event> event = ns::Event::keyEvent(ns::EventType::KeyDown, c.key, "", window_);
        header->keyDown(*event);
        std::string expected;
        if (std::string(c.sent) == "click")
            expected = "click " + row->sessionID;
        else if (std::string(c.sent) == "takeOver")
            expected = "takeOver " + row->sessionID + " " + std::to_string(c.key);
        EXPECT_EQ(messages.lines, expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected})
            << "type " << c.type << " expanded " << c.expanded << " key " << c.key;
    }
    // No delegate or no row: nothing is sent.
    header->setDelegate(nullptr);
    ns::Ref<ns::Event> space = ns::Event::keyEvent(ns::EventType::KeyDown, 49, " ", window_);
    header->keyDown(*space);
    header->setDelegate(&messages);
    header->setObjectValue(ns::Value());
    messages.lines.clear();
    header->keyDown(*space);
    EXPECT_TRUE(messages.lines.empty());
    header->setDelegate(list);
    header->setObjectValue(ns::protect(groupRow(list, List::kGroupRecent)));

    // Through the list: a focused header's left arrow collapses recent chats, the right one expands them.
    header = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(header);
    ns::Control::setFullKeyboardAccessEnabled(true);
    EXPECT_TRUE(header->acceptsFirstResponder());
    ASSERT_TRUE(window_->makeFirstResponder(header));
    window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, 123, "", window_));
    EXPECT_FALSE(groupRow(list, List::kGroupRecent)->isExpanded);
    header = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(header && window_->makeFirstResponder(header));
    window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, 124, "", window_));
    EXPECT_TRUE(groupRow(list, List::kGroupRecent)->isExpanded);
    ns::Control::setFullKeyboardAccessEnabled(false);
    EXPECT_FALSE(header->acceptsFirstResponder());
}

TEST_F(ChatListHeaderTest, TheSortItemWritesTheSettingTellsTheListAndClosesLater)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Header* header = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(header);
    int posts = 0;
    ns::Object observer;
    ns::NotificationCenter::defaultCenter().addObserver(&observer, kKXSettingSortByUnreadChanged, nullptr,
                                                        [&posts](const ns::Notification&) { ++posts; });
    for (bool on : {true, false}) {
        header->sortButton()->performClick(nullptr);
        KLHMenu* menu = header->sortMenu();
        ASSERT_TRUE(menu && menu->shown());
        ASSERT_EQ(menu->numberOfItems(), 1);
        ns::View* box = menu->itemAtIndex(0)->view();
        ASSERT_TRUE(box && box->subviews().size() == 1);
        auto* check = dynamic_cast<ns::Button*>(box->subviews()[0].get());
        ASSERT_TRUE(check);
        EXPECT_EQ(check->title(), loc("LN_SortByUnreadFirst_NewIM"));
        EXPECT_EQ(check->state(), on ? 0 : 1) << "the stored setting";
        EXPECT_EQ(box->frame().size.height, 26);
        EXPECT_EQ(box->frame().size.width, check->frame().size.width + 20);
        EXPECT_EQ(check->frame().origin.x, 10);

        core().recorder().clear();
        posts = 0;
        click(check);
        EXPECT_EQ(check->state(), on ? 1 : 0);
        const auto writes = core().recorder().callsTo("NotificationSettingMgr", 0, 22);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].arguments.at(0), ns::Value(on));
        EXPECT_EQ(KLNotificationSettingHelper::sharedHelper()->keepAllUnreadChannelOnTop(), on);
        EXPECT_EQ(list->isSortByUnread, on) << "the list re-read the setting";
        ns::RunLoop::main().runFor(0.29);
        EXPECT_TRUE(menu->shown());
        ns::RunLoop::main().runFor(0.02);
        EXPECT_FALSE(menu->shown());
        // The header's one notice, and the core's report of the change,
        // which the settings helper passes on under the same name.
        EXPECT_EQ(posts, 2);
    }
    ns::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(ChatListHeaderTest, TheActionButtonPerGroup)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Header* recent = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(recent);
    list->addFirstView();

    // Recent chats: the menu 4 points below the button, and the first-use hint closes.
    click(recent->button());
    KLHMenu* menu = recent->theMenu();
    ASSERT_TRUE(menu && menu->shown());
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{loc("New Chat"), "-", loc("Create a Channel"), "-",
                                                      loc("Join a Channel")}));
    const ns::Rect onScreen = recent->button()->convertRectToScreen(recent->button()->bounds());
    EXPECT_EQ(menu->window()->frame().origin.x, onScreen.origin.x);
    EXPECT_EQ(menu->window()->frame().origin.y + menu->window()->frame().size.height, onScreen.origin.y - 4);
    EXPECT_TRUE(list->firstView()->isClosed());
    // closeMenu keeps a menu under the pointer and closes it otherwise.
    app().setMouseLocation(ns::center(menu->window()->frame()));
    recent->closeMenu();
    EXPECT_TRUE(menu->shown());
    app().setMouseLocation(ns::Point(1, 1));
    recent->closeMenu();
    EXPECT_FALSE(menu->shown());

    // Each item reaches its target.
    KLChannelManager* channels = KLPTUIMgr::UIMgr()->channelManager();
    ASSERT_TRUE(channels);
    const std::pair<int64_t, const char*> items[] = {{0, ""}, {2, "create"}, {4, "join"}};
    for (const auto& [index, sheet] : items) {
        recent->button()->performClick(nullptr);
        ASSERT_TRUE(menu->shown());
        menu->chooseItemAtIndex(index);
        EXPECT_FALSE(menu->shown());
        EXPECT_EQ(shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window()), sheet);
    }
    const std::vector<std::string>& calls = list->calls().lines();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "newChatAndShouldSelect(YES)"), calls.end());

    // Starred: the button expands and collapses the group.
    Row* starredRow = groupRow(list, List::kGroupStarred);
    ASSERT_TRUE(starredRow && starredRow->isExpanded);
    Header* starred = headerOf(list, List::kGroupStarred);
    ASSERT_TRUE(starred);
    starred->buttonClicked(starred->button());
    EXPECT_FALSE(starredRow->isExpanded);
    EXPECT_FALSE(starred->theMenu()) << "no menu for starred";
}

TEST_F(ChatListHeaderTest, TheAppsHeaderOpensOnlyAPlainHttpsMarketplace)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Header* apps = headerOf(list, List::kGroupApps);
    ASSERT_TRUE(apps);
    struct Case {
        const char* address;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"https://marketplace.example.com/apps?from=client", true},
        {"https://Marketplace.Example.com", true},
        {"", false},
        {"http://marketplace.example.com/", false},
        {"https://user:secret@evil.example/", false},
        {"https://marketplace.example.com@evil.example/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///nohost", false},
        {"marketplace.example.com", false},
    };
    for (const Case& c : cases) {
        fire("im-set", {"messenger", std::string("marketplace=") + (*c.address ? c.address : "-")});
        const size_t before = openedURLs().size();
        click(apps->button());
        const std::vector<std::string> opened = openedURLs();
        ASSERT_EQ(opened.size(), before + (c.opens ? 1 : 0)) << c.address;
        if (c.opens) {
            EXPECT_EQ(opened.back(), c.address);
        }
        EXPECT_FALSE(apps->theMenu()) << "apps shows no menu";
    }
}

TEST_F(ChatListHeaderTest, HoveringTheStarredHeaderSwapsItsBadgeForShowOrHide)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    Row* model = groupRow(list, List::kGroupStarred);
    ASSERT_TRUE(model);
    model->unreadMessageCount = 3;
    Header* starred = headerOf(list, List::kGroupStarred);
    ASSERT_TRUE(starred);
    for (bool expanded : {true, false}) {
        model->isExpanded = expanded;
        starred->updateUI();
        EXPECT_TRUE(starred->button()->isHidden());
        EXPECT_EQ(starred->unreadView()->isHidden(), expanded);
        starred->setHovered(true);
        const std::string text = loc(expanded ? "Hide" : "Show");
        EXPECT_FALSE(starred->button()->isHidden());
        EXPECT_EQ(starred->button()->title(), text);
        EXPECT_EQ(starred->button()->accessibilityLabel(), text);
        EXPECT_EQ(starred->buttonWidth()->constant(), starred->button()->fitSize().width);
        EXPECT_EQ(starred->buttonHeight()->constant(), 24);
        EXPECT_EQ(starred->button()->frame().size.width, starred->button()->fitSize().width) << "laid out at once";
        EXPECT_TRUE(starred->unreadView()->isHidden());
        EXPECT_EQ(starred->button()->titleColorForState()->description(), NSColorFromHex(0x747487)->description());
        EXPECT_TRUE(starred->button()->toolTip().empty());
        starred->setHovered(false);
        EXPECT_TRUE(starred->button()->isHidden());
        EXPECT_EQ(starred->unreadView()->isHidden(), expanded) << "the badge returns on a collapsed group";
    }
    // Hovering other headers changes nothing.
    Header* recent = headerOf(list, List::kGroupRecent);
    ASSERT_TRUE(recent);
    recent->setHovered(true);
    EXPECT_FALSE(recent->button()->isHidden());
    EXPECT_FALSE(groupRow(list, List::kGroupRecent)->isHovered);
}

TEST_F(ChatListHeaderTest, FocusMovesBetweenTheButtonsAndLabelsNameTheState)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // The buttons take the focus only with full keyboard access.
    ns::Control::setFullKeyboardAccessEnabled(true);
    struct Case {
        uint64_t type;
        int focused;  // 0 none, 1 sort button, 2 action button
        bool forward;
        bool answer;
        int after;
    };
    const std::vector<Case> cases = {
        {Row::kRecentGroup, 1, true, true, 2},  {Row::kRecentGroup, 1, false, false, 1},
        {Row::kRecentGroup, 2, false, true, 1}, {Row::kRecentGroup, 2, true, false, 2},
        {Row::kAppsGroup, 2, false, false, 2},  {Row::kRecentGroup, 0, true, true, 1},
        {Row::kRecentGroup, 0, false, true, 2}, {Row::kAppsGroup, 0, true, true, 2},
    };
    for (const Case& c : cases) {
        Header* header = headerOf(list, c.type);
        ASSERT_TRUE(header);
        ns::View* views[] = {nullptr, header->sortButton(), header->button()};
        window_->makeFirstResponder(c.focused ? views[c.focused] : nullptr);
        EXPECT_EQ(header->tabViewInCellWithSelectionDirection(c.forward), c.answer) << c.type << " " << c.focused;
        EXPECT_EQ(window_->firstResponder(), views[c.after]) << c.type << " " << c.focused << " " << c.forward;
    }

    // Labels: the count, else a collapsed group's send error, else the plain label.
    Header* header = headerOf(list, List::kGroupRecent);
    Row* model = groupRow(list, List::kGroupRecent);
    ASSERT_TRUE(header && model);
    const std::string plain = header->ns::TableCellView::accessibilityLabel();
    model->showSendError = true;
    EXPECT_EQ(header->accessibilityLabel(), plain) << "expanded";
    model->isExpanded = false;
    EXPECT_EQ(header->accessibilityLabel(), loc("RECENT") + ", " + loc("LN_Accessibility_Send_Error_82591"));
    model->unreadMessageCount = 2;
    EXPECT_EQ(header->accessibilityLabel(), loc("RECENT") + ", 2 " + loc("LN_Setting_UnreadMessages_NewIM"));
    model->name.clear();
    EXPECT_EQ(header->accessibilityLabel(), plain);

    // The focus ring: a rounded rectangle inset by 4.
    EXPECT_EQ(header->focusRingMaskBounds(), header->bounds());
    EXPECT_TRUE(header->canBecomeKeyView());
    ns::Control::setFullKeyboardAccessEnabled(false);
    EXPECT_FALSE(header->canBecomeKeyView());
}

} // namespace
} // namespace ptuitest
