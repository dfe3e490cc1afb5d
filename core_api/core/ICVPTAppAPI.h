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

#include "rnx/CStringT.h"

#include <cstdint>

class ICVPTAppSink;
class ICVPTDomainObject;
class ICVPTMeetingHelper;
class ISCVPTUserProfile;

inline constexpr const char kCVPTAppModuleName[] = "com.keloapp.module.DARav";
inline constexpr const char kCVPTAppAPIClassName[] = "keloapp.class.ICVPTAppAPI";
// One slot per line: a slot gets its name and signature where its reserved
// line stood, so the numbering never shifts.

// Base 1: the app helper (sign-in, account, meetings, the sink and the
// helper objects).
class ICVPTAppHelperAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    // Slot 8: the sink that receives the core's callbacks; null withdraws it.
    virtual void RegisterAppSink(ICVPTAppSink* pSink) = 0;
    // Slot 9: the meeting helper; null when the core has none.
    virtual ICVPTMeetingHelper* GetMeetingHelper() = 0;
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    // Slot 34: the web-domain settings; null when the core has none.
    virtual ICVPTDomainObject* GetDomainObject() = 0;
    CV_RESERVED_SLOT(35)
    // Slot 36: the signed-in user's profile; null when nobody is signed in.
    virtual ISCVPTUserProfile* GetUserProfile() = 0;
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    // Slot 40: whether the main window must stay in its compressed form (and
    // the window keeps no form or frame of its own).
    virtual bool NeedCompressedMainWindow() = 0;
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    CV_RESERVED_SLOT(44)
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47)
    CV_RESERVED_SLOT(48)
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51)
    CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55)
    CV_RESERVED_SLOT(56)
    CV_RESERVED_SLOT(57)
    CV_RESERVED_SLOT(58)
    CV_RESERVED_SLOT(59)
    CV_RESERVED_SLOT(60)
    CV_RESERVED_SLOT(61)
    CV_RESERVED_SLOT(62)
    CV_RESERVED_SLOT(63)
    CV_RESERVED_SLOT(64)
    CV_RESERVED_SLOT(65)
    CV_RESERVED_SLOT(66)
    // Slot 67: whether the client should sign in automatically at start.
    virtual bool NeedDoAutoLogin() = 0;
    CV_RESERVED_SLOT(68)
    CV_RESERVED_SLOT(69)
    // Slot 70: 1 when the client was started to join a meeting from the web.
    virtual int32_t IsPTJoinByWeb() = 0;
    CV_RESERVED_SLOT(71)
    // Slot 72: how the user signs in (0 Facebook, 2 Google, 96 and 98 the
    // partners, 100 own account, 101 single sign-on).
    virtual int32_t GetPTLoginType() = 0;
    CV_RESERVED_SLOT(73)
    CV_RESERVED_SLOT(74)
    CV_RESERVED_SLOT(75)
    CV_RESERVED_SLOT(76)
    CV_RESERVED_SLOT(77)
    CV_RESERVED_SLOT(78)
    CV_RESERVED_SLOT(79)
    CV_RESERVED_SLOT(80)
    CV_RESERVED_SLOT(81)
    CV_RESERVED_SLOT(82)
    CV_RESERVED_SLOT(83)
    // Slot 84: signs in with the saved own-account token; the result comes
    // later as an app event.
    virtual int32_t LoginKeloWithLocalToken() = 0;
    CV_RESERVED_SLOT(85)
    CV_RESERVED_SLOT(86)
    CV_RESERVED_SLOT(87)
    CV_RESERVED_SLOT(88)
    CV_RESERVED_SLOT(89)
    CV_RESERVED_SLOT(90)
    CV_RESERVED_SLOT(91)
    CV_RESERVED_SLOT(92)
    CV_RESERVED_SLOT(93)
    CV_RESERVED_SLOT(94)
    CV_RESERVED_SLOT(95)
    CV_RESERVED_SLOT(96)
    CV_RESERVED_SLOT(97)
    CV_RESERVED_SLOT(98)
    CV_RESERVED_SLOT(99)
    CV_RESERVED_SLOT(100)
    CV_RESERVED_SLOT(101)
    CV_RESERVED_SLOT(102)
    CV_RESERVED_SLOT(103)
    CV_RESERVED_SLOT(104)
    CV_RESERVED_SLOT(105)
    CV_RESERVED_SLOT(106)
    CV_RESERVED_SLOT(107)
    CV_RESERVED_SLOT(108)
    CV_RESERVED_SLOT(109)
    CV_RESERVED_SLOT(110)
    CV_RESERVED_SLOT(111)
    // Slot 112: whether the launch URL asks for a direct share.
    virtual bool IsLaunchDirectShareByURL(const Rnx::CStringT<char>& url) = 0;
    CV_RESERVED_SLOT(113)
    // Slot 114: one pass of the core's idle processing.
    virtual void EnergizeIdleProcess() = 0;
    CV_RESERVED_SLOT(115)
    CV_RESERVED_SLOT(116)
    CV_RESERVED_SLOT(117)
    CV_RESERVED_SLOT(118)
    CV_RESERVED_SLOT(119)
    CV_RESERVED_SLOT(120)
    CV_RESERVED_SLOT(121)
    CV_RESERVED_SLOT(122)
    CV_RESERVED_SLOT(123)
    CV_RESERVED_SLOT(124)
    CV_RESERVED_SLOT(125)
    CV_RESERVED_SLOT(126)
    CV_RESERVED_SLOT(127)
    CV_RESERVED_SLOT(128)
    CV_RESERVED_SLOT(129)
    CV_RESERVED_SLOT(130)
    CV_RESERVED_SLOT(131)
    CV_RESERVED_SLOT(132)
    CV_RESERVED_SLOT(133)
    CV_RESERVED_SLOT(134)
    CV_RESERVED_SLOT(135)
    CV_RESERVED_SLOT(136)
    CV_RESERVED_SLOT(137)
    CV_RESERVED_SLOT(138)
    CV_RESERVED_SLOT(139)
    CV_RESERVED_SLOT(140)
    CV_RESERVED_SLOT(141)
    CV_RESERVED_SLOT(142)
    CV_RESERVED_SLOT(143)
    CV_RESERVED_SLOT(144)
    CV_RESERVED_SLOT(145)
    CV_RESERVED_SLOT(146)
    CV_RESERVED_SLOT(147)
    CV_RESERVED_SLOT(148)
    CV_RESERVED_SLOT(149)
    CV_RESERVED_SLOT(150)
    CV_RESERVED_SLOT(151)
    CV_RESERVED_SLOT(152)
    CV_RESERVED_SLOT(153)
    CV_RESERVED_SLOT(154)
    CV_RESERVED_SLOT(155)
    CV_RESERVED_SLOT(156)
    CV_RESERVED_SLOT(157)
    CV_RESERVED_SLOT(158)
    CV_RESERVED_SLOT(159)
    CV_RESERVED_SLOT(160)
    CV_RESERVED_SLOT(161)
    CV_RESERVED_SLOT(162)
    CV_RESERVED_SLOT(163)
    CV_RESERVED_SLOT(164)
    CV_RESERVED_SLOT(165)
    CV_RESERVED_SLOT(166)
    CV_RESERVED_SLOT(167)
    CV_RESERVED_SLOT(168)
    CV_RESERVED_SLOT(169)
    CV_RESERVED_SLOT(170)
    // Slot 171: the user-interface language, as a language code.
    virtual void SetLanguageID(const Rnx::CStringT<char>& languageId) = 0;
    CV_RESERVED_SLOT(172)
    CV_RESERVED_SLOT(173)
    CV_RESERVED_SLOT(174)
    CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176)
    CV_RESERVED_SLOT(177)
    CV_RESERVED_SLOT(178)
    CV_RESERVED_SLOT(179)
    CV_RESERVED_SLOT(180)
    CV_RESERVED_SLOT(181)
    CV_RESERVED_SLOT(182)
    CV_RESERVED_SLOT(183)
    CV_RESERVED_SLOT(184)
    CV_RESERVED_SLOT(185)
    CV_RESERVED_SLOT(186)
    CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188)
    CV_RESERVED_SLOT(189)
    CV_RESERVED_SLOT(190)
    CV_RESERVED_SLOT(191)
    CV_RESERVED_SLOT(192)
    CV_RESERVED_SLOT(193)
    CV_RESERVED_SLOT(194)
    CV_RESERVED_SLOT(195)
    CV_RESERVED_SLOT(196)
    CV_RESERVED_SLOT(197)
    CV_RESERVED_SLOT(198)
    CV_RESERVED_SLOT(199)
    CV_RESERVED_SLOT(200)
    CV_RESERVED_SLOT(201)
    CV_RESERVED_SLOT(202)
    CV_RESERVED_SLOT(203)
    CV_RESERVED_SLOT(204)
    CV_RESERVED_SLOT(205)
    CV_RESERVED_SLOT(206)
    CV_RESERVED_SLOT(207)
    // Slot 208: the signed-in user's id; empty when nobody is signed in.
    virtual Rnx::CStringT<char> GetMyUid() = 0;
    CV_RESERVED_SLOT(209)
    CV_RESERVED_SLOT(210)
    CV_RESERVED_SLOT(211)
    CV_RESERVED_SLOT(212)
    CV_RESERVED_SLOT(213)
    CV_RESERVED_SLOT(214)
    CV_RESERVED_SLOT(215)
    CV_RESERVED_SLOT(216)
    CV_RESERVED_SLOT(217)
    CV_RESERVED_SLOT(218)
    CV_RESERVED_SLOT(219)

