// The join-public-channel sheet, its result row and the create-channel
// sheet, opened as the chat list's add menu opens them (the channel
// manager) and driven by key events, clicks and the simulated core's
// answers: which search answer shows, which rows are listed and how they
// look, what a join does, and what Create sends and shows.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLChannelSelectedCellView.h"
#include "channels/KLCreateChannelViewController.h"
#include "channels/KLJoinChannelViewController.h"
#include "channels/KLPublicRoomInfo.h"
#include "frame/KLPTUIApi.h"
#include "contacts/KLIMAvatarView.h"
#include "main_window/widgets/KLCSearchTextField.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

constexpr const char* kJcMe = SimMessenger::kDemoJid;
constexpr const char* kJcAnn = "ann@xmpp.corvane.example";
constexpr const char* kJcZed = "zed@xmpp.corvane.example";
constexpr const char* kJcGarden = "garden@conference.xmpp.corvane.example";
constexpr const char* kJcRoadmap = "roadmap@conference.xmpp.corvane.example";
constexpr uint16_t kJcReturn = 36;
constexpr uint16_t kJcDown = 125;

class ChannelJoinCreateTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runUntilIdle();
        set({"buddy", kJcAnn, "name=Ann Lee", "company=1"});
        set({"buddy", kJcZed, "name=Zed Out"});
        set({"group", kJcRoadmap, "name=Roadmap", "in-group=1", "channel=1", "flag=14",
             std::string("owner=") + kJcAnn, std::string("members=") + kJcAnn + "," + kJcMe});
        ns::NotificationCenter::defaultCenter().addObserver(
            listener_.get(), kIM_OpenChatSession, nullptr, [this](const ns::Notification& note) {
                const auto found = note.userInfo().find(kSessionIDKey);
                opened.push_back(found != note.userInfo().end() ? found->second.stringValue() : std::string());
            });
        channels()->addListenChannelCreateByTarget(listener_.get(), [this](const std::string& id, const ns::Value&,
                                                                            const ns::Error*) { created.push_back(id); });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(listener_.get());
        if (KLChannelModule* module = channels())
            module->removeAllListenByTarget(listener_.get());
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }

    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    void set(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    static KLChannelModule* channels() { return KLChannelModule::shareInstance(); }
    static KLChannelManager* manager() { return uiMgr() ? uiMgr()->channelManager() : nullptr; }
    static KLInvisiblePlainWindow* window() { return dynamic_cast<KLInvisiblePlainWindow*>(mainMgr()->window()); }
    static bool onScreen(KLBaseViewController* sheet)
    {
        return sheet && sheet->isViewLoaded() && window()->alertView() == sheet->view();
    }
    void type(const std::string& typed)
    {
        for (char c : typed) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        runFor(0);
    }
    void key(uint16_t code, const std::string& characters)
    {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, code, characters);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, code, characters);
        runFor(0);
    }
    std::vector<std::string> calledWith(const char* name)
    {
        std::vector<std::string> found;
        for (const auto& call : core().recorder().calls())
            if (call.name == name)
                found.push_back(ns::Value(call.arguments).description());
        return found;
    }

    // --- Join ------------------------------------------------------------------------------------
    KLJoinChannelViewController* openJoin()
    {
        KLChannelManager::showJoinChannelPanel();
        runFor(0);
        return manager()->joinChannelViewController();
    }
    // The core's answer to the search under way: the first count rooms.
    void answerSearch(uint32_t count, uint32_t result = 0)
    {
        fire("im-callback", {"164", std::to_string(result), "0", std::to_string(count)});
        runFor(0);
    }
    std::vector<std::string> rows(KLJoinChannelViewController* sheet)
    {
        std::vector<std::string> names;
        for (const auto& room : sheet->arrayOfChannels())
            names.push_back(room->name);
        return names;
    }
    KLChannelSelectedCellView* cell(KLJoinChannelViewController* sheet, long row)
    {
        return dynamic_cast<KLChannelSelectedCellView*>(sheet->channelTableView()->viewAtColumn(0, row, true));
    }

    // --- Create -----------------------------------------------------------------------------------
    KLCreateChannelViewController* openCreate()
    {
        KLChannelManager::showCreateChannelPanel();
        runFor(0);
        return manager()->createChannelViewController();
    }
    void typeName(KLCreateChannelViewController* sheet, const std::string& name)
    {
        ASSERT_TRUE(window()->makeFirstResponder(sheet->groupNameTextField()));
        type(name);
    }
    // Types the key into the invitee field and takes the picker's first row.
    void invite(KLCreateChannelViewController* sheet, const std::string& key)
    {
        ASSERT_TRUE(window()->makeFirstResponder(sheet->invitedTextView()));
        type(key);
        runFor(0.6);
        this->key(kJcReturn, "\r");
    }
    static std::string error(KLCreateChannelViewController* sheet)
    {
        return sheet->errorTextField()->isHidden() ? std::string() : sheet->errorTextField()->stringValue();
    }
    // The chat opened last.
    std::string currentChat() const { return opened.empty() ? std::string() : opened.back(); }

    std::vector<std::string> created;
    std::vector<std::string> opened;
    ns::Ref<ns::Object> listener_ = ns::make<ns::Object>();
};

