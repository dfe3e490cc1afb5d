#pragma once
// The core's app interface: one object owned by the core module "DARav",
// made of seven base interfaces in a fixed order. An operation is known as
// operation N of base B (B from 1, N from 0 in the base's table), and the
// modules call it by that position, so each base declares its operations in
// slot order with reservedN placeholders for the positions not used yet.
//
// A module finds the object by asking the message-queue service for the
// module kCVPTAppModuleName and that module for kCVPTAppAPIClassName; the
// answer is the ICVPTAppAPI pointer itself. The object outlives every
// module that holds it; a module withdraws its sink before it dies.

#include "core/CoreSlots.h"

class ICVPTAppSink;
class ICVPTMeetingHelper;
class ISCVPTUserProfile;

inline constexpr const char kCVPTAppModuleName[] = "com.keloapp.module.DARav";
inline constexpr const char kCVPTAppAPIClassName[] = "keloapp.class.ICVPTAppAPI";

// Base 1: the app helper (sign-in, account, meetings, the sink and the
// helper objects).
class ICVPTAppHelperAPI {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1) CV_RESERVED_SLOT(2) CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4) CV_RESERVED_SLOT(5) CV_RESERVED_SLOT(6) CV_RESERVED_SLOT(7)
    // Slot 8: the sink that receives the core's callbacks; null withdraws it.
    virtual void RegisterAppSink(ICVPTAppSink* pSink) = 0;
    // Slot 9: the meeting helper; null when the core has none.
    virtual ICVPTMeetingHelper* GetMeetingHelper() = 0;
    CV_RESERVED_SLOTS_10(1) CV_RESERVED_SLOTS_10(2)
    CV_RESERVED_SLOT(30) CV_RESERVED_SLOT(31) CV_RESERVED_SLOT(32) CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34) CV_RESERVED_SLOT(35)
    // Slot 36: the signed-in user's profile; null when nobody is signed in.
    virtual ISCVPTUserProfile* GetUserProfile() = 0;
    CV_RESERVED_SLOT(37) CV_RESERVED_SLOT(38) CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOTS_10(4)
    CV_RESERVED_SLOTS_10(5) CV_RESERVED_SLOTS_10(6) CV_RESERVED_SLOTS_10(7) CV_RESERVED_SLOTS_10(8)
    CV_RESERVED_SLOTS_10(9) CV_RESERVED_SLOTS_10(10)
    CV_RESERVED_SLOT(110) CV_RESERVED_SLOT(111) CV_RESERVED_SLOT(112) CV_RESERVED_SLOT(113)
    // Slot 114: one pass of the core's idle processing.
    virtual void EnergizeIdleProcess() = 0;

protected:
    ~ICVPTAppHelperAPI() = default;
};

// Base 2: the user-interface command log.
class ICVPTUICommandLogAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTUICommandLogAPI() = default;
};

// Base 3: calls and meetings.
class ICVPTCallAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTCallAPI() = default;
};

// Base 4.
class ICVPTAppBase4API {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTAppBase4API() = default;
};

// Base 5: room systems.
class ICVPTRoomSystemAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTRoomSystemAPI() = default;
};

// Base 6: partner sign-in and the user service.
class ICVPTAccountAPI {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTAccountAPI() = default;
};

// Base 7.
class ICVPTAppBase7API {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~ICVPTAppBase7API() = default;
};

class ICVPTAppAPI : public ICVPTAppHelperAPI,
                    public ICVPTUICommandLogAPI,
                    public ICVPTCallAPI,
                    public ICVPTAppBase4API,
                    public ICVPTRoomSystemAPI,
                    public ICVPTAccountAPI,
                    public ICVPTAppBase7API {
protected:
    ~ICVPTAppAPI() = default;
};
