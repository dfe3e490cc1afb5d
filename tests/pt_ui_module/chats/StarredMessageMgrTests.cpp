// The starred-messages manager of the signed-in module against the simulated
// core: the set reloads from the core when the sink reports a change (slot
// 55), single stars and unstars from message rows patch it newest first,
// pages of 20 walk it by anchor, the messages the client lacks are fetched
// by a star-message sync whose result (slot 58) reaches the listener that
// asked, and listeners are held only while registered.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ptuitest {
namespace {

using Mgr = KLChatsStarredMessageMgr;

// A listener as the panel and the starred page are: each callback as one line.
class StarredListener : public ns::Object, public KLChatsStarredMessageCallBack {
public:
    explicit StarredListener(std::string name, std::vector<std::string>* shared = nullptr)
        : name_(std::move(name)), shared_(shared)
    {
    }
    void messagesUnstarred(const ns::Array& entries) override { note("unstarred " + entriesText(entries)); }
    void starredMesagesUpdate(const ns::Array& all) override { note("update " + entriesText(all)); }
    void messagesStarred(const KLStarredMessages& messages) override { note("starred " + idsText(messages)); }
    void starredMessagesSyncFailed(const std::string& requestId, int32_t result) override
    {
        note("failed " + requestId + " " + std::to_string(result));
    }

    std::vector<std::string> take() { return std::exchange(heard_, {}); }

    static std::string idsText(const KLStarredMessages& messages)
    {
        std::string out;
        for (const auto& m : messages)
            out += (out.empty() ? "" : ",") + (m ? m->m_msgID : std::string("nil"));
        return "[" + out + "]";
    }
    static std::string entriesText(const ns::Array& entries)
    {
        std::string out;
        for (const ns::Value& e : entries)
            out += (out.empty() ? "" : ",") + e["sessionID"].stringValue() + ":" +
                   std::to_string(e["timestamp"].toInt64());
        return "[" + out + "]";
    }

protected:
    void note(const std::string& line)
    {
        heard_.push_back(line);
        if (shared_)
            shared_->push_back(name_ + " " + line);
    }

private:
    std::string name_;
    std::vector<std::string>* shared_;
    std::vector<std::string> heard_;
};

// The all-starred-messages view: pages too.
class StarredPager : public StarredListener, public KLChatsStarredAllMessageCallBack {
public:
    using StarredListener::StarredListener;
    void loadMoreStarredMessages(const KLStarredMessages& messages) override { note("more " + idsText(messages)); }
    void loadMoreStarredMessagesFailed(int32_t result) override { note("more failed " + std::to_string(result)); }
};

class StarredMessageMgrTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        ns::NotificationCenter::defaultCenter().addObserver(&counter_, Mgr::kIM_ChatsStarMessageCountChanged, nullptr,
                                                            [this](const ns::Notification&) { ++countPosts_; });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&counter_);
        NewCommonAPITest::TearDown();
    }

    static Mgr* mgr() { return Mgr::shareInstance(); }
    // A conversation with messages "<session>-<time>" at the given server
    // times; starred ones are set in the core.
    void conversation(const std::string& session, const std::vector<int64_t>& held,
                      const std::vector<int64_t>& starred)
    {
        fire("im-set", {"session", session, "peer=" + session});
        for (int64_t time : held)
            message(session, time);
        std::string list;
        for (int64_t time : starred)
            list += (list.empty() ? "" : ",") + std::to_string(time);
        fire("im-set", {"session", session, "starred=" + (list.empty() ? std::string("-") : list)});
    }
    void message(const std::string& session, int64_t time)
    {
        fire("im-set", {"message", session, session + "-" + std::to_string(time), "server-time=" + std::to_string(time)});
    }
    // The core reports the starred set changed.
    void reload()
    {
        fire("im-callback", {"55"});
        countPosts_ = 0;
    }
    void star(const std::string& session, int64_t time, const char* name = kIM_ChatsStarMessage)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            name, nullptr, ns::Dict{{"sessionID", ns::Value(session)}, {"timestamp", ns::Value(time)}});
    }
    // The sync requests that reached the core, as their maps.
    std::vector<std::string> syncs()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 160)) {
            std::string line;
            for (const auto& [session, times] : call.arguments.at(0).dictValue()) {
                line += (line.empty() ? "" : " ") + session + "=";
                for (const ns::Value& time : times.arrayValue())
                    line += (line.back() == '=' ? "" : ",") + std::to_string(time.toInt64());
            }
            out.push_back(line);
        }
        core().recorder().clear();
        return out;
    }
    template <class T = StarredListener>
    ns::Ref<T> listen(const std::string& name, std::vector<std::string>* shared = nullptr)
    {
        auto listener = ns::make<T>(name, shared);
        mgr()->addListeningWithTarget(listener.get());
        return listener;
    }
    static std::string entries() { return StarredListener::entriesText(mgr()->allStarredMessageInfo()); }
    static std::string times(const std::optional<KLStarredMessages>& page)
    {
        if (!page)
            return "nil";
        std::string out;
        for (const auto& m : *page)
            out += (out.empty() ? "" : ",") + std::to_string(m->svrSideTime);
        return out;
    }

    ns::Object counter_;
    int countPosts_ = 0;
};

