// The in-session search view as a search hit opens it in a chat of the
// main window, over the simulated core and the virtual clock: the hit's
// context from the server or from local storage, answers for others
// ignored, time-outs and the retry panel, pages both ways with the rows in
// view kept in place, messages arriving while searching, leaving search
// mode; and the loading panel's layout.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatLoadingInfoViewCtrl.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLJumpToBtn.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "KCommonUI/KLStackView.h"

#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include "ca/Layer.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// One address serves as Ann's buddy ID, as the session ID and as the sender of her messages, so
// the helpers below pass it in all three roles.
constexpr const char* kFindAnn = "ann@xmpp.corvane.example";
// Base time in milliseconds; message i is stamped i minutes after it, so message 20 has
// 1700000000000 + 20 * 60000 = 1700001200000.
constexpr int64_t kFindT0 = 1700000000000;

// Fixture for the search view of Ann's chat. A test normally calls openHit(), which leaves a
// context request pending, then feeds answer() and compares state() with an expected string. Time
// moves through runFor(), so the time-outs are checked to within a fraction of a second.
class SessionSearchViewTest : public ChatsTabTest {
protected:
    // The messages are stored before the chat list is shown, so the chat opens with its history in
    // place. The session controller is looked up after the selection and the 1.2 s wait, because
    // selecting the node is what opens the chat.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        connectWithWindowInFront();
        fire("im-set", {"buddy", kFindAnn, "name=Ann Lee"});
        fire("im-set", {"session", kFindAnn, "peer=" + std::string(kFindAnn)});
        // Messages 1 to 60, a minute apart; the newest page of the list
        // holds the last ones.
        for (int i = 1; i <= 60; ++i)
            store(i, kFindAnn);
        KLChatsMainListViewController* chatList = showChatsTabWithRecent(chats_, {kFindAnn});
        ASSERT_TRUE(chatList);
        chatList->setSelectedItem(ns::protect(chatList->getNodeByID(kFindAnn)));
        runFor(1.2);
        ctrl_ = chats_->getSessionCtrlByID(kFindAnn);
        ASSERT_TRUE(ctrl_);
    }
    // Puts a message into the simulated core's storage without announcing it, unlike arrive(),
    // which delivers one as a live event. The body "plan number i" is what openHit() pretends was
    // searched for.
    void store(int i, const std::string& sender)
    {
        fire("im-set", {"message", kFindAnn, id(i), "sender=" + sender, "sender-name=Ann Lee", "guid=" + guid(i),
                        "time=" + at(i), "server-time=" + at(i), "body=plan number " + std::to_string(i)});
    }
    // Delivers a message as an incoming event. Passing the user's own ID as sender makes it one's
    // own message, which the view treats differently from Ann's.
    void arrive(int i, const std::string& sender)
    {
        fire("im-message", {kFindAnn, sender, id(i), "guid=" + guid(i), "time=" + at(i), "server-time=" + at(i),
                            "body=new " + std::to_string(i)});
    }
    // The one-letter prefix matters: rows() drops the first character and parses the rest, so
    // "m20" becomes 20 again.
    static std::string id(int i) { return "m" + std::to_string(i); }
    // Kept distinct from id(): answers name messages by GUID, while the rows are found and read
    // back by message ID.
    static std::string guid(int i) { return "g" + std::to_string(i); }
    static std::string at(int i) { return std::to_string(kFindT0 + int64_t(i) * 60000); }
    // Message i found by searching "plan", as the search window hands it on.
    void openHit(int i)
    {
        auto found = ns::make<KLChatSearchMessageInfo>();
        found->msgID = id(i);
        found->sessionID = kFindAnn;
        found->senderID = kFindAnn;
        // Must equal the time store() gave the message, since both come from at(); the read-state
        // test expects this same value to be handed over.
        found->searchedSvrSideTime = uint64_t(std::stoll(at(i)));
        found->content = "plan number " + std::to_string(i);
        // The range covers "plan", the first four characters of the body; hitHighlighted() later
        // looks for such ranges on the hit's row.
        found->positionArray = {ns::Range{0, 4}};
        auto hit = ns::make<KLChatMessageItemInfo>(found);
        KLPTUIApi::jumpToChatBySessionId(kFindAnn, id(i), ns::Value(std::static_pointer_cast<ns::Object>(hit)));
        // Lets the jump settle before the search controller is fetched. It is fetched again on
        // each call, so tests that open several hits go on with the current one. The 0.1 s also
        // counts toward the request's time-out.
        runFor(0.1);
        search_ = ctrl_->searchMsgViewCtrl();
        ASSERT_TRUE(search_);
    }
    // The core's answer to the pending request: messages first..last
    // (none when first is 0), from the server or local storage.
    void answer(bool local, int first, int last, const std::string& session = kFindAnn)
    {
        // The request ID is read at the moment of answering, so after a fallback to local storage
        // the same helper answers the new pending request. Called with nothing pending, it would
        // send an empty ID.
        std::vector<std::string> words = {local ? "168" : "118", search_->jumpToRequestID()};
        // Only the server's answer carries the session; the words of a local answer go straight
        // from the request ID to the GUIDs.
        if (!local)
            words.push_back(session);
        // The test on first keeps an empty answer empty: with 0, 0 the loop would otherwise send
        // guid(0).
        for (int i = first; first > 0 && i <= last; ++i)
            words.push_back(guid(i));
        fire("im-callback", words);
    }
    // The messages in the search view, "first-last" when they run without gaps.
    std::string rows() const
    {
        std::vector<int> shown;
        KLPTMessagesOutlineView* outline = search_->messagesOutlineView();
        for (long row = 0; row < outline->numberOfRows(); ++row) {
            const KLChatMsgItemInfo* item =
                KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row)));
            // Rows without a message or with an empty message ID, such as a load-more row, are
            // passed over, so they neither break a run nor show in the result.
            if (item && item->messageInfo() && !item->messageInfo()->m_msgID.empty())
                shown.push_back(std::stoi(item->messageInfo()->m_msgID.substr(1)));
        }
        if (shown.empty())
            return "none";
        // Demands that each number be one more than the last, so a duplicate or a wrong order is
        // also reported as "gaps": 18, 19, 19 fails just as 18, 20 does.
        for (size_t k = 1; k < shown.size(); ++k) {
            if (shown[k] != shown[k - 1] + 1)
                return "gaps";
        }
        return std::to_string(shown.front()) + "-" + std::to_string(shown.back());
    }
    // What was asked of the core since the last look: "server", "local",
    // "older", "newer", joined by spaces; "-" for nothing.
    std::string asked()
    {
        // Words are added in the order of the calls, so two requests where one is expected show up
        // as, for example, "older older".
        std::string said;
        const auto add = [&said](const std::string& word) { said += (said.empty() ? "" : " ") + word; };
        for (const auto& call : core().recorder().calls()) {
            if (call.name == "SearchMessageContext")
                add("server");
            else if (call.name == "SearchLocalMessageContext")
                add("local");
            else if (call.name == "GetJumpToMessage")
                add(call.arguments[0].dictValue().at("direction").toInt64() == 3 ? "older" : "newer");
        }
        // Clearing makes each look start afresh, but it also means that calling this, or state(),
        // a second time yields "-".
        core().recorder().clear();
        return said.empty() ? "-" : said;
    }
    // The view's state as the user sees it: its rows, whether it waits, the
    // retry panel.
    std::string state()
    {
        // A request counts as pending as long as its ID is not empty; answering it or letting it
        // time out must clear the ID for "; waiting" to go.
        const bool waiting = !search_->jumpToRequestID().empty();
        KLChatLoadingInfoViewCtrl* panel = search_->loadingViewCtrl();
        // The panel may not exist yet, so a null pointer counts as no failure, just as a hidden
        // panel does.
        const bool failed = panel && !panel->view()->isHidden();
        return "asked " + asked() + "; rows " + rows() + (waiting ? "; waiting" : "") + (failed ? "; retry panel" : "");
    }
    // A message that has no row gives false, as does a row without searched ranges.
    bool hitHighlighted(int i)
    {
        const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(search_->getNodeByMessageID(id(i)));
        return item && !item->searchedRangeArray().empty();
    }
    bool rowInView(int i)
    {
        KLPTMessagesOutlineView* outline = search_->messagesOutlineView();
        const long row = outline->rowForItem(search_->getNodeByMessageID(id(i)));
        // The sign is tested before the cast, because a negative row, meaning not found, would
        // turn into a huge unsigned number.
        return row >= 0 && outline->rowsInRect(outline->visibleRect()).contains(size_t(row));
    }
    // Where message i's row stands in the window.
    double rowTopInWindow(int i)
    {
        KLPTMessagesOutlineView* outline = search_->messagesOutlineView();
        const long row = outline->rowForItem(search_->getNodeByMessageID(id(i)));
        // Window coordinates are used because they take the scroll position into account. Within
        // the outline a row's origin changes when rows come in above it, even if the user sees
        // nothing move.
        return outline->convertPointToView(outline->rectOfRow(row).origin, nullptr).y;
    }

    // Neither pointer is owned here. The first is set in SetUp(); the second stays null until
    // openHit() has run, so helpers that read it must not be called earlier.
    KLChatsSessionViewCtrl* ctrl_ = nullptr;
    KLChatSessionSearchViewCtrl* search_ = nullptr;
};

