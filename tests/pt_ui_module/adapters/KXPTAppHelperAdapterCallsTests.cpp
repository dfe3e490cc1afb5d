// The app helper adapter's call, meeting and joining methods against the
// simulated core: what reaches the core, what comes back, and the answers
// without the core (1 for every call and invitation method).
#include "pt_ui_module/adapters/AdapterCaseTable.h"

#include "contacts/KXPTBuddyItemAdapter.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KXMeetingItemAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/ICVBuddyItem.h"
#include "core/InvitationItem.h"
#include "core/IRnxConfMgrAPI.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimBuddyHelper.h"
#include "simcore/SimMeetingItem.h"

namespace ptuitest {
namespace {

using A = KXPTAppHelperAdapter;
using simcore::pointerValue;
using simcore::SimCVPTAppAPI;
using ns::Array;
using ns::Dict;
using ns::Value;

using AppHelperTestBuddy = simcore::SimBuddyItem;

// The simulated core lets a user into the personal meeting with an empty password and turns away a
// wrong password for the scheduled one. The joining rows use both numbers, and 123 as a number it
// does not know.
constexpr int64_t kDemoPersonal = SimCVPTAppAPI::kDemoPersonalMeetingNumber;
constexpr int64_t kDemoScheduled = SimCVPTAppAPI::kDemoScheduledMeetingNumber;

// Keeps a text that was never set apart from one set to an empty string: nullopt becomes nil,
// while "" stays "". The room device rows depend on that difference.
Value roomDeviceTextOrNil(const std::optional<std::string>& text)
{
    return text ? Value(*text) : Value();
}

// Devices as [name, ip, e164num, type, encrypt], nil for a text never set.
Value describeRoomDevices(const std::vector<ns::Ref<KLRoomCalloutDevice>>& devices)
{
    // Flattening the devices into nested arrays lets a table row compare a whole list as one
    // Value. An empty list gives an empty array, which is also what the rows expect for a failed
    // query. The references are followed without a null check.
    Array described;
    for (const auto& device : devices) {
        described.push_back(Array{roomDeviceTextOrNil(device->name()), roomDeviceTextOrNil(device->ip()),
                                  roomDeviceTextOrNil(device->e164num()), device->type(), device->encrypt()});
    }
    return described;
}

// Scripts both parts of a join answer separately, because the join methods look at both. (1, 0)
// counts as joined, whereas (1, 5) and (0, 0) are each expected to come back as false.
Value simJoinAnswer(int result, int error)
{
    return Value(Dict{{"result", Value(result)}, {"error", Value(error)}});
}

// Contacts, an invitation and a meeting item for the calls to carry.
struct AppHelperCallObjects {
    // The four core-side objects are declared before the adapters because members are built in
    // order and destroyed in reverse. Each adapter is given the address of an object that already
    // exists and that outlives it. Copying this struct would leave the copy's adapters tied to the
    // original's objects.
    AppHelperTestBuddy buddy1;
    AppHelperTestBuddy buddy2;
    InvitationItem invitation;
    simcore::SimMeetingItem meeting;
    ns::Ref<KXPTBuddyItemAdapter> contact1 = ns::make<KXPTBuddyItemAdapter>(&buddy1);
    ns::Ref<KXPTBuddyItemAdapter> contact2 = ns::make<KXPTBuddyItemAdapter>(&buddy2);
    ns::Ref<KXInvitationItemAdapter> invite = ns::make<KXInvitationItemAdapter>(&invitation);
    // This adapter is made empty and then given its item, so the two steps are wrapped in a lambda
    // that runs at once. It reads &meeting, so it has to stay below that member.
    ns::Ref<KXMeetingItemAdapter> meetingAdapter = [this] {
        auto adapter = ns::make<KXMeetingItemAdapter>();
        adapter->initWithMeetingItem(&meeting);
        return adapter;
    }();

