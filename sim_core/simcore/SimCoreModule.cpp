/*
 * Puts each interface look-up into the recorder before CRnxMQModule answers it, so a look-up the
 * base class cannot answer is recorded as well.
 */
#include "simcore/SimCoreModule.h"

#include "simcore/CallRecorder.h"

namespace simcore {

SimCoreModule::SimCoreModule(const char* moduleName, CallRecorder& recorder)
    : CRnxMQModule(moduleName), recorder_(recorder)
{
}

void* SimCoreModule::QueryInterface(const char* className)
{
    // A null class name is recorded as an empty ns::Value, because a string value cannot be built
    // from a null pointer.
    recorder_.record({GetClientName(), 0, kQueryInterfaceSlot, "QueryInterface",
                      {className ? ns::Value(className) : ns::Value()}});
    return CRnxMQModule::QueryInterface(className);
}

} // namespace simcore