// --- The hit's context ------------------------------------------------------------------------------

TEST_F(SessionSearchViewTest, TheHitsContextComesFromTheServerElseFromLocalStorage)
{
    // One event fed to the view and the full state() string expected right after it. The action
    // "local-other" is also accepted: a local answer that names a different session.
    struct Step {
        const char* action;  // server / local / other-session / stale / wait
        int first, last;
        const char* state;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Whether the hit ends up in the list; when false, the checks for highlighting and
        // scrolling are skipped.
        bool shown;
        // An answer of four or fewer ends paging toward newer messages.
        bool moreRecent;
    };
    // The hit is always message 20, so a server answer of 2 to 6 lacks it and sends the view to
    // local storage. In the last case five local messages arrive, yet paging toward newer ones
    // stays off: the empty server answer before them had already ended it, whereas the five
    // messages 2 to 6 in the second case had not.
    const Case cases[] = {
        {"found by the server",
         {{"server", 18, 22, "asked -; rows 18-22"}},
         true, true},
        {"the server's context lacks the hit: local storage has it",
         {{"server", 2, 6, "asked local; rows none; waiting"}, {"local", 18, 22, "asked -; rows 18-22"}},
         true, true},
        {"the server has nothing: local storage has it",
         {{"server", 0, 0, "asked local; rows none; waiting"}, {"local", 19, 21, "asked -; rows 19-21"}},
         true, false},
        {"not found anywhere",
         {{"server", 0, 0, "asked local; rows none; waiting"}, {"local", 0, 0, "asked -; rows none"}},
         false, false},
        {"answers for another request or session are ignored",
         {{"stale", 18, 22, "asked -; rows none; waiting"},
          {"other-session", 18, 22, "asked -; rows none; waiting"},
          {"server", 18, 22, "asked -; rows 18-22"}},
         true, true},
        {"a local answer that names another session is ignored",
         {{"server", 0, 0, "asked local; rows none; waiting"},
          {"local-other", 18, 22, "asked -; rows none; waiting"},
          {"local", 18, 22, "asked -; rows 18-22"}},
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openHit(20);
        EXPECT_TRUE(ctrl_->isSearchMode());
        ASSERT_EQ(state(), "asked server; rows none; waiting");
        EXPECT_FALSE(search_->loadingIndicator()->isHidden());
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.action);
            const std::string action = step.action;
            if (action == "stale") {
                // Right session, wrong request ID; the next branch has it the other way round, so
                // the two checks are exercised separately.
                fire("im-callback", {"118", "sim-ctx-999", kFindAnn, guid(20)});
            } else if (action == "other-session") {
                answer(false, step.first, step.last, "bob@xmpp.corvane.example");
            } else if (action == "local-other") {
                // Posted directly, because the words answer() builds for a local answer have no
                // place for a session. The request ID is the pending one, so the session alone
                // must cause the rejection.
                ns::NotificationCenter::defaultCenter().postNotificationName(
                    kIM_MessageContext_back, nullptr,
                    {{"requestID", ns::Value(search_->jumpToRequestID())},
                     {"sessionID", ns::Value("bob@xmpp.corvane.example")},
                     {"array", ns::Value(ns::Array{ns::Value(guid(20))})},
                     {"isLocalSearch", ns::Value(true)}});
            } else {
                answer(action == "local", step.first, step.last);
            }
            EXPECT_EQ(state(), step.state);
        }
        // The spinner must be gone even when neither source had the hit.
        EXPECT_TRUE(search_->loadingIndicator()->isHidden());
        EXPECT_EQ(search_->isFoundSearchedMsg(), c.shown);
        if (c.shown) {
            // Highlighted at once; scrolled to 0.6 s later.
            EXPECT_TRUE(hitHighlighted(20));
            const auto jumps = [this] {
                const auto& lines = search_->calls().lines();
                return std::count(lines.begin(), lines.end(), "jumpToMessageID(" + id(20) + ")");
            };
            // The jumps are counted against this baseline, since the call log may already hold the
            // same line from an earlier case. Checking at 0.5 s and 0.7 s brackets the 0.6 s
            // delay.
            const auto before = jumps();
            runFor(0.5);
            EXPECT_EQ(jumps(), before);
            runFor(0.2);
            EXPECT_EQ(jumps(), before + 1);
            EXPECT_TRUE(rowInView(20));
        }
        EXPECT_EQ(search_->isHasMoreRecentMsg(), c.moreRecent);
        // Holds for all cases, including empty answers: a short context ends paging toward newer
        // messages but leaves the older direction open.
        EXPECT_TRUE(search_->isHasMoreHistoryMsg());
        // Leaves search mode so the next case opens its hit from the ordinary list. The 3 s that
        // follow outlast the delayed scroll at 0.6 s and the read-state handover at 2 s, which
        // would otherwise fall into the next case.
        search_->reminderButtonClicked(nullptr);
        ASSERT_FALSE(ctrl_->isSearchMode());
        runFor(3);
    }
}