// --- Join sheet --------------------------------------------------------------------------------

TEST_F(ChannelJoinCreateTest, EachShowingSearchesTheEmptyKeyAndAnAccountWithoutRoomsSeesTheEmptyText)
{
    KLJoinChannelViewController* sheet = openJoin();
    ASSERT_TRUE(onScreen(sheet));
    EXPECT_FALSE(sheet->indicator()->isHidden()) << "the spinner until the answer";
    EXPECT_TRUE(sheet->indicator()->isAnimating());
    EXPECT_TRUE(sheet->scrollView()->isHidden());
    EXPECT_EQ(window()->firstResponder(), sheet->searchTextField()->currentEditor());
    EXPECT_EQ(calledWith("Search"), (std::vector<std::string>{"(\"\", 50)"}));
    answerSearch(0);
    EXPECT_TRUE(sheet->indicator()->isHidden());
    EXPECT_FALSE(sheet->noChannelTextField()->isHidden());
    EXPECT_EQ(sheet->noChannelTextField()->stringValue(),
              KXBundleHelper::localizedString(KLJoinChannelViewController::kNoPublicRoomKey));

    // Closed and shown again: the same sheet, the text cleared, a new search.
    ASSERT_TRUE(window()->makeFirstResponder(sheet->searchTextField()));
    type("x");
    sheet->closeButtonClick(nullptr);
    EXPECT_FALSE(onScreen(sheet));
    core().recorder().clear();
    EXPECT_EQ(openJoin(), sheet);
    EXPECT_EQ(sheet->searchTextField()->stringValue(), "");
    EXPECT_FALSE(sheet->indicator()->isHidden());
    EXPECT_EQ(calledWith("Search"), (std::vector<std::string>{"(\"\", 50)"}));
}

TEST_F(ChannelJoinCreateTest, OnlyTheAnswerForTheCurrentKeyShowsAndAnEmptyAnswerToAKeyIsAnEmptyList)
{
    set({"public-room", "abx@conf", "name=abx", "members=3"});
    set({"public-room", "abc@conf", "name=abc", "members=4"});
    KLJoinChannelViewController* sheet = openJoin();
    answerSearch(2);
    ASSERT_TRUE(window()->makeFirstResponder(sheet->searchTextField()));
    core().recorder().clear();
    type("ab");
    type("c");
    EXPECT_EQ(calledWith("Search"), (std::vector<std::string>{"(\"a\", 50)", "(\"ab\", 50)", "(\"abc\", 50)"}));
    // An answer that arrives for a key no longer current is dropped by the sheet too.
    answerSearch(1);
    EXPECT_EQ(rows(sheet), std::vector<std::string>{"abc"});
    EXPECT_EQ(sheet->channelTableView()->numberOfRows(), 1);

    // White space only searches the empty key; a key without rooms shows an empty list.
    core().recorder().clear();
    sheet->searchTextField()->setStringValue("");
    type("  ");
    EXPECT_EQ(calledWith("Search").back(), "(\"\", 50)");
    type("zz");
    answerSearch(0);
    EXPECT_TRUE(rows(sheet).empty());
    EXPECT_FALSE(sheet->scrollView()->isHidden());
    EXPECT_TRUE(sheet->noChannelTextField()->isHidden()) << "a key without results is not the empty state";
    // A failed search of a key is an empty list as well.
    answerSearch(0, 5);
    EXPECT_TRUE(rows(sheet).empty());
}

