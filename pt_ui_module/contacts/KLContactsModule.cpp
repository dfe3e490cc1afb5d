#include "contacts/KLContactsModule.h"

#include "frame/PTModuleTrace.h"

KLContactsModule::KLContactsModule()
{
    pttrace::record("new KLContactsModule");
}

KLContactsModule::~KLContactsModule()
{
    pttrace::record("delete KLContactsModule");
}