    // The expected core argument for a contact is the address of the wrapped buddy, not of its
    // adapter. A row built with this value therefore checks that the adapter unwrapped the
    // contact.
    Value buddy1Ptr() const { return pointerValue(&buddy1); }
    Value buddy2Ptr() const { return pointerValue(&buddy2); }
    // The adapter hands the core its own copy of the invitation.
    Value invitationPtr() const { return pointerValue(invite->getInvitationItem()); }
};

// Each row gives a label, the app interface's base and slot, the call, the scripted core answer,
// the arguments the core should receive, the expected result and the result without the core. A
// nil answer scripts nothing and leaves the simulated core to its own reply, which for these calls
// is 0. Since the core-absent result is 1, the two situations cannot be confused.
std::vector<AdapterCase> oneToOneCases(AppHelperCallObjects& o)
{
    // The rows capture plain pointers, which keep nothing alive. The objects passed in must
    // therefore outlive the returned table, which is why the fixtures hold them as members.
    KXPTBuddyItemAdapter* c1 = o.contact1.get();
    KXInvitationItemAdapter* inv = o.invite.get();
    // The two ByJID methods share slot 6 and differ in the last argument, 1 for video and 2 for
    // screen sharing. Inviting a contact uses separate slots instead, 5 for video and 10 for
    // sharing. A null contact or invitation still reaches the core, as a nil argument, and the
    // core's answer is returned.
    return {
        {"inviteToVideoCall", 3, 5, [c1](A& a) { return Value(a.inviteToVideoCall(c1, "tpl")); }, Value(4),
         Array{o.buddy1Ptr(), "tpl", 1}, Value(4), Value(1)},
        {"inviteToVideoCall, no contact", 3, 5, [](A& a) { return Value(a.inviteToVideoCall(nullptr, "")); }, Value(),
         Array{Value(), "", 1}, Value(0), Value(1)},
        {"inviteToVideoCallByJID", 3, 6, [](A& a) { return Value(a.inviteToVideoCallByJID("bo@corvane.example", "")); },
         Value(), Array{"bo@corvane.example", "", 1}, Value(0), Value(1)},
        {"inviteToScreenShareByJID", 3, 6,
         [](A& a) { return Value(a.inviteToScreenShareByJID("bo@corvane.example", "tpl")); }, Value(2),
         Array{"bo@corvane.example", "tpl", 2}, Value(2), Value(1)},
        {"acceptVideoCall", 3, 7, [inv](A& a) { return Value(a.acceptVideoCall(inv, "")); }, Value(),
         Array{o.invitationPtr(), "", 0, Value(int64_t{0})}, Value(0), Value(1)},
        {"declineVideoCall", 3, 8, [inv](A& a) { return Value(a.declineVideoCall(inv, "tpl")); }, Value(6),
         Array{o.invitationPtr(), "tpl"}, Value(6), Value(1)},
        {"hangupVideoCall", 3, 9, [inv](A& a) { return Value(a.hangupVideoCall(inv, "")); }, Value(),
         Array{o.invitationPtr(), ""}, Value(0), Value(1)},
        {"inviteToScreenShare", 3, 10, [c1](A& a) { return Value(a.inviteToScreenShare(c1, "tpl")); }, Value(),
         Array{o.buddy1Ptr(), "tpl"}, Value(0), Value(1)},
        {"acceptScreenShare", 3, 12, [inv](A& a) { return Value(a.acceptScreenShare(inv, "")); }, Value(3),
         Array{o.invitationPtr(), ""}, Value(3), Value(1)},
        {"declineScreenShare", 3, 13, [inv](A& a) { return Value(a.declineScreenShare(inv, "")); }, Value(),
         Array{o.invitationPtr(), ""}, Value(0), Value(1)},
        {"hangupScreenShare", 3, 14, [inv](A& a) { return Value(a.hangupScreenShare(inv, "")); }, Value(),
         Array{o.invitationPtr(), ""}, Value(0), Value(1)},
        {"joinGroupVideoCall", 3, 17, [inv](A& a) { return Value(a.joinGroupVideoCall(inv)); }, Value(8),
         Array{o.invitationPtr()}, Value(8), Value(1)},
        {"joinGroupVideoCall, no invitation", 3, 17, [](A& a) { return Value(a.joinGroupVideoCall(nullptr)); }, Value(),
         Array{Value()}, Value(0), Value(1)},
    };
}

// Covers contacts given as adapters and contacts given as JIDs. Three entries go into the contact
// list and two buddy pointers are expected out, in the same order. The JIDs "j2", "j1" are
// deliberately unsorted in one row, so a reordering would show.
std::vector<AdapterCase> groupCases(AppHelperCallObjects& o)
{
    // A stray string among the contacts is not a contact.
    const Array contacts{Value(o.contact1), Value("not a contact"), Value(o.contact2)};
    // The same array serves as input and as expected argument, so the rows check that the
    // addresses arrive unchanged.
    const Array emails{"ann@corvane.example", "bo@corvane.example"};
    // Starting a group video call and a group share call by JIDs both go to slot 16, with a last
    // argument of 3 or 4. The two rows that invite into a meeting expect one more empty text at
    // the end, which the adapter adds itself.
    return {
        {"startGroupVideoCall", 3, 15, [contacts, emails](A& a) { return Value(a.startGroupVideoCall(contacts, emails, "tpl")); },
         Value(), Array{Array{o.buddy1Ptr(), o.buddy2Ptr()}, emails, "tpl", 3}, Value(0), Value(1)},
        {"startGroupVideoCallByJIDs", 3, 16,
         [](A& a) { return Value(a.startGroupVideoCallByJIDs(Array{"j1", "j2"}, Array{}, "")); }, Value(5),
         Array{Array{"j1", "j2"}, Array{}, "", 0, 3}, Value(5), Value(1)},
        {"startGroupShareCallByJIDs", 3, 16,
         [emails](A& a) { return Value(a.startGroupShareCallByJIDs(Array{"j2", "j1"}, emails, "tpl")); }, Value(),
         Array{Array{"j2", "j1"}, emails, "tpl", 0, 4}, Value(0), Value(1)},
        {"inviteBuddiesToConf", 3, 18,
         [contacts](A& a) {
             // The meeting number is passed as unsigned here, and the expected arguments repeat
             // the same cast.
             return Value(a.inviteBuddiesToConf(contacts, Array{"ann@corvane.example"}, "mid-1",
                                                uint64_t(kDemoPersonal), "tpl"));
         },
         Value(), Array{Array{o.buddy1Ptr(), o.buddy2Ptr()}, Array{"ann@corvane.example"}, "mid-1", uint64_t(kDemoPersonal), "tpl", ""},
         Value(0), Value(1)},
        {"inviteBuddiesToConfByJIDs", 3, 19,
         [](A& a) { return Value(a.inviteBuddiesToConfByJIDs(Array{"j1"}, Array{}, "mid-2", 42u, "")); }, Value(7),
         Array{Array{"j1"}, Array{}, "mid-2", 42u, "", ""}, Value(7), Value(1)},
    };
}

// These calls carry plain values, so the table needs none of the shared objects. The rows without
// a scripted answer rest on what the simulated core says by itself, such as its demo user id for
// getMyUid.
std::vector<AdapterCase> callStateCases()
{
    // The call id counts when the core's result is true; with false the text "call-9" is dropped
    // and "" comes back. GetActiveMeetingNo tells two absences apart: 0 when the core has no
    // active meeting, nil when there is no core. For getMyUid a scripted "" differs from a nil
    // answer, which would bring back the demo user id.
    return {
        {"getCallStatus", 3, 0, [](A& a) { return Value(a.getCallStatus()); }, Value(2), Array{}, Value(2u), Value(0u)},
        {"probeUserStatus", 3, 1, [](A& a) { return Value(a.probeUserStatus("j1")); }, Value(false), Array{"j1"},
         Value(false), Value(false)},
        {"getActiveCallId", 3, 2, [](A& a) { return adapterText(a.getActiveCallId()); },
         Value(Dict{{"result", Value(true)}, {"value", Value("call-9")}}), Array{}, Value("call-9"), Value("")},
        {"getActiveCallId, core says no", 3, 2, [](A& a) { return adapterText(a.getActiveCallId()); },
         Value(Dict{{"result", Value(false)}, {"value", Value("call-9")}}), Array{}, Value(""), Value("")},
        {"GetActiveMeetingNo", 3, 3, [](A& a) { return a.GetActiveMeetingNo(); }, Value(kDemoScheduled), Array{},
         Value(kDemoScheduled), Value()},
        {"GetActiveMeetingNo, none", 3, 3, [](A& a) { return a.GetActiveMeetingNo(); }, Value(), Array{}, Value(0),
         Value()},
        {"getCurrentMeetingID", 3, 34, [](A& a) { return adapterText(a.getCurrentMeetingID()); }, Value("m-1"),
         Array{}, Value("m-1"), Value("")},
        {"hasPrescheduleMeeting", 3, 27, [](A& a) { return Value(a.hasPrescheduleMeeting()); }, Value(), Array{},
         Value(true), Value(false)},
        {"cleanUpAllCalls", 3, 23, adapterVoid([](A& a) { a.cleanUpAllCalls(); }), Value(), Array{}, Value(), Value()},
        {"energizeIdleProcess", 1, 114, adapterVoid([](A& a) { a.energizeIdleProcess(); }), Value(), Array{}, Value(),
         Value()},
        {"getMyUid", 1, 208, [](A& a) { return adapterText(a.getMyUid()); }, Value(), Array{},
         Value(SimCVPTAppAPI::kDemoUserId), Value("")},
        {"getMyUid, nobody", 1, 208, [](A& a) { return adapterText(a.getMyUid()); }, Value(""), Array{}, Value(""),
         Value("")},
    };
}

// Covers joining by number, vanity name, tray and companion mode, then switching meetings and the
// meeting links. Here the core-absent answer of a join is false, unlike the 1 of the call methods,
// so a join that should work expects true.
std::vector<AdapterCase> joiningCases(AppHelperCallObjects& o)
{
    // Captured as a plain pointer by the confirmation rows, so the shared objects have to outlive
    // this table too.
    KXMeetingItemAdapter* meeting = o.meetingAdapter.get();
    // The core should receive the meeting item itself, so the expected value is the item's address
    // and not the adapter's.
    const Value meetingPtr = pointerValue(&o.meeting);
    // Builds the argument list of a vanity join, which is one record of nine fields rather than
    // nine arguments. The password is the third field and the vanity name the fifth; the rest are
    // expected to stay empty or 0.
    const auto vanityRecord = [](const char* password, const char* vanity) {
        return Array{Value(Array{"", 0, password, 0, vanity, 0, "", "", 0})};
    };
    // A join is true when the result is set and the error is 0, so the rows try each half failing
    // alone. The lone byte E9 is not valid UTF-8 and must arrive as the replacement character,
    // bytes EF BF BD; its join is scripted to succeed because the name is not a known room. In
    // companion mode a link name replaces the number, which is then sent as 0. The two web
    // confirmations share slot 32 and differ in the last argument.
    return {
        {"joinMeetingByNumber", 3, 28, [](A& a) { return Value(a.joinMeetingByNumber(kDemoPersonal, "Ann", "")); }, Value(),
         Array{"Ann", kDemoPersonal, "", 0, 0}, Value(true), Value(false)},
        {"joinMeetingByNumber, password", 3, 28,
         [](A& a) { return Value(a.joinMeetingByNumber(kDemoScheduled, "Ann", SimCVPTAppAPI::kDemoScheduledMeetingPassword)); },
         Value(), Array{"Ann", kDemoScheduled, SimCVPTAppAPI::kDemoScheduledMeetingPassword, 0, 0}, Value(true), Value(false)},
        {"joinMeetingByNumber, wrong password", 3, 28,
         [](A& a) { return Value(a.joinMeetingByNumber(kDemoScheduled, "Ann", "wrong")); }, Value(),
         Array{"Ann", kDemoScheduled, "wrong", 0, 0}, Value(false), Value(false)},
        {"joinMeetingByNumber, unknown meeting", 3, 28, [](A& a) { return Value(a.joinMeetingByNumber(123, "", "")); },
         Value(), Array{"", 123, "", 0, 0}, Value(false), Value(false)},
        {"joinMeetingByNumber, success with an error code", 3, 28,
         [](A& a) { return Value(a.joinMeetingByNumber(kDemoPersonal, "Ann", "")); }, simJoinAnswer(1, 5),
         Array{"Ann", kDemoPersonal, "", 0, 0}, Value(false), Value(false)},
        {"joinMeetingByNumber, failure without an error code", 3, 28,
         [](A& a) { return Value(a.joinMeetingByNumber(kDemoPersonal, "Ann", "")); }, simJoinAnswer(0, 0),
         Array{"Ann", kDemoPersonal, "", 0, 0}, Value(false), Value(false)},
        {"joinFromIconTray", 3, 28, [](A& a) { return Value(a.joinFromIconTray(nullptr)); }, Value(),
         Array{"", 0, "", 0, 0}, Value(true), Value(false)},
        {"joinMeetingByVanityMeetingID", 3, 29,
         [](A& a) { return Value(a.joinMeetingByVanityMeetingID(SimCVPTAppAPI::kDemoPersonalVanityID, "pw")); }, Value(),
         vanityRecord("pw", SimCVPTAppAPI::kDemoPersonalVanityID), Value(true), Value(false)},
        {"joinMeetingByVanityMeetingID, unknown name", 3, 29,
         [](A& a) { return Value(a.joinMeetingByVanityMeetingID("no.such.room", "")); }, Value(),
         vanityRecord("", "no.such.room"), Value(false), Value(false)},
        {"joinMeetingByVanityMeetingID, malformed text", 3, 29,
         [](A& a) { return Value(a.joinMeetingByVanityMeetingID("caf\xE9", "")); }, simJoinAnswer(1, 0),
         vanityRecord("", "caf\xEF\xBF\xBD"), Value(true), Value(false)},
        {"JoinFromIconTray4OEX", 6, 34, [](A& a) { return Value(a.JoinFromIconTray4OEX(kDemoPersonal, "Ann", true)); },
         Value(), Array{Value(Array{"Ann", kDemoPersonal, "", 0, "", 0, "", 1})}, Value(true), Value(false)},
        {"JoinFromIconTray4OEX, error", 6, 34, [](A& a) { return Value(a.JoinFromIconTray4OEX(0, "", false)); },
         simJoinAnswer(1, 2), Array{Value(Array{"", 0, "", 0, "", 0, "", 0})}, Value(false), Value(false)},
        {"isJoinMeetingByCompanionModeEnabled", 3, 31,
         [](A& a) { return Value(a.isJoinMeetingByCompanionModeEnabled()); }, Value(true), Array{0}, Value(true),
         Value(false)},
        {"joinMeetingByCompanionMode, by number", 3, 30,
         adapterVoid([](A& a) { a.joinMeetingByCompanionModeWithMeetingNumber(kDemoScheduled, "", "pw"); }), Value(),
         Array{0, kDemoScheduled, "pw", ""}, Value(), Value()},
        {"joinMeetingByCompanionMode, by link name", 3, 30,
         adapterVoid([](A& a) { a.joinMeetingByCompanionModeWithMeetingNumber(kDemoScheduled, "demo.room", "pw"); }),
         Value(), Array{0, 0, "pw", "demo.room"}, Value(), Value()},
        {"webJoinConfirm", 3, 32, adapterVoid([meeting](A& a) { a.webJoinConfirm(meeting, true); }), Value(),
         Array{meetingPtr, 1, 0}, Value(), Value()},
        {"webJoinConfirmInSIP", 3, 32, adapterVoid([meeting](A& a) { a.webJoinConfirmInSIP(meeting, false); }),
         Value(), Array{meetingPtr, 0, 1}, Value(), Value()},
        {"activateConferenceWindow", 3, 33, [](A& a) { return Value(a.activateConferenceWindow("menu", 2)); },
         Value(true), Array{"menu", 2}, Value(true), Value(false)},
        {"switchMeeting", 6, 27, adapterVoid([](A& a) { a.switchMeeting(kDemoScheduled, "Ann", ""); }), Value(),
         Array{Value(Array{kDemoScheduled, "Ann", ""})}, Value(), Value()},
        {"getJoinMeetingURL", 3, 24, [](A& a) { return adapterText(a.getJoinMeetingURL(kDemoPersonal)); }, Value(),
         Array{kDemoPersonal}, Value("https://corvane.example/j/" + std::to_string(kDemoPersonal)), Value("")},
        {"getJoinMeetingURL, none", 3, 24, [](A& a) { return adapterText(a.getJoinMeetingURL(kDemoPersonal)); }, Value(""),
         Array{kDemoPersonal}, Value(""), Value("")},
        {"getMeetingInvitationURL", 3, 26, [](A& a) { return adapterText(a.getMeetingInvitationURL(kDemoScheduled)); },
         Value("https://corvane.example/i/x"), Array{kDemoScheduled}, Value("https://corvane.example/i/x"), Value("")},
    };
}

// The scripted device records and the expected descriptions are shared by the two device queries.
// A query that fails and a query that finds nothing both give an empty list, so a caller cannot
// tell them apart.
std::vector<AdapterCase> callOutAndRoomCases()
{
    // The field order matches the descriptions: name, address, number, type, encryption. One
    // record lacks a name and an address, the other a number.
    const Value devices(Array{Array{"", "", "sip:room@corvane.example", 2, 1}, Array{"Lab", "192.0.2.5", "", 1, 2}});
    // An empty address or number from the core is expected as nil, meaning the adapter left it
    // unset, while an empty name is expected as "". The first record shows both: its name stays ""
    // and its address turns nil.
    const Value described(Array{Array{"", Value(), "sip:room@corvane.example", 2, 1}, Array{"Lab", "192.0.2.5", Value(), 1, 2}});
    // The call-out row expects the phone number first and the name second, the reverse of the
    // method's parameters. isCallOutInProgress is called with nullptr here, so a caller may leave
    // out the state. Both device queries pass 3 as their last argument, and the SIP one passes 2
    // before it.
    return {
        {"inviteCallOutUserWithName", 1, 51,
         [](A& a) { return Value(a.inviteCallOutUserWithName("Ann", "+14155550100")); }, Value(),
         Array{"+14155550100", "Ann", 0, 0}, Value(true), Value(false)},
        {"cancelCallOut", 1, 52, [](A& a) { return Value(a.cancelCallOut()); }, Value(false), Array{}, Value(false),
         Value(false)},
        {"isCallOutInProgress", 1, 50, [](A& a) { return Value(a.isCallOutInProgress(nullptr)); },
         Value(Dict{{"result", Value(true)}, {"state", Value(3)}}), Array{}, Value(true), Value(false)},
        {"getCalloutType", 1, 53, [](A& a) { return Value(a.getCalloutType()); }, Value(), Array{}, Value(1), Value(0)},
        {"openDialPadWithUserId", 1, 205, adapterVoid([](A& a) { a.openDialPadWithUserId("u-1"); }), Value(),
         Array{"u-1"}, Value(), Value()},
        {"IsStartVideoCallWithRoomSystemEnabled", 5, 2,
         [](A& a) { return Value(a.IsStartVideoCallWithRoomSystemEnabled()); }, Value(false), Array{}, Value(false),
         Value(false)},
        {"SetVideoCallWithRoomSystemPrepareStatus", 5, 3,
         adapterVoid([](A& a) { a.SetVideoCallWithRoomSystemPrepareStatus(true); }), Value(), Array{1}, Value(),
         Value()},
        {"getSipRoomDevices", 5, 4, [](A& a) { return describeRoomDevices(a.getSipRoomDevices()); }, devices, Array{2, 3},
         described, Value(Array{})},
        {"getSipRoomDevices, query failed", 5, 4, [](A& a) { return describeRoomDevices(a.getSipRoomDevices()); },
         Value(false), Array{2, 3}, Value(Array{}), Value(Array{})},
        {"getAllRoomDevices", 5, 5, [](A& a) { return describeRoomDevices(a.getAllRoomDevices()); }, devices, Array{3},
         described, Value(Array{})},
        {"getAllRoomDevices, none", 5, 5, [](A& a) { return describeRoomDevices(a.getAllRoomDevices()); }, Value(Array{}),
         Array{3}, Value(Array{}), Value(Array{})},
    };
}

class AppHelperCallsTest : public AppHelperAdapterTest {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees objects used by another. As a
    // member this is destroyed after TearDown, and the pointers held by the tables stay valid
    // throughout the test body.
    AppHelperCallObjects objects;
};

class AppHelperCallsNoCoreTest : public AppHelperAdapterNoCoreTest {
protected:
    // The same objects are needed without the core, since the tables take their pointers before a
    // single call is made.
    AppHelperCallObjects objects;
};

TEST_F(AppHelperCallsTest, OneToOneCalls)
{
    expectCases(oneToOneCases(objects));
}

TEST_F(AppHelperCallsTest, GroupCallsAndInvitingIntoAMeeting)
{
    // These rows include calls that invite into a running meeting, identified by a meeting id and
    // a number together.
    expectCases(groupCases(objects));
}

TEST_F(AppHelperCallsTest, CallState)
{
    expectCases(callStateCases());
}

TEST_F(AppHelperCallsTest, Joining)
{
    expectCases(joiningCases(objects));
}

TEST_F(AppHelperCallsTest, CallOutAndRoomSystems)
{
    expectCases(callOutAndRoomCases());
}

// Reuses the five tables and checks only their last column. A new table has to be added to the
// list here as well, or its core-absent answers go unchecked.
TEST_F(AppHelperCallsNoCoreTest, EveryMethodAnswersItsCoreAbsentValue)
{
    // The braced list builds all five tables before the first pass, and its elements are const.
    // Taking each by value gives the loop a copy of its own.
    for (auto cases : {oneToOneCases(objects), groupCases(objects), callStateCases(), joiningCases(objects),
                       callOutAndRoomCases()})
        expectAbsent(cases);
    // The remaining checks are for calls that do not fit a table row: one returns an adapter and
    // one writes through a pointer.
    EXPECT_EQ(adapter().createMeetingItem(kDemoPersonal, "Ann", "pw"), nullptr);
    // 77 is a marker. It has to survive the call, which shows that the caller's variable is left
    // alone when there is no core to ask.
    int32_t state = 77;
    EXPECT_FALSE(adapter().isCallOutInProgress(&state));
    EXPECT_EQ(state, 77);
    EXPECT_EQ(adapter().getRoomDeviceListInJson(), "");
}

// No answers are scripted in this test. The simulated core keeps track of the meeting itself, so
// the order of the calls is what is being tested.
TEST_F(AppHelperCallsTest, JoiningADemoMeetingPutsTheUserInItUntilCallsAreCleanedUp)
{
    EXPECT_EQ(adapter().getCallStatus(), 0u);
    // The same call with the same arguments is repeated after joining and then succeeds, so the
    // difference comes from being in a meeting.
    EXPECT_FALSE(adapter().activateConferenceWindow("menu", 0));
    // An ASSERT, because each later expectation depends on the user having joined.
    ASSERT_TRUE(adapter().joinMeetingByNumber(kDemoScheduled, "Ann", SimCVPTAppAPI::kDemoScheduledMeetingPassword));
    EXPECT_EQ(adapter().getCallStatus(), 2u);
    EXPECT_EQ(adapter().GetActiveMeetingNo(), Value(kDemoScheduled));
    // The simulated core derives both ids from the meeting number, so they also show which meeting
    // was joined.
    EXPECT_EQ(adapter().getActiveCallId(), "call-" + std::to_string(kDemoScheduled));
    EXPECT_EQ(adapter().getCurrentMeetingID(), "meeting-" + std::to_string(kDemoScheduled));
    EXPECT_TRUE(adapter().activateConferenceWindow("menu", 0));
    // Ending the calls takes the status from 2 back to 0 and empties the call id, the same as
    // before joining.
    adapter().cleanUpAllCalls();
    EXPECT_EQ(adapter().getCallStatus(), 0u);
    EXPECT_EQ(adapter().getActiveCallId(), "");
}

TEST_F(AppHelperCallsTest, CallOutStateReachesTheCaller)
{
    // The result is false while the state is 4. The adapter must hand over the state even when it
    // answers that no call-out is in progress.
    core().setAnswer(SimCVPTAppAPI::kInterface, 1, 50, Value(Dict{{"result", Value(false)}, {"state", Value(4)}}));
    // Starts at 0 so that the 4 checked below can only have been written by the call.
    int32_t state = 0;
    EXPECT_FALSE(adapter().isCallOutInProgress(&state));
    EXPECT_EQ(state, 4);

    // A missing name or a missing number is refused by the adapter itself. The count of 0 on slot
    // 51 proves that the false did not come from the core.
    EXPECT_FALSE(adapter().inviteCallOutUserWithName("", "+14155550100"));
    EXPECT_FALSE(adapter().inviteCallOutUserWithName("Ann", ""));
    EXPECT_EQ(core().recorder().count(SimCVPTAppAPI::kInterface, 1, 51), 0u);

    // The type is read from a separate call-out object, reached through slot 53 of the app
    // interface. Once that slot answers false the result drops to 0, although the object is still
    // scripted to answer 6.
    core().setAnswer("ICVPTCallOutObject", 0, 143, Value(6));
    EXPECT_EQ(adapter().getCalloutType(), 6);
    core().setAnswer(SimCVPTAppAPI::kInterface, 1, 53, Value(false));
    EXPECT_EQ(adapter().getCalloutType(), 0);
}

TEST_F(AppHelperCallsTest, PairingCodeGoesToTheMeetingCore)
{
    // Nothing is scripted yet, so this true is the simulated meeting core's own answer.
    EXPECT_TRUE(adapter().sendPairingCode("428913"));
    const auto calls = core().recorder().callsTo("IRnxConfMgrAPI", 0, 196);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ns::Value(calls[0].arguments), Value(Array{"428913"}));