TEST_F(ChannelJoinCreateTest, RoomsNeedAnIdAndANameAndAreListedSelectedFirstThenByName)
{
    KLJoinChannelViewController* sheet = openJoin();
    const auto room = [](const char* jid, const char* name, bool selected) {
        auto made = ns::make<KLPublicRoomInfo>();
        made->jid = jid;
        made->name = name;
        made->isSelected = selected;
        return made;
    };
    sheet->didSearchChannels({room("b@c", "beta", false), room("", "no id", false), room("n@c", "", false),
                              room("a@c", "Alpha", false), room("z@c", "zulu", true), room("g@c", "gamma", false)},
                             "x");
    EXPECT_EQ(rows(sheet), (std::vector<std::string>{"zulu", "Alpha", "beta", "gamma"}));
    // The empty key without rooms is the empty state; with rooms, the list.
    sheet->didSearchChannels({}, "");
    EXPECT_FALSE(sheet->noChannelTextField()->isHidden());
    sheet->didSearchChannels({room("a@c", "Alpha", false)}, "");
    EXPECT_TRUE(sheet->noChannelTextField()->isHidden());
    EXPECT_EQ(rows(sheet), std::vector<std::string>{"Alpha"});
}

TEST_F(ChannelJoinCreateTest, AJoinRemovesTheRowClosesTheSheetAndOpensTheChatAndARefusedOneChangesNothing)
{
    set({"public-room", kJcGarden, "name=Garden", "owner=Bob Stone", "members=12"});
    set({"public-room", "deck@conf", "name=Deck", "members=2"});
    KLJoinChannelViewController* sheet = openJoin();
    answerSearch(2);
    ASSERT_EQ(rows(sheet), (std::vector<std::string>{"Deck", "Garden"}));

    // Refused: the sheet stays with its rows.
    sheet->channelTableView()->selectRowIndexes(ns::IndexSet(0), false);
    core().recorder().clear();
    cell(sheet, 0)->joinButton()->performClick();
    EXPECT_EQ(calledWith("JoinRoom"), std::vector<std::string>{"(\"deck@conf\")"});
    fire("im-callback", {"165", "deck@conf", "3"});
    runFor(0);
    EXPECT_TRUE(onScreen(sheet));
    EXPECT_EQ(rows(sheet).size(), 2u);

    // Accepted: the row goes, the sheet closes, Garden's chat opens.
    set({"group", kJcGarden, "name=Garden", "in-group=1", "channel=1", "flag=14"});
    set({"session", kJcGarden, "group=1"});
    sheet->channelTableView()->selectRowIndexes(ns::IndexSet(1), false);
    cell(sheet, 1)->joinButton()->performClick();
    fire("im-callback", {"165", kJcGarden, "0"});
    runFor(0.5);
    EXPECT_EQ(rows(sheet), std::vector<std::string>{"Deck"});
    EXPECT_FALSE(onScreen(sheet));
    EXPECT_EQ(currentChat(), kJcGarden);
    // The next showing starts from the results state until its search is set going.
    EXPECT_TRUE(sheet->indicator()->isHidden());
}

// --- Result row --------------------------------------------------------------------------------

TEST_F(ChannelJoinCreateTest, TheRowShowsNameCountOwnerJoinedTagAndJoinOnlyWhenSelectable)
{
    auto row = KLChannelSelectedCellView::create(ns::Rect(0, 0, 472, 44));
    struct Case {
        const char* name;
        const char* owner;
        int64_t members;
        bool joined, selected;
        const char* nameText;
        const char* ownerText;
        bool tag, join;
        double alpha;
    };
    const Case cases[] = {
        {"Garden", "Bob Stone", 12, false, false, "Garden(12)", "-Bob Stone", false, false, 1.0},
        {"Garden", "Bob Stone", 12, false, true, "Garden(12)", "-Bob Stone", false, true, 1.0},
        {"Lone", "", 1, false, true, "Lone(1)", "", false, true, 1.0},
        {"Roadmap", "Ann Lee", 2, true, true, "Roadmap(2)", "-Ann Lee", true, false, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nameText) + (c.selected ? " selected" : ""));
        auto room = ns::make<KLPublicRoomInfo>();
        room->jid = "r@c";
        room->name = c.name;
        room->ownerName = c.owner;
        room->memberCount = c.members;
        room->setAmIInGroup(c.joined);
        row->setObjectValue(ns::Value(ns::Ref<ns::Object>(room)));
        row->setSelected(c.selected);
        row->updateUI();
        EXPECT_EQ(row->channelNameTextField()->stringValue(), c.nameText);
        EXPECT_EQ(row->channelAdminTextField()->stringValue(), c.ownerText);
        EXPECT_EQ(!row->invitedTextField()->isHidden(), c.tag);
        EXPECT_EQ(!row->joinButton()->isHidden(), c.join);
        EXPECT_DOUBLE_EQ(row->avatarImageView()->alphaValue(), c.alpha);
        EXPECT_DOUBLE_EQ(row->channelNameTextField()->textColor()->alphaComponent(), c.alpha);
        EXPECT_LE(row->channelAdminTextField()->frame().size.width, KLChannelSelectedCellView::kAdminMaxWidth);
        double trail = c.tag ? std::ceil(row->invitedTextField()->intrinsicContentSize().width) + 10 : 5;
        if (c.join)
            trail += std::ceil(row->joinButton()->frame().size.width) + 5;
        EXPECT_DOUBLE_EQ(row->adminTrailConstraint(), trail);
    }
    EXPECT_EQ(row->invitedTextField()->stringValue(), "(Joined)");

    // Join hands the row's room to the action.
    std::vector<std::string> joined;
    row->joinAction = [&](ns::Object* value) { joined.push_back(dynamic_cast<KLPublicRoomInfo*>(value)->name); };
    row->joinButtonClick(nullptr);
    EXPECT_EQ(joined, std::vector<std::string>{"Roadmap"});
}

