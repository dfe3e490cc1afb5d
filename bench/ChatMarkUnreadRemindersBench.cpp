// The mark-unread reminders of open message lists, in their window, over
// the simulated core. One chat holds N text messages of which M are marked
// unread, spread over all but the oldest and newest rows, the list at its
// end; 19 more chats are open beside it, each with 1,000 messages and 50
// marks (20 open lists in all):
//   BM_MarkUpdate   the core reports that marks changed without naming a
//                   session: every open list looks up each of its marks'
//                   rows through the tree's indexes and the rows in view,
//                   then recounts its pill half a second later. Per list
//                   O(M log N + rows in view): no list walks its tree, so
//                   the marked chat's length hardly shows
//   BM_MarkCount    one list recounts its pill: O(M log N + rows in view)
// Arguments: N, then M. The module runs signed in, in virtual time.
#include "PTBenchModule.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int64_t kMarksStart = 1600000000000;  // ms
constexpr int64_t kMarksSpacingMs = 86400000 / 50;
constexpr double kMarksListHeight = 800;
constexpr size_t kMarksNewestUnmarked = 50;
constexpr size_t kMarksOpenLists = 20;
constexpr size_t kMarksOtherMessages = 1000;
constexpr size_t kMarksOtherMarks = 50;

std::string marksPeer(size_t list)
{
    return "peer" + std::to_string(list) + "@xmpp.corvane.example";
}

ns::Ref<KLMessageAdapter> marksMessage(const std::string& peer, size_t i)
{
    const int64_t time = kMarksStart + int64_t(i) * kMarksSpacingMs;
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = "m" + std::to_string(i);
    message->m_XMPPGuid = "g" + std::to_string(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = peer;
    message->sessionID = peer;
    message->svrSideTime = uint64_t(time);
    message->internalTimeValue = time;
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(time / 1000));
    message->m_msgBody = "Message " + std::to_string(i);
    return message;
}

class MarksBench : public PTBenchModule {
public:
    MarksBench(size_t count, size_t marks) : PTBenchModule("mark-unread-bench"), marked(marks)
    {
        core().recorder().setLimit(1);
        for (size_t i = 0; i < kMarksOpenLists; ++i) {
            simcore::SimChatSession& session = core().messenger().session(marksPeer(i));
            session.data.peer = Rnx::CStringT<char>(marksPeer(i));
        }
        start();
        window = ns::make<ns::Window>(ns::Rect{0, 0, 600, kMarksListHeight}, ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        for (size_t i = 0; i < kMarksOpenLists; ++i)
            open(marksPeer(i), i == 0 ? count : kMarksOtherMessages, i == 0 ? marks : kMarksOtherMarks);
        ns::RunLoop::main().runUntilIdle();
    }
    ~MarksBench()
    {
        for (auto& list : lists)
            list->cleanUp();
        window->close();
    }
    // A list of `count` messages, `marks` of them marked unread (the core
    // holds those), spread over all but the newest rows.
    void open(const std::string& peer, size_t count, size_t marks)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(peer);
        list->initWithSessionID();
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, 600, kMarksListHeight});
        window->contentView()->addSubview(ns::protect(view));
        ns::RunLoop::main().runUntilIdle();
        simcore::SimChatSession& session = core().messenger().session(peer);
        const size_t step = marks ? std::max<size_t>(1, (count - 2 * kMarksNewestUnmarked) / marks) : count;
        KLChatSessionContentViewCtrl::Messages messages;
        messages.reserve(count);
        for (size_t i = 0; i < count; ++i)
            messages.push_back(marksMessage(peer, i));
        list->loadMoreMessages(messages);
        list->scrollToEndOfDocument();
        // Known to the core once loaded, so that loading costs the same at every M.
        std::vector<int64_t> times;
        for (size_t i = kMarksNewestUnmarked; i + kMarksNewestUnmarked < count && times.size() < marks; i += step) {
            know(session, *messages[i]);
            times.push_back(int64_t(messages[i]->svrSideTime));
        }
        session.data.markedUnread = times;
        lists.push_back(list);
    }
    // The core's record of a marked message.
    static void know(simcore::SimChatSession& session, const KLMessageAdapter& message)
    {
        simcore::SimMessage& stored = session.message(message.m_msgID);
        stored.data.serverTime = message.svrSideTime;
        stored.data.localTime = message.internalTimeValue;
        stored.data.guid = Rnx::CStringT<char>(message.m_XMPPGuid);
        stored.data.sender = Rnx::CStringT<char>(message.m_senderID);
        stored.data.body = Rnx::CStringT<char>(message.m_msgBody);
    }
    // Every mark of the first chat lies above the rows in view.
    bool ok(benchmark::State& state) const
    {
        KLChatsNewMessageReminderButton* pill = lists.front()->markUnreadReminderView();
        const int64_t shown = pill && !pill->isHidden() ? pill->unreadCount() : -1;
        if (shown != int64_t(marked) || !pill->isUpArrow()) {
            state.SkipWithError(("the pill counts " + std::to_string(shown)).c_str());
            return false;
        }
        return true;
    }

    size_t marked;
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists;
    ns::Ref<ns::Window> window;
};

void BM_MarkUpdate(benchmark::State& state)
{
    MarksBench bench(size_t(state.range(0)), size_t(state.range(1)));
    auto& center = ns::NotificationCenter::defaultCenter();
    center.postNotificationName(kIM_ChatsSessionMarkUnreadUpdate, nullptr);
    ns::RunLoop::main().runFor(0.6);
    if (!bench.ok(state))
        return;
    for (auto _ : state) {
        center.postNotificationName(kIM_ChatsSessionMarkUnreadUpdate, nullptr);
        // The recounts the update scheduled.
        ns::RunLoop::main().runFor(0.6);
    }
    if (!bench.ok(state))
        return;
    state.counters["lists"] = double(bench.lists.size());
    state.SetComplexityN(state.range(1));
}

void BM_MarkCount(benchmark::State& state)
{
    MarksBench bench(size_t(state.range(0)), size_t(state.range(1)));
    KLChatSessionContentViewCtrl* list = bench.lists.front().get();
    list->updateMarkUnreadReminderView();
    if (!bench.ok(state))
        return;
    for (auto _ : state)
        list->updateMarkUnreadReminderView();
    if (!bench.ok(state))
        return;
    state.SetComplexityN(state.range(1));
}

} // namespace

BENCHMARK(BM_MarkUpdate)
    ->Args({1000, 100})
    ->Args({10000, 1000})
    ->Args({100000, 1000})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkCount)
    ->Args({1000, 100})
    ->Args({10000, 1000})
    ->Args({100000, 1000})
    ->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);
