// App-card menus, add-on actions and card decorations, through the real
// rows of a bot's conversation opened by the chats manager and the
// simulated core: the options a select lists by its type, what a choice
// sends and shows, the more button's actions, the value the core confirms
// later, the add-on menu and actions of app-integration cards (send, copy,
// web request, only to the bot's own https domain), and the quote bars,
// monospace boxes and mention highlights drawn behind a card.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLAddonWebRequest.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/Alert.h"
#include "ns/BezierPath.h"
#include "ns/GraphicsContext.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/SimulatedURLTransport.h"
#include "ns/TextStorage.h"
#include "ns/URLTransport.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kBot = "bot@xmpp.corvane.example";
constexpr const char* kTeam = "team@conference.corvane.example";
constexpr const char* kAnnJid = "ann@xmpp.corvane.example";
constexpr const char* kBoJid = "bo@xmpp.corvane.example";
constexpr const char* kMeJid = "demo.user@xmpp.corvane.example";
constexpr const char* kDomain = "hooks.corvane.example";

class ChatCardMenusTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        ns::URLTransport::resetForTesting();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kBot, "name=Build Bot", "robot=1", std::string("domain=") + kDomain});
        fire("im-set", {"buddy", kAnnJid, "name=Ann Lee"});
        fire("im-set", {"buddy", kBoJid, "name=Bo"});
        fire("im-set", {"buddy", "nameless@xmpp.corvane.example", "name="});
        fire("im-set", {"session", kBot, std::string("peer=") + kBot});
    }
    void TearDown() override
    {
        KLAddonWebRequest::cancelAll();
        ns::URLTransport::resetForTesting();
        ChatsTabTest::TearDown();
    }
    void storeCard(const std::string& session, const std::string& id, const std::string& json)
    {
        storeMessage(session, id, {"type=14", "body=card"});
        std::string error;
        auto card = simcore::parseCardTemplate(json, error);
        ASSERT_TRUE(card) << error;
        core().messenger().commonAppService().setTemplate(session, id, std::move(card));
    }
    void storeMessage(const std::string& session, const std::string& id, const std::vector<std::string>& fields)
    {
        const std::string time = std::to_string(1767601800000 + int64_t(++stored_) * 60000);
        std::vector<std::string> words{"message", session, id, std::string("sender=") + kBot, "sender-name=Build Bot",
                                       "time=" + time, "server-time=" + time};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    // Opens the conversation as the chat list does.
    void open(const std::string& session)
    {
        showChatsTabWithRecent(chats_, {});
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(session)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(session);
        ASSERT_TRUE(container);
        list_ = container->msgContentViewCtrl();
        composer_ = container->inputViewCtrl();
        ASSERT_TRUE(list_ && composer_);
    }
    KLChatMsgItemTextView* text(const std::string& id) const
    {
        KLPTUserOutlineView* outline = list_->messagesOutlineView();
        const long at = outline->rowForItem(list_->getNodeByMessageID(id));
        auto* row = at < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
        return row ? dynamic_cast<KLChatMsgItemTextView*>(row->messageTextView()) : nullptr;
    }
    template <class Cell>
    static std::pair<Cell*, long> cellIn(KLChatMsgItemTextView* view, int nth = 0)
    {
        const ns::TextStorage& storage = view->textStorage();
        for (size_t i = 0; i < storage.length(); ++i) {
            auto a = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            if (auto* cell = a ? dynamic_cast<Cell*>(a->attachmentCell().get()) : nullptr; cell && nth-- == 0)
                return {cell, long(i)};
        }
        return {nullptr, -1};
    }
    static std::vector<std::string> titles(const KLHMenu* menu)
    {
        std::vector<std::string> out;
        for (const auto& item : menu->itemArray())
            out.push_back(item->title() + (item->isEnabled() ? "" : " (off)"));
        return out;
    }
    size_t callsNamed(const std::string& name)
    {
        size_t n = 0;
        for (const auto& call : core().recorder().calls())
            n += call.name == name;
        return n;
    }
    std::string lastCall(const std::string& name)
    {
        std::string said;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == name)
                said = call.description();
        }
        return said;
    }
    size_t toastCount() const { return KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().size(); }
    ns::SimulatedURLTransport& network() { return dynamic_cast<ns::SimulatedURLTransport&>(ns::URLTransport::shared()); }

    KLChatSessionContentViewCtrl* list_ = nullptr;
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    int stored_ = 0;
};