// --- Create sheet -------------------------------------------------------------------------------

TEST_F(ChannelJoinCreateTest, CreateSendsTheTypeOfTheChoiceTheTokensThenMyJidAndOpensTheNewChat)
{
    struct Case {
        bool makePublic, orgOnly;
        int64_t type;
    };
    const Case cases[] = {{false, true, 12}, {false, false, 8}, {true, true, 14}, {true, false, 14}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KLCreateChannelViewController* sheet = openCreate();
        ASSERT_TRUE(onScreen(sheet));
        EXPECT_FALSE(sheet->createButton()->isEnabled());
        typeName(sheet, "  ");
        EXPECT_FALSE(sheet->createButton()->isEnabled()) << "white space is no name";
        typeName(sheet, "Team " + std::to_string(c.type) + (c.orgOnly ? "o" : ""));
        EXPECT_TRUE(sheet->createButton()->isEnabled());
        if (!c.orgOnly)
            sheet->memberInOrgButton()->performClick();
        if (c.makePublic) {
            sheet->groupTypeMatrix()->selectCellAtRow(1, 0);
            sheet->groupTypeMatrix()->sendAction();
        }
        EXPECT_EQ(sheet->memberInOrgButton()->isHidden(), c.makePublic);
        invite(sheet, "ann");
        EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{kJcAnn});
        core().recorder().clear();
        sheet->createButton()->performClick();
        sheet->createButton()->performClick();
        const std::string name = "\"Team " + std::to_string(c.type) + (c.orgOnly ? "o" : "") + "\"";
        EXPECT_EQ(calledWith("MakeGroup"), std::vector<std::string>{std::string("((\"") + kJcAnn + "\", \"" + kJcMe +
                                                                     "\"), " + name + ", \"\", " +
                                                                     std::to_string(c.type) + ")"})
            << "one request for two clicks";
        EXPECT_TRUE(sheet->isSendingRequest());
        runFor(0.5);
        const std::string id = "sim-channel-" + std::to_string(++made) + "@conference.xmpp.corvane.example";
        EXPECT_FALSE(onScreen(sheet));
        EXPECT_FALSE(sheet->isSendingRequest());
        EXPECT_EQ(currentChat(), id);
        EXPECT_EQ(created.back(), id) << "the create listeners hear it";
        EXPECT_TRUE(sheet->groupNameTextField()->stringValue().empty()) << "dismissal empties the sheet";
    }

    // No invitees: the member list is me alone.
    KLCreateChannelViewController* sheet = openCreate();
    typeName(sheet, "Solo");
    core().recorder().clear();
    sheet->createButton()->performClick();
    EXPECT_EQ(calledWith("MakeGroup"), std::vector<std::string>{std::string("((\"") + kJcMe + "\"), \"Solo\", \"\", 12)"});
}