protected:
    ~ICVPTAppHelperAPI() = default;
};

// Base 2: the user-interface command log.
class ICVPTUICommandLogAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)

protected:
    ~ICVPTUICommandLogAPI() = default;
};

// Base 3: calls and meetings.
class ICVPTCallAPI {
public:
    // Slot 0: the call status; 0 means no call, 2 in a meeting.
    virtual uint32_t GetCallStatus() = 0;
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34)
    CV_RESERVED_SLOT(35)
    CV_RESERVED_SLOT(36)
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOT(40)
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    CV_RESERVED_SLOT(44)
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47)
    CV_RESERVED_SLOT(48)
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51)
    CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55)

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
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)

protected:
    ~ICVPTRoomSystemAPI() = default;
};

// Base 6: partner sign-in and the user service.
class ICVPTAccountAPI {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)
    CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    CV_RESERVED_SLOT(12)
    CV_RESERVED_SLOT(13)
    CV_RESERVED_SLOT(14)
    CV_RESERVED_SLOT(15)
    CV_RESERVED_SLOT(16)
    CV_RESERVED_SLOT(17)
    CV_RESERVED_SLOT(18)
    CV_RESERVED_SLOT(19)
    CV_RESERVED_SLOT(20)
    CV_RESERVED_SLOT(21)
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    CV_RESERVED_SLOT(24)
    CV_RESERVED_SLOT(25)
    CV_RESERVED_SLOT(26)
    CV_RESERVED_SLOT(27)
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    CV_RESERVED_SLOT(30)
    CV_RESERVED_SLOT(31)
    CV_RESERVED_SLOT(32)
    CV_RESERVED_SLOT(33)
    CV_RESERVED_SLOT(34)
    CV_RESERVED_SLOT(35)
    CV_RESERVED_SLOT(36)
    CV_RESERVED_SLOT(37)
    CV_RESERVED_SLOT(38)
    CV_RESERVED_SLOT(39)
    CV_RESERVED_SLOT(40)
    CV_RESERVED_SLOT(41)
    CV_RESERVED_SLOT(42)
    CV_RESERVED_SLOT(43)
    CV_RESERVED_SLOT(44)
    CV_RESERVED_SLOT(45)
    CV_RESERVED_SLOT(46)
    CV_RESERVED_SLOT(47)
    CV_RESERVED_SLOT(48)
    CV_RESERVED_SLOT(49)
    CV_RESERVED_SLOT(50)
    CV_RESERVED_SLOT(51)
    CV_RESERVED_SLOT(52)
    CV_RESERVED_SLOT(53)
    CV_RESERVED_SLOT(54)
    CV_RESERVED_SLOT(55)

protected:
    ~ICVPTAccountAPI() = default;
};

// Base 7.
class ICVPTAppBase7API {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    CV_RESERVED_SLOT(9)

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
