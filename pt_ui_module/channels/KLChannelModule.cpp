#include "channels/KLChannelModule.h"

#include "frame/PTModuleTrace.h"

KLChannelModule::KLChannelModule()
{
    pttrace::record("new KLChannelModule");
}

KLChannelModule::~KLChannelModule()
{
    pttrace::record("delete KLChannelModule");
}
