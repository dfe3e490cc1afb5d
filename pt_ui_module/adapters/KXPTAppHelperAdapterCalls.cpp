// Calls, meetings and joining.
#include "adapters/KXPTAppHelperAdapter.h"

#include "contacts/KXPTBuddyItemAdapter.h"
#include "frame/CCVPTUI.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KXMeetingItemAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"

#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/InvitationItem.h"
#include "rnx/StringFunctions.h"
#include "rnx/Time.h"

namespace {

// What the call methods answer without the core.
constexpr int32_t kCallNoCoreStatus = 1;
// Call kinds the core tells apart.
constexpr int32_t kCallKindVideo = 1;
// Goes to the same core method as a video call by JID. This number alone makes it a screen share.
constexpr int32_t kCallKindScreenShare = 2;
// Group calls have numbers of their own, so the one-to-one kinds 1 and 2 must not be passed to the
// group methods in their place.
constexpr int32_t kGroupCallKindVideo = 3;
constexpr int32_t kGroupCallKindShare = 4;
// Room-system kinds asked for: SIP devices and every device.
constexpr int32_t kRoomKindSipFirst = 2;
// Sent together with the first SIP kind as a pair, so getSipRoomDevices asks for 2 and 3 in one
// call.
constexpr int32_t kRoomKindSipSecond = 3;
// Has the same value as kRoomKindSipSecond but is passed to a different core method, so the two
// constants are kept apart.
constexpr int32_t kRoomKindAll = 3;

ICVPTCallAPI* callsBaseOf(ICVPTAppAPI* app)
{
    // Gives the call part of the core interface. The callers have checked the core pointer before
    // they use the result.
    return static_cast<ICVPTCallAPI*>(app);
}

ICVBuddyItem* callBuddyOf(const KXPTBuddyItemAdapter* contact)
{
    // A null contact becomes a null buddy instead of a crash here. The call methods pass that null
    // on, and the answer to it is the core's.
    return contact ? contact->getBuddyItem() : nullptr;
}

InvitationItem* callInvitationOf(const KXInvitationItemAdapter* invitation)
{
    // Same rule as callBuddyOf: no invitation adapter means a null item for the core.
    return invitation ? invitation->getInvitationItem() : nullptr;
}

std::vector<ICVBuddyItem*> callBuddiesOf(const ns::Array& contacts)
{
    // Elements of another type are skipped without notice, so the result can be shorter than the
    // input: two contacts and one string give two buddies. The pointers are borrowed from the
    // adapters, and nothing here takes ownership.
    std::vector<ICVBuddyItem*> buddies;
    for (const ns::Value& element : contacts) {
        if (auto contact = element.objectAs<KXPTBuddyItemAdapter>())
            buddies.push_back(contact->getBuddyItem());
    }
    return buddies;
}

std::vector<Rnx::CStringT<char>> callTextsOf(const ns::Array& texts)
{
    std::vector<Rnx::CStringT<char>> values;
    for (const ns::Value& element : texts) {
        // Non-text elements are dropped, while empty strings are kept. Positions in the result may
        // therefore differ from those in the array.
        if (element.isString())
            values.push_back(KXAppAdapterBase::toCoreString(element.stringValue()));
    }
    return values;
}

// A join succeeded: the core says so and reports no error.
bool callJoined(int32_t result, int32_t error)
{
    // Both conditions are needed. Result 1 with error 0 is a join; result 1 with error 5 is not,
    // and neither is result 0 with error 0.
    return result != 0 && error == 0;
}

// The password is passed only when there is one.
Rnx::CStringT<char> callOptionalText(const std::string& text)
{
    // An empty text becomes a default-constructed core string and skips the conversion. Despite
    // what it is mostly used for, it also carries the user name in switchMeeting.
    return text.empty() ? Rnx::CStringT<char>() : KXAppAdapterBase::toCoreString(text);
}

std::vector<ns::Ref<KLRoomCalloutDevice>> callDevicesOf(bool answered, const std::vector<roomdevice_s>& records)
{
    std::vector<ns::Ref<KLRoomCalloutDevice>> devices;
    // If the query failed, the records are not looked at, even if some were written, and the
    // caller gets an empty list.
    if (!answered)
        return devices;
    for (const roomdevice_s& record : records) {
        // Each record gets its own device object, and the order of the core's list is kept.
        auto device = ns::make<KLRoomCalloutDevice>();
        device->setName(KXAppAdapterBase::fromCoreString(record.strName));
        // The address and the E.164 number are set only when present, so the device keeps "not
        // given" apart from an empty text. getRoomDeviceByDevice tests for this on the way back.
        if (!record.strIP.IsEmpty())
            device->setIp(KXAppAdapterBase::fromCoreString(record.strIP));
        if (!record.strE164Num.IsEmpty())
            device->setE164num(KXAppAdapterBase::fromCoreString(record.strE164Num));
        device->setType(record.nType);
        device->setEncrypt(record.nEncrypt);
        devices.push_back(device);
    }
    return devices;
}

} // namespace

