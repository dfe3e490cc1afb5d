#pragma once
// CCVConfUIModuleClient: the module object, one per process, made by
// InitModule and destroyed by TermModule. The host knows it as a
// message-queue client (its primary base, the pointer InitModule hands out)
// that receives the four "mainboard" messages; the meeting core knows it as
// a UI provider (CConfUIController) and, through QueryInterface, as the
// callback object (CCVConfUI), whose state is the module's.
//
// The host and the core call its operations by slot on the main thread, so
// the order of the virtual functions is binding. The message handler
// answers 4 for a null name, 0 for an unknown or handled message and 7 for
// one that does not parse; "notifyAfterInit" binds the meeting core's
// interface and starts the loader, and answers 0 even when the binding
// fails (the failure is logged). A message class's schema is registered with
// the archive service at the first message of that class.

#include "frame/entry/CCVConfUI.h"
#include "frame/entry/CConfUIController.h"

#include "core/IRnxMessageQueueClient.h"

class CCVConfUIModuleClient : public Rnx::IRnxMessageQueueClient, public CConfUIController, public CCVConfUI {
public:
    static constexpr const char* kClientName = kConfUIModuleClientName;

    // Message handler results.
    static constexpr int kResultHandled = 0;
    static constexpr int kResultNullName = 4;
    static constexpr int kResultUnparsable = 7;

    CCVConfUIModuleClient() = default;
    // Message-queue client slots. Slot 2 (nothing) and slots 5 and 6
    // (answer 0) keep the interface's defaults.
    // Slots 0, 1: also run CCVConfUI's destructor.
    ~CCVConfUIModuleClient() override;
    // Slot 3: a host message; the middle argument is ignored.
    int HandleMessage(const char* name, void* reserved, Rnx::IRnxMessage* message) override;
    // Slot 4: kClientName.
    const char* GetClientName() override;
    // Slot 7: the callback part for exactly kRnxConfUIAPIClassName; null for
    // any other name and for null.
    void* QueryInterface(const char* className) override;

private:
    // The start-up binding of "notifyAfterInit".
    void BindConfMgrAPIAfterInit();
};

// Forgets which host-message schemas this module registered.
void ResetConfMainboardSchemaFlagsForTesting();
