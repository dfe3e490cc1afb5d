#pragma once
// A sub-interface of the meeting core: breakout rooms. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

class IRnxUserList;

// The breakout options. Callers fill it with the defaults (0, 1, 60, 0, 0,
// 1800) before asking the core, which overwrites the fields it knows.
struct RnxBOConfigData {
    int32_t autoMoveAll = 0;
    int32_t allowReturnToMain = 1;
    uint32_t countdownSeconds = 60;
    int32_t autoCloseEnabled = 0;
    int32_t closeWithoutNotify = 0;
    uint32_t durationSeconds = 1800;
};

// One member of a breakout room; owned by the core, read during one call.
class IRnxBOUser {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: the member's GUID.
    virtual Rnx::CStringT<char> GetGUID() = 0;
    // Slot 3: 1 assigned but not joined, 2 in the room, 3 no longer in it.
    virtual int32_t GetUserStatus() = 0;

protected:
    ~IRnxBOUser() = default;
};

// One breakout room; owned by the core, read during one call.
class IRnxBOObject {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: the room's id.
    virtual Rnx::CStringT<char> GetBID() = 0;
    // Slot 3: the room's name.
    virtual Rnx::CStringT<char> GetBOName() = 0;

protected:
    ~IRnxBOObject() = default;
};

class IRnxBOMgrAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3) CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6)
    // Slot 7: the room whose members include this client, with its member
    // record in *user; null (and *user untouched) when it has none.
    virtual IRnxBOObject* GetMyBO(IRnxBOUser** user) = 0;
    // Slot 8: this client is inside a breakout room.
    virtual int IsInBOMeeting() = 0;
    // Slot 9: the rooms' control status (2 open, 3 closing with a countdown).
    virtual int32_t GetBOControlStatus() = 0;
    // Slot 10: this client controls the breakout rooms.
    virtual bool IsBOHost() = 0;
    // Slot 11: co-hosts get the host's breakout treatment.
    virtual int IsCoHostBOControlAllowed() = 0;
    // Slot 12: the main session's participants, also from inside a room.
    virtual IRnxUserList* GetMasterConfUserList() = 0;
    CV_RESERVED_SLOT(13) CV_RESERVED_SLOT(14)
    // Slot 15: this client moderates the breakout room it is in.
    virtual int IsBOModerator() = 0;
    // Slot 16: overwrites the fields of *config the core knows.
    virtual void GetBOConfig(RnxBOConfigData* config) = 0;
    // Slot 17: seconds the rooms have been open and their planned duration.
    virtual void GetBORunTime(uint32_t& elapsed, uint32_t& scheduled) = 0;

protected:
    ~IRnxBOMgrAPI() = default;
};
