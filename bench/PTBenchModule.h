#pragma once
// The main-window module loaded over the simulated core for a benchmark: a
// fresh data folder, virtual time, and a call record that keeps only the
// latest calls, so recording costs the same at every size. A subclass fills
// the core, then start() loads the module, registers it with the host's
// message queue, tells it the host is ready and lets the demo account sign
// in; the destructor unloads the module and removes the folder.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimCore.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

class PTBenchModule {
public:
    // folderPrefix names the temporary data folder ("chat-bench").
    explicit PTBenchModule(const std::string& folderPrefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            dataDir_ = pattern;
        ::setenv("CORVANE_DATA_DIR", dataDir_.c_str(), 1);
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ResetPTUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        core_->attach();
        core_->recorder().setLimit(4096);
    }
    ~PTBenchModule()
    {
        if (client_) {
            Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVPTUIModuleClient::kClientName);
            TermModule(client_);
        }
        ResetPTUIModuleForTesting();
        core_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    PTBenchModule(const PTBenchModule&) = delete;
    PTBenchModule& operator=(const PTBenchModule&) = delete;

    simcore::SimCore& core() { return *core_; }

protected:
    void start()
    {
        client_ = InitModule();
        Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(client_->GetClientName(), client_);
        send<CCVMBMessage_NotifyClientRegistry>(CCVPTUIModuleClient::kClientName);
        send<CCVMBMessage_NotifyAfterInit>("Corvane");
        // The demo account signs in on the first passes.
        ns::RunLoop::main().runFor(1.0);
    }

private:
    template <class Message>
    void send(const char* value)
    {
        Message message;
        message.SetValue(value);
        std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
        client_->HandleMessage(Message::kMessageName, nullptr, encoded.get());
    }

    std::string dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
};
