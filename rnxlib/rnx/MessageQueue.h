#pragma once
// The message-queue service: the host's registry of modules, through which a
// module finds another by name and asks it for an interface by class name.
// Callers reach these operations by slot number, so the virtual functions
// below are declared in exactly their slot order; reservedN fill the slots
// whose meaning is not ours.
//
// RnxMQ_GetService() answers the built-in service (CRnxMQServiceImp) unless
// the host or a test installed another one or none (RnxMQ_SetService).
// Registered modules and interfaces are not owned: whoever registers them
// unregisters them before they die.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace Rnx {

class IRnxMessage;

// A module as the service hands it out. The message-queue client interface
// of a plug-in module has this same layout.
class IRnxMQModule {
public:
    virtual ~IRnxMQModule() = default;  // slots 0, 1
    virtual void reserved2() {}         // slot 2
    // Slot 3: a named message from the host; the middle argument is unused.
    virtual int HandleMessage(const char* name, void* reserved, IRnxMessage* message) = 0;
    // Slot 4: the module's own name.
    virtual const char* GetClientName() = 0;
    virtual int reserved5() { return 0; }  // slot 5
    virtual int reserved6() { return 0; }  // slot 6
    // Slot 7: the interface of that class name, or null.
    virtual void* QueryInterface(const char* className) = 0;
};

class IRnxMQService {
public:
    virtual int reserved0() { return 0; }  // slot 0
    virtual int reserved1() { return 0; }  // slot 1
    virtual int reserved2() { return 0; }  // slot 2
    virtual int reserved3() { return 0; }  // slot 3
    virtual int reserved4() { return 0; }  // slot 4
    // Slot 5: the module registered under that exact name, or null.
    virtual IRnxMQModule* GetModule(const char* moduleName) = 0;

protected:
    ~IRnxMQService() = default;
};

// The built-in service: a name-to-module table, safe to use from any thread.
class CRnxMQServiceImp final : public IRnxMQService {
public:
    static CRnxMQServiceImp* GetImp();

    IRnxMQModule* GetModule(const char* moduleName) override;

    // Registration by the host and the simulated core. Fails (false) for a
    // null module, an empty name or a name already taken.
    bool RegisterModule(const char* moduleName, IRnxMQModule* module);
    // Removes the name; false when it was not registered.
    bool UnregisterModule(const char* moduleName);
    void UnregisterAllModules();

private:
    CRnxMQServiceImp() = default;
    ~CRnxMQServiceImp() = default;

    std::mutex m_mutex;
    std::map<std::string, IRnxMQModule*> m_modules;
};

// A ready-made module: answers the interfaces registered with it by class
// name (exact, case-sensitive) and ignores messages. The simulated core
// modules are made of it.
class CRnxMQModule : public IRnxMQModule {
public:
    explicit CRnxMQModule(const char* clientName);

    int HandleMessage(const char* name, void* reserved, IRnxMessage* message) override;
    const char* GetClientName() override;
    void* QueryInterface(const char* className) override;

    // Fails (false) for a null interface, an empty class name or a class
    // name already registered.
    bool RegisterInterface(const char* className, void* anInterface);
    bool UnregisterInterface(const char* className);

private:
    std::string m_clientName;
    std::mutex m_mutex;
    std::map<std::string, void*> m_interfaces;
};

} // namespace Rnx

// The host's service, or null when there is none.
Rnx::IRnxMQService* RnxMQ_GetService();
// Installs the service RnxMQ_GetService answers; null makes it absent.
void RnxMQ_SetService(Rnx::IRnxMQService* service);
// Goes back to the built-in service.
void RnxMQ_ResetService();