std::string range(int64_t from, int64_t to)
{
    std::string out;
    for (int64_t t = from; t >= to; --t)
        out += (out.empty() ? "" : ",") + std::to_string(t);
    return out;
}

// --- The set ----------------------------------------------------------------------------------

TEST_F(StarredMessageMgrTest, TheCoreReportingAChangeReloadsTheSetNewestFirstAndTellsEveryListener)
{
    ASSERT_NE(mgr(), nullptr);
    EXPECT_EQ(mgr()->starredMessageCount(), 0u);
    conversation("a@x", {}, {10, 30});
    conversation("b@x", {}, {20, 30, 5});
    std::vector<std::string> order;
    auto first = listen("first", &order);
    auto second = listen("second", &order);
    mgr()->addListeningWithTarget(first.get()); // once only

    fire("im-callback", {"55"});
    // Equal times keep the core's order (a@x before b@x).
    EXPECT_EQ(entries(), "[a@x:30,b@x:30,b@x:20,a@x:10,b@x:5]");
    EXPECT_EQ(mgr()->starredMessageCount(), 5u);
    EXPECT_EQ(countPosts_, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first update [a@x:30,b@x:30,b@x:20,a@x:10,b@x:5]",
                                               "second update [a@x:30,b@x:30,b@x:20,a@x:10,b@x:5]"}));
    EXPECT_EQ(mgr()->starredTimesInSession("b@x"), (std::vector<int64_t>{5, 20, 30}));

    // Nothing starred any more: an empty set, still one count change.
    conversation("a@x", {}, {});
    conversation("b@x", {}, {});
    countPosts_ = 0;
    fire("im-callback", {"55"});
    EXPECT_EQ(mgr()->starredMessageCount(), 0u);
    EXPECT_EQ(countPosts_, 1);
    mgr()->removeListeningWithTarget(first.get());
    mgr()->removeListeningWithTarget(second.get());
}