// --- One-to-one calls ---------------------------------------------------------------

int32_t KXPTAppHelperAdapter::inviteToVideoCall(const KXPTBuddyItemAdapter* contact, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Without the core the call methods answer 1 and not 0, so a missing core does not look like a
    // 0 result.
    return app ? callsBaseOf(app)->InviteToVideoCall(callBuddyOf(contact), toCoreString(templ), kCallKindVideo)
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::inviteToVideoCallByJID(const std::string& jid, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->InviteToVideoCallByJID(toCoreString(jid), toCoreString(templ), kCallKindVideo)
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::inviteToScreenShareByJID(const std::string& jid, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    // There is no separate share method by JID in use here; the video call method is told by its
    // kind, 2, to share the screen.
    return app ? callsBaseOf(app)->InviteToVideoCallByJID(toCoreString(jid), toCoreString(templ), kCallKindScreenShare)
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Accepting, declining and hanging up find their call through the invitation item, so the
    // caller must pass the invitation that belongs to that call.
    return app ? callsBaseOf(app)->AcceptVideoCall(callInvitationOf(invitation), toCoreString(templ), 0)
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::declineVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->DeclineVideoCall(callInvitationOf(invitation), toCoreString(templ))
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::hangupVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->HangupVideoCall(callInvitationOf(invitation), toCoreString(templ))
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::inviteToScreenShare(const KXPTBuddyItemAdapter* contact, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Sharing with a contact has a core method of its own and needs no kind, unlike
    // inviteToScreenShareByJID.
    return app ? callsBaseOf(app)->InviteToScreenShare(callBuddyOf(contact), toCoreString(templ)) : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::acceptScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->AcceptScreenShare(callInvitationOf(invitation), toCoreString(templ))
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::declineScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->DeclineScreenShare(callInvitationOf(invitation), toCoreString(templ))
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::hangupScreenShare(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->HangupScreenShare(callInvitationOf(invitation), toCoreString(templ))
               : kCallNoCoreStatus;
}

int32_t KXPTAppHelperAdapter::joinGroupVideoCall(const KXInvitationItemAdapter* invitation)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->JoinGroupVideoCall(callInvitationOf(invitation)) : kCallNoCoreStatus;
}

// --- Group calls and inviting into a meeting ----------------------------------------------

int32_t KXPTAppHelperAdapter::startGroupVideoCall(const ns::Array& contacts, const ns::Array& emails,
                                                  const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return kCallNoCoreStatus;
    // Contacts and e-mail addresses go as two separate lists. Both are filtered by the helpers
    // above, so unusable elements shorten them without failing the call.
    return callsBaseOf(app)->StartGroupVideoCall(callBuddiesOf(contacts), callTextsOf(emails), toCoreString(templ),
                                             kGroupCallKindVideo);
}

int32_t KXPTAppHelperAdapter::startGroupVideoCallByJIDs(const ns::Array& jids, const ns::Array& emails,
                                                        const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return kCallNoCoreStatus;
    // The JID form takes texts instead of contact objects, so the people invited need no
    // KXPTBuddyItemAdapter.
    return callsBaseOf(app)->StartGroupVideoCallByJIDs(callTextsOf(jids), callTextsOf(emails), toCoreString(templ), 0,
                                                   kGroupCallKindVideo);
}

int32_t KXPTAppHelperAdapter::startGroupShareCallByJIDs(const ns::Array& jids, const ns::Array& emails,
                                                        const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return kCallNoCoreStatus;
    // Identical to startGroupVideoCallByJIDs except for the last argument: 4 asks for sharing
    // where 3 asks for video.
    return callsBaseOf(app)->StartGroupVideoCallByJIDs(callTextsOf(jids), callTextsOf(emails), toCoreString(templ), 0,
                                                   kGroupCallKindShare);
}

int32_t KXPTAppHelperAdapter::inviteBuddiesToConf(const ns::Array& contacts, const ns::Array& emails,
                                                  const std::string& meetingID, uint64_t meetingNumber,
                                                  const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return kCallNoCoreStatus;
    // The meeting is given both by ID and by number, and neither is checked here. The last text is
    // left empty.
    return callsBaseOf(app)->InviteBuddiesToConf(callBuddiesOf(contacts), callTextsOf(emails), toCoreString(meetingID),
                                             meetingNumber, toCoreString(templ), Rnx::CStringT<char>());
}

int32_t KXPTAppHelperAdapter::inviteBuddiesToConfByJIDs(const ns::Array& jids, const ns::Array& emails,
                                                        const std::string& meetingID, uint64_t meetingNumber,
                                                        const std::string& templ)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return kCallNoCoreStatus;
    return callsBaseOf(app)->InviteBuddiesToConfByJIDs(callTextsOf(jids), callTextsOf(emails), toCoreString(meetingID),
                                                   meetingNumber, toCoreString(templ), Rnx::CStringT<char>());
}

// --- Call state -----------------------------------------------------------------------------

uint32_t KXPTAppHelperAdapter::getCallStatus()
{
    ICVPTAppAPI* app = getptAppHelper();
    // Without the core the status is 0, unlike the 1 of the call methods, because this is a state
    // and not the result of an action.
    return app ? callsBaseOf(app)->GetCallStatus() : 0;
}

bool KXPTAppHelperAdapter::probeUserStatus(const std::string& jid)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->ProbeUserStatus(toCoreString(jid)) : false;
}

std::string KXPTAppHelperAdapter::getActiveCallId()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    Rnx::CStringT<char> callId;
    // The ID counts only when the core answers true; otherwise anything written to the text is
    // dropped and the caller gets an empty string.
    if (!callsBaseOf(app)->GetActiveCallId(callId))
        return {};
    return fromCoreString(callId);
}