std::string selectCard(int type, const std::string& options)
{
    return R"({"body": [{"kind": 1, "text": "Pick one"},
        {"kind": 2, "eventID": "env", "text": "Environment", "options": {"type": )" +
           std::to_string(type) + R"(, "groups": [)" + options + "]}}]}";
}

// --- Select menus -------------------------------------------------------------------------------

TEST_F(ChatCardMenusTest, ASelectListsItsOptionsByTypeSkippingEmptyNames)
{
    fire("im-set", {"group", kTeam, "name=Team", std::string("owner=") + kAnnJid,
                    "in-group=1",
                    std::string("members=") + kAnnJid + "," + kBoJid + ",nameless@xmpp.corvane.example," + kMeJid});
    fire("im-set", {"group", "beta@conference.corvane.example", "name=Beta", "in-group=1", std::string("members=") + kMeJid});
    fire("im-set", {"group", "alpha@conference.corvane.example", "name=Alpha", "in-group=1", std::string("members=") + kMeJid});
    fire("im-set", {"session", kTeam, "group=1"});
    const std::string fixed = R"({"group": "A", "items": [{"text": "Staging", "value": "s"}, {"text": "", "value": "x"}]},
                                 {"group": "B", "items": [{"text": "Production", "value": "p"}]})";
    storeCard(kTeam, "members", selectCard(0, fixed));
    storeCard(kTeam, "channels", selectCard(1, fixed));
    storeCard(kTeam, "fixed", selectCard(2, fixed));
    storeCard(kTeam, "other", selectCard(7, fixed));
    open(kTeam);

    std::vector<std::string> members;
    for (const auto& member : KLNewCommonAPI::orderedMemberListInSession(kTeam)) {
        if (member && !member->m_screenName.empty())
            members.push_back(member->m_screenName);
    }
    ASSERT_GE(members.size(), 2u);
    std::vector<std::string> channels;
    for (const auto& channel : KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getAllChannels())
        channels.insert(channels.begin(), channel->getGroupName());
    ASSERT_GE(channels.size(), 2u);
    EXPECT_LT(std::find(channels.begin(), channels.end(), "Alpha"), std::find(channels.begin(), channels.end(), "Beta"))
        << "the adapter lists them from the last name: the menu from the first";

    struct Case {
        const char* message;
        std::vector<std::string> titles;
        const char* firstValue;
    };
    const Case cases[] = {
        {"members", members, nullptr},
        {"channels", channels, nullptr},
        {"fixed", {"Staging", "Production"}, "s"},
        {"other", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        KLChatMsgItemTextView* view = text(c.message);
        ASSERT_TRUE(view);
        auto [select, index] = cellIn<KLPTCommonAppSelectCell>(view);
        ASSERT_TRUE(select);
        view->showCommonAppMenuInCell(select, index);
        KLHMenu* menu = view->dropdownMenu();
        if (c.titles.empty()) {
            EXPECT_TRUE(!menu || !menu->shown());
            continue;
        }
        ASSERT_TRUE(menu && menu->shown());
        EXPECT_EQ(titles(menu), c.titles);
        const ns::Dict& chosen = menu->itemAtIndex(0)->representedObject().dictValue();
        EXPECT_EQ(ns::valueFor(chosen, "eventID").toString(), "env");
        EXPECT_EQ(ns::valueFor(chosen, "messageID").toString(), c.message);
        EXPECT_EQ(ns::valueFor(chosen, "sessionID").toString(), kTeam);
        auto option = ns::valueFor(chosen, "items").arrayValue().at(0).objectAs<KLCommonAppSelectItemData>();
        ASSERT_TRUE(option);
        EXPECT_EQ(option->text, c.titles[0]);
        if (c.firstValue) {
            EXPECT_EQ(option->value, c.firstValue);
        }
        menu->close();
    }
    // A member's option carries the member's JID.
    KLChatMsgItemTextView* view = text("members");
    auto [select, index] = cellIn<KLPTCommonAppSelectCell>(view);
    view->showCommonAppMenuInCell(select, index);
    bool jidsOnly = true;
    for (const auto& item : view->dropdownMenu()->itemArray()) {
        auto option =
            ns::valueFor(item->representedObject().dictValue(), "items").arrayValue().at(0).objectAs<KLCommonAppSelectItemData>();
        jidsOnly = jidsOnly && option && option->value.find("@xmpp.corvane.example") != std::string::npos;
    }
    EXPECT_TRUE(jidsOnly);
}

TEST_F(ChatCardMenusTest, AMenuHangsUnderItsSelectAndTakesASearchFieldAboveFiveOptions)
{
    auto items = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += std::string(i ? "," : "") + R"({"text": "Option )" + std::to_string(i) + R"(", "value": "v"})";
        return R"({"group": "G", "items": [)" + out + "]}";
    };
    storeCard(kBot, "five", selectCard(2, items(5)));
    storeCard(kBot, "six", selectCard(2, items(6)));
    open(kBot);
    for (const char* id : {"five", "six"}) {
        SCOPED_TRACE(id);
        KLChatMsgItemTextView* view = text(id);
        ASSERT_TRUE(view);
        auto [select, index] = cellIn<KLPTCommonAppSelectCell>(view);
        ASSERT_TRUE(select);
        view->showCommonAppMenuInCell(select, index);
        KLHMenu* menu = view->dropdownMenu();
        ASSERT_TRUE(menu && menu->shown());
        const ns::Rect r = view->inView(view->rectOfCharacterAtIndex(size_t(index)));
        EXPECT_EQ(menu->maxSize().width, r.size.width - 2);
        EXPECT_EQ(menu->maxSize().height, 155);
        const bool six = std::string(id) == "six";
        EXPECT_EQ(menu->enableSearch(), six);
        EXPECT_EQ(menu->searchField() != nullptr, six);
        const ns::Rect shown = menu->window()->frame();
        EXPECT_LE(shown.size.width, r.size.width - 2);
        EXPECT_LE(shown.size.height, 155);
        // Its top-left corner two points under the select's left edge.
        const ns::Point anchor = view->convertPointToScreen(ns::Point(r.origin.x, r.origin.y + r.size.height + 2));
        EXPECT_EQ(shown.origin.x, anchor.x);
        EXPECT_EQ(ns::maxY(shown), anchor.y);
        menu->close();
    }
}

