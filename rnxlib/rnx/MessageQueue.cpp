/*
 * Keeps two name-to-pointer tables, modules in the service and interfaces in each module, plus one
 * atomic pointer to the service in use. A caller takes the service, looks up a module by name,
 * then asks that module for an interface. Each table has its own mutex, held only during the table
 * operation. The tables store bare pointers, so a lookup result stays usable only while its
 * registrant keeps the object alive.
 */
#include "rnx/MessageQueue.h"

#include <atomic>

namespace Rnx {

namespace {

std::atomic<IRnxMQService*>& rnxInstalledService()
{
    // Starts at the built-in service, so lookups work before anyone calls RnxMQ_SetService.
    static std::atomic<IRnxMQService*> service{CRnxMQServiceImp::GetImp()};
    return service;
}

} // namespace

CRnxMQServiceImp* CRnxMQServiceImp::GetImp()
{
    // Never destroyed: modules may still look each other up during exit.
    static CRnxMQServiceImp* instance = new CRnxMQServiceImp();
    return instance;
}

IRnxMQModule* CRnxMQServiceImp::GetModule(const char* moduleName)
{
    // Checked first because the map's std::string key cannot be built from a null pointer.
    if (!moduleName)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_modules.find(moduleName);
    return it == m_modules.end() ? nullptr : it->second;
}

bool CRnxMQServiceImp::RegisterModule(const char* moduleName, IRnxMQModule* module)
{
    if (!module || !moduleName || !*moduleName)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // emplace never replaces an entry: a second module under a taken name is refused and the first
    // stays registered.
    return m_modules.emplace(moduleName, module).second;
}

bool CRnxMQServiceImp::UnregisterModule(const char* moduleName)
{
    if (!moduleName)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_modules.erase(moduleName) > 0;
}

void CRnxMQServiceImp::UnregisterAllModules()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modules.clear();
}

CRnxMQModule::CRnxMQModule(const char* clientName) : m_clientName(clientName ? clientName : "") {}

int CRnxMQModule::HandleMessage(const char*, void*, IRnxMessage*)
{
    return 0;
}

const char* CRnxMQModule::GetClientName()
{
    return m_clientName.c_str();
}

void* CRnxMQModule::QueryInterface(const char* className)
{
    if (!className)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_interfaces.find(className);
    return it == m_interfaces.end() ? nullptr : it->second;
}

bool CRnxMQModule::RegisterInterface(const char* className, void* anInterface)
{
    if (!anInterface || !className || !*className)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // As with modules, the first registration of a class name wins until it is unregistered.
    return m_interfaces.emplace(className, anInterface).second;
}

bool CRnxMQModule::UnregisterInterface(const char* className)
{
    if (!className)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interfaces.erase(className) > 0;
}

} // namespace Rnx

Rnx::IRnxMQService* RnxMQ_GetService()
{
    return Rnx::rnxInstalledService().load();
}

void RnxMQ_SetService(Rnx::IRnxMQService* service)
{
    Rnx::rnxInstalledService().store(service);
}

void RnxMQ_ResetService()
{
    Rnx::rnxInstalledService().store(Rnx::CRnxMQServiceImp::GetImp());
}
