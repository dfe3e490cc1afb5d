// A mass departure: 500 participants leave within one second, each reported
// by the core as its own roster change. The hub must merge the departures
// into one refresh of the participant list (the side panel's title and the
// quick-start panel), while the toolbar still hears every departed id. The
// module runs through its entry points over the simulated core, in virtual
// time; "list_rebuilds" must stay 1 and "departures_told" equal the count.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIModuleTesting.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "toolbar/KXConfToolbarController.h"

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

struct CountingSidePanel : KLSidePanelMgr {
    void updateParticipantTitle() override { ++refreshes; }
    int refreshes = 0;
};

struct CountingToolbar : KXConfToolbarController {
    void userLeftById(uint32_t) override { ++departures; }
    int departures = 0;
};

// One ready meeting of `participants` users.
class Meeting {
public:
    explicit Meeting(int participants) : participants_(participants)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "roster-bench-XXXXXX").string();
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
        core_->confApp().addUser(1, "Me");
        core_->confApp().setMyUserId(1);
        fire("meeting-ui", {});
        fire("conf-ui", {"8", "8", "0"});
        ns::RunLoop::main().runFor(1.0);
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr()) {
            main->setSidePanelMgr(sidePanel_);
            main->setToolbarController(toolbar_);
        }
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

    // Every participant leaves, one roster change each, spread over one
    // second; then the merged refresh runs.
    void everyoneLeaves()
    {
        sidePanel_->refreshes = 0;
        toolbar_->departures = 0;
        const double gap = 1.0 / participants_;
        for (int i = 0; i < participants_; ++i) {
            fire("conf-ui", {"7", "2", "1", std::to_string(1000 + i) + ":3"});
            ns::RunLoop::main().runFor(gap);
        }
        ns::RunLoop::main().runFor(0.2);
    }

    int refreshes() const { return sidePanel_->refreshes; }
    int departures() const { return toolbar_->departures; }

private:
    void fire(const std::string& event, std::vector<std::string> arguments)
    {
        std::string error;
        core_->fireEvent(event, arguments, error);
    }

    int participants_;
    std::string dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
    ns::Ref<CountingSidePanel> sidePanel_ = ns::make<CountingSidePanel>();
    ns::Ref<CountingToolbar> toolbar_ = ns::make<CountingToolbar>();
};

void BM_MassDeparture(benchmark::State& state)
{
    Meeting meeting(int(state.range(0)));
    for (auto _ : state)
        meeting.everyoneLeaves();
    state.counters["list_rebuilds"] = double(meeting.refreshes());
    state.counters["departures_told"] = double(meeting.departures());
}
BENCHMARK(BM_MassDeparture)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