    // Next comes a refusal by the meeting core, then an empty code that the adapter stops. Only
    // the refused code reaches the core, so the count is 2: one accepted, one refused, none for
    // the empty code.
    core().setAnswer("IRnxConfMgrAPI", 0, 196, Value(false));
    EXPECT_FALSE(adapter().sendPairingCode("428913"));
    EXPECT_FALSE(adapter().sendPairingCode(""));
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 196), 2u);
}

// The module started while the meeting core's interface is missing.
class AppHelperNoMeetingCoreTest : public PTUIModuleTest {
protected:
    // The order matters: the base fixture is set up first, then the interface is taken away, and
    // only then does the module start. Removing it after start() would test a different situation.
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        core().setInterfacePresent(kRnxConfMgrAPIClassName, false);
        start();
    }
};

TEST_F(AppHelperNoMeetingCoreTest, PairingCodeIsNotSent)
{
    // This fixture does not derive from the app helper one, so the test takes the shared instance
    // directly.
    EXPECT_FALSE(KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->sendPairingCode("428913"));
    EXPECT_EQ(core().recorder().count("IRnxConfMgrAPI", 0, 196), 0u);
}

TEST_F(AppHelperCallsTest, CreatedMeetingItemBelongsToItsAdapter)
{
    // The fixture already holds a simulated meeting item of its own, so the test compares with a
    // starting count and not with zero.
    const size_t aliveBefore = simcore::SimMeetingItem::aliveCount();
    {
        // The inner scope ends the life of both adapters, so the checks after it can see what
        // became of their items.
        auto created = adapter().createMeetingItem(kDemoScheduled, "Ann", "pw-9");
        ASSERT_NE(created, nullptr);
        // The cast reaches the simulated item's own fields. It gives null if the adapter holds
        // some other kind of item, and the assertion then stops the test before they are read.
        auto* item = dynamic_cast<simcore::SimMeetingItem*>(created->getMeetingItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->meetingNumber, kDemoScheduled);
        EXPECT_EQ(item->userName, "Ann");
        EXPECT_EQ(item->password, "pw-9");
        EXPECT_EQ(created->getMeetingNumber(), kDemoScheduled);
        // The creation call carries only two zeros. The number, name and password are therefore
        // put on the item after it has been made, not sent with the request.
        const auto made = core().recorder().callsTo("ICVPTMeetingHelper", 0, 8);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(ns::Value(made[0].arguments), Value(Array{0, 0}));

        // An empty name and password are accepted and leave the item's fields empty; creation does
        // not depend on them.
        auto bare = adapter().createMeetingItem(kDemoPersonal, "", "");
        ASSERT_NE(bare, nullptr);
        auto* bareItem = dynamic_cast<simcore::SimMeetingItem*>(bare->getMeetingItem());
        ASSERT_NE(bareItem, nullptr);
        EXPECT_EQ(bareItem->userName, "");
        EXPECT_EQ(bareItem->password, "");
    }
    // Both went back to the core's helper with their adapters.
    EXPECT_EQ(core().recorder().count("ICVPTMeetingHelper", 0, 9), 2u);
    EXPECT_EQ(simcore::SimMeetingItem::aliveCount(), aliveBefore);

    // When the core makes no item, the caller gets nullptr rather than an adapter with nothing
    // inside.
    core().setAnswer("ICVPTMeetingHelper", 0, 8, Value(false));
    EXPECT_EQ(adapter().createMeetingItem(kDemoScheduled, "Ann", "pw"), nullptr);
    core().setAnswer(SimCVPTAppAPI::kInterface, 1, 9, Value(false));
    EXPECT_EQ(adapter().createMeetingItem(kDemoScheduled, "Ann", "pw"), nullptr);
}

