// The session information panel's files section with 1,000, 3,000 and
// 10,000 files shared in one chat (the simulated core holds them all; the
// section shows the newest 30): placing one newly shared file, newer than
// all shown, which inserts its row by binary search over the section, cuts
// the 31st and keeps "View All Files". The cost must grow at most N^0.2:
// the file is found by id and the section never holds more than 33 rows.
// Each size runs 5 times; read the medians.
#include "ChatListOnScreen.h"
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/TreeNode.h"
#include "simcore/SimCore.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kFilesBenchOwner = "owner@xmpp.corvane.example";
constexpr const char* kFilesBenchGroup = "files@conference.xmpp.corvane.example";
constexpr int64_t kFilesBenchEpochMs = 1700000000000;

class SessionFilesShown : public PTBenchModule {
public:
    explicit SessionFilesShown(long files) : PTBenchModule("session-files-bench"), files_(size_t(files))
    {
        start();
        line({"buddy", kFilesBenchOwner, "name=Owner"});
        line({"group", kFilesBenchGroup, "name=Files", "in-group=1", "flag=16"});
        line({"session", kFilesBenchGroup, "group=1"});
        line({"messenger", "connected=1"});
        for (size_t i = 0; i < files_; ++i)
            share("f" + std::to_string(i), i);
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        showChatListRows({}, false);
        KLChatsSessionViewCtrl* session = chats ? chats->openSessionCtrl(kFilesBenchGroup) : nullptr;
        if (!session)
            return;
        session->setSessionInfoPageHide(false);
        panel_ = session->sessionInfoViwCtrl();
        if (panel_)
            panel_->expandNodeByType(kSessionInfoSectionFiles);
    }
    bool ready() const
    {
        ns::TreeNode* section = panel_ ? panel_->getNodeByType(kSessionInfoSectionFiles) : nullptr;
        return section && section->childCount() >= 30;
    }
    // A file shared into the chat, n seconds after the epoch.
    void share(const std::string& id, size_t n)
    {
        const std::string time = std::to_string(kFilesBenchEpochMs + int64_t(n) * 1000);
        line({"file", id, "owner=" + std::string(kFilesBenchOwner), "name=" + id, "time=" + time,
              "sessions=" + std::string(kFilesBenchGroup) + "/" + time});
    }
    void announce(const std::string& id)
    {
        std::string error;
        core().fireEvent("im-callback", {"109", id}, error);
    }
    void line(const std::vector<std::string>& words)
    {
        std::string error;
        core().fireEvent("im-set", words, error);
    }

    size_t files_;
    KLChatsSessionInfoViewCtrl* panel_ = nullptr;
};

// One newly shared file per iteration, each newer than the last.
void BM_SessionInfoPlaceNewFile(benchmark::State& state)
{
    SessionFilesShown shown{state.range(0)};
    if (!chatListShownOrSkip(state, shown))
        return;
    size_t next = shown.files_;
    std::vector<std::string> ids;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = "new" + std::to_string(next);
        shown.share(id, next++);
        state.ResumeTiming();
        shown.announce(id);
    }
    ns::TreeNode* section = shown.panel_->getNodeByType(kSessionInfoSectionFiles);
    state.counters["rows"] = double(section->childCount());
    if (section->childCount() > 33)
        state.SkipWithError("the section grew past 30 files");
}

} // namespace

BENCHMARK(BM_SessionInfoPlaceNewFile)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