TEST_F(SessionSearchViewTest, TheReadStateOfTheHitIsHandedOverTwoSecondsAfterItShows)
{
    // The unread mark is put on the very message that is searched for, so showing the hit has a
    // mark to clear in the core.
    fire("im-set", {"session", kFindAnn, "marked=" + at(20)});
    openHit(20);
    answer(false, 18, 22);
    // The handover is looked for in the ordinary list's log as well as the search view's, and
    // finally as an emptied mark in the core's session data.
    KLChatSessionContentViewCtrl* list = ctrl_->msgContentViewCtrl();
    const std::string handed = "onJumpToSearchMarkUnreadMsgWithSvrSideTime(" + at(20) + ")";
    runFor(1.9);
    EXPECT_FALSE(list->calls().contains(handed));
    runFor(0.2);
    EXPECT_TRUE(list->calls().contains(handed));
    EXPECT_TRUE(search_->calls().contains(handed));
    EXPECT_TRUE(core().messenger().session(kFindAnn).data.markedUnread.empty());
}

// --- Time-outs and retry ----------------------------------------------------------------------------

TEST_F(SessionSearchViewTest, AnUnansweredRequestShowsTheRetryPanelInTheMiddleAndRetryAsksAgain)
{
    openHit(20);
    ASSERT_EQ(state(), "asked server; rows none; waiting");
    // Saved now because the time-out clears the pending ID, and the late answer below needs the
    // old one.
    const std::string unanswered = search_->jumpToRequestID();
    // With the 0.1 s spent in openHit() this makes 29.9 s; the next 0.2 s pass the 30 s limit for
    // a context request.
    runFor(29.8);
    EXPECT_EQ(state(), "asked -; rows none; waiting");
    runFor(0.2);
    EXPECT_EQ(state(), "asked -; rows none; retry panel");
    EXPECT_TRUE(search_->loadingIndicator()->isHidden());
    KLChatLoadingInfoViewCtrl* panel = search_->loadingViewCtrl();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->type(), KLChatLoadingInfoViewCtrl::kTypeLoadingError);
    // Forces pending layout, as the frames read next could otherwise be stale. The panel is 250 by
    // 200, so its centre lies 125 and 100 from its origin.
    search_->view()->layoutSubtreeIfNeeded();
    const ns::Rect frame = panel->view()->frame();
    const ns::Rect bounds = search_->view()->bounds();
    EXPECT_EQ(frame.size, (ns::Size{250, 200}));
    EXPECT_DOUBLE_EQ(frame.origin.x + 125, bounds.size.width / 2);
    EXPECT_DOUBLE_EQ(frame.origin.y + 100, bounds.size.height / 2);
    // A late answer is for no one.
    fire("im-callback", {"118", unanswered, kFindAnn, guid(20)});
    EXPECT_EQ(rows(), "none");

    // Retrying after a failed context starts over with the server and hides the panel, as the
    // missing "retry panel" in the state shows.
    panel->retryButton()->performClick(nullptr);
    EXPECT_EQ(state(), "asked server; rows none; waiting");
    answer(false, 18, 22);
    EXPECT_EQ(state(), "asked -; rows 18-22");

    // A page left unanswered for 60 s: its load-more row goes, the panel shows.
    search_->scrollToShowMoreMessages();
    EXPECT_EQ(state(), "asked older; rows 18-22; waiting");
    ASSERT_TRUE(search_->isJumpTop());
    // Page requests have a longer limit than the context: still waiting at 59.9 s, failed by 60.1
    // s.
    runFor(59.9);
    EXPECT_EQ(state(), "asked -; rows 18-22; waiting");
    runFor(0.2);
    EXPECT_EQ(state(), "asked -; rows 18-22; retry panel");
    // rows() passes over load-more rows, so the top row is checked separately. An empty list would
    // pass as well, but the state above has already established rows 18 to 22.
    const KLChatMsgItemInfo* top =
        KLChatSessionContentViewCtrl::rowModelOf(search_->messagesNode()->childAt(0));
    EXPECT_FALSE(top && top->infoType() == KLChatMsgItemInfo::kInfoTypeLoadMore);
}