TEST_F(StarredMessageMgrTest, StarsAndUnstarsFromMessageRowsPatchTheSetAndReachTheListeners)
{
    conversation("a@x", {50, 40}, {50});
    conversation("b@x", {}, {});
    reload();
    auto panel = listen("panel");

    // A held message: in place before the equal time, broadcast at once.
    star("a@x", 40);
    star("b@x", 50);
    EXPECT_EQ(entries(), "[b@x:50,a@x:50,a@x:40]");
    EXPECT_EQ(countPosts_, 2);
    // b@x's message is not held: fetched, nothing told yet.
    EXPECT_EQ(panel->take(), std::vector<std::string>{"starred [a@x-40]"});
    EXPECT_EQ(syncs(), std::vector<std::string>{"b@x=50"});
    EXPECT_EQ(mgr()->pendingRequestCount(), 1u);

    // Already starred, missing keys, a time of the wrong type: nothing at all.
    countPosts_ = 0;
    star("a@x", 40);
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatsStarMessage, nullptr,
                                                                 ns::Dict{{"sessionID", ns::Value("a@x")}});
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_ChatsStarMessage, nullptr, ns::Dict{{"sessionID", ns::Value("a@x")}, {"timestamp", ns::Value("7")}});
    EXPECT_EQ(countPosts_, 0);
    EXPECT_TRUE(panel->take().empty());
    EXPECT_TRUE(syncs().empty());

    // The fetched message reaches every listener, and the record goes.
    message("b@x", 50);
    fire("im-callback", {"58", "sim-star-1", "0", "b@x=b@x-50,gone"});
    EXPECT_EQ(panel->take(), std::vector<std::string>{"starred [b@x-50]"});
    EXPECT_EQ(mgr()->pendingRequestCount(), 0u);
    fire("im-callback", {"58", "sim-star-1", "0", "b@x=b@x-50"});
    EXPECT_TRUE(panel->take().empty());

    // Unstarring: the first matching entry goes; the notification's own
    // dictionary is what the listeners hear.
    star("a@x", 50, kIM_ChatsUnstarMessage);
    EXPECT_EQ(entries(), "[b@x:50,a@x:40]");
    EXPECT_EQ(panel->take(), std::vector<std::string>{"unstarred [a@x:50]"});
    star("a@x", 50, kIM_ChatsUnstarMessage);
    star("c@x", 1, kIM_ChatsUnstarMessage);
    EXPECT_TRUE(panel->take().empty());
    EXPECT_EQ(mgr()->starredTimesInSession("a@x"), (std::vector<int64_t>{40}));
    mgr()->removeListeningWithTarget(panel.get());
}

TEST_F(StarredMessageMgrTest, ClearingASessionUnstarsItInTheCoreTellsTheListenersOnceThenPostsTheCountOnce)
{
    conversation("a@x", {30, 20, 10}, {10, 30, 20});
    conversation("b@x", {25}, {25});
    reload();
    auto panel = listen("panel");
    core().recorder().clear();

    mgr()->unstartMessagesInSession("a@x");
    std::vector<std::string> unstarred;
    for (const auto& call : core().recorder().calls())
        if (call.name == "UnstarMessage")
            unstarred.push_back(call.arguments.at(0).description());
    EXPECT_EQ(unstarred, (std::vector<std::string>{"30", "20", "10"}));
    EXPECT_EQ(panel->take(), std::vector<std::string>{"unstarred [a@x:30,a@x:20,a@x:10]"});
    EXPECT_EQ(entries(), "[b@x:25]");
    EXPECT_EQ(countPosts_, 1);
    EXPECT_EQ(mgr()->starredTimesInSession("a@x"), std::nullopt);

    // Nothing starred there, no id, or no such conversation: nothing.
    countPosts_ = 0;
    for (const char* id : {"a@x", "", "nobody@x"})
        mgr()->unstartMessagesInSession(id);
    EXPECT_EQ(countPosts_, 0);
    EXPECT_TRUE(panel->take().empty());
    mgr()->removeListeningWithTarget(panel.get());
}

// --- Pages ------------------------------------------------------------------------------------

