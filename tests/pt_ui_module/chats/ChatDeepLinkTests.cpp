// Chat deep links through the signed-in module and the simulated core: the
// UI manager hands a link to the Chats tab, which opens the chat, offers to
// add the contact, offers to join a public channel or tells the user the
// link cannot be opened, and holds a link that arrives offline.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelModule.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "home/KLHomeMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Alert.h"
#include "ns/Button.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// SetUp gives these addresses their standing: the colleague is in the same organisation but no
// contact, the friend is a contact, and the stranger is neither.
constexpr const char* kColleague = "colleague@x";
constexpr const char* kContact = "friend@x";
constexpr const char* kStranger = "stranger@x";
// Set up as a contact in the same organisation, so that the account state alone can be why its
// link fails.
constexpr const char* kGone = "gone@x";
constexpr const char* kDeepLinkTeam = "team@conference.x";
constexpr const char* kOpenChannel = "open@conference.x";

// link() follows one deep link and sums up what came of it; tests compare that summary or go on to
// the prompt. Opened chats and failure alerts are gathered as they happen, by the observer and the
// modal answer installed in SetUp, and link() clears both before it sends the next link.
class ChatDeepLinkTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // Every open-failed alert is counted and answered with OK.
        answer_.emplace([this](const ns::ModalRequest& request) -> std::optional<int64_t> {
            // Alerts are told apart by their localized title. Another modal gets the same OK
            // answer but is not counted, so it cannot hold up the test.
            if (request.alert && request.alert->messageText() ==
                                     KXBundleHelper::localizedString(KXDeeplinkAlertHelper::kOpenFailedTitleKey))
                ++failed_;
            return ns::ModalResponse::FirstButton;
        });
        fire("im-set", {"buddy", kColleague, "name=Colleague", "same-org=1", "contact=0"});
        fire("im-set", {"buddy", kContact, "name=Friend", "contact=1"});
        fire("im-set", {"buddy", kStranger, "name=Stranger", "contact=0"});
        fire("im-set", {"buddy", kGone, "name=Gone", "contact=1", "same-org=1", "account=2"});
        fire("im-set", {"group", kDeepLinkTeam, "name=Team", "in-group=yes", "members=" + std::string(kContact)});
        // The order of the two rooms counts: a search answered with a count of 1 finds just Other,
        // and a count of 2 finds Open Plan as well.
        fire("im-set", {"public-room", "other@conference.x", "name=Other"});
        fire("im-set", {"public-room", kOpenChannel, "name=Open Plan"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        ui_ = KLPTUIMgr::UIMgr();
        ASSERT_TRUE(ui_ && ui_->contactsMgr());
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        // The address of opened_ identifies the observer, and TearDown removes it by that address.
        ns::NotificationCenter::defaultCenter().addObserver(
            &opened_, kIM_OpenChatSession, nullptr,
            [this](const ns::Notification& n) { openedChats_.push_back(n[kSessionIDKey].stringValue()); });
    }
    // The observer and the modal answer both capture this fixture, so they are taken away before
    // the base class tears the module down.
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&opened_);
        answer_.reset();
        NewCommonAPITest::TearDown();
    }
    void online() { fire("im-connect", {"0"}); }
    // What one link came to.
    struct Outcome {
        std::vector<std::string> opened;
        std::pair<std::string, std::string> addContact;
        size_t failed = 0;
        std::string prompt;
        size_t searches = 0;
        // Compares all the fields, so an expected outcome also says what must not happen: a chat
        // that opens together with an alert or a search does not match.
        bool operator==(const Outcome&) const = default;
        // GoogleTest picks this function up by name and prints the outcome in words when a
        // comparison fails.
        friend void PrintTo(const Outcome& o, std::ostream* out)
        {
            *out << "{opened:";
            for (const std::string& id : o.opened)
                *out << " " << id;
            *out << ", add contact: " << o.addContact.first << " " << o.addContact.second << ", failed "
                 << o.failed << ", prompt \"" << o.prompt << "\", searches " << o.searches << "}";
        }
    };
    Outcome link(const std::string& id, const std::string& email)
    {
        core().recorder().clear();
        openedChats_.clear();
        // The last request stays in the contacts manager, so just a change from it counts as new.
        // Two links in a row asking for the same address and id would read as no request the
        // second time; the cases below use different pairs.
        const auto before = ui_->contactsMgr()->addContactRequest();
        failed_ = 0;
        ui_->openDeepLinkSessionWithSessionId(id, email);
        ns::RunLoop::main().runFor(0.1);
        Outcome out;
        out.opened = openedChats_;
        if (ui_->contactsMgr()->addContactRequest() != before)
            out.addContact = ui_->contactsMgr()->addContactRequest();
        out.failed = failed_;
        out.prompt = shownPrompt();
        // Method 1 of this interface is the search; the tests further down count method 9, the
        // join.
        out.searches = calls("IKeloPublicRoomSearch", 0, 1);
        return out;
    }
    // An empty string means that no prompt is up, whether none was made or it has been dismissed.
    std::string shownPrompt() const
    {
        KLPopupAlertViewController* prompt = chats_->joinChannelAlertViewController();
        return prompt && prompt->isShown() ? prompt->contentString() : std::string();
    }
    // Plays the core's answer to a search under way. A result of 0 is success, and count says how
    // many of the public rooms from SetUp were found.
    void searchAnswers(const std::string& result, const std::string& count)
    {
        fire("im-callback", {"164", result, "0", count});
        ns::RunLoop::main().runFor(0.1);
    }
    static std::string promptFor(const std::string& name)
    {
        return "Do you want to join the channel " + name + "?";
    }

    KLChatsMgr* chats_ = nullptr;
    KLPTUIMgr* ui_ = nullptr;
    ns::Object opened_;
    std::vector<std::string> openedChats_;
    size_t failed_ = 0;
    std::optional<ns::ModalResponder::Scope> answer_;
};

