/*
 * Answers the host's mainboard messages and connects the module to the meeting core. A name is
 * looked up in a table whose row parses the message; the init row then asks the message-queue
 * service for the core's interface, stores it in the CCVConfUI part and starts the loader. The
 * conference app module must be known to the service by then, since a failed binding is tried
 * again only when another such message arrives. The schema flags belong to the process, not to the
 * module object.
 */
#include "frame/entry/CCVConfUIModuleClient.h"

#include "frame/loader/KXConfUILoader.h"

#include "ModuleLog.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/MainboardMessages.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"

#include <cstring>
#include <iterator>

namespace {

// One schema-registered flag per message class, in the order of
// kConfMainboardRows.
bool g_confMainboardSchemaRegistered[4] = {};

// Parses the message into a message of class Message; the class's schema is
// registered first if it never was (the flag is set before trying, so a
// failed registration is not repeated).
template <class Message>
bool parseConfMainboardMessage(Rnx::IRnxMessage* message, bool& schemaRegistered)
{
    Message parsed;
    if (!schemaRegistered) {
        schemaRegistered = true;
        parsed.RegisterSchema();
    }
    return parsed.Parse(message) != 0;
}

struct ConfMainboardRow {
    const char* name;
    bool (*parse)(Rnx::IRnxMessage* message, bool& schemaRegistered);
    bool bindsCore;
};

// Compared in this order; only "notifyAfterInit" acts on the module.
const ConfMainboardRow kConfMainboardRows[] = {
    {CCVMBMessage_NotifyClientRegistry::kMessageName, &parseConfMainboardMessage<CCVMBMessage_NotifyClientRegistry>,
     false},
    {CCVMBMessage_NotifyClientUnRegistry::kMessageName,
     &parseConfMainboardMessage<CCVMBMessage_NotifyClientUnRegistry>, false},
    {CCVMBMessage_NotifyAfterInit::kMessageName, &parseConfMainboardMessage<CCVMBMessage_NotifyAfterInit>, true},
    {CCVMBMessage_NotifyBeforeTerm::kMessageName, &parseConfMainboardMessage<CCVMBMessage_NotifyBeforeTerm>, false},
};
// HandleMessage uses one index for both arrays, so a row added without its flag would read past
// the flags; this stops the build instead.
static_assert(std::size(kConfMainboardRows) == std::size(g_confMainboardSchemaRegistered));

} // namespace

void ResetConfMainboardSchemaFlagsForTesting()
{
    for (bool& flag : g_confMainboardSchemaRegistered)
        flag = false;
}

CCVConfUIModuleClient::~CCVConfUIModuleClient() = default;

int CCVConfUIModuleClient::HandleMessage(const char* name, void*, Rnx::IRnxMessage* message)
{
    if (!name)
        return kResultNullName;
    for (size_t i = 0; i < std::size(kConfMainboardRows); ++i) {
        const ConfMainboardRow& row = kConfMainboardRows[i];
        if (std::strcmp(name, row.name) != 0)
            continue;
        // Parsing comes before the binding, so a malformed "notifyAfterInit" returns 7 and neither
        // touches the stored interface nor starts the loader.
        if (!row.parse(message, g_confMainboardSchemaRegistered[i]))
            return kResultUnparsable;
        if (row.bindsCore)
            BindConfMgrAPIAfterInit();
        return kResultHandled;
    }
    return kResultHandled;
}

const char* CCVConfUIModuleClient::GetClientName()
{
    return kClientName;
}

void* CCVConfUIModuleClient::QueryInterface(const char* className)
{
    if (!className || std::strcmp(className, kRnxConfUIAPIClassName) != 0)
        return nullptr;
    // The cast moves the pointer to the callback base before it becomes void*; a plain "this"
    // would be the address of the primary base, and the caller's cast back would land on the wrong
    // part.
    return static_cast<IRnxConfUIAPI*>(this);
}

void CCVConfUIModuleClient::BindConfMgrAPIAfterInit()
{
    Rnx::IRnxMQService* service = RnxMQ_GetService();
    if (!service) {
        MODULE_ASSERT("CVConfUI", 0);
        return;
    }
    Rnx::IRnxMQModule* module = service->GetModule(kRnxConfAppModuleName);
    if (!module) {
        MODULE_ASSERT("CVConfUI", 0);
        return;
    }
    // The result is stored even when null, which clears an earlier binding; the loader starts only
    // after the check below.
    SetConfMgrAPI(static_cast<IRnxConfMgrAPI*>(module->QueryInterface(kRnxConfMgrAPIClassName)));
    if (!GetConfMgrAPI()) {
        MODULE_ASSERT("CVConfUI", 0);
        return;
    }
    KXConfUILoader::initUILoader();
}