TEST_F(StarredMessageMgrTest, FortyFiveStarredMessagesComeInPagesOfTwentyByAnchor)
{
    // Times 145 down to 101 spread over three conversations, all held.
    std::vector<int64_t> byConversation[3];
    for (int64_t t = 101; t <= 145; ++t)
        byConversation[t % 3].push_back(t);
    const char* ids[] = {"a@x", "b@x", "c@x"};
    for (int i = 0; i < 3; ++i)
        conversation(ids[i], byConversation[i], byConversation[i]);
    reload();
    auto page = listen<StarredPager>("page");
    core().recorder().clear();

    auto anchor = [](int64_t time) {
        const char* owner[] = {"a@x", "b@x", "c@x"};
        return ns::Dict{{"sessionID", ns::Value(owner[time % 3])}, {"timestamp", ns::Value(time)}};
    };
    struct Case {
        std::optional<int64_t> after; // the anchor's time
        std::string times;
        bool more;
    };
    const Case cases[] = {
        {std::nullopt, range(145, 126), true}, // entries 0 to 19
        {126, range(125, 106), true},          // after entry 19: 20 to 39
        {106, range(105, 101), true},          // after entry 39: 40 to 44
        {101, "nil", false},                   // after the last one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after ? std::to_string(*c.after) : "first");
        bool more = !c.more;
        const ns::Dict a = c.after ? anchor(*c.after) : ns::Dict{};
        EXPECT_EQ(times(mgr()->requestToGetAllStarredMessageByInfo(c.after ? &a : nullptr, page.get(), &more)),
                  c.times);
        EXPECT_EQ(more, c.more);
    }
    // All held: no sync, nothing more later.
    EXPECT_TRUE(syncs().empty());
    EXPECT_TRUE(page->take().empty());

    // An anchor that is not in the list or lacks a key, or a stranger: nothing.
    auto stranger = ns::make<StarredPager>("stranger");
    const ns::Dict wrongSession{{"sessionID", ns::Value("a@x")}, {"timestamp", ns::Value(int64_t{145})}};
    const ns::Dict noTime{{"sessionID", ns::Value("a@x")}};
    for (auto [anchorDict, who] : {std::pair{&wrongSession, page.get()}, std::pair{&noTime, page.get()},
                                   std::pair<const ns::Dict*, StarredPager*>{nullptr, stranger.get()}}) {
        bool more = true;
        EXPECT_EQ(times(mgr()->requestToGetAllStarredMessageByInfo(anchorDict, who, &more)), "nil");
        EXPECT_FALSE(more);
    }
    mgr()->removeListeningWithTarget(page.get());
}

TEST_F(StarredMessageMgrTest, PagesWithMissingMessagesFetchThemAndDeliverThemToTheirListenerOnly)
{
    // 25 starred in one conversation; 120 and 102 are not held.
    std::vector<int64_t> held, starred;
    for (int64_t t = 101; t <= 125; ++t) {
        starred.push_back(t);
        if (t != 120 && t != 102)
            held.push_back(t);
    }
    conversation("a@x", held, starred);
    reload();
    auto page = listen<StarredPager>("page");
    auto other = listen("other");
    core().recorder().clear();

    // The first page answers what is held; the rest comes by messagesStarred.
    bool more = false;
    const auto first = mgr()->requestToGetAllStarredMessageByInfo(nullptr, page.get(), &more);
    EXPECT_TRUE(more);
    EXPECT_EQ(first->size(), 19u);
    EXPECT_EQ(syncs(), std::vector<std::string>{"a@x=120"});

    // A later page answers nothing and comes whole by loadMoreStarredMessages.
    const ns::Dict last{{"sessionID", ns::Value("a@x")}, {"timestamp", ns::Value(int64_t{106})}};
    EXPECT_EQ(times(mgr()->requestToGetAllStarredMessageByInfo(&last, page.get(), &more)), "nil");
    EXPECT_TRUE(more);
    // The first page again meanwhile (from a second view): the later page
    // still comes with its own held messages, not this one's.
    EXPECT_EQ(mgr()->requestToGetAllStarredMessageByInfo(nullptr, other.get(), &more)->size(), 19u);
    EXPECT_EQ(mgr()->pendingRequestCount(), 3u);

    message("a@x", 120);
    message("a@x", 102);
    fire("im-callback", {"58", "sim-star-2", "0", "a@x=a@x-102"});
    fire("im-callback", {"58", "sim-star-1", "0", "a@x=a@x-120"});
    EXPECT_EQ(page->take(), (std::vector<std::string>{"more [a@x-105,a@x-104,a@x-103,a@x-101,a@x-102]",
                                                      "starred [a@x-120]"}));
    fire("im-callback", {"58", "sim-star-3", "0", "a@x=a@x-120"});
    EXPECT_EQ(other->take(), std::vector<std::string>{"starred [a@x-120]"});
    EXPECT_EQ(mgr()->pendingRequestCount(), 0u);

    // No sync started (the core refuses): only the held ones, nothing later.
    fire("im-set", {"session", "a@x", "starred=99,101,102,103"});
    reload();
    core().setAnswer(simcore::SimMessenger::kInterface, 0, 160, ns::Value(false));
    const ns::Dict after103{{"sessionID", ns::Value("a@x")}, {"timestamp", ns::Value(int64_t{103})}};
    core().recorder().clear();
    EXPECT_EQ(times(mgr()->requestToGetAllStarredMessageByInfo(&after103, page.get(), &more)), "102,101");
    core().clearAnswers();
    mgr()->removeListeningWithTarget(page.get());
    mgr()->removeListeningWithTarget(other.get());
}