ns::Value KXPTAppHelperAdapter::GetActiveMeetingNo()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    // The number is wrapped in a Value so that an empty Value can stand for a missing core. A
    // meeting number of 0 still arrives as a number.
    return ns::Value(static_cast<long long>(callsBaseOf(app)->GetActiveMeetingNo()));
}

std::string KXPTAppHelperAdapter::getCurrentMeetingID()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(callsBaseOf(app)->GetCurrentMeetingID()) : std::string();
}

bool KXPTAppHelperAdapter::hasPrescheduleMeeting()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->HasPrescheduleMeeting() : false;
}

void KXPTAppHelperAdapter::cleanUpAllCalls()
{
    if (ICVPTAppAPI* app = getptAppHelper())
        callsBaseOf(app)->CleanUpAllCalls();
}

void KXPTAppHelperAdapter::energizeIdleProcess()
{
    if (ICVPTAppAPI* app = getptAppHelper())
        app->EnergizeIdleProcess();
}

std::string KXPTAppHelperAdapter::getMyUid()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(app->GetMyUid()) : std::string();
}

// --- Joining ------------------------------------------------------------------------------

bool KXPTAppHelperAdapter::joinMeetingByNumber(int64_t meetingNumber, const std::string& userName,
                                               const std::string& password)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    // Preset to 0 because callJoined reads it after the call: an error the core does not touch has
    // to count as none.
    int32_t error = 0;
    // Unlike the password, the user name is converted even when it is empty. The error comes back
    // through the first argument and the result through the return value, and both are judged
    // together.
    const int32_t result = callsBaseOf(app)->JoinMeetingByNumber(error, toCoreString(userName), meetingNumber,
                                                             callOptionalText(password), 0, 0);
    return callJoined(result, error);
}

bool KXPTAppHelperAdapter::joinFromIconTray(ns::Object*)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    int32_t error = 0;
    // The same join call as in joinMeetingByNumber, but with number 0 and empty texts, as there is
    // no meeting chosen yet. The object passed in is not used.
    const int32_t result =
        callsBaseOf(app)->JoinMeetingByNumber(error, Rnx::CStringT<char>(), 0, Rnx::CStringT<char>(), 0, 0);
    return callJoined(result, error);
}

