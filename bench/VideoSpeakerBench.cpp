// A speaker change in a meeting of 10, 100 and 1,000 participants: the core
// names a new active speaker, the coalescer posts, the hub hands it to the
// meeting window's active speaker, whose renderer binds the new participant
// and tells the core. The module runs through its entry points over the
// simulated core, in virtual time. The cost must not grow with the meeting:
// the exponent log(t1000 / t10) / log(100) should stay near zero.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIModuleTesting.h"
#include "frame/entry/ModuleEntry.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Message>
int send(Rnx::IRnxMessageQueueClient* client, const char* value)
{
    Message message;
    message.SetValue(value);
    std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
    return client->HandleMessage(Message::kMessageName, nullptr, encoded.get());
}

// One meeting, ready, with `participants` users sending 720p video.
class Meeting {
public:
    explicit Meeting(int participants)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "speaker-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dataDir_ = pattern;
        ::setenv("CORVANE_DATA_DIR", dataDir_.c_str(), 1);
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ResetConfUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        core_->attach();
        client_ = InitModule();
        Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(client_->GetClientName(), client_);
        send<CCVMBMessage_NotifyClientRegistry>(client_, CCVConfUIModuleClient::kClientName);
        send<CCVMBMessage_NotifyAfterInit>(client_, "Corvane");
        auto& conf = core_->confApp();
        for (int i = 0; i < participants; ++i) {
            const uint32_t id = uint32_t(100 + i);
            conf.addUser(id, "User " + std::to_string(i)).set(16, ns::Array{1, 1, int64_t((720u << 16) | 1280u), 2});
        }
        conf.setMyUserId(100);
        fire("meeting-ui", {});
        fire("conf-ui", {"8", "8", "0"});
        ns::RunLoop::main().runFor(0.1);
        // The two who speak last are the last to join.
        speakers_ = {uint32_t(100 + participants - 1), uint32_t(100 + participants - 2)};
    }
    ~Meeting()
    {
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVConfUIModuleClient::kClientName);
        TermModule(client_);
        ResetConfUIModuleForTesting();
        core_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // The next speaker, shown once the coalescer posted.
    void changeSpeaker()
    {
        fire("speaker", {std::to_string(speakers_[turn_++ % 2])});
        ns::RunLoop::main().runFor(0.2);
    }
    void forgetCalls() { core_->recorder().clear(); }

    size_t calls() const { return core_->recorder().calls().size(); }

private:
    void fire(const std::string& event, std::vector<std::string> arguments)
    {
        std::string error;
        core_->fireEvent(event, arguments, error);
    }

    std::string dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
    std::vector<uint32_t> speakers_;
    size_t turn_ = 0;
};

void BM_SpeakerChange(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    meeting.changeSpeaker();
    size_t coreCalls = 0;
    for (auto _ : state) {
        meeting.changeSpeaker();
        state.PauseTiming();
        coreCalls = meeting.calls();
        meeting.forgetCalls();
        state.ResumeTiming();
    }
    // What one change asks of the core: the same at every size.
    state.counters["core_calls"] = double(coreCalls);
}
BENCHMARK(BM_SpeakerChange)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