// --- Paging ------------------------------------------------------------------------------------------

TEST_F(SessionSearchViewTest, PagesOfTwentyBothWaysKeepTheRowsInViewAndStopAfterShortAnswers)
{
    openHit(30);
    // Called for its side effect: it drops the opening request from the record, so the next
    // state() starts with "asked -".
    asked();
    // Six messages, more than the four that would end paging toward newer ones; the newer pages
    // below depend on that.
    fire("im-callback", {"118", search_->jumpToRequestID(), kFindAnn, guid(28), guid(29), guid(30), guid(31),
                         guid(32), guid(33)});
    ASSERT_EQ(state(), "asked -; rows 28-33");
    // Lets the delayed scroll to the hit, due at 0.6 s, finish first; otherwise it could move the
    // rows while their positions are compared.
    runFor(0.7);
    struct Step {
        const char* action;  // top / end / answer
        int first, last;
        const char* state;
    };
    // The steps build on one another: each starts from the rows and the pending request left by
    // the one before, so the order cannot be changed freely. Older pages go from 28 down to 8 and
    // then 4, newer ones from 33 up to 53 and then 56.
    const Step steps[] = {
        {"top", 0, 0, "asked older; rows 28-33; waiting"},
        // A second ask while one waits asks nothing.
        {"top", 0, 0, "asked -; rows 28-33; waiting"},
        {"end", 0, 0, "asked -; rows 28-33; waiting"},
        {"answer", 8, 27, "asked -; rows 8-33"},
        {"top", 0, 0, "asked older; rows 8-33; waiting"},
        // Four or fewer: no more older messages.
        {"answer", 4, 7, "asked -; rows 4-33"},
        {"top", 0, 0, "asked -; rows 4-33"},
        {"end", 0, 0, "asked newer; rows 4-33; waiting"},
        {"answer", 34, 53, "asked -; rows 4-53"},
        {"end", 0, 0, "asked newer; rows 4-53; waiting"},
        {"answer", 54, 56, "asked -; rows 4-56"},
        // The end of the context with nothing waiting: nothing happens.
        {"end", 0, 0, "asked -; rows 4-56"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.action) + " " + std::to_string(step.first));
        const std::string action = step.action;
        if (action == "top") {
            EXPECT_FALSE(search_->scrollToShowMoreMessages()) << "the wheel still scrolls";
        } else if (action == "end") {
            // The expected return value is derived from the expected state: true just when a newer
            // page is requested, false while another request waits or when nothing is left to
            // load.
            const bool expectRequest = std::string(step.state).find("asked newer") != std::string::npos;
            EXPECT_EQ(search_->scrolledToTheEnd(), expectRequest);
        } else {
            // The first row in view, where it stands; once the list is
            // taller than its view it stays there as rows come above or below.
            KLPTMessagesOutlineView* outline = search_->messagesOutlineView();
            // A list shorter than its viewport cannot be scrolled to hold a row in place, so the
            // position checks are skipped for it.
            const bool scrolls = outline->frame().size.height > search_->messagesScrollView()->contentView()->bounds().size.height;
            const ns::Range shown = outline->rowsInRect(outline->visibleRect());
            // Takes the row after the topmost visible one. If that row has no message, kept is 0
            // and the position checks are skipped.
            const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(
                dynamic_cast<ns::TreeNode*>(outline->itemAtRow(long(shown.location) + 1)));
            const int kept = item && item->messageInfo() ? std::stoi(item->messageInfo()->m_msgID.substr(1)) : 0;
            const double before = kept ? rowTopInWindow(kept) : 0;
            // Read before answering, while the request whose direction it tells is still pending.
            const bool older = search_->isJumpTop();
            answer(false, step.first, step.last);
            // Older rows come above: the rows in view stay where they were.
            // Newer ones come below, where the load-more row was: the rows
            // in view stay in view.
            if (kept && scrolls && older) {
                // Allows a deviation of one point, so rounding in the row layout does not fail the
                // check.
                EXPECT_NEAR(rowTopInWindow(kept), before, 1.0) << "the rows in view stay in place";
            }
            if (kept && scrolls && !older) {
                EXPECT_TRUE(rowInView(kept));
            }
        }
        EXPECT_EQ(state(), step.state);
    }
    EXPECT_TRUE(ctrl_->isSearchMode());
}