TEST_F(AppHelperCallsTest, RoomSystemCallCarriesTheDeviceRecord)
{
    // Each field gets its own value, apart from the empty address, so fields swapped in the record
    // would show.
    auto device = ns::make<KLRoomCalloutDevice>();
    device->setName("Lab");
    device->setIp("");
    device->setE164num("4155550123");
    device->setType(2);
    device->setEncrypt(1);
    adapter().StartVideoCallWithRoomSystem(device.get());
    auto calls = core().recorder().callsTo(SimCVPTAppAPI::kInterface, 5, 6);
    ASSERT_EQ(calls.size(), 1u);
    // The device arrives as one nested record, followed by 3 and 0, which the adapter supplies.
    EXPECT_EQ(ns::Value(calls[0].arguments), Value(Array{Array{"Lab", "", "4155550123", 2, 1}, 3, 0}));

    // Anything that is not a room device calls nothing.
    auto notADevice = ns::make<KXPTBuddyItemAdapter>(nullptr);
    // The parameter accepts other object types, so the adapter has to check what it was given. The
    // count stays at the 1 from the real device after both of these calls.
    adapter().StartVideoCallWithRoomSystem(notADevice.get());
    adapter().StartVideoCallWithRoomSystem(nullptr);
    EXPECT_EQ(core().recorder().count(SimCVPTAppAPI::kInterface, 5, 6), 1u);
}

