/*
 * Keeps one shared object, built on demand with its six wrappers, behind an owning static pointer
 * and a flag that blocks creation while tests simulate failure.
 */
#include "frame/KXPTAppSinkWrapper.h"

#include <new>

namespace {

bool g_ptSinkWrapperUnavailable = false;

std::unique_ptr<KXPTAppSinkWrapper>& ptSinkWrapperSingleton()
{
    // Destroyed when the module is unloaded.
    static std::unique_ptr<KXPTAppSinkWrapper> instance;
    return instance;
}

} // namespace

KXPTAppSinkWrapper* KXPTAppSinkWrapper::sharedInstance()
{
    auto& instance = ptSinkWrapperSingleton();
    // Tested before creation, so while the flag is set no call can bring the object back.
    if (g_ptSinkWrapperUnavailable)
        return nullptr;
    // If nothrow new yields null, the pointer stays empty and the next call tries again.
    if (!instance)
        instance.reset(new (std::nothrow) KXPTAppSinkWrapper());
    return instance.get();
}

void KXPTAppSinkWrapper::resetForTesting()
{
    ptSinkWrapperSingleton().reset();
    g_ptSinkWrapperUnavailable = false;
}

void KXPTAppSinkWrapper::setUnavailableForTesting(bool unavailable)
{
    g_ptSinkWrapperUnavailable = unavailable;
    if (unavailable)
        ptSinkWrapperSingleton().reset();
}

KXPTAppSinkWrapper::KXPTAppSinkWrapper()
{
    m_pAppEventWrapper = std::make_unique<KXPTSinkAppEventWrapper>();
    m_pIMEventWrapper = std::make_unique<KXPTSinkIMEventWrapper>();
    m_pIPCEventWrapper = std::make_unique<KXPTSinkIPCEventWrapper>();
    m_pScheduleEventWrapper = std::make_unique<KXPTSinkScheduleEventWrapper>();
    m_pAuxEventWrapper = std::make_unique<KXPTAuxEventWrapper>();
    m_pFavoriteEventWrapper = std::make_unique<KLPTSinkFavoriteEventWrapper>();
}

KXPTAppSinkWrapper::~KXPTAppSinkWrapper()
{
    // Released in the order they were made; implicit destruction would instead run in reverse
    // order of declaration.
    m_pAppEventWrapper.reset();
    m_pIMEventWrapper.reset();
    m_pIPCEventWrapper.reset();
    m_pScheduleEventWrapper.reset();
    m_pAuxEventWrapper.reset();
    m_pFavoriteEventWrapper.reset();
}
