#pragma once
// The meeting module's test fixture: virtual time on the main run loop, a
// fresh data directory, stores, policies and defaults, the built-in
// message-queue service with the simulated core attached, a capture of the
// log, and the module itself brought up through its real entry points: the
// module object is registered with the service under its client name, as the
// host does, so the simulated core can find it.

#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUIModuleTesting.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/MainboardMessages.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/Policy.h"
#include "rnx/RnxMessage.h"
#include "rnxlib/RnxTestSupport.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "support/FreshDataDir.h"
#include "support/HostMessageSupport.h"
#include "support/VirtualTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace confuitest {

// Notifications of some names as they arrive on the default centre, with the
// virtual time of their arrival.
class NotificationLog {
public:
    struct Entry {
        std::string name;
        ns::Dict userInfo;
        bool hasObject;
        double time;
    };

    explicit NotificationLog(std::vector<std::string> names) : token_(ns::make<ns::Object>())
    {
        for (const auto& name : names) {
            ns::NotificationCenter::defaultCenter().addObserver(
                token_.get(), name, nullptr, [this](const ns::Notification& n) {
                    entries_.push_back({n.name(), n.userInfo(), n.object() != nullptr, ns::RunLoop::now()});
                });
        }
    }
    ~NotificationLog() { ns::NotificationCenter::defaultCenter().removeObserver(token_.get()); }
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    ns::Ref<ns::Object> token_;
    std::vector<Entry> entries_;
};

// What the main-window module's bridge data object receives.
class BridgeRecorder : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    struct Event {
        int type;
        int subType;
        ns::Value param;
    };
    void eventChangedWithType(int type, int subType, const ns::Value& param) override
    {
        events.push_back({type, subType, param});
    }
    ns::Value getEventValueForType(int, int) override { return {}; }

    std::vector<Event> events;
};

class ConfUIModuleTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        dataDir_.emplace();
        Rnx::ResetStoresForTesting();
        Rnx::ResetPoliciesForTesting();
        ns::UserDefaults::resetForTesting();
        logging::SetMinLogLevel(0);
        RnxMQ_ResetService();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        KLAXHelper::setVoiceOverOn(false);
        ResetConfUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        ASSERT_TRUE(core_->attach());
        log_ = std::make_unique<rnxtest::LogCapture>();
    }

    void TearDown() override
    {
        terminate();
        ResetConfUIModuleForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        KLAXHelper::setVoiceOverOn(false);
        log_.reset();
        core_.reset();
        RnxMQ_ResetService();
        Rnx::ResetPoliciesForTesting();
        Rnx::ResetStoresForTesting();
        ns::UserDefaults::resetForTesting();
        dataDir_.reset();
        VirtualTimeTest::TearDown();
    }

    // --- The module through its entry points ------------------------------------

    Rnx::IRnxMessageQueueClient* init()
    {
        client_ = InitModule();
        if (client_)
            Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(client_->GetClientName(), client_);
        return client_;
    }
    void terminate()
    {
        if (!client_)
            return;
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVConfUIModuleClient::kClientName);
        EXPECT_EQ(TermModule(client_), -1);
        client_ = nullptr;
    }
    // The module object was destroyed some other way.
    void forgetClient()
    {
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVConfUIModuleClient::kClientName);
        client_ = nullptr;
    }
    // InitModule, then the host's start-up messages: the core is bound.
    void start()
    {
        ASSERT_NE(init(), nullptr);
        ASSERT_EQ(send<CCVMBMessage_NotifyClientRegistry>(CCVConfUIModuleClient::kClientName), 0);
        ASSERT_EQ(send<CCVMBMessage_NotifyAfterInit>("Corvane"), 0);
        ASSERT_EQ(module()->GetConfMgrAPI(), core_->confMgrAPI());
    }

    Rnx::IRnxMessageQueueClient* client() const { return client_; }
    CCVConfUIModuleClient* module() const { return static_cast<CCVConfUIModuleClient*>(client_); }

public:
    // --- Host messages -------------------------------------------------------------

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
    // --- What the core saw ----------------------------------------------------------

    simcore::SimCore& core() { return *core_; }

    // My share as the core and the user make it: a desktop share (type 2)
    // that the meeting allows to include the app's own windows, with the
    // user's choice to include them on or off. Sending itself is the core's
    // share status (slot 5), which the test sets.
    void shareOwnWindows(bool on)
    {
        core().setAnswer("IRnxConfContext", 0, 210, 1);
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnableShareKeloWindows, on);
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto* sending = registry ? registry->sharingSendingController() : nullptr)
            sending->setSharingType(KXConfSendingSharingController::kSharingTypeDesktop);
    }
    simcore::SimRnxConfMgrAPI& conf() { return core_->confApp(); }
    const simcore::CallRecorder::Calls& calls() const { return core_->recorder().calls(); }
    // "IRnxConfMgrAPI 0:79 GetShareAPI" for each recorded call.
    std::vector<std::string> callNames() const
    {
        std::vector<std::string> names;
        for (const auto& call : core_->recorder().calls())
            names.push_back(call.interface + " " + std::to_string(call.base) + ":" + std::to_string(call.slot) +
                            " " + call.name);
        return names;
    }
    void clearCalls() { core_->recorder().clear(); }
    // Makes a core getter answer null.
    void hideSlot(const std::string& interface, int slot, int base = 0)
    {
        core_->setAnswer(interface, base, slot, ns::Value(false));
    }

    // --- Log ---------------------------------------------------------------------------

    rnxtest::LogCapture& log() { return *log_; }
    size_t assertLines(const std::string& text) const { return testsupport::countAssertLines(*log_, text, "CVConfUI"); }

private:
    std::optional<testsupport::FreshDataDir> dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    std::unique_ptr<rnxtest::LogCapture> log_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
};

// Calls entry `slot` of the table of virtual operations at `object`, as a
// host or core that knows only slot numbers does (Itanium layout: `this`
// first).
template <class Result, class... Arguments>
Result callSlot(void* object, size_t slot, Arguments... arguments)
{
    void** table = *static_cast<void***>(object);
    using Function = Result (*)(void*, Arguments...);
    return reinterpret_cast<Function>(table[slot])(object, arguments...);
}

} // namespace confuitest