TEST_F(ChatCardMenusTest, AChoiceIsSentUnlessShownAndShowsOnlyOnceTheCoreTakesIt)
{
    storeCard(kBot, "m1", selectCard(2, R"({"group": "A", "items": [{"text": "Staging", "value": "s"},
                                                                   {"text": "Production", "value": "p"}]})"));
    open(kBot);
    KLChatMsgItemTextView* view = text("m1");
    ASSERT_TRUE(view);
    const auto found = cellIn<KLPTCommonAppSelectCell>(view);
    KLPTCommonAppSelectCell* select = found.first;
    const long index = found.second;
    ASSERT_TRUE(select);
    auto choose = [&](const std::string& title) {
        view->showCommonAppMenuInCell(select, index);
        KLHMenu* menu = view->dropdownMenu();
        ASSERT_TRUE(menu && menu->shown());
        menu->chooseItemAtIndex(menu->indexOfItemWithTitle(title));
    };
    struct Case {
        const char* pick;
        const char* answer;  // the core's, when asked
        size_t sent;
        const char* shown;
        size_t toasts;
    };
    const Case cases[] = {
        {"Production", "yes", 1, "Production", 0},
        {"Production", "yes", 0, "Production", 0},  // shown already
        {"Staging", "no", 1, "Production", 1},
        {"Staging", "yes", 1, "Staging", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pick) + " " + c.answer);
        fire("answer", {"ICommonAppService", "0", "11", c.answer});
        core().recorder().clear();
        const size_t toastsBefore = toastCount();
        choose(c.pick);
        EXPECT_EQ(callsNamed("SendSelectCommand"), c.sent);
        if (c.sent) {
            EXPECT_NE(lastCall("SendSelectCommand").find(std::string("\"") + c.pick + "\", \"" +
                                                        (c.pick[0] == 'P' ? "p" : "s") + "\""),
                      std::string::npos)
                << lastCall("SendSelectCommand");
        }
        EXPECT_EQ(select->text, c.shown);
        EXPECT_EQ(toastCount() - toastsBefore, c.toasts);
        if (c.toasts && toastCount() > 0) {
            EXPECT_EQ(KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().back()->information(),
                      "Failed to edit Build Bot's message. Please try again.");
        }
    }
}

