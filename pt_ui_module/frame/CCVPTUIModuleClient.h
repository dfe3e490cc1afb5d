#pragma once
// CCVPTUIModuleClient: the module object, one per process, made by
// InitModule and deleted by TermModule. The host knows it as a message-queue
// client (its primary base, the pointer InitModule hands out), which
// receives the four "mainboard" messages, and as a UI provider
// (CPTUIController); its state is that of its app-sink part, CCVPTUI.
//
// The host calls its operations by slot on the main thread, so the order of
// the virtual functions below is binding. The message handler answers 4 for
// a null name, 0 for an unknown or handled message and 7 for one that does
// not parse; "notifyAfterInit" binds the core's app and conference
// interfaces and starts the loader. A message class's schema is registered
// with the archive service at the first message of that class.

#include "frame/CCVPTUI.h"
#include "frame/CPTUIController.h"

#include "core/IRnxMessageQueueClient.h"

class CCVPTUIModuleClient : public Rnx::IRnxMessageQueueClient, public CPTUIController, public CCVPTUI {
public:
    static constexpr const char* kClientName = "com.Corvane.module.PTUI";

    // Message handler results.
    static constexpr int kResultHandled = 0;
    static constexpr int kResultNullName = 4;
    static constexpr int kResultUnparsable = 7;

    CCVPTUIModuleClient();
    // Message-queue client slots. Slot 2 (nothing) and slots 5 and 6
    // (answer 0) keep the interface's defaults: declaring them here would
    // also override the UI provider's slots of the same names.
    // Slots 0, 1.
    ~CCVPTUIModuleClient() override;
    // Slot 3: a host message; the middle argument is ignored.
    int HandleMessage(const char* name, void* reserved, Rnx::IRnxMessage* message) override;
    // Slot 4: kClientName.
    const char* GetClientName() override;
    // Slot 7: null; the module answers no interface query.
    void* QueryInterface(const char* className) override;

    // Binds the meeting interface again when the host announces a new
    // meeting object.
    void BindConfMgrAPI();

private:
    // The start-up binding of "notifyAfterInit".
    void BindCoreAfterInit();
    void BindAppAPI();
};

// The host's message-queue service as found by the last "notifyAfterInit";
// null before it or when the host had none.
extern Rnx::IRnxMQService* g_pRnxMQService;