using Pair = std::pair<std::string, std::string>;

TEST_F(ChatDeepLinkTest, EachKindOfTargetComesToItsOwnEnd)
{
    online();
    struct Case {
        const char* what;
        std::vector<std::string> policies;
        std::string id, email;
        Outcome expected;
    };
    const std::string mail = "someone@example.com";
    auto opens = [](const std::string& id) {
        Outcome out;
        out.opened = {id};
        return out;
    };
    auto addsContact = [](const std::string& email, const std::string& id) {
        Outcome out;
        out.addContact = {email, id};
        return out;
    };
    Outcome fails;
    fails.failed = 1;
    Outcome searches;
    searches.searches = 1;
    // Read together, the rows show which condition wins. An ended account fails even with a valid
    // e-mail. A colleague, contact or joined group opens if chat is allowed. Otherwise a valid
    // e-mail leads to adding the contact, if that is allowed, and an id without an e-mail leads to
    // a channel search. An invalid e-mail ends in the alert without a search.
    const Case cases[] = {
        {"a colleague opens without an e-mail, not being a contact", {}, kColleague, "", opens(kColleague)},
        {"a contact opens, the e-mail unused", {}, kContact, mail, opens(kContact)},
        {"a group I am in opens", {}, kDeepLinkTeam, "", opens(kDeepLinkTeam)},
        {"a terminated account fails whatever else holds", {}, kGone, mail, fails},
        {"a stranger with a valid e-mail: add the contact", {}, kStranger, mail, addsContact(mail, kStranger)},
        {"an invalid e-mail fails and searches no channel", {}, kStranger, "not an address", fails},
        {"adding contacts not allowed: fails", {"add-contact=2"}, kStranger, mail, fails},
        {"chat disabled: a colleague is offered as a contact", {"chat=0"}, kColleague, mail,
         addsContact(mail, kColleague)},
        {"no id, no e-mail: fails", {}, "", "", fails},
        {"no id with an e-mail: add the contact", {}, "", mail, addsContact(mail, "")},
        {"a stranger without an e-mail: the channels are searched", {}, kStranger, "", searches},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The defaults come first and the case's own settings after them, where the later value
        // counts: chat=1 followed by chat=0 turns chat off. Sending the defaults again also undoes
        // the previous case.
        std::vector<std::string> policies = {"messenger", "chat=1", "add-contact=0"};
        policies.insert(policies.end(), c.policies.begin(), c.policies.end());
        fire("im-set", policies);
        EXPECT_EQ(link(c.id, c.email), c.expected);
    }
}