TEST_F(ChatCardMenusTest, TheCoreConfirmingASelectionShowsTheOptionItHolds)
{
    storeCard(kBot, "m1", selectCard(2, R"({"group": "A", "items": [{"text": "Staging", "value": "s"}]})"));
    open(kBot);
    KLChatMsgItemTextView* view = text("m1");
    ASSERT_TRUE(view);
    auto [select, index] = cellIn<KLPTCommonAppSelectCell>(view);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->text, "");
    fire("im-callback", {"178", "1", kBot, "m1", "env", "Staging=s"});
    runFor(0.1);
    EXPECT_EQ(select->text, "Staging");
    EXPECT_EQ(view->getSelectCellByEventID("env"), select);
    EXPECT_EQ(view->getSelectCellByEventID(""), nullptr);
    EXPECT_EQ(view->getSelectCellByEventID("nope"), nullptr);
    // An answer for another select, or without an id, changes nothing.
    select->text = "mine";
    view->commonAppSelectionChangeBackWithInfo(ns::Dict{{"eventID", ns::Value("nope")}});
    view->commonAppSelectionChangeBackWithInfo(ns::Dict{});
    EXPECT_EQ(select->text, "mine");
    view->commonAppSelectionChangeBackWithInfo(ns::Dict{{"eventID", ns::Value("env")}});
    EXPECT_EQ(select->text, "Staging");
}

TEST_F(ChatCardMenusTest, AMoreButtonListsItsActionsWithStyleThreeDisabled)
{
    storeCard(kBot, "more", R"({"body": [{"kind": 5, "eventID": "a1", "limit": 2, "actions": [
        {"text": "Deploy", "value": "d"}, {"text": "Roll back", "value": "rb"},
        {"text": "Locked", "value": "l", "style": 3}, {"text": "Keep", "value": "k"}]}]})");
    open(kBot);
    KLChatMsgItemTextView* view = text("more");
    ASSERT_TRUE(view);
    KLPTCommonAppButtonCell* more = nullptr;
    long at = -1;
    for (int n = 0; n < 4 && !more; ++n) {
        auto [cell, index] = cellIn<KLPTCommonAppButtonCell>(view, n);
        if (cell && cell->isMoreButton) {
            more = cell;
            at = index;
        }
    }
    ASSERT_TRUE(more);
    view->showCommonAppMenuInCell(more, at);
    KLHMenu* menu = view->buttonMenu();
    ASSERT_TRUE(menu && menu->shown());
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"Roll back", "Locked (off)", "Keep"}));
    EXPECT_FALSE(menu->enableSearch());
    core().recorder().clear();
    menu->chooseItemAtIndex(1);
    EXPECT_EQ(callsNamed("SendButtonCommand"), 0u);
    menu->chooseItemAtIndex(2);
    EXPECT_EQ(lastCall("SendButtonCommand"),
              "ICommonAppService slot 12 SendButtonCommand({strEventID = \"a1\"; strMessageID = \"more\"; strReserved = "
              "\"\"; strSessionID = \"bot@xmpp.corvane.example\"; strText = \"Keep\"; strValue = \"k\"})");
    EXPECT_EQ(callsNamed("SendSelectCommand"), 0u);

    // Without actions with a text, no menu.
    more->actions.clear();
    view->showCommonAppMenuInCell(more, at);
    EXPECT_FALSE(menu->shown());
}

