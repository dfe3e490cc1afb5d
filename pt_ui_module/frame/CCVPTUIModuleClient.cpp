#include "frame/CCVPTUIModuleClient.h"

#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"
#include "frame/PTUIModuleTesting.h"

#include "ModuleLog.h"
#include "core/ICVPTAppAPI.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/MainboardMessages.h"
#include "rnx/RnxMessage.h"

#include <cstring>
#include <iterator>

Rnx::IRnxMQService* g_pRnxMQService = nullptr;

namespace {

// One schema-registered flag per message class, in the order of
// kMainboardMessageRows.
bool g_mainboardSchemaRegistered[4] = {};

// Parses the message into a message of class Message; the class's schema is
// registered first if it never was (the flag is set before trying, so a
// failed registration is not repeated).
template <class Message>
bool parseMainboardMessage(Rnx::IRnxMessage* message, bool& schemaRegistered)
{
    Message parsed;
    if (!schemaRegistered) {
        schemaRegistered = true;
        parsed.RegisterSchema();
    }
    return parsed.Parse(message) != 0;
}

struct MainboardMessageRow {
    const char* name;
    bool (*parse)(Rnx::IRnxMessage* message, bool& schemaRegistered);
    bool bindsCore;
};

// Compared in this order; only "notifyAfterInit" acts on the module.
const MainboardMessageRow kMainboardMessageRows[] = {
    {CCVMBMessage_NotifyClientRegistry::kMessageName, &parseMainboardMessage<CCVMBMessage_NotifyClientRegistry>,
     false},
    {CCVMBMessage_NotifyClientUnRegistry::kMessageName,
     &parseMainboardMessage<CCVMBMessage_NotifyClientUnRegistry>, false},
    {CCVMBMessage_NotifyAfterInit::kMessageName, &parseMainboardMessage<CCVMBMessage_NotifyAfterInit>, true},
    {CCVMBMessage_NotifyBeforeTerm::kMessageName, &parseMainboardMessage<CCVMBMessage_NotifyBeforeTerm>, false},
};
static_assert(std::size(kMainboardMessageRows) == std::size(g_mainboardSchemaRegistered));

} // namespace

void ResetMainboardSchemaFlagsForTesting()
{
    for (bool& flag : g_mainboardSchemaRegistered)
        flag = false;
}

CCVPTUIModuleClient::CCVPTUIModuleClient() = default;

CCVPTUIModuleClient::~CCVPTUIModuleClient() = default;

int CCVPTUIModuleClient::HandleMessage(const char* name, void*, Rnx::IRnxMessage* message)
{
    if (!name)
        return kResultNullName;
    for (size_t i = 0; i < std::size(kMainboardMessageRows); ++i) {
        const MainboardMessageRow& row = kMainboardMessageRows[i];
        if (std::strcmp(name, row.name) != 0)
            continue;
        if (!row.parse(message, g_mainboardSchemaRegistered[i]))
            return kResultUnparsable;
        // The binding's own failures are logged; the message counts as handled.
        if (row.bindsCore)
            BindCoreAfterInit();
        return kResultHandled;
    }
    return kResultHandled;
}

const char* CCVPTUIModuleClient::GetClientName()
{
    return kClientName;
}

void* CCVPTUIModuleClient::QueryInterface(const char*)
{
    return nullptr;
}

void CCVPTUIModuleClient::BindCoreAfterInit()
{
    g_pRnxMQService = RnxMQ_GetService();
    if (!g_pRnxMQService) {
        // Without the host's service nothing can be bound or started.
        MODULE_ASSERT("CVPTUI", 0);
        return;
    }
    BindAppAPI();
    BindConfMgrAPI();
    // Started even when the core's app interface is missing: its callers
    // skip a null interface.
    if (KXPTAppSinkWrapper::sharedInstance()) {
        if (KXLoader* loader = KXLoader::sharedInstance())
            loader->initModule();
    }
}

void CCVPTUIModuleClient::BindAppAPI()
{
    Rnx::IRnxMQModule* module = g_pRnxMQService->GetModule(kCVPTAppModuleName);
    if (!module) {
        MODULE_ASSERT("CVPTUI", 0);
        return;
    }
    SetPTAppAPI(static_cast<ICVPTAppAPI*>(module->QueryInterface(kCVPTAppAPIClassName)));
    if (!GetPTAppAPI()) {
        MODULE_ASSERT("CVPTUI", 0);
        return;
    }
    GetPTAppAPI()->RegisterAppSink(static_cast<ICVPTAppSink*>(this));
}

void CCVPTUIModuleClient::BindConfMgrAPI()
{
    if (!g_pRnxMQService)
        return;
    Rnx::IRnxMQModule* module = g_pRnxMQService->GetModule(kRnxConfAppModuleName);
    if (!module) {
        MODULE_ASSERT("CVPTUI", 0);
        return;
    }
    SetConfMgrAPI(static_cast<IRnxConfMgrAPI*>(module->QueryInterface(kRnxConfMgrAPIClassName)));
    if (!GetConfMgrAPI()) {
        MODULE_ASSERT("CVPTUI", 0);
        return;
    }
    GetConfMgrAPI()->RegisterDeviceUI(static_cast<IRnxDeviceUIAPI*>(this));
}
