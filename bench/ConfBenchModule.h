#pragma once
// The meeting module loaded over the simulated core for a benchmark: a fresh
// data folder, virtual time, the module registered with the host's message
// queue and told the host is ready. A subclass adds its participants and
// fires the events it measures; the destructor unloads the module and
// removes the folder.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIModuleTesting.h"
#include "frame/entry/ModuleEntry.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class ConfBenchModule {
public:
    // folderPrefix names the temporary data folder ("speaker-bench").
    explicit ConfBenchModule(const std::string& folderPrefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            dataDir_ = pattern;
        ::setenv("CORVANE_DATA_DIR", dataDir_.c_str(), 1);
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ResetConfUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        core_->attach();
        client_ = InitModule();
        Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(client_->GetClientName(), client_);
        send<CCVMBMessage_NotifyClientRegistry>(CCVConfUIModuleClient::kClientName);
        send<CCVMBMessage_NotifyAfterInit>("Corvane");
    }
    ~ConfBenchModule()
    {
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVConfUIModuleClient::kClientName);
        TermModule(client_);
        ResetConfUIModuleForTesting();
        core_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    ConfBenchModule(const ConfBenchModule&) = delete;
    ConfBenchModule& operator=(const ConfBenchModule&) = delete;

    simcore::SimCore& core() { return *core_; }
    // A simulated-core event by its scenario name.
    void fire(const std::string& event, std::vector<std::string> arguments)
    {
        std::string error;
        core_->fireEvent(event, arguments, error);
    }
    // The core creates the meeting UI and reports the meeting ready.
    void startReadyMeeting()
    {
        fire("meeting-ui", {});
        fire("conf-ui", {"8", "8", "0"});
    }
    // Me (1) and Ann (7) in a ready meeting, the core's call record bounded.
    void startTwoPersonMeeting()
    {
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        conf.addUser(7, "Ann");
        conf.setMyUserId(1);
        startReadyMeeting();
        ns::RunLoop::main().runFor(0.1);
        core().recorder().setLimit(4096);
    }
    // Me (1) and `participants` others (100 on) on computer audio, one in
    // twenty talking, in a ready meeting whose participant list is shown,
    // recording one call.
    void startMeetingWithParticipants(int participants)
    {
        core().recorder().setLimit(1);
        core().confApp().addUser(1, "Me");
        core().confApp().setMyUserId(1);
        for (int i = 0; i < participants; ++i) {
            simcore::SimConfUser& user = core().confApp().addUser(uint32_t(100 + i), "User " + std::to_string(i));
            const bool talking = i % 20 == 0;
            user.set(15, ns::Array{0, 0, 0, talking ? 1 : 0, talking ? int64_t(i) : int64_t(0)});
            user.set(16, ns::Array{1, 0});
        }
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
    }

private:
    template <class Message>
    int send(const char* value)
    {
        Message message;
        message.SetValue(value);
        std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
        return client_->HandleMessage(Message::kMessageName, nullptr, encoded.get());
    }

    std::string dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
};