// --- App-integration cards ----------------------------------------------------------------------

std::string integrationBody(const std::vector<std::pair<std::string, std::string>>& actions)
{
    std::string buttons;
    for (const auto& [title, command] : actions)
        buttons += "<button onclick=\"" + command + "\">" + title + "</button>";
    return "body=<msg><title>Deploys</title><body><p>Ready</p></body><actions><p>" + buttons + "</p></actions></msg>";
}

TEST_F(ChatCardMenusTest, TheAddonMenuListsTheActionsAfterTheFirstAndRunsTheChosenOne)
{
    storeMessage(kBot, "one", {"type=11", integrationBody({{"Hi", "sendMsg('2','hi')"}})});
    storeMessage(kBot, "three", {"type=11", integrationBody({{"Hi", "sendMsg('2','hi')"},
                                                             {"Copy", "copyMsg('1','deploy now')"},
                                                             {"", "sendMsg('2','untitled')"},
                                                             {"Again", "sendMsg('2','again')"}})});
    open(kBot);
    std::vector<std::string> offered;
    ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind != ns::ModalKind::Menu)
            return std::nullopt;
        for (const ns::MenuItem* item : request.items)
            offered.push_back(item->title());
        return request.itemWithTitle("Again");
    });
    for (const char* id : {"one", "three"}) {
        KLChatMsgItemTextView* view = text(id);
        ASSERT_TRUE(view) << id;
        auto [card, index] = cellIn<KLPTAppIntegrationCell>(view);
        ASSERT_TRUE(card) << id;
        core().recorder().clear();
        view->showAddonMenuInCell(card);
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Copy", "Again"})) << "one action: no menu";
    EXPECT_NE(lastCall("SendAddonMessage").find("again"), std::string::npos) << lastCall("SendAddonMessage");
    EXPECT_NE(composer_->calls().lines().back().find("focusInputView"), std::string::npos);

    // The card's own buttons: the first action runs, More opens the menu.
    KLChatMsgItemTextView* view = text("three");
    auto [card, index] = cellIn<KLPTAppIntegrationCell>(view);
    const ns::Rect frame = view->frameOfAppIntegrationCell(card);
    std::vector<std::string> areas;
    for (const auto& area : card->actionAreas())
        areas.push_back(area.name);
    EXPECT_EQ(areas, (std::vector<std::string>{"Hi", "More"}));
    core().recorder().clear();
    const ns::Rect hi = card->firstActionRect();
    card->onMouseClickOnPoint({frame.origin.x + hi.origin.x + 2, frame.origin.y + hi.origin.y + 2}, view);
    EXPECT_NE(lastCall("SendAddonMessage").find("\"hi\""), std::string::npos) << lastCall("SendAddonMessage");
    offered.clear();
    const ns::Rect more = card->moreActionsRect();
    card->onMouseClickOnPoint({frame.origin.x + more.origin.x + 2, frame.origin.y + more.origin.y + 2}, view);
    EXPECT_EQ(offered.size(), 2u);
}

