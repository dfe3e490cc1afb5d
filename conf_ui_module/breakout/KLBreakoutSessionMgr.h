#pragma once
// KLBreakoutSessionMgr: breakout rooms of one meeting, owned by the registry.
// So far it answers whether this client is in a breakout session and
// moderates it, from the core's breakout interface; the breakout dialogs
// are not built yet.

#include "ns/Object.h"

#include <optional>
#include <string>

class KLBreakoutSessionMgr : public ns::Object {
public:
    // Breakout slot 8 non-zero; NO without the interface.
    bool isBOSession() const;
    // Breakout slot 15 non-zero; NO without the interface.
    bool isBOModerator() const;

    virtual void onBOModeratorChanged() {}
    // The meeting controls' visibility changed: the breakout buttons follow
    // (they come with the breakout dialogs).
    virtual void updateAllButtons() {}
    // This client is host of the main meeting (status slot 5 with 0); NO
    // without the status object.
    virtual bool isMasterConfHost() const;

    // The breakout room's name (its topic); none when it has none
    // (KLBreakoutSessionMgrTitle.cpp).
    virtual std::optional<std::string> getMeetingName() const;

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void cleanUp() {}
};
