// The starred-messages page holding 1,000, 10,000 and 100,000 starred
// messages of 100 conversations, twenty a day. An older page of 20 joining
// it costs the page times log N; a message starred elsewhere, one unstarred
// (found by session and server time) and a changed one each cost log N;
// keeping the rows in view in place around a page is a constant step
// (growth at most N^0.2 for all). The page runs in the signed-in
// main-window module over the simulated core, in virtual time, without its
// view, and for the older page also on screen (its rows go into the
// outline one by one). Each size runs 5 times; read the median and compare sizes:
// exponent = log(t2 / t1) / log(N2 / N1).
#include "PTBenchModule.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kSessions = 100;
constexpr size_t kPage = 20;
constexpr int64_t kStart = 1600000000000; // ms
constexpr int64_t kSpacingMs = 86400000 / 20;

std::string sessionOf(size_t i)
{
    return "star" + std::to_string(i % kSessions) + "@x";
}

std::string messageId(size_t i)
{
    return "s" + std::to_string(i);
}

// Message i at an even offset: odd times are free for new stars.
int64_t messageTime(size_t i)
{
    return kStart + int64_t(i) * kSpacingMs;
}

ns::Ref<KLMessageAdapter> makeMessage(size_t i, int64_t time)
{
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = messageId(i);
    message->m_XMPPGuid = "g" + std::to_string(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = sessionOf(i);
    message->sessionID = sessionOf(i);
    message->svrSideTime = uint64_t(time);
    message->internalTimeValue = time;
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(time / 1000));
    return message;
}

class StarredPage : public PTBenchModule {
public:
    // The core holds `held` messages; the page shows those from `from` on.
    StarredPage(size_t held, size_t from) : PTBenchModule("starred-page-bench")
    {
        for (size_t i = 0; i < held; ++i)
            store(i);
        start();
        list_ = ns::make<KLChatSessionContentViewCtrl>(kKLChatsStarMessagesSessionID);
        list_->initWithSessionID();
        for (size_t i = from; i < held; ++i)
            list_->insertMessageUnderItsDay(makeMessage(i, messageTime(i)), false);
    }
    ~StarredPage() { list_->cleanUp(); }
    void store(size_t i)
    {
        simcore::SimChatSession& session = core().messenger().session(sessionOf(i));
        session.data.peer = Rnx::CStringT<char>(sessionOf(i));
        simcore::SimMessage& message = session.message(messageId(i));
        message.data.sender = Rnx::CStringT<char>(sessionOf(i));
        message.data.guid = Rnx::CStringT<char>("g" + std::to_string(i));
        message.data.body = Rnx::CStringT<char>("Starred " + std::to_string(i));
        message.data.localTime = messageTime(i);
        message.data.serverTime = uint64_t(messageTime(i));
    }
    static ns::Array unstarred(const KLMessageAdapter& m)
    {
        return ns::Array{ns::Value(ns::Dict{{"sessionID", ns::Value(m.sessionID)},
                                            {"timestamp", ns::Value(int64_t(m.svrSideTime))}})};
    }
    bool intact(int64_t rows) const { return list_->getMessageCount() == rows; }

    ns::Ref<KLChatSessionContentViewCtrl> list_;
};

// Loads the page of older messages in each round and takes it out again
// untimed, so every round starts from the same list.
void timeOlderPages(benchmark::State& state, StarredPage& page)
{
    KLStarredMessages older;
    for (size_t i = kPage; i > 0; --i)
        older.push_back(makeMessage(i - 1, messageTime(i - 1)));
    for (auto _ : state) {
        page.list_->loadMoreStarredMessages(older);
        state.PauseTiming();
        for (const auto& m : older)
            page.list_->removeMessageWithGroupID(m->sessionID, int64_t(m->svrSideTime));
        state.ResumeTiming();
    }
}

void BM_StarredOlderPage(benchmark::State& state)
{
    const auto shown = size_t(state.range(0));
    StarredPage page(kPage + shown, kPage);
    timeOlderPages(state, page);
    if (!page.intact(int64_t(shown)))
        state.SkipWithError("rows were lost");
    state.SetComplexityN(state.range(0));
}

// The same page on screen: the rows in view are kept in place around it.
void BM_StarredOlderPageOnScreen(benchmark::State& state)
{
    const auto shown = size_t(state.range(0));
    StarredPage page(kPage + shown, kPage);
    ns::View* view = page.list_->view();
    view->setFrame(ns::Rect{0, 0, 600, 800});
    timeOlderPages(state, page);
    if (page.list_->getMessageCount() < int64_t(shown))
        state.SkipWithError("rows were lost");
    state.SetComplexityN(state.range(0));
}

// One change to a page of `shown` rows per iteration, on the row `i` in the
// middle of the page; `undo` puts the page back outside the timing.
template <class Change, class Undo>
void timeChanges(benchmark::State& state, Change change, Undo undo)
{
    const auto shown = size_t(state.range(0));
    StarredPage page(shown, 0);
    size_t step = 0;
    for (auto _ : state) {
        const size_t i = shown / 2 + step++ % 64;
        change(*page.list_, shown, i);
        state.PauseTiming();
        undo(*page.list_, shown, i);
        state.ResumeTiming();
    }
    if (!page.intact(int64_t(shown)))
        state.SkipWithError("rows were lost");
    state.SetComplexityN(state.range(0));
}

// Starred elsewhere, just after row i's time.
void BM_StarredElsewhere(benchmark::State& state)
{
    timeChanges(
        state,
        [](KLChatSessionContentViewCtrl& list, size_t shown, size_t i) {
            list.messagesStarred(KLStarredMessages{makeMessage(shown + i, messageTime(i) + 1)});
        },
        [](KLChatSessionContentViewCtrl& list, size_t shown, size_t i) {
            list.removeMessageWithGroupID(sessionOf(shown + i), messageTime(i) + 1);
        });
}

// Row i unstarred elsewhere, found by session and server time.
void BM_StarredUnstar(benchmark::State& state)
{
    timeChanges(
        state,
        [](KLChatSessionContentViewCtrl& list, size_t /*shown*/, size_t i) {
            list.messagesUnstarred(StarredPage::unstarred(*makeMessage(i, messageTime(i))));
        },
        [](KLChatSessionContentViewCtrl& list, size_t /*shown*/, size_t i) {
            list.insertMessageUnderItsDay(makeMessage(i, messageTime(i)), false);
        });
}

// A starred message changed: its row is found and read again.
void BM_StarredChange(benchmark::State& state)
{
    const auto shown = size_t(state.range(0));
    StarredPage page(shown, 0);
    std::vector<ns::Ref<KLMessageAdapter>> changed;
    for (size_t k = 0; k < 64; ++k)
        changed.push_back(makeMessage(shown / 2 + k, messageTime(shown / 2 + k)));
    size_t step = 0;
    for (auto _ : state) {
        if (!page.list_->updateStarredMessage(changed[step++ % changed.size()].get())) {
            state.SkipWithError("the row was not found");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_StarredOlderPage)->ArgName("shown")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarredOlderPageOnScreen)->ArgName("shown")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarredElsewhere)->ArgName("shown")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarredUnstar)->ArgName("shown")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarredChange)->ArgName("shown")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
