#pragma once
// What the module fuzz targets share: each input runs as a fresh process
// would, with the module just loaded, the simulated core attached to the
// built-in service, virtual time, a private data folder and empty stores,
// so that one input's state never decides another's outcome.

#include "FuzzFiles.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/MainboardMessages.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Clock.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Log.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationQueue.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"
#include "ns/Workspace.h"
#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/Logging.h"
#include "rnx/MessageQueue.h"
#include "rnx/Policy.h"
#include "rnx/RnxMessage.h"

#include <memory>

namespace modulefuzz {

// The platform, library and service state back to a fresh process's; the
// caller resets the module's own.
inline void resetProcess()
{
    static const bool once = [] {
        fuzzfiles::dataFolder();
        ns::Log::setSink([](const ns::LogLine&) {});
        return true;
    }();
    (void)once;
    ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
    ns::NotificationQueue::defaultQueue().dropQueued();
    ns::DistributedNotificationCenter::defaultCenter().resetForTesting();
    ns::AnimationContext::resetForTesting();
    ns::ModalResponder::resetForTesting();
    ns::Application::resetForTesting();
    ns::Workspace::shared().resetForTesting();
    ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
    ns::UserDefaults::resetForTesting();
    Rnx::ResetStoresForTesting();
    Rnx::ResetPoliciesForTesting();
    logging::SetMinLogLevel(6);
    RnxMQ_ResetService();
    Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
    Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
    KLUIInterfaceBridge::sharedBridge()->resetForTesting();
}

// A host message of class Message carrying value, as the host encodes it.
template <class Message>
int sendHostMessage(Rnx::IRnxMessageQueueClient* client, const char* value)
{
    Message message;
    message.SetValue(value);
    const std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
    return client->HandleMessage(Message::kMessageName, nullptr, encoded.get());
}

// One of the four host messages, picked by `which`, with this value.
inline int sendAnyHostMessage(Rnx::IRnxMessageQueueClient* client, unsigned which, const char* value)
{
    switch (which % 4) {
    case 0:
        return sendHostMessage<CCVMBMessage_NotifyClientRegistry>(client, value);
    case 1:
        return sendHostMessage<CCVMBMessage_NotifyClientUnRegistry>(client, value);
    case 2:
        return sendHostMessage<CCVMBMessage_NotifyAfterInit>(client, value);
    default:
        return sendHostMessage<CCVMBMessage_NotifyBeforeTerm>(client, value);
    }
}

} // namespace modulefuzz