TEST_F(SessionSearchViewTest, PageRequestsNameTheSessionTheEdgeMessagesTimeAndTwenty)
{
    openHit(30);
    answer(false, 28, 33);
    // Drops the opening request so that the page request is the one call left to find.
    core().recorder().clear();
    search_->scrollToShowMoreMessages();
    const auto pages = core().recorder().callsTo("IKeloMessenger", 0, 131);
    ASSERT_EQ(pages.size(), 1u);
    const ns::Dict& older = pages[0].arguments[0].dictValue();
    EXPECT_EQ(older.at("session").stringValue(), kFindAnn);
    // An older page starts from the oldest message shown, number 28, at 1700000000000 + 28 * 60000
    // = 1700001680000.
    EXPECT_EQ(older.at("timeStamp").toInt64(), std::stoll(at(28)));
    EXPECT_EQ(older.at("maxCount").toInt64(), 20);
    EXPECT_EQ(older.at("direction").toInt64(), 3);
}

// --- Messages arriving and leaving ----------------------------------------------------------------------

TEST_F(SessionSearchViewTest, MessagesFromOthersCountUpThePillAndOnesOwnOrTheEndLeaveSearchMode)
{
    // The flags are applied in the order of the fields: Ann's messages arrive, then one's own,
    // then the scroll to the end, then the click on the pill.
    struct Case {
        const char* name;
        int fromAnn;
        bool ownMessage;
        bool scrollToEnd;
        bool clickPill;
        bool leaves;
    };
    const Case cases[] = {
        {"two from Ann count up", 2, false, false, false, false},
        {"one's own leaves", 0, true, false, false, true},
        {"the end of the context with two waiting leaves", 2, false, true, false, true},
        {"the end with none waiting stays", 0, false, true, false, false},
        {"the pill leaves", 1, false, false, true, true},
    };
    // Starts after the 60 stored messages and runs on through all cases, so no ID is used twice:
    // 61 and 62, then 63 for one's own, then 64 and 65, then 66.
    int next = 61;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openHit(30);
        // Four messages, just few enough to end paging toward newer ones. The end of the context
        // then asks for no page, and whether search mode is left depends on the messages waiting.
        answer(false, 28, 31);
        ASSERT_FALSE(search_->isHasMoreRecentMsg());
        KLJumpToBtn* back = search_->jumpBackBtn();
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->isHidden());
        for (int k = 0; k < c.fromAnn; ++k)
            arrive(next++, kFindAnn);
        runFor(0.1);
        KLChatsNewMessageReminderButton* pill = search_->reminderButton();
        // Compared with this case's arrivals alone, so the count must start from zero whenever a
        // hit is opened.
        EXPECT_EQ(search_->newRecvedMsgCount(), uint64_t(c.fromAnn));
        if (c.fromAnn > 0) {
            EXPECT_FALSE(pill->isHidden());
            EXPECT_EQ(pill->unreadCount(), c.fromAnn);
            EXPECT_FALSE(pill->isUpArrow());
            EXPECT_TRUE(back->isHidden()) << "the pill takes the jump-back button's place";
        }
        if (c.ownMessage) {
            arrive(next++, KLNewCommonAPI::myJID());
            runFor(0.1);
        }
        if (c.scrollToEnd) {
            // False in both cases that scroll, the one that leaves search mode and the one that
            // stays, because the return value tells of a page request and not of leaving.
            EXPECT_FALSE(search_->scrolledToTheEnd());
        }
        if (c.clickPill)
            pill->performClick(nullptr);
        EXPECT_EQ(ctrl_->isSearchMode(), !c.leaves);
        if (c.leaves) {
            KLChatSessionContentViewCtrl* list = ctrl_->msgContentViewCtrl();
            // Leaving swaps the views: the ordinary list is back in the hierarchy and the search
            // view is taken out of it.
            EXPECT_TRUE(list->view()->superview());
            EXPECT_FALSE(search_->view()->superview());
        } else {
            // Also ends the cases that stay in search mode, so the next one starts from the
            // ordinary list. In the first case the button is hidden behind the pill, and the click
            // is expected to work all the same.
            back->performClick(nullptr);
            EXPECT_FALSE(ctrl_->isSearchMode()) << "the jump-back button leaves too";
        }
        runFor(3);
    }
}

