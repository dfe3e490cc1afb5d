#pragma once
// KXPTAppSinkWrapper: the module-wide record of which core event families
// the app sink handles. Each member is an owned family wrapper; a family is
// handled while its wrapper exists. The singleton is created on the first
// call of sharedInstance() (InitModule makes it) and lives until the module
// is unloaded.

#include <memory>

// The family wrappers stand for "this family is handled"; they hold nothing.
// Without the singleton (it could not be made) nothing is handled at all.
class KXPTSinkAppEventWrapper {
public:
    virtual ~KXPTSinkAppEventWrapper() = default;
};
class KXPTSinkIMEventWrapper {
public:
    virtual ~KXPTSinkIMEventWrapper() = default;
};
class KXPTSinkIPCEventWrapper {
public:
    virtual ~KXPTSinkIPCEventWrapper() = default;
};
class KXPTSinkScheduleEventWrapper {
public:
    virtual ~KXPTSinkScheduleEventWrapper() = default;
};
class KLPTSinkFavoriteEventWrapper {
public:
    virtual ~KLPTSinkFavoriteEventWrapper() = default;
};
class KXPTAuxEventWrapper {
public:
    virtual ~KXPTAuxEventWrapper() = default;
};

class KXPTAppSinkWrapper {
public:
    // The singleton, created with all six family wrappers on the first call;
    // null when it cannot be made.
    static KXPTAppSinkWrapper* sharedInstance();
    // Deletes the singleton; the next sharedInstance() makes a new one.
    static void resetForTesting();
    // While set, the singleton is gone and cannot be made, as when memory
    // ran out.
    static void setUnavailableForTesting(bool unavailable);

    KXPTAppSinkWrapper();
    virtual ~KXPTAppSinkWrapper();
    KXPTAppSinkWrapper(const KXPTAppSinkWrapper&) = delete;
    KXPTAppSinkWrapper& operator=(const KXPTAppSinkWrapper&) = delete;

    // The families, in this order; a missing one is not handled.
    std::unique_ptr<KXPTSinkAppEventWrapper> m_pAppEventWrapper;
    std::unique_ptr<KXPTSinkIMEventWrapper> m_pIMEventWrapper;
    std::unique_ptr<KXPTSinkIPCEventWrapper> m_pIPCEventWrapper;
    std::unique_ptr<KXPTSinkScheduleEventWrapper> m_pScheduleEventWrapper;
    std::unique_ptr<KLPTSinkFavoriteEventWrapper> m_pFavoriteEventWrapper;
    std::unique_ptr<KXPTAuxEventWrapper> m_pAuxEventWrapper;
};