bool KXPTAppHelperAdapter::joinMeetingByVanityMeetingID(const std::string& vanityID, const std::string& password)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    JoinByVanityRecord join;
    join.strPassword = callOptionalText(password);
    // This field is converted by rnx_nstr_to_utf8 rather than toCoreString. It receives a plain C
    // string, so the text ends at the first zero character.
    join.strVanityID = rnx_nstr_to_utf8(vanityID.c_str());
    int32_t error = 0;
    // The vanity form passes its data in a record, but the result and error are judged by the same
    // rule as a join by number.
    const int32_t result = callsBaseOf(app)->JoinMeetingByVanityID(error, join);
    return callJoined(result, error);
}

bool KXPTAppHelperAdapter::JoinFromIconTray4OEX(int64_t meetingNumber, const std::string& userName,
                                                bool isDirectShare)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    MenuBarJoinRecord join;
    join.strUserName = toCoreString(userName);
    join.nMeetingNumber = meetingNumber;
    // The record holds the choice as a number: 1 for sharing directly and 0 for a normal join.
    join.nDirectShare = isDirectShare ? 1 : 0;
    int32_t error = 0;
    // Takes the account interface instead of the call interface used by the other joins;
    // callJoined applies all the same.
    const int32_t result = static_cast<ICVPTAccountAPI*>(app)->JoinFromIconTray4OEX(error, join);
    return callJoined(result, error);
}

bool KXPTAppHelperAdapter::isJoinMeetingByCompanionModeEnabled()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->IsJoinMeetingByCompanionModeEnabled(0) : false;
}

void KXPTAppHelperAdapter::joinMeetingByCompanionModeWithMeetingNumber(int64_t meetingNumber,
                                                                      const std::string& vanityID,
                                                                      const std::string& password)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return;
    // A meeting is named either by number or by vanity ID, and the vanity ID wins. Given both
    // 123456789 and "my.room", the second call below sends 0 as the number and "my.room" as the
    // ID.
    if (vanityID.empty()) {
        callsBaseOf(app)->JoinMeetingByCompanionMode(0, meetingNumber, callOptionalText(password), Rnx::CStringT<char>());
        return;
    }
    // Number 0 tells the core to go by the vanity ID. Nothing is reported back to the caller in
    // either branch.
    callsBaseOf(app)->JoinMeetingByCompanionMode(0, 0, toCoreString(password), toCoreString(vanityID));
}

void KXPTAppHelperAdapter::webJoinConfirm(const KXMeetingItemAdapter* meeting, bool join)
{
    // The answer is sent even without a meeting, with a null item in its place. The final 0 is
    // what separates this from webJoinConfirmInSIP, which sends 1.
    if (ICVPTAppAPI* app = getptAppHelper())
        callsBaseOf(app)->WebJoinConfirm(meeting ? meeting->getMeetingItem() : nullptr, join ? 1 : 0, 0);
}

void KXPTAppHelperAdapter::webJoinConfirmInSIP(const KXMeetingItemAdapter* meeting, bool join)
{
    if (ICVPTAppAPI* app = getptAppHelper())
        callsBaseOf(app)->WebJoinConfirm(meeting ? meeting->getMeetingItem() : nullptr, join ? 1 : 0, 1);
}

bool KXPTAppHelperAdapter::activateConferenceWindow(const std::string& source, int32_t reason)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? callsBaseOf(app)->ActivateConferenceWindow(toCoreString(source), reason) : false;
}

void KXPTAppHelperAdapter::switchMeeting(int64_t meetingNumber, const std::string& userName,
                                         const std::string& password)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return;
    SwitchMeetingRecord meeting;
    meeting.nMeetingNumber = meetingNumber;
    // Name and password are both optional here; an empty one is left as an empty core string in
    // the record.
    meeting.strUserName = callOptionalText(userName);
    meeting.strPassword = callOptionalText(password);
    static_cast<ICVPTAccountAPI*>(app)->SwitchMeeting(meeting);
}