TEST_F(SessionSearchViewTest, TheJumpBackButtonStandsLeftOfTheReminderButtonsWhileOneShows)
{
    openHit(30);
    answer(false, 28, 33);
    KLJumpToBtn* back = search_->jumpBackBtn();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title(), KXBundleHelper::localizedString("LN_JumpToRecentMsg_NewIM"));
    // A missing translation could make the lookup return the key itself, and the comparison above
    // would still pass; this one would not.
    EXPECT_NE(back->title(), "LN_JumpToRecentMsg_NewIM");
    EXPECT_TRUE(back->image());
    ns::LayoutConstraint* trailing = search_->jumpBackBtnTrailingConstraint();
    ASSERT_TRUE(trailing);
    search_->view()->layoutSubtreeIfNeeded();
    const ns::Rect bounds = search_->view()->bounds();
    // The right edge is 14 points from the view's edge, the same figure the trailing constraint
    // returns to at the end.
    EXPECT_DOUBLE_EQ(back->frame().origin.x + back->frame().size.width, bounds.size.width - 14);
    EXPECT_DOUBLE_EQ(back->frame().size.height, 30);
    // A mark elsewhere shows the marks' pill: the button moves left of the row.
    fire("im-set", {"session", kFindAnn, "marked=" + at(5)});
    // Changing the stored mark is not enough: this event tells the client that the session was
    // updated.
    fire("im-sessions-updated", {"unread", kFindAnn});
    runFor(2.0);
    ASSERT_TRUE(search_->isMarkUnreadReminderBtnVisible());
    // The offset follows the width of the row of reminder buttons: a row 40 wide would give 58.
    EXPECT_DOUBLE_EQ(trailing->constant(), search_->reminderBtnStackViews()->frame().size.width + 18);
    search_->setMarkUnreadReminderBtnVisible(false);
    // The constraint is read after a wait, since its return to 14 need not be immediate.
    runFor(0.6);
    EXPECT_DOUBLE_EQ(trailing->constant(), 14);
}