// --- Syncs ------------------------------------------------------------------------------------

TEST_F(StarredMessageMgrTest, SyncResultsAreRoutedByTheirRecordsTypeAndEveryRecordLeavesWithItsResult)
{
    conversation("a@x", {1}, {1, 2, 3});
    reload();
    auto panel = listen("panel");
    auto page = listen<StarredPager>("page");

    // Type 3: one session's starred messages; the held one at once, in the
    // session's order.
    EXPECT_EQ(times(mgr()->requestToGetStarredMessageInSession("a@x", panel.get())), "1");
    EXPECT_EQ(times(mgr()->requestToGetStarredMessageInSession("none@x", panel.get())), "nil");
    auto stranger = ns::make<StarredListener>("stranger");
    EXPECT_EQ(times(mgr()->requestToGetStarredMessageInSession("a@x", stranger.get())), "nil");
    // Type 3 again, by an explicit request; a stranger's starts nothing.
    mgr()->requestToSyncMessage(ns::Dict{{"a@x", ns::Value(ns::Array{ns::Value(int64_t{3})})}}, page.get());
    mgr()->requestToSyncMessage(ns::Dict{{"a@x", ns::Value(ns::Array{ns::Value(int64_t{3})})}}, stranger.get());
    // Type 0: a star whose message is not held.
    conversation("b@x", {}, {});
    star("b@x", 9);
    EXPECT_EQ(syncs().size(), 3u);
    EXPECT_EQ(mgr()->pendingRequestCount(), 3u);

    message("a@x", 2);
    message("a@x", 3);
    message("b@x", 9);
    fire("im-callback", {"58", "sim-star-3", "0", "b@x=b@x-9"});
    fire("im-callback", {"58", "sim-star-2", "0", "a@x=a@x-3"});
    fire("im-callback", {"58", "sim-star-1", "0", "a@x=a@x-2,a@x-3"});
    fire("im-callback", {"58", "sim-star-9", "0", "a@x=a@x-1"}); // never asked
    EXPECT_EQ(panel->take(), (std::vector<std::string>{"starred [b@x-9]", "starred [a@x-2,a@x-3]"}));
    EXPECT_EQ(page->take(), (std::vector<std::string>{"starred [b@x-9]", "starred [a@x-3]"}));
    EXPECT_EQ(mgr()->pendingRequestCount(), 0u);
    mgr()->removeListeningWithTarget(panel.get());
    mgr()->removeListeningWithTarget(page.get());
}