ns::Ref<KXMeetingItemAdapter> KXPTAppHelperAdapter::createMeetingItem(int64_t meetingNumber,
                                                                      const std::string& userName,
                                                                      const std::string& password)
{
    ICVPTAppAPI* app = getptAppHelper();
    ICVPTMeetingHelper* helper = app ? app->GetMeetingHelper() : nullptr;
    // The three conditionals form a chain, so a missing core, a missing helper and a failed
    // creation all arrive at the single null check below.
    ICVMeetingItem* item = helper ? helper->CreateMeetingItem(0, 0) : nullptr;
    if (!item)
        return nullptr;
    item->SetMeetingNumber(meetingNumber);
    // Name and password are set only when given, so the values the helper put into the new item
    // remain otherwise.
    if (!userName.empty())
        item->SetUserName(toCoreString(userName));
    if (!password.empty())
        item->SetPassword(toCoreString(password));
    // The new item is the caller's: the adapter hands it back to the helper.
    auto adapter = ns::make<KXMeetingItemAdapter>();
    // From here on the adapter is responsible for the item. There is no return between the
    // creation check and this call, and one added there would leave the item with no owner.
    adapter->initWithOwnedMeetingItem(item);
    return adapter;
}

// --- Meeting addresses -----------------------------------------------------------------------

std::string KXPTAppHelperAdapter::getJoinMeetingURL(int64_t meetingNumber)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(callsBaseOf(app)->GetJoinMeetingURL(meetingNumber)) : std::string();
}

std::string KXPTAppHelperAdapter::getMeetingInvitationURL(int64_t meetingNumber)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? fromCoreString(callsBaseOf(app)->GetMeetingInvitationURL(meetingNumber)) : std::string();
}

// --- Phone call-out and dial pad ---------------------------------------------------------------

bool KXPTAppHelperAdapter::inviteCallOutUserWithName(const std::string& name, const std::string& phoneNumber)
{
    // Both the name and the number are required before the core is asked.
    if (name.empty() || phoneNumber.empty())
        return false;
    ICVPTAppAPI* app = getptAppHelper();
    // The core expects the number first and the name second, the reverse of this method's own
    // parameters. Both are texts, so a mix-up would still compile.
    return app ? app->InviteCallOutUser(toCoreString(phoneNumber), toCoreString(name), 0, 0) : false;
}

bool KXPTAppHelperAdapter::cancelCallOut()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->CancelCallOut() : false;
}

bool KXPTAppHelperAdapter::isCallOutInProgress(int32_t* state)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    // The core writes the state through a reference, so a local takes it and the caller's pointer
    // may be null.
    int32_t current = 0;
    const bool inProgress = app->IsCallOutInProgress(current);
    // The state is copied whether or not a call-out is running. Without the core the method has
    // already returned and the caller's variable keeps its old value.
    if (state)
        *state = current;
    return inProgress;
}

int32_t KXPTAppHelperAdapter::getCalloutType()
{
    ICVPTAppAPI* app = getptAppHelper();
    ICVPTCallOutObject* callOut = app ? app->GetCallOutObject() : nullptr;
    // 0 stands for both a missing core and a core without a call-out object.
    return callOut ? callOut->GetCalloutType() : 0;
}

void KXPTAppHelperAdapter::openDialPadWithUserId(const std::string& userId)
{
    if (ICVPTAppAPI* app = getptAppHelper())
        app->OpenDialPadWithUserId(toCoreString(userId));
}

bool KXPTAppHelperAdapter::sendPairingCode(const std::string& code)
{
    if (code.empty())
        return false;
    // The pairing code goes to the conference manager, which is reached through the UI sink and
    // not through the app helper. Either link may be missing, and the answer is then false.
    CCVPTUI* sink = GetCVPTUI();
    IRnxConfMgrAPI* conf = sink ? sink->GetConfMgrAPI() : nullptr;
    return conf ? conf->SendPairingCode(toCoreString(code)) : false;
}

// --- Room systems ----------------------------------------------------------------------------------

bool KXPTAppHelperAdapter::IsStartVideoCallWithRoomSystemEnabled()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTRoomSystemAPI*>(app)->IsStartVideoCallWithRoomSystemEnabled() : false;
}

void KXPTAppHelperAdapter::SetVideoCallWithRoomSystemPrepareStatus(bool status)
{
    // The core takes the status as a number, so the flag is turned into 1 or 0.
    if (ICVPTAppAPI* app = getptAppHelper())
        static_cast<ICVPTRoomSystemAPI*>(app)->SetVideoCallWithRoomSystemPrepareStatus(status ? 1 : 0);
}