// --- The loading panel ------------------------------------------------------------------------------------

class RetryRecorder : public KLChatLoadingInfoViewDelegate {
public:
    // Keeps the sender of each call, so a test can check both how often retry was reported and by
    // which panel.
    void onRetryOperation(KLChatLoadingInfoViewCtrl* sender) override { senders.push_back(sender); }
    std::vector<KLChatLoadingInfoViewCtrl*> senders;
};

TEST_F(SessionSearchViewTest, TheLoadingPanelPlacesEachStatesTextIconAndLink)
{
    // The panel is tested on its own, without a chat; the fixed 250 by 200 frame gives the layout
    // formulas below their numbers.
    auto panel = ns::make<KLChatLoadingInfoViewCtrl>();
    panel->init();
    ns::View* view = panel->view();
    view->setFrame({0, 0, 250, 200});
    ASSERT_TRUE(view->layer());
    EXPECT_DOUBLE_EQ(view->layer()->cornerRadius(), 10);
    EXPECT_DOUBLE_EQ(view->layer()->backgroundColor()->alphaComponent(), 0.5);
    EXPECT_TRUE(panel->imageView()->image());
    EXPECT_EQ(panel->retryButton()->title(), "Retry?");
    struct Case {
        uint64_t type;
        const char* text;
        bool icon, link;
    };
    // The three types are set on the same panel in turn, so each must also undo what the one
    // before showed: the icon goes when type 1 follows type 0, and the link goes when type 2
    // follows.
    for (const Case c : {Case{0, "Loading...", true, false}, Case{1, "Loading error,", false, true},
                         Case{2, "No content.", false, false}}) {
        SCOPED_TRACE(c.type);
        panel->setType(c.type);
        EXPECT_EQ(panel->infoField()->stringValue(), c.text);
        EXPECT_EQ(!panel->imageView()->isHidden(), c.icon);
        EXPECT_EQ(!panel->retryButton()->isHidden(), c.link);
        const ns::Rect text = panel->infoField()->frame();
        const ns::Rect link = panel->retryButton()->frame();
        if (c.type == 0) {
            // Text alone is centred by its own width: 100 wide, it starts at (250 - 100) / 2 = 75.
            EXPECT_DOUBLE_EQ(text.origin.x, (250 - text.size.width) / 2);
            EXPECT_DOUBLE_EQ(text.origin.y, panel->imageView()->frame().origin.y - 15);
        } else if (c.type == 1) {
            // Text and link are centred as a pair, with the 2-point gap left out of the sum. A
            // text 90 wide and a link 40 wide start at (250 - 130) / 2 = 60 and 60 + 90 + 2 = 152.
            EXPECT_DOUBLE_EQ(text.origin.x, (250 - text.size.width - link.size.width) / 2);
            // Ten points off the vertical centre: a text 20 high gets (200 - 20) / 2 + 10 = 100.
            EXPECT_DOUBLE_EQ(text.origin.y, (200 - text.size.height) / 2 + 10);
            EXPECT_DOUBLE_EQ(link.origin.x, text.origin.x + text.size.width + 2);
            EXPECT_DOUBLE_EQ(link.origin.y, (200 - link.size.height) / 2 + 10);
        } else {
            EXPECT_DOUBLE_EQ(text.origin.x, (250 - text.size.width) / 2);
            EXPECT_DOUBLE_EQ(text.origin.y, (200 - text.size.height) / 2 + 10);
        }
    }
    // Another type is only kept.
    panel->setType(7);
    EXPECT_EQ(panel->type(), 7u);
    // The text is still that of type 2, the last one set in the loop.
    EXPECT_EQ(panel->infoField()->stringValue(), "No content.");
    // Retry tells the delegate, and nothing without one.
    panel->retryButton()->performClick(nullptr);
    RetryRecorder recorder;
    panel->setDelegate(&recorder);
    panel->retryButton()->performClick(nullptr);
    // Exactly one entry: the click made before the delegate was set is not delivered afterwards.
    EXPECT_EQ(recorder.senders, std::vector<KLChatLoadingInfoViewCtrl*>{panel.get()});
    // The recorder is declared after the panel and so destroyed before it; clearing the delegate
    // keeps the panel from holding a pointer to a dead object.
    panel->setDelegate(nullptr);
}

} // namespace
} // namespace ptuitest