TEST_F(ChannelJoinCreateTest, ErrorsShowInTheErrorLineAndKeepTheContent)
{
    KLCreateChannelViewController* sheet = openCreate();
    // A taken name: a red border and the message, nothing sent; editing clears both.
    typeName(sheet, "Roadmap");
    core().recorder().clear();
    sheet->createButton()->performClick();
    EXPECT_EQ(error(sheet), "This name is already in use. Please choose another name.");
    EXPECT_EQ(sheet->groupNameTextField()->klCell()->borderColor()->hexString(), "#E02828");
    EXPECT_TRUE(calledWith("MakeGroup").empty());
    typeName(sheet, "2");
    EXPECT_EQ(error(sheet), "");
    EXPECT_EQ(sheet->groupNameTextField()->klCell()->borderColor()->hexString(), "#DCE0E7");

    // The core refuses: the module's text, the sheet open with its content, Create works again.
    invite(sheet, "ann");
    core().setAnswer(SimMessenger::kInterface, 0, 94, ns::Value(false));
    sheet->createButton()->performClick();
    EXPECT_EQ(error(sheet), KXBundleHelper::localizedString(KLChannelModule::kCreateFailedText));
    EXPECT_TRUE(onScreen(sheet));
    EXPECT_FALSE(sheet->isSendingRequest());
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{kJcAnn});
    core().setAnswer(SimMessenger::kInterface, 0, 94, ns::Value(true));
    core().recorder().clear();
    sheet->createButton()->performClick();
    EXPECT_EQ(calledWith("MakeGroup").size(), 1u);
}

TEST_F(ChannelJoinCreateTest, KeptToTheOrganisationThePickerListsCompanyContactsAndOutsidersAreDroppedAndRefused)
{
    set({"buddy", "zoe@xmpp.corvane.example", "name=Zoe Inn", "company=1"});
    KLCreateChannelViewController* sheet = openCreate();
    typeName(sheet, "Inside");
    // Organisation only (the default): Zed is not offered.
    ASSERT_TRUE(window()->makeFirstResponder(sheet->invitedTextView()));
    type("z");
    runFor(0.6);
    ASSERT_NE(sheet->searchMembersViewController(), nullptr);
    EXPECT_TRUE(sheet->searchMembersViewController()->filterMembersInOrg);
    EXPECT_EQ(sheet->searchMembersViewController()->numberOfRowsInTableView(nullptr), 1) << "Zoe only";
    key(51, "\x7f");

    // Unticked: Zed and Zoe can be added; ticking drops Zed alone and lets him back in the picker.
    sheet->memberInOrgButton()->performClick();
    invite(sheet, "zed");
    invite(sheet, "zoe");
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), (std::vector<std::string>{kJcZed, "zoe@xmpp.corvane.example"}));
    sheet->memberInOrgButton()->performClick();
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{"zoe@xmpp.corvane.example"});
    EXPECT_FALSE(sheet->searchMembersViewController()->filterJIds().value_or(std::vector<std::string>{}).empty());
    for (const std::string& jid : sheet->searchMembersViewController()->filterJIds().value_or(std::vector<std::string>{}))
        EXPECT_NE(jid, kJcZed);
    // Unticking adds nobody back.
    sheet->memberInOrgButton()->performClick();
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{"zoe@xmpp.corvane.example"});

    // Public drops outsiders too.
    invite(sheet, "zed");
    sheet->groupTypeMatrix()->selectCellAtRow(1, 0);
    sheet->groupTypeMatrix()->sendAction();
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{"zoe@xmpp.corvane.example"});

    // Zoe leaves the company after being chosen: Create refuses, nothing is sent.
    set({"buddy", "zoe@xmpp.corvane.example", "company=0"});
    core().recorder().clear();
    sheet->createButton()->performClick();
    EXPECT_EQ(error(sheet), KXBundleHelper::localizedString(KLCreateChannelViewController::kOutsiderText));
    EXPECT_TRUE(calledWith("MakeGroup").empty());

    // The core refuses an outsider in such a channel whoever asks.
    std::string made;
    channels()->createChannel("Sneaky", {kJcZed, kJcMe}, 12,
                              [&](const std::string&, const ns::Value&, const ns::Error* failed) {
                                  made = failed ? failed->message : "made";
                              });
    EXPECT_EQ(made, KXBundleHelper::localizedString(KLChannelModule::kCreateFailedText));
}