TEST(AppHelperRoomDeviceTest, RecordOfADeviceStartsFresh)
{
    // Without a device the record keeps its starting values, type 1 and encryption 2. The second
    // half of the test shows them being overwritten.
    const roomdevice_s fresh = KXPTAppHelperAdapter::getRoomDeviceByDevice(nullptr);
    EXPECT_EQ(fresh.strName, "");
    EXPECT_EQ(fresh.nType, 1);
    EXPECT_EQ(fresh.nEncrypt, 2);

    // Only the address is set. The name and number that were never set become empty texts in the
    // record.
    auto device = ns::make<KLRoomCalloutDevice>();
    device->setIp("192.0.2.9");
    const roomdevice_s record = KXPTAppHelperAdapter::getRoomDeviceByDevice(device.get());
    EXPECT_EQ(record.strName, "");
    EXPECT_EQ(record.strIP, "192.0.2.9");
    EXPECT_EQ(record.strE164Num, "");
    // Type and encryption are copied even when never set.
    EXPECT_EQ(record.nType, 0);
    EXPECT_EQ(record.nEncrypt, 0);
}

TEST(AppHelperInvitationTest, GeneratedInvitationIsANewCallFromSenderToReceiver)
{
    // Without an item to fill there is nothing to do, and the method reports that with false.
    EXPECT_FALSE(KXPTAppHelperAdapter::generateInvitationItem("a", "b", "m", "p", 1, nullptr));

    // The item is filled with leftovers first, to show that generating an invitation clears what
    // it does not set. The number 99 must become 0, and the two numbers and the group count of 4
    // must go.
    InvitationItem item;
    item.nMeetingNumber = 99;
    item.strSenderUserName = "stale";
    item.numbers = {1, 2};
    item.groupInfo.nGroupCount = 4;
    // Taken before the call as a lower bound for the invitation's time. The check below allows
    // equality because both readings can fall on the same clock tick.
    const Rnx::Time before = Rnx::Time::Now();
    ASSERT_TRUE(KXPTAppHelperAdapter::generateInvitationItem("ann@corvane.example", "bo@corvane.example", "mid-3",
                                                             "pw", 5, &item));
    EXPECT_EQ(item.strSenderJID, "ann@corvane.example");
    EXPECT_EQ(item.strReceiverJID, "bo@corvane.example");
    EXPECT_EQ(item.strMeetingID, "mid-3");
    EXPECT_EQ(item.strPassword, "pw");
    EXPECT_EQ(item.nMeetingOption, 5);
    EXPECT_EQ(item.nMeetingNumber, 0);
    EXPECT_EQ(item.strSenderUserName, "");
    EXPECT_EQ(item.bReserved13, 0);
    EXPECT_TRUE(item.numbers.empty());
    EXPECT_EQ(item.groupInfo.nGroupCount, 0u);
    EXPECT_TRUE(item.time.IsSet());
    EXPECT_GE(item.time, before);
}

} // namespace
} // namespace ptuitest