TEST_F(ChatCardMenusTest, AddonActionsSendCopyOrNothingAndThenTheComposerTakesTheFocus)
{
    storeMessage(kBot, "card", {"type=11", integrationBody({{"Hi", "sendMsg('2','hi')"}})});
    open(kBot);
    KLChatMsgItemTextView* view = text("card");
    ASSERT_TRUE(view);
    struct Case {
        const char* command;
        const char* coreCall;  // the call that must reach the core, or nothing
        const char* composerText;
        bool focused;
    };
    const Case cases[] = {
        {"sendMsg('2','as the add-on')", "SendAddonMessage", nullptr, true},
        {"sendMsg('1','as me')", "SendMessage", nullptr, true},
        {"copyMsg('1','into the composer')", nullptr, "into the composer", true},
        {"copyMsg('2','')", nullptr, nullptr, false},
        {"noSuchThing('2','x')", nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        core().recorder().clear();
        const size_t focusBefore = std::count_if(composer_->calls().lines().begin(), composer_->calls().lines().end(),
                                                 [](const std::string& l) { return l.rfind("focusInputView", 0) == 0; });
        composer_->addonCopyMsgAction("before", "0");
        view->sendAddonActionWithInfo(ns::Dict{{"string", ns::Value(c.command)}, {"jid", ns::Value(kBot)}});
        runFor(0.1);
        const size_t focusAfter = std::count_if(composer_->calls().lines().begin(), composer_->calls().lines().end(),
                                                [](const std::string& l) { return l.rfind("focusInputView", 0) == 0; });
        EXPECT_EQ(focusAfter - focusBefore, c.focused ? 1u : 0u);
        for (const char* name : {"SendAddonMessage", "SendMessage"}) {
            const bool wanted = c.coreCall && std::string(c.coreCall) == name;
            EXPECT_EQ(callsNamed(name), wanted ? 1u : 0u) << name;
        }
        if (c.coreCall) {
            EXPECT_NE(lastCall(c.coreCall).find(c.command[9] == '2' ? "as the add-on" : "as me"), std::string::npos)
                << lastCall(c.coreCall);
        }
        const std::string typed = composer_->currentDraft() ? composer_->currentDraft()->string() : std::string();
        EXPECT_EQ(typed, c.composerText ? c.composerText : (c.coreCall && std::string(c.coreCall) == "SendMessage"
                                                                ? typed
                                                                : std::string("before")));
    }
}

TEST_F(ChatCardMenusTest, AWebRequestGoesOnlyOverHttpsToTheBotsDomainAndAPostOnlyOnceAgreed)
{
    storeMessage(kBot, "card", {"type=11", integrationBody({{"Hi", "sendMsg('2','hi')"}})});
    open(kBot);
    KLChatMsgItemTextView* view = text("card");
    ASSERT_TRUE(view);
    std::string agree = "Send";
    std::vector<std::string> asked;
    ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind != ns::ModalKind::Alert || !request.alert)
            return std::nullopt;
        asked.push_back(request.alert->messageText());
        return request.buttonWithTitle(agree);
    });
    struct Case {
        const char* command;
        const char* agree;
        const char* url;  // what went out; nullptr: nothing
        const char* method;
        const char* body;
    };
    const Case cases[] = {
        {"sendHttpMsg('GET','https://hooks.corvane.example/run?job=7')", "Send",
         "https://hooks.corvane.example/run?job=7", "GET", ""},
        {"sendHttpMsg('GET','https://ci.hooks.corvane.example/run')", "Send", "https://ci.hooks.corvane.example/run",
         "GET", ""},
        {"sendHttpMsg('POST','https://hooks.corvane.example/run?job=7')", "Send", "https://hooks.corvane.example/run",
         "POST", "job=7"},
        {"sendHttpMsg('POST','https://hooks.corvane.example/run?job=7')", "Cancel", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','http://hooks.corvane.example/run')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','https://evil.example/run')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','https://hooks.corvane.example.evil.example/run')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','https://evilhooks.corvane.example/run')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','https://me:secret@hooks.corvane.example/run')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('GET','file:///etc/passwd')", "Send", nullptr, nullptr, nullptr},
        {"sendHttpMsg('PUT','https://hooks.corvane.example/run')", "Send", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + std::string(" ") + c.agree);
        agree = c.agree;
        asked.clear();
        const size_t before = network().exchanges().size();
        view->sendAddonActionWithInfo(ns::Dict{{"string", ns::Value(c.command)}, {"jid", ns::Value(kBot)}});
        const std::vector<ns::SimulatedExchange> sent = network().exchanges();
        if (!c.url) {
            EXPECT_EQ(sent.size(), before);
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1);
        const ns::URLRequest& request = sent.back().request;
        EXPECT_EQ(request.url, c.url);
        EXPECT_EQ(request.httpMethod, c.method);
        EXPECT_EQ(std::string(request.body.begin(), request.body.end()), c.body);
        EXPECT_EQ(request.headers.count("Cookie"), 0u);
        EXPECT_EQ(request.headers.count("Authorization"), 0u);
        if (std::string(c.method) == "POST") {
            EXPECT_EQ(request.headers.at("Content-Type"), "application/x-www-form-urlencoded");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], "Send information to hooks.corvane.example?");
        } else {
            EXPECT_EQ(request.timeoutInterval, 30);
            EXPECT_TRUE(asked.empty());
        }
    }
    // A bot without a registered domain, and someone who is no bot, send nothing.
    fire("im-set", {"buddy", kBot, "domain="});
    const size_t before = network().exchanges().size();
    view->sendAddonActionWithInfo(
        ns::Dict{{"string", ns::Value("sendHttpMsg('GET','https://hooks.corvane.example/run')")}, {"jid", ns::Value(kBot)}});
    view->sendAddonActionWithInfo(ns::Dict{{"string", ns::Value("sendHttpMsg('GET','https://hooks.corvane.example/run')")},
                                           {"jid", ns::Value(kAnnJid)}});
    EXPECT_EQ(network().exchanges().size(), before);
}

