#pragma once
// KXLoader: the root of the module's user-interface side, one per process.
// The module entry creates it (initPTLoader) when the module object is
// built, starts it (initModule) once the host has bound the core, and the
// host's stop request tears it down (cleanUp). The module-wide reference is
// set once and kept until the module is unloaded; the module object's
// destruction does not release it.
//
// So far it runs the core's idle processing: once started, it asks the core
// for one idle pass every 0.1 s until cleanUp. The sign-in window, the
// helpers and the UI manager it owns join it with their features.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class DispatchTimerSource;
class Timer;
}

class KXLoader : public ns::Object {
public:
    static constexpr double kIdleInterval = 0.1;

    // Lifecycle.
    // Creates the loader unless it exists; a second call does nothing.
    static void initPTLoader();
    // The loader; null before initPTLoader.
    static KXLoader* sharedInstance();
    // Cleans the loader up and drops it, and forgets the cached system
    // version, so the next initPTLoader starts afresh.
    static void resetForTesting();

    KXLoader();
    ~KXLoader() override;

    // Starts the user interface: the idle processing.
    void initModule();
    // Teardown; safe to repeat. From now on isPTStartQuiting() is true.
    void cleanUp();
    // Does nothing: this module shows no user interface through this path.
    void showPTUI(uint32_t what, int32_t type);

    // Idle processing. Starting replaces a running timer, so the core never
    // gets two idle passes per tick.
    void startIdleMessageProcessing();
    void stopIdleMessageProcessing();
    // One idle pass of the core; nothing when the core is not bound.
    void processIdleMessages(ns::Timer* timer);

    // Queries.
    bool isPTStartQuiting() const { return m_isPTStartQuiting; }
    bool isIdleMessageProcessing() const;

private:
    bool m_isPTStartQuiting = false;
    ns::Ref<ns::Timer> m_idleTimer;
    ns::Ref<ns::DispatchTimerSource> m_idleTimerSource;
};