TEST_F(ChatDeepLinkTest, AnOrganisationCheckThatCannotBeAnsweredEndsInTheAlert)
{
    online();
    // Without the messenger the core cannot say who is a colleague: the
    // link is not served, even with an address that could be added.
    core().setAnswer("ICVPTAppAPI", 1, 20, ns::Value(false));
    Outcome fails;
    fails.failed = 1;
    // With the check answered, this link would open the chat, so the unanswered check alone turns
    // it into a single alert.
    EXPECT_EQ(link(kColleague, "someone@example.com"), fails);
    core().setAnswer("ICVPTAppAPI", 1, 20, ns::Value(true));
}

TEST_F(ChatDeepLinkTest, AnOpenedChatIsShownInTheChatsTab)
{
    online();
    KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
    // Leaves the Chats tab that SetUp selected; otherwise the switch back to it could not be seen.
    tabs->selectItemWithAssociatedMgr(tabs->homeMgr());
    ns::RunLoop::main().runFor(0.6);
    ASSERT_NE(tabs->currentType(), KLChatsMgr::kType);
    link(kColleague, "");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(tabs->currentType(), KLChatsMgr::kType);
    EXPECT_EQ(chats_->lastSelectedSessionID(), kColleague);
}

TEST_F(ChatDeepLinkTest, APublicChannelIsOfferedAndJoinedThenOpened)
{
    online();
    EXPECT_EQ(link(kOpenChannel, "").searches, 1u);
    searchAnswers("0", "2");
    ASSERT_EQ(shownPrompt(), promptFor("Open Plan"));
    KLPopupAlertViewController* prompt = chats_->joinChannelAlertViewController();
    ASSERT_TRUE(prompt->confirmButton());
    EXPECT_EQ(prompt->confirmButton()->title(), "Join Channel");
    // The prompt is over the main window.
    EXPECT_EQ(prompt->view()->window(), ui_->responsibleWindow());

    core().recorder().clear();
    prompt->confirmButton()->performClick(nullptr);
    EXPECT_EQ(shownPrompt(), "") << "dismissed at once";
    ASSERT_EQ(calls("IKeloPublicRoomSearch", 0, 9), 1u);
    EXPECT_EQ(core().recorder().callsTo("IKeloPublicRoomSearch", 0, 9)[0].arguments[0].stringValue(), kOpenChannel);
    EXPECT_TRUE(openedChats_.empty()) << "not before the core says it joined";
    // The core has to know the channel as a joined group before it reports the join, since the
    // chat is opened in answer to the callback that follows.
    fire("im-set", {"group", kOpenChannel, "name=Open Plan", "in-group=yes", "channel=yes", "members=" + std::string(kContact)});
    fire("im-callback", {"165", kOpenChannel, "0"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(openedChats_, std::vector<std::string>{kOpenChannel});
    EXPECT_EQ(chats_->lastSelectedSessionID(), kOpenChannel);
}

TEST_F(ChatDeepLinkTest, AFailedJoinOrACancelOpensNothing)
{
    online();
    link(kOpenChannel, "");
    searchAnswers("0", "2");
    KLPopupAlertViewController* prompt = chats_->joinChannelAlertViewController();
    ASSERT_TRUE(prompt && prompt->cancelButton());
    core().recorder().clear();
    prompt->cancelButton()->performClick(nullptr);
    EXPECT_EQ(shownPrompt(), "");
    EXPECT_EQ(calls("IKeloPublicRoomSearch", 0, 9), 0u);

    link(kOpenChannel, "");
    searchAnswers("0", "2");
    chats_->joinChannelAlertViewController()->confirmButton()->performClick(nullptr);
    // A result other than 0 is a failed join. No chat opens, and the alert for links that cannot
    // be opened does not come either.
    fire("im-callback", {"165", kOpenChannel, "7"});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(openedChats_.empty());
    EXPECT_EQ(failed_, 0u);
}

TEST_F(ChatDeepLinkTest, NoSuchChannelOrAFailedSearchEndsInTheFailureAlert)
{
    online();
    struct Case {
        const char* what;
        std::string result, count;
    };
    // A count of 1 brings back Other alone, so the search succeeds without the channel asked for.
    // A result of 3 means the search itself failed. Both must end in one alert and no prompt.
    const Case cases[] = {
        {"not among the channels found", "0", "1"},
        {"the search failed", "3", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link(kOpenChannel, "");
        // Reset after link(), so that the one alert counted is caused by the search answer.
        failed_ = 0;
        searchAnswers(c.result, c.count);
        EXPECT_EQ(failed_, 1u);
        EXPECT_EQ(shownPrompt(), "");
    }
    // The core refuses to search: the alert at once.
    core().setAnswer("IKeloPublicRoomSearch", 0, 1, ns::Value(false));
    // No search answer is played here: the refusal must bring the alert within link() itself.
    EXPECT_EQ(link(kOpenChannel, "").failed, 1u);
}

TEST_F(ChatDeepLinkTest, ANewerPromptReplacesTheOneShownAndAnEmptyNameShowsNone)
{
    online();
    chats_->showJoinChannelAlertWithSessionId(kOpenChannel, "Open Plan");
    // The reference keeps the first prompt alive after the second has taken its place, so it can
    // still be asked whether it is shown.
    const ns::Ref<KLPopupAlertViewController> first = ns::protect(chats_->joinChannelAlertViewController());
    ASSERT_TRUE(first && first->isShown());
    chats_->showJoinChannelAlertWithSessionId("other@conference.x", "Other");
    EXPECT_FALSE(first->isShown());
    EXPECT_EQ(shownPrompt(), promptFor("Other"));
    // A confirm joins the channel its text names.
    core().recorder().clear();
    chats_->joinChannelAlertViewController()->confirmButton()->performClick(nullptr);
    ASSERT_EQ(calls("IKeloPublicRoomSearch", 0, 9), 1u);
    EXPECT_EQ(core().recorder().callsTo("IKeloPublicRoomSearch", 0, 9)[0].arguments[0].stringValue(),
              "other@conference.x");

    // A prompt needs both parts, the id to join and the name to show; with either one empty
    // nothing comes up.
    for (const auto& [id, name] : {Pair("", "Open Plan"), Pair(kOpenChannel, "")}) {
        chats_->showJoinChannelAlertWithSessionId(id, name);
        EXPECT_EQ(shownPrompt(), "");
    }
}

TEST_F(ChatDeepLinkTest, APromptStillShownGoesAtSignOut)
{
    online();
    chats_->showJoinChannelAlertWithSessionId(kOpenChannel, "Open Plan");
    const ns::Ref<KLPopupAlertViewController> prompt = ns::protect(chats_->joinChannelAlertViewController());
    ASSERT_TRUE(prompt && prompt->isShown());
    ui_->didLogout();
    EXPECT_FALSE(prompt->isShown());
    // Pressed anyway (a click already on its way): nothing is joined.
    core().recorder().clear();
    // The button may be gone once the prompt is dismissed. If it is still there, pressing it must
    // not reach the join.
    if (prompt->confirmButton())
        prompt->confirmButton()->performClick(nullptr);
    EXPECT_EQ(calls("IKeloPublicRoomSearch", 0, 9), 0u);
}

TEST_F(ChatDeepLinkTest, ALinkHeldOfflineIsTriedOnConnectingAndDroppedOnAFailure)
{
    ASSERT_FALSE(chats_->isOnline());
    // The later link replaces the earlier one; nothing happens yet.
    EXPECT_EQ(link(kStranger, "someone@example.com"), Outcome{});
    // An empty outcome means that nothing was opened, requested, searched or alerted while
    // offline.
    EXPECT_EQ(link(kColleague, ""), Outcome{});
    fire("im-connect", {"0"});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(openedChats_, std::vector<std::string>{kColleague});
    // The stranger's link would have asked to add a contact, so an empty request shows that the
    // newer link replaced it.
    EXPECT_EQ(ui_->contactsMgr()->addContactRequest(), Pair());

    // Offline again; a failed connection drops the link without an alert.
    fire("im-connect", {"5"});
    // Besides being held, this link empties openedChats_ of the chat opened above. The failure
    // that follows drops it, so the later success finds nothing to open.
    link(kColleague, "");
    fire("im-connect", {"5"});
    fire("im-connect", {"0"});
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(openedChats_.empty());
    EXPECT_EQ(failed_, 0u);
}

} // namespace
} // namespace ptuitest