TEST_F(StarredMessageMgrTest, AFailedSyncTellsItsRequesterAndDeliversNothing)
{
    std::vector<int64_t> starred;
    for (int64_t t = 1; t <= 21; ++t)
        starred.push_back(t);
    conversation("a@x", {}, starred);
    conversation("b@x", {}, {});
    reload();
    auto panel = listen("panel");
    auto page = listen<StarredPager>("page");
    for (int64_t t = 1; t <= 21; ++t)
        message("a@x", t); // the core could answer them all

    mgr()->requestToSyncMessage(ns::Dict{{"a@x", ns::Value(ns::Array{ns::Value(int64_t{3})})}},
                                panel.get()); // sim-star-1
    // A later page of one missing message.
    fire("im-set", {"session", "a@x", "starred=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,0"});
    reload();
    const ns::Dict after1{{"sessionID", ns::Value("a@x")}, {"timestamp", ns::Value(int64_t{1})}};
    bool more = false;
    EXPECT_EQ(times(mgr()->requestToGetAllStarredMessageByInfo(&after1, page.get(), &more)), "nil"); // sim-star-2
    star("b@x", 4);                                                                                  // sim-star-3
    EXPECT_EQ(mgr()->pendingRequestCount(), 3u);
    panel->take();
    page->take();

    for (const char* request : {"sim-star-1", "sim-star-2", "sim-star-3"})
        fire("im-callback", {"58", request, "-5", "a@x=a@x-3", "b@x=a@x-3"});
    EXPECT_EQ(panel->take(), std::vector<std::string>{"failed sim-star-1 -5"});
    EXPECT_EQ(page->take(), std::vector<std::string>{"more failed -5"});
    EXPECT_EQ(mgr()->pendingRequestCount(), 0u);
    mgr()->removeListeningWithTarget(panel.get());
    mgr()->removeListeningWithTarget(page.get());
}

TEST_F(StarredMessageMgrTest, AListenerIsHeldWhileRegisteredAndHearsNothingOnceItLeaves)
{
    conversation("a@x", {}, {7});
    reload();
    auto panel = listen("panel");
    const ns::Weak<StarredListener> weak = panel;
    EXPECT_EQ(mgr()->requestToGetStarredMessageInSession("a@x", panel.get())->size(), 0u);
    EXPECT_EQ(mgr()->pendingRequestCount(), 1u);
    StarredListener* raw = panel.get();
    panel.reset();
    EXPECT_FALSE(weak.expired()); // the manager holds it

    mgr()->removeListeningWithTarget(raw);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(mgr()->pendingRequestCount(), 0u);
    message("a@x", 7);
    fire("im-callback", {"58", "sim-star-1", "0", "a@x=a@x-7"});
    star("a@x", 7, kIM_ChatsUnstarMessage);
    fire("im-callback", {"55"});
    EXPECT_FALSE(mgr()->isListening(raw));

    // A plain object that is no listener is not taken.
    auto plain = ns::make<ns::Object>();
    mgr()->addListeningWithTarget(plain.get());
    EXPECT_FALSE(mgr()->isListening(plain.get()));
}

TEST_F(StarredMessageMgrTest, EachManagerLoadsTheSetWhenMadeAndFollowsTheRowsWhileItLives)
{
    conversation("a@x", {}, {3});
    auto fresh = ns::make<Mgr>();
    countPosts_ = 0;
    fresh->init();
    EXPECT_EQ(fresh->starredMessageCount(), 1u);
    EXPECT_EQ(countPosts_, 1);
    // Each manager follows the rows' notifications while it lives.
    star("a@x", 4);
    EXPECT_EQ(fresh->starredMessageCount(), 2u);
    fresh.reset();
    star("a@x", 5);
    EXPECT_EQ(mgr()->starredMessageCount(), 2u); // 4 and 5 patched into the shared one
}

} // namespace
} // namespace ptuitest