TEST_F(ChatCardMenusTest, AServerAskingForCredentialsGetsNoneAndTheAnswerIsDropped)
{
    ns::SimulatedResponse asks;
    asks.proxy = ns::SimulatedResponse::Proxy{ns::URLProtectionSpace{}, "user", "password"};
    network().route("https://hooks.corvane.example/run", asks);
    network().route("https://hooks.corvane.example/ok", ns::SimulatedResponse::withBody("fine"));
    KLAddonWebRequest::send(*ns::URLRequest::make("https://hooks.corvane.example/run"));
    KLAddonWebRequest::send(*ns::URLRequest::make("https://hooks.corvane.example/ok"));
    runFor(1);
    const std::vector<ns::SimulatedExchange> sent = network().exchanges();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].cancelled);
    EXPECT_TRUE(sent[0].challengeAnswers.empty());
    EXPECT_EQ(network().activeTaskCount(), 0u);
}

TEST(AddonWebRequestDomains, TheHostIsTheDomainOrANameUnderIt)
{
    struct Case {
        const char* host;
        const char* domain;
        bool within;
    };
    const Case cases[] = {
        {"hooks.example", "hooks.example", true},   {"a.hooks.example", "hooks.example", true},
        {"HOOKS.example", "hooks.EXAMPLE.", true},  {"xhooks.example", "hooks.example", false},
        {"hooks.example.evil", "hooks.example", false}, {"hooks.example", "", false},
        {"", "hooks.example", false},               {"example", "hooks.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLAddonWebRequest::hostIsWithinDomain(c.host, c.domain), c.within) << c.host << " in " << c.domain;
}

// --- Decorations --------------------------------------------------------------------------------

class ChatCardDecorationsTest : public ChatCardMenusTest {
protected:
    // What the text view draws behind its text.
    static std::string background(KLChatMsgItemTextView* view)
    {
        auto context = ns::GraphicsContext::create(view->bounds().size, true);
        ns::GraphicsContext::push(context);
        view->drawViewBackgroundInRect(view->bounds());
        ns::GraphicsContext::pop();
        return context->dump();
    }
    static size_t count(const std::string& dump, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = dump.find(part); at != std::string::npos; at = dump.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ChatCardDecorationsTest, QuoteBarsMonospaceBoxesAndMentionHighlightsFollowTheCardsFlags)
{
    const std::string longCode(160, 'x');
    storeCard(kBot, "decorated", R"({"body": [
        {"kind": 1, "text": "t", "runs": [{"text": "Hello "}, {"text": "Demo", "mentionJID": "demo.user@xmpp.corvane.example"},
                                          {"text": " see "}, {"text": "make", "monospace": 1}]},
        {"kind": 6, "barColor": "12AB0000", "body": [{"kind": 1, "text": "quoted words"}]},
        {"kind": 1, "text": "code", "runs": [{"text": ")" + longCode + R"(", "monospace": 1}]}]})");
    storeCard(kBot, "plain", R"({"body": [{"kind": 1, "text": "nothing special"},
        {"kind": 6, "barColor": "12AB0000", "body": [{"kind": 1, "text": "quoted"}]}]})");
    open(kBot);
    KLChatMsgItemTextView* decorated = text("decorated");
    KLChatMsgItemTextView* plain = text("plain");
    ASSERT_TRUE(decorated && plain);

    const std::string drawn = background(decorated);
    // A bar 4 wide with radius 2 in the sub-body's colour, never below the view.
    EXPECT_NE(drawn.find("color=#AB0000"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("}, {4, "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("} 2 2 color=#AB0000"), std::string::npos) << drawn;
    // A short monospace run is one rounded box; the long one wraps into a
    // first, middle and last shape, each filled white and stroked.
    EXPECT_GE(count(drawn, "color=#DCDCE5"), 4u) << drawn;
    EXPECT_GE(count(drawn, "} 4 4 color=#FFFFFF"), 1u) << drawn;
    EXPECT_EQ(count(drawn, "fillPath rect"), 1u) << "a middle line: " << drawn;
    EXPECT_EQ(count(drawn, "strokePath path[M"), 3u) << "its edges, the first and last shapes: " << drawn;
    // The mention of the reader sits on a blue pill.
    EXPECT_EQ(count(drawn, "} 3 3 color=#0E71EB"), 1u) << drawn;

    // Quote bars need no flag; a card without monospace or a mention of the
    // reader draws neither, even where the runs carry the marks.
    ns::TextStorage& storage = plain->textStorage();
    storage.addAttribute(KLCommonAppKeys::kMonospaceKey, ns::Value(true), ns::Range{0, 4});
    storage.addAttribute(KLCommonAppKeys::kBeMentioned, ns::Value(true), ns::Range{0, 4});
    const std::string bare = background(plain);
    EXPECT_NE(bare.find("} 2 2 color=#AB0000"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("#DCDCE5"), std::string::npos) << bare;
    EXPECT_EQ(bare.find("#0E71EB"), std::string::npos) << bare;
}

TEST_F(ChatCardDecorationsTest, AQuoteBarStopsAtTheBottomOfTheView)
{
    storeCard(kBot, "quote", R"({"body": [{"kind": 6, "barColor": "12AB0000", "body": [{"kind": 1, "text": "quoted words"}]}]})");
    open(kBot);
    KLChatMsgItemTextView* view = text("quote");
    ASSERT_TRUE(view);
    const double full = view->frame().size.height;
    // A view cut short: the bar ends at its bottom.
    view->setFrameSize(ns::Size(view->frame().size.width, 10));
    auto context = ns::GraphicsContext::create(view->bounds().size, true);
    ns::GraphicsContext::push(context);
    view->drawViewBackgroundInRect(view->bounds());
    ns::GraphicsContext::pop();
    bool found = false;
    for (const ns::DrawOp& op : context->ops()) {
        const auto* fill = op.as<ns::DrawOp::FillPath>();
        if (!fill)
            continue;
        const ns::Rect bar = fill->path->bounds();
        found = true;
        EXPECT_EQ(bar.origin.x, 0);
        EXPECT_EQ(bar.size.width, 4);
        EXPECT_LE(ns::maxY(bar), 10);
    }
    EXPECT_TRUE(found);
    EXPECT_GT(full, 10);
}

} // namespace
} // namespace ptuitest
