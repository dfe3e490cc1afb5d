#pragma once
// The main-window module's test fixture: virtual time on the main run loop,
// a fresh data directory and stores, the built-in message-queue service with
// the simulated core attached, a capture of the log, and the module itself
// brought up through its real entry points and host messages.

#include "frame/CCVPTUIModuleClient.h"
#include "frame/KXLoader.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"

#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/MainboardMessages.h"
#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "rnxlib/RnxTestSupport.h"
#include "simcore/SimCore.h"
#include "support/FreshDataDir.h"
#include "support/HostMessageSupport.h"
#include "support/VirtualTime.h"

#include <memory>
#include <optional>
#include <string>

namespace ptuitest {

class PTUIModuleTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        dataDir_.emplace();
        Rnx::ResetStoresForTesting();
        logging::SetMinLogLevel(0);
        RnxMQ_ResetService();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
        ResetPTUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        ASSERT_TRUE(core_->attach());
        log_ = std::make_unique<rnxtest::LogCapture>();
    }

    void TearDown() override
    {
        terminate();
        ResetPTUIModuleForTesting();
        log_.reset();
        core_.reset();
        RnxMQ_ResetService();
        Rnx::ResetStoresForTesting();
        dataDir_.reset();
        VirtualTimeTest::TearDown();
    }

    // --- The module through its entry points ------------------------------

    Rnx::IRnxMessageQueueClient* init()
    {
        client_ = InitModule();
        return client_;
    }
    void terminate()
    {
        if (client_) {
            EXPECT_EQ(TermModule(client_), -1);
        }
        client_ = nullptr;
    }
    // InitModule, then the host's start-up messages.
    void start()
    {
        ASSERT_NE(init(), nullptr);
        ASSERT_EQ(send<CCVMBMessage_NotifyClientRegistry>(CCVPTUIModuleClient::kClientName), 0);
        ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
    }

    Rnx::IRnxMessageQueueClient* client() const { return client_; }
    CCVPTUIModuleClient* module() const { return static_cast<CCVPTUIModuleClient*>(client_); }

public:
    // --- Host messages -------------------------------------------------------

    // A real encoded message of class Message with its field set to value.
    template <class Message>
    static std::unique_ptr<Rnx::IRnxMessage> encode(const char* value)
    {
        return testsupport::encodeHostMessage<Message>(value);
    }
    template <class Message>
    int send(const char* value)
    {
        return client_->HandleMessage(Message::kMessageName, nullptr, encode<Message>(value).get());
    }

protected:
    // --- What the core saw ------------------------------------------------------

    simcore::SimCore& core() { return *core_; }
    size_t idlePasses() const { return core_->recorder().count("ICVPTAppAPI", 1, 114); }
    // The binding's calls (look-ups and sink registrations), as
    // descriptions; the loader's own start-up calls are left out.
    std::vector<std::string> bindingCalls() const
    {
        std::vector<std::string> calls;
        for (const auto& call : core_->recorder().calls()) {
            if (call.name == "QueryInterface" || call.name == "RegisterAppSink" || call.name == "RegisterDeviceUI")
                calls.push_back(call.interface + " " + std::to_string(call.base) + ":" + std::to_string(call.slot) +
                                " " + call.name);
        }
        return calls;
    }

    // --- Log ----------------------------------------------------------------------

    rnxtest::LogCapture& log() { return *log_; }
    size_t assertLines(const std::string& text) const { return testsupport::countAssertLines(*log_, text, "CVPTUI"); }

private:
    std::optional<testsupport::FreshDataDir> dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    std::unique_ptr<rnxtest::LogCapture> log_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
};

} // namespace ptuitest