std::vector<ns::Ref<KLRoomCalloutDevice>> KXPTAppHelperAdapter::getSipRoomDevices()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    std::vector<roomdevice_s> records;
    // The success flag is kept next to the records because callDevicesOf needs both: records from
    // a failed query must not become devices.
    const bool answered =
        static_cast<ICVPTRoomSystemAPI*>(app)->GetRoomDevices(kRoomKindSipFirst, kRoomKindSipSecond, records);
    return callDevicesOf(answered, records);
}

std::vector<ns::Ref<KLRoomCalloutDevice>> KXPTAppHelperAdapter::getAllRoomDevices()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    std::vector<roomdevice_s> records;
    // Asks with a single kind where the SIP query gives two. The conversion to device objects is
    // shared.
    const bool answered = static_cast<ICVPTRoomSystemAPI*>(app)->GetAllRoomDevices(kRoomKindAll, records);
    return callDevicesOf(answered, records);
}

roomdevice_s KXPTAppHelperAdapter::getRoomDeviceByDevice(const KLRoomCalloutDevice* device)
{
    roomdevice_s record;
    // Without a device the caller gets a record as constructed, not an error, so it has to check
    // the device itself if that matters.
    if (!device)
        return record;
    // The device's texts are optional and come as pointers, so null is tested before the content.
    // A missing or empty text leaves the field of the record as constructed.
    if (device->name() && !device->name()->empty())
        record.strName = toCoreString(*device->name());
    if (device->ip() && !device->ip()->empty())
        record.strIP = toCoreString(*device->ip());
    if (device->e164num() && !device->e164num()->empty())
        record.strE164Num = toCoreString(*device->e164num());
    // Type and encryption are plain numbers and are copied without a check. This is the reverse of
    // what callDevicesOf does, so a field added to one belongs in the other as well.
    record.nType = device->type();
    record.nEncrypt = device->encrypt();
    return record;
}

void KXPTAppHelperAdapter::StartVideoCallWithRoomSystem(ns::Object* device)
{
    // The room-system call of a room-system device.
    constexpr int32_t kRoomCallKind = 3;
    // The parameter is a general object. The cast gives null for a null pointer as well as for
    // another type, and in both cases the method quietly does nothing.
    const auto* roomDevice = dynamic_cast<const KLRoomCalloutDevice*>(device);
    if (!roomDevice)
        return;
    // The device is turned back into a core record for the call, and that happens only when the
    // core is there.
    if (ICVPTAppAPI* app = getptAppHelper())
        static_cast<ICVPTRoomSystemAPI*>(app)->StartVideoCallWithRoomSystem(getRoomDeviceByDevice(roomDevice),
                                                                            kRoomCallKind, 0);
}

std::string KXPTAppHelperAdapter::getRoomDeviceListInJson()
{
    // The core is asked for and its answer ignored: this core offers no list
    // as text.
    (void)getptAppHelper();
    return {};
}

// --- Invitation record ------------------------------------------------------------------------------

bool KXPTAppHelperAdapter::generateInvitationItem(const std::string& sender, const std::string& receiver,
                                                  const std::string& meetingID, const std::string& password,
                                                  int64_t option, InvitationItem* outPut)
{
    // Tested before anything is built, as the output is the whole point of the call. The false
    // here is the method's only failure.
    if (!outPut)
        return false;
    // The record is filled in a local and copied out at the end, so the caller's item is replaced
    // as a whole and no old field survives in it.
    InvitationItem invitation;
    invitation.strSenderJID = toCoreString(sender);
    invitation.strReceiverJID = toCoreString(receiver);
    invitation.strMeetingID = toCoreString(meetingID);
    invitation.strPassword = toCoreString(password);
    invitation.nMeetingOption = option;
    // The meeting is identified by its ID alone here, so the number is set to 0.
    invitation.nMeetingNumber = 0;
    invitation.nReserved8 = 0;
    invitation.strReserved9.Empty();
    invitation.strReserved10.Empty();
    invitation.strSenderUserName.Empty();
    invitation.strReserved12.Empty();
    // The flag says whether the reserved text above has content. That text was emptied one line
    // earlier, so the value is 0; if the text is ever filled, the flag follows, provided this line
    // stays below it.
    invitation.bReserved13 = invitation.strReserved12.IsEmpty() ? 0 : 1;
    // The time is that of building the record, taken here and not supplied by the caller.
    invitation.time = Rnx::Time::Now();
    *outPut = invitation;
    return true;
}
