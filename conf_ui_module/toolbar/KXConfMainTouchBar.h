#pragma once
// KXConfMainTouchBar: the meeting's Touch Bar, one for the process, which
// the meeting window shows while it is key. It is told to refresh its items
// (update: key changes, full screen) and to rebuild them (reload: the
// meeting became ready, the window went away). Without a Touch Bar on the
// computer nobody asks for it. Its items come with the toolbar; so far it
// keeps how often it was refreshed and rebuilt.

#include "tb/TouchBar.h"

#include <cstdint>

class KXConfMainTouchBar : public tb::TouchBar {
public:
    static KXConfMainTouchBar* sharedMainTouchBar();
    // Forgets the counts.
    static void resetForTesting();

    void update() { ++updates_; }
    void reload() { ++reloads_; }
    uint64_t updateCount() const { return updates_; }
    uint64_t reloadCount() const { return reloads_; }

private:
    uint64_t updates_ = 0;
    uint64_t reloads_ = 0;
};