TEST_F(ChannelJoinCreateTest, TheListSitsEightBelowTheFieldWithUpToFiveRowsAndKeysReachThePicker)
{
    for (int i = 1; i <= 7; ++i)
        set({"buddy", "p" + std::to_string(i) + "@xmpp.corvane.example", "name=Pat " + std::to_string(i), "company=1"});
    KLCreateChannelViewController* sheet = openCreate();
    ASSERT_TRUE(window()->makeFirstResponder(sheet->invitedTextView()));
    type("pat");
    runFor(0.6);
    ns::Panel* list = sheet->membersListWindow();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWindow(), window());
    EXPECT_DOUBLE_EQ(list->frame().size.height, 213);
    KLSearchScrollView* field = sheet->inviteScrollView();
    const ns::Rect fieldOnScreen = window()->convertRectToScreen(field->convertRectToView(field->bounds(), nullptr));
    EXPECT_DOUBLE_EQ(list->frame().origin.y + list->frame().size.height, fieldOnScreen.origin.y - 8);
    EXPECT_DOUBLE_EQ(list->frame().size.width, fieldOnScreen.size.width);
    EXPECT_TRUE(sheet->isListening());

    // Down moves the picker's selection; Return takes that person.
    key(kJcDown, "\xef\x9c\x81");
    key(kJcReturn, "\r");
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{"p2@xmpp.corvane.example"});
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(sheet->isListening());

    // One match: 1 x 41 + 8; none: the list closes.
    type("pat 7");
    runFor(0.6);
    EXPECT_TRUE(list->isVisible());
    EXPECT_DOUBLE_EQ(list->frame().size.height, 49);
    // Return with the list up and no row selected does nothing, not even a new line.
    sheet->searchMembersViewController()->tableView()->deselectAll();
    const size_t before = sheet->invitedTextView()->length();
    key(kJcReturn, "\r");
    EXPECT_EQ(sheet->invitedTextView()->length(), before);
    EXPECT_EQ(sheet->getSelectedInvitedUserIds().size(), 1u);
    type("x");
    runFor(0.6);
    EXPECT_FALSE(list->isVisible());

    // Switching to another application closes the list.
    for (int i = 0; i < 6; ++i)
        key(51, "\x7f");
    type("pat");
    runFor(0.6);
    ASSERT_TRUE(list->isVisible());
    ns::NotificationCenter::defaultCenter().postNotificationName(ns::ApplicationDidResignActiveNotification,
                                                                 &ns::Application::shared());
    EXPECT_FALSE(list->isVisible());
    sheet->closeButtonClick(nullptr);
    EXPECT_FALSE(sheet->isListening());
}

TEST_F(ChannelJoinCreateTest, TheInviteeFieldGrowsWithItsLinesAndClosingResetsTheSheet)
{
    for (int i = 1; i <= 12; ++i)
        set({"buddy", "long" + std::to_string(i) + "@xmpp.corvane.example",
             "name=Somebody With A Long Name " + std::string(1, char('A' + i - 1)), "company=1"});
    KLCreateChannelViewController* sheet = openCreate();
    EXPECT_DOUBLE_EQ(sheet->inviteTextViewHeight(), 40);
    std::vector<double> heights;
    std::vector<bool> scrollers;
    for (int i = 1; i <= 12; ++i) {
        invite(sheet, "Somebody With A Long Name " + std::string(1, char('A' + i - 1)));
        heights.push_back(sheet->inviteTextViewHeight());
        scrollers.push_back(sheet->inviteScrollView()->hasVerticalScroller());
    }
    EXPECT_EQ(sheet->getSelectedInvitedUserIds().size(), 12u);
    EXPECT_DOUBLE_EQ(heights.front(), 40);
    EXPECT_NE(std::find(heights.begin(), heights.end(), 70.0), heights.end());
    EXPECT_DOUBLE_EQ(heights.back(), 96);
    EXPECT_TRUE(scrollers.back()) << "four lines and more scroll";
    EXPECT_DOUBLE_EQ(sheet->inviteScrollView()->frame().size.height, 96);
    const auto firstNinetySix = std::find(heights.begin(), heights.end(), 96.0) - heights.begin();
    EXPECT_FALSE(scrollers[size_t(firstNinetySix)]) << "three lines do not";

    // Cancel resets to private, organisation only, empty and 40 high.
    sheet->memberInOrgButton()->performClick();
    sheet->groupTypeMatrix()->selectCellAtRow(1, 0);
    sheet->groupTypeMatrix()->sendAction();
    sheet->cancelButton()->performClick();
    EXPECT_FALSE(onScreen(sheet));
    EXPECT_FALSE(sheet->isPublicSelected());
    EXPECT_EQ(sheet->memberInOrgButton()->state(), ns::ControlStateValue::On);
    EXPECT_EQ(sheet->invitedTextView()->length(), 0u);
    EXPECT_DOUBLE_EQ(sheet->inviteTextViewHeight(), 40);
    EXPECT_FALSE(sheet->searchMembersViewController()->filterJIds().has_value());
    // The manager makes a new sheet for the next showing.
    EXPECT_NE(openCreate(), sheet);
}

} // namespace
} // namespace ptuitest
