// The app sink's four event dispatchers: numbered app events, buddy and
// chat events, events relayed from the meeting process and schedule events.
// Each table maps an event number to a notification (how it is posted and
// what it carries) and/or an action on a manager; numbers not listed are
// dropped. These tables are the contract between the core and every
// observer in the module.
#include "frame/CCVPTUI.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/ICVPTScheduleSink.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXIMSubscriptionAdapter.h"
#include "contacts/KXPTBuddyItemAdapter.h"
#include "home/KLPTMeetingManager.h"
#include "home/KXMeetingItemAdapter.h"
#include "im_bridge/KXIMMessageAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "login/KLLoginMgr.h"
#include "phone/KLSipContactMgr.h"

#include "core/AppSinkRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ISCVPTUserProfile.h"
#include "rnx/Logging.h"

#include <cstring>
#include <span>

namespace {

// How a row posts, as the methods of KXPTSinkEventHandler name it.
enum class SinkPost {
    None,     // no notification; the row's action does the work
    NowW,     // notify:wparam:lparam:
    NowO,     // notify:object:
    NowOL,    // notify:object:lparam:
    QueuedO,  // asynNotify:object:
    QueuedD,  // asynNotify:dict:
    QueuedW,  // asynNotify:wparam:lparam:
};

// What a row's notification carries.
enum class SinkPayload {
    None,                // no object, no dictionary
    Value,               // the event's value (a number object for -o)
    Zero,                // 0
    FlagNumber,          // the value's lowest byte, as a boolean
    ItemValue,           // the item argument, which carries a 32-bit value
    BuddyAdapter,        // the item wrapped (a null item allowed)
    IMMessageAdapter,    // the item wrapped; none for a null item
    InvitationAdapter,   // the item wrapped; none for a null item
    SubscriptionAdapter, // the item wrapped; none for a null item
    MeetingItemAdapter,  // the record, a meeting item, wrapped (null allowed)
};

// What item points to depends on the event: a record, a core object, or a number carried in the
// pointer itself. Nothing checks this at run time, so the row's payload or action must cast it to
// the type the core passes for that event number.
struct SinkEventArgs {
    int32_t value;
    void* item;  // the item or record argument
};

using SinkEventAction = void (*)(const SinkEventArgs& args);

// One row is the full handling of one event number. A row with SinkPost::None uses neither name
// nor payload, and a QueuedD row ignores its payload, so setting them there has no effect.
struct SinkEventRow {
    int32_t event;
    SinkPost post;
    const char* name;
    SinkPayload payload;
    // After the post; the whole work of a row that posts nothing.
    SinkEventAction action = nullptr;
    // Rows that do nothing at all without an item.
    bool requiresItem = false;
};

void sinkTableLog(const std::string& text)
{
    logging::LogMessage("CVPTUI", __LINE__, logging::LOG_WARNING) << text;
}

// For some buddy and chat events the pointer argument is itself the number and must not be
// dereferenced. Going through intptr_t keeps the cast legal on 64-bit builds, and the narrowing
// keeps the low 32 bits: a pointer value of 3 gives 3, and 0xFFFFFFFF gives -1.
int32_t sinkItemAsValue(void* item)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(item));
}

// Builds the object or number that sinkPost hands on. The casts from void* are unchecked, so a row
// naming the wrong adapter kind would make the adapter read a foreign object.
ns::Value sinkPayloadValue(SinkPayload payload, const SinkEventArgs& args)
{
    switch (payload) {
    case SinkPayload::None:
        return {};
    case SinkPayload::Value:
        return ns::Value(args.value);
    case SinkPayload::Zero:
        return ns::Value(0);
    case SinkPayload::FlagNumber:
        // Only the lowest byte counts: 1 and 257 give true, while 0 and 256 give false.
        return ns::Value((args.value & 0xFF) != 0);
    case SinkPayload::ItemValue:
        return ns::Value(sinkItemAsValue(args.item));
    case SinkPayload::BuddyAdapter:
        // The adapter is made even for a null item, so sinkPost does not drop the notification,
        // and observers of such rows can receive an adapter with no buddy behind it. A row that
        // must avoid this sets requiresItem, as buddy event 0 does.
        return ns::Value(ns::make<KXPTBuddyItemAdapter>(static_cast<ICVBuddyItem*>(args.item)));
    case SinkPayload::IMMessageAdapter:
        return ns::Value(KXIMMessageAdapter::adapterWithIMMessage(static_cast<ISCVIMMessage*>(args.item)));
    case SinkPayload::InvitationAdapter:
        return ns::Value(
            KXInvitationItemAdapter::adapterWithInvitationItem(static_cast<InvitationItem*>(args.item)));
    case SinkPayload::SubscriptionAdapter:
        return ns::Value(
            KXIMSubscriptionAdapter::adapterWithIMSubscription(static_cast<ICVIMSubscription*>(args.item)));
    case SinkPayload::MeetingItemAdapter: {
        // As with buddies, a null record still yields an adapter object, so the notification is
        // posted and its observers have to allow for a missing meeting item.
        auto adapter = ns::make<KXMeetingItemAdapter>();
        adapter->initWithMeetingItem(static_cast<ICVMeetingItem*>(args.item));
        return ns::Value(adapter);
    }
    }
    // Reached only if payload holds a value outside the enumerators; each listed kind returns from
    // the switch.
    return {};
}

bool sinkPayloadIsAdapter(SinkPayload payload)
{
    // Depends on the order of SinkPayload: the adapter kinds must stay together at the end,
    // starting with BuddyAdapter. A plain kind added after them would count as an adapter, and
    // sinkPost would drop it whenever it held no object.
    return payload >= SinkPayload::BuddyAdapter;
}

// Performs the notification half of a row. The payload is built once and then reduced to what the
// chosen posting form takes: an integer for the wparam forms, the value itself for the object
// forms.
void sinkPost(const SinkEventRow& row, const SinkEventArgs& args)
{
    // Leaves before the payload is built, so action-only rows cost nothing here and need no name.
    if (row.post == SinkPost::None)
        return;
    const ns::Value payload = sinkPayloadValue(row.payload, args);
    // An adapter that could not be made (no core item) is not posted: the
    // observers expect one.
    if (sinkPayloadIsAdapter(row.payload) && payload.objectValue() == nullptr) {
        sinkTableLog(std::string("Not posting ") + row.name + ": the core gave no item.");
        return;
    }
    switch (row.post) {
    case SinkPost::None:
        break;
    case SinkPost::NowW:
        // The wparam forms carry a plain integer and their lparam is always 0, so they suit only
        // the number payloads; an adapter would lose its object in toInt32.
        KXPTSinkEventHandler::notifyWparamLparam(row.name, payload.toInt32(), 0);
        break;
    case SinkPost::NowO:
        KXPTSinkEventHandler::notify(row.name, payload);
        break;
    case SinkPost::NowOL:
        KXPTSinkEventHandler::notifyObjectLparam(row.name, payload, 0);
        break;
    case SinkPost::QueuedO:
        KXPTSinkEventHandler::asynNotify(row.name, payload);
        break;
    case SinkPost::QueuedD:
        // Posts an empty dictionary whatever the row's payload says. Events that need entries in
        // the dictionary build it in an action instead and use SinkPost::None.
        KXPTSinkEventHandler::asynNotifyDict(row.name, {});
        break;
    case SinkPost::QueuedW:
        KXPTSinkEventHandler::asynNotifyWparamLparam(row.name, payload.toInt32(), 0);
        break;
    }
}

// Scans the table from the top and stops at the first row with the event's number, so a number may
// appear only once per table: a second row for it would never run. To give one event both a
// notification and further work, put both in the same row. An unlisted number falls out of the
// loop without effect.
void dispatchSinkEvent(std::span<const SinkEventRow> table, int32_t event, const SinkEventArgs& args)
{
    for (const SinkEventRow& row : table) {
        if (row.event != event)
            continue;
        // Skips the post and the action alike. Actions that dereference args.item without a test,
        // such as imEventUpcomingMeetingReminder and ipcEventInviteBuddy, depend on their rows
        // setting this flag.
        if (row.requiresItem && !args.item)
            return;
        // The row's notification is issued before its action runs, so anything the action posts
        // comes second. For app event 0 with value 0, kNoti_Login_CV is issued first and
        // kNoti_IPC_Web_Start_LaunchCall after it.
        sinkPost(row, args);
        if (row.action)
            row.action(args);
        return;
    }
}

KXLoader* sinkLoader()
{
    return KXLoader::sharedInstance();
}

// --- Actions of the app events -------------------------------------------------------------------

void appEventWebLoginResult(const SinkEventArgs& args)
{
    // Only the value 0 leads to the second notification. With other values observers get just the
    // row's own kNoti_Login_CV, which carries the value.
    if (args.value == 0)
        KXPTSinkEventHandler::notify(kNoti_IPC_Web_Start_LaunchCall, {});
}

void appEventMyBuddyUpdated(const SinkEventArgs&)
{
    // Shared by app events 9, 12 and 50. The user module is not told which of them arrived, so it
    // has to treat them alike.
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didMyBuddyUpdate();
}

constexpr int32_t kSinkCallStatusIdle = 0;
constexpr int32_t kSinkCallStatusEnded = 2;

void appEventCallStatusChanged(const SinkEventArgs& args)
{
    // The waiting windows close for values 0 and 2 only. Any other value, 1 for example, leaves
    // them open, though the row has already queued kNoti_IPC_CallStatusChange for it.
    if (args.value != kSinkCallStatusIdle && args.value != kSinkCallStatusEnded)
        return;
    if (KXLoader* loader = sinkLoader()) {
        loader->closeWaitingPromoteWindow();
        loader->closeBOWaitingWindow();
    }
}

void appEventRoleChangeWaiting(const SinkEventArgs& args)
{
    KXLoader* loader = sinkLoader();
    if (!loader)
        return;
    // The value picks the window state: 0 closes the waiting window, 1 shows it with the promote
    // flag true, and 2 shows it with the flag false. Other values leave the window as it is.
    switch (args.value) {
    case 0:
        loader->closeWaitingPromoteWindow();
        break;
    case 1:
        loader->showWaitingWindowWithPromote(true);
        break;
    case 2:
        loader->showWaitingWindowWithPromote(false);
        break;
    default:
        break;
    }
}

void appEventSwitchToLoadingTab(const SinkEventArgs&)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // The conditional lets one test cover both look-ups: a missing UI manager gives a null login
    // manager, and then nothing is switched.
    if (KLLoginMgr* login = ui ? ui->loginMgr() : nullptr)
        login->switchToLoadingTab();
}

void appEventBreakoutWaiting(const SinkEventArgs& args)
{
    KXLoader* loader = sinkLoader();
    if (!loader)
        return;
    // Both branches show a window; neither closes one. Among the actions here, closing the
    // breakout waiting window is left to appEventCallStatusChanged.
    if (args.value != 0)
        loader->showBOJoinWaitingWindow();
    else
        loader->showBOLeaveWaitingWindow();
}

void appEventRequestPhoneContacts(const SinkEventArgs&)
{
    if (KLSipContactMgr* contacts = KLSipContactMgr::shareCloudContactMgr())
        contacts->requstContactList();
}

void appEventCheckDirectShare(const SinkEventArgs&)
{
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->checkMeetingWhenNeedDirectShare();
}

// OnPTAppEvent passes no item, so rows here can draw only on the value. An ItemValue payload would
// always be 0, and a row with requiresItem would never run. The ascending order is for the reader;
// the look-up does not use it.
constexpr SinkEventRow kAppEventRows[] = {
    {0, SinkPost::NowW, kNoti_Login_CV, SinkPayload::Value, &appEventWebLoginResult},
    {1, SinkPost::NowW, kNoti_LogOut, SinkPayload::Value},
    {6, SinkPost::NowW, kNoti_Login_FB_AuthPage_Ready, SinkPayload::Zero},
    {7, SinkPost::NowW, kNoti_Login_FB_Login_Finished, SinkPayload::Value},
    {8, SinkPost::NowO, kNoti_Login_IM, SinkPayload::Value},
    {9, SinkPost::None, "", SinkPayload::None, &appEventMyBuddyUpdated},
    {10, SinkPost::NowW, kNoti_FB_RosterReady, SinkPayload::Value},
    {11, SinkPost::NowW, kNoti_CV_Register, SinkPayload::Value},
    {12, SinkPost::None, "", SinkPayload::None, &appEventMyBuddyUpdated},
    {14, SinkPost::NowW, kNoti_FB_IM_LogOut, SinkPayload::Value},
    {15, SinkPost::NowW, kNoti_Login_FBPage_Ready, SinkPayload::Zero},
    {16, SinkPost::NowW, kNoti_Login_FB_Cancel, SinkPayload::Zero},
    {17, SinkPost::QueuedO, kNoti_Setting_Changed, SinkPayload::None},
    {21, SinkPost::NowW, kNoti_FB_IM_Reconnecting, SinkPayload::Zero},
    {22, SinkPost::QueuedO, kNoti_IPC_CallStatusChange, SinkPayload::Value, &appEventCallStatusChanged},
    {23, SinkPost::QueuedO, kNoti_IPC_CallPListChange, SinkPayload::None},
    {24, SinkPost::None, "", SinkPayload::None, &appEventRoleChangeWaiting},
    {25, SinkPost::QueuedO, kNoti_PT_NewVersionReady, SinkPayload::FlagNumber},
    {26, SinkPost::QueuedO, kNoti_PT_AutoUpdate_CheckFailed, SinkPayload::FlagNumber},
    {27, SinkPost::QueuedO, kNoti_PT_Download_Progress_Updated, SinkPayload::FlagNumber},
    {28, SinkPost::QueuedO, kNoti_PT_No_NewVersion, SinkPayload::FlagNumber},
    {29, SinkPost::QueuedO, kNoti_PT_OnSendFeedback, SinkPayload::Value},
    {34, SinkPost::None, "", SinkPayload::None, &appEventSwitchToLoadingTab},
    {37, SinkPost::QueuedO, kNoti_PT_OnGoogleWebAccessFail, SinkPayload::Value},
    {38, SinkPost::QueuedO, kNoti_PT_BringMainFrameFront, SinkPayload::None},
    {39, SinkPost::NowO, kNoti_PT_Logout_With_Browser, SinkPayload::Value},
    {49, SinkPost::NowO, kNoti_PT_Name_update, SinkPayload::None},
    {50, SinkPost::None, "", SinkPayload::None, &appEventMyBuddyUpdated},
    {52, SinkPost::None, "", SinkPayload::None, &appEventBreakoutWaiting},
    {67, SinkPost::NowW, kNoti_CalendarConfigReady, SinkPayload::Value},
    {70, SinkPost::None, "", SinkPayload::None, &appEventRequestPhoneContacts},
    {71, SinkPost::None, "", SinkPayload::None, &appEventCheckDirectShare},
    {87, SinkPost::NowO, kNoti_PT_GenerateProfileUrl, SinkPayload::Value},
    {88, SinkPost::NowO, kNoti_PT_AddContact, SinkPayload::Value},
};

// --- Actions of the buddy and chat events ----------------------------------------------------------

void imEventUpcomingMeetingReminder(const SinkEventArgs& args)
{
    // Dereferenced without a test because the row for event 24 sets requiresItem.
    const auto& reminder = *static_cast<const MeetingReminder_s*>(args.item);
    // The three numbers are always in the dictionary, even when they are 0, unlike the texts added
    // below.
    ns::Dict info{
        {kReminderTypeKey, ns::Value(reminder.nReminderType)},
        {kReminderActionTypeKey, ns::Value(reminder.nReminderActionType)},
        {kReminderTimeKey, ns::Value(reminder.nReminderTime)},
    };
    // The pairs point at the record's own strings, so nothing is copied until a text is known to
    // be non-empty.
    const std::pair<const char*, const Rnx::CStringT<char>*> texts[] = {
        {kReminderIDKey, &reminder.strReminderID},
        {kReminderMeetingLocationKey, &reminder.strMeetingLocation},
        {kReminderMeetingNumStrKey, &reminder.strMeetingNumber},
        {kReminderMeetingTitleKey, &reminder.strMeetingTitle},
        {kReminderMeetingEncodedPasswordKey, &reminder.strEncodedPassword},
        {kReminderVanityMeetingIDKey, &reminder.strVanityMeetingID},
    };
    for (const auto& [key, text] : texts) {
        // An empty text leaves its key out altogether, so observers must look for the key and not
        // expect an empty string. A reminder with a title but no location, for instance, has the
        // title key and lacks the location key.
        if (!text->empty())
            info[key] = std::string(*text);
    }
    KXPTSinkEventHandler::notifyInfo(kNoti_UpcomingMeetingReminder, info);
}

// OnIMEvent supplies 0 as the value, so rows here must take their data from the item; a Value
// payload would always carry 0. A null item is treated by kind: event 0 is skipped silently, event
// 1 posts an adapter around null, and event 4 is logged and not posted.
constexpr SinkEventRow kIMEventRows[] = {
    {0, SinkPost::NowO, kNoti_Buddy_Presence, SinkPayload::BuddyAdapter, nullptr, true},
    {1, SinkPost::NowO, kNoti_Buddy_Add, SinkPayload::BuddyAdapter},
    {2, SinkPost::NowO, kNoti_Buddy_Remove, SinkPayload::BuddyAdapter},
    {3, SinkPost::NowO, kNoti_Buddy_Name, SinkPayload::BuddyAdapter},
    {4, SinkPost::NowOL, kNoti_IM_Received, SinkPayload::IMMessageAdapter},
    {7, SinkPost::NowOL, kNoti_Buddy_Pic, SinkPayload::BuddyAdapter},
    {8, SinkPost::NowW, kNoti_Buddy_Sort, SinkPayload::Zero},
    {9, SinkPost::NowO, kNoti_IMCmd_Invitation, SinkPayload::InvitationAdapter},
    {10, SinkPost::NowO, kNoti_IMCmd_Accept, SinkPayload::InvitationAdapter},
    {11, SinkPost::NowO, kNoti_IMCmd_Decline, SinkPayload::InvitationAdapter},
    {12, SinkPost::NowW, kNoti_IMCmd_Hangup, SinkPayload::ItemValue},
    {13, SinkPost::NowW, kNoti_ShareCall_Invitation, SinkPayload::ItemValue},
    {18, SinkPost::NowW, kNoti_IMLogin_Connecting, SinkPayload::ItemValue},
    {19, SinkPost::NowW, kNoti_IMLogin_Authenticating, SinkPayload::ItemValue},
    {20, SinkPost::NowW, kNoti_IMLogin_Negotiating, SinkPayload::ItemValue},
    {21, SinkPost::NowOL, kNoti_IM_SubscriptionRequest, SinkPayload::SubscriptionAdapter},
    {22, SinkPost::NowO, kNoti_Buddy_Update, SinkPayload::BuddyAdapter},
    {23, SinkPost::NowO, kNoti_IM_SubscriptionUpdate, SinkPayload::None},
    {24, SinkPost::None, "", SinkPayload::None, &imEventUpcomingMeetingReminder, true},
};

// --- Actions of the meeting-process events -----------------------------------------------------------

void ipcEventInviteBuddy(const SinkEventArgs& args)
{
    // The row sets requiresItem, so the record is present here. The event's value is not a status
    // in this case but the window id put in the dictionary.
    const auto& invite = *static_cast<const InviteBuddyFromConf_s*>(args.item);
    ns::Dict info{{kParam_InviteBuddyWindowID, ns::Value(args.value)},
                  {kParam_InviteBuddyMeetingNumber, ns::Value(int64_t(invite.nMeetingNumber))}};
    // The meeting id is optional: when it is empty the key is absent, while the meeting number is
    // always given.
    if (!invite.strMeetingID.empty())
        info[kParam_InviteBuddyMeetingID] = std::string(invite.strMeetingID);
    KXPTSinkEventHandler::asynNotifyDict(kNoti_InviteBuddyFromConference, info);
}

void ipcEventKeyedMessage(const SinkEventArgs& args)
{
    const auto& message = *static_cast<const IPCKeyValue_s*>(args.item);
    // Keys compare exactly; other keys are not ours.
    if (message.strKey.empty() || message.strKey != kIPCSendFeedbackKey)
        return;
    if (KXLoader* loader = sinkLoader())
        loader->showFeedbackWindowWithString(message.strValue);
}

void ipcEventDefaultMeetingTopic(const SinkEventArgs&)
{
    CCVPTUI::SendDefaultMeetingTopicToConf();
}

void ipcEventUserProfile(const SinkEventArgs&)
{
    CCVPTUI::SendUserProfileToConf();
}

// Several numbers share one notification: 2 and 4 both post kNoti_IPC_CallEnded, and 14 and 17
// both post kNoti_IPC_Event_WebstartNeedForceUpdate. Observers cannot tell which number caused it.
// Rows 7 and 8 still post when the record is null, with an adapter that has no meeting item.
constexpr SinkEventRow kIPCEventRows[] = {
    {0, SinkPost::None, "", SinkPayload::None, &ipcEventInviteBuddy, true},
    // The call ended.
    {2, SinkPost::QueuedW, kNoti_IPC_CallEnded, SinkPayload::Zero},
    {4, SinkPost::QueuedW, kNoti_IPC_CallEnded, SinkPayload::Zero},
    {7, SinkPost::NowO, kNoti_IPC_Web_Join, SinkPayload::MeetingItemAdapter},
    {8, SinkPost::NowO, kNoti_IPC_Web_Join_In_SIP_Call, SinkPayload::MeetingItemAdapter},
    {11, SinkPost::None, "", SinkPayload::None, &ipcEventKeyedMessage, true},
    {12, SinkPost::NowO, kNoti_IPC_Web_Start_No_Login, SinkPayload::None},
    {14, SinkPost::NowO, kNoti_IPC_Event_WebstartNeedForceUpdate, SinkPayload::None},
    {17, SinkPost::NowO, kNoti_IPC_Event_WebstartNeedForceUpdate, SinkPayload::None},
    {18, SinkPost::NowO, kNoti_IPC_ClaimHost, SinkPayload::Value},
    {20, SinkPost::NowO, kNoti_PT_Set_SIP_Status, SinkPayload::None},
    {21, SinkPost::None, "", SinkPayload::None, &ipcEventDefaultMeetingTopic},
    {22, SinkPost::NowO, kNoti_CalloutStatusChanged, SinkPayload::Value},
    {24, SinkPost::None, "", SinkPayload::None, &ipcEventUserProfile},
    {27, SinkPost::NowO, kNoti_PT_URLAction_PBXCall_NoCapabiltite, SinkPayload::None},
};

// --- Actions of the schedule events ------------------------------------------------------------------

enum class SinkScheduleNumberRule { OriginalFirst, MeetingNumber };

// Common path of the four events whose record is a ScheduleResult_s. It turns the record into a
// dictionary of result, meeting number and optional error text, then queues that under the given
// name.
void scheduleEventResult(const SinkEventArgs& args, const char* name, SinkScheduleNumberRule rule)
{
    const auto* result = static_cast<const ScheduleResult_s*>(args.item);
    ICVMeetingItem* item = nullptr;
    std::string error;
    // nKind says which member of the record is meaningful, so it must be tested before either is
    // read. With no record, or another kind, both the item and the error stay empty and the result
    // is still reported.
    if (result && result->nKind == ScheduleResult_s::kKindMeetingItem)
        item = result->pMeetingItem;
    else if (result && result->nKind == ScheduleResult_s::kKindErrorText)
        error = result->strErrorText;
    // The adapter serves only to read the numbers and is not posted, so the queued dictionary
    // keeps no pointer to the core's item. It is also asked for its number when the item is null,
    // as after an error, so it has to answer in that state.
    auto adapter = ns::make<KXMeetingItemAdapter>();
    adapter->initWithMeetingItem(item);
    int64_t number = adapter->getMeetingNumber();
    // With a meeting number of 222 and an original number of 111, OriginalFirst reports 111 and
    // MeetingNumber reports 222. With an original number of 0, both rules report 222.
    if (rule == SinkScheduleNumberRule::OriginalFirst && adapter->getOriginalMeetingNumber() != 0)
        number = adapter->getOriginalMeetingNumber();
    // Despite its key, the meeting item entry holds a 64-bit meeting number, not an item;
    // observers have to look the meeting up by it.
    ns::Dict info{{kParam_PT_Scheduler_Result, ns::Value(args.value)},
                  {kParam_PT_Scheduler_MeetingItem, ns::Value(number)}};
    if (!error.empty())
        info[kParam_PT_Scheduler_ErrorMessage] = error;
    KXPTSinkEventHandler::asynNotifyDict(name, info);
}

void scheduleEventScheduled(const SinkEventArgs& args)
{
    scheduleEventResult(args, kNoti_PT_Schedule_Meeting, SinkScheduleNumberRule::OriginalFirst);
}

void scheduleEventUpdated(const SinkEventArgs& args)
{
    scheduleEventResult(args, kNoti_PT_Update_Meeting, SinkScheduleNumberRule::OriginalFirst);
}

void scheduleEventPersonalInfoUpdated(const SinkEventArgs& args)
{
    // Reports the item's current number even if it also has an original one, unlike the scheduled
    // and updated events.
    scheduleEventResult(args, kNoti_PT_Personal_Meeting_Info_Updated, SinkScheduleNumberRule::MeetingNumber);
}

void scheduleEventPersonalIDUpdated(const SinkEventArgs& args)
{
    scheduleEventResult(args, kNoti_PT_Personal_Meeting_ID_Updated, SinkScheduleNumberRule::MeetingNumber);
}

// The record here is the meeting item itself, not a ScheduleResult_s as in the scheduled and
// updated events, so scheduleEventResult cannot be used. The number sent is the item's current
// one; the original number is not consulted.
void scheduleEventDeleted(const SinkEventArgs& args)
{
    ns::Dict info{{kParam_PT_Scheduler_Result, ns::Value(args.value)}};
    // Without the item the list observers still learn of the result; only
    // the number is left out.
    if (auto* item = static_cast<ICVMeetingItem*>(args.item))
        info[kParam_PT_Scheduler_MeetingItem] = ns::Value(int64_t(item->GetMeetingNumber()));
    else
        sinkTableLog(std::string(kNoti_PT_Delete_Meeting) + " without its meeting item.");
    KXPTSinkEventHandler::asynNotifyDict(kNoti_PT_Delete_Meeting, info);
}

void scheduleEventCalloutNode(const SinkEventArgs& args)
{
    const auto* node = static_cast<const H323CalloutNode_s*>(args.item);
    // The tests run from the outside in, so the name is read only once the node and the pointer
    // are known to exist. A node without a name or with user id 0 identifies nobody and is dropped
    // without a log entry.
    if (!node || !node->pszUserName || !*node->pszUserName || node->nUserID == 0)
        return;
    // The name is copied into a std::string because the notification is queued and may be handled
    // after the core's record is gone.
    KXPTSinkEventHandler::asynNotifyDict(
        kNoti_H323CalloutNodeIdChanged,
        {{kParam_H323CaloutUserName, std::string(node->pszUserName)}, {kParam_H323CaloutUserId, ns::Value(node->nUserID)}});
}

// Takes the core's item over: a clone goes with the queued notification
// and the core's item is deleted. A clone that cannot be made is not
// posted.
void schedulePostClonedItem(ICVMeetingItem* item, const char* name)
{
    auto adapter = ns::make<KXMeetingItemAdapter>();
    adapter->initWithClonedMeetingItem(item);
    delete item;
    // The adapter object exists either way, so the item inside it is what shows whether the clone
    // was made.
    if (!adapter->getMeetingItem()) {
        sinkTableLog(std::string("Not posting ") + name + ": the meeting item could not be copied.");
        return;
    }
    KXPTSinkEventHandler::asynNotify(name, ns::Value(adapter));
}

void scheduleEventMeetingDetail(const SinkEventArgs& args)
{
    const auto* detail = static_cast<const MeetingDetail_s*>(args.item);
    // Only the value 0 is handled; with any other value the record is not read.
    if (args.value != 0 || !detail)
        return;
    ICVMeetingItem* item = detail->pMeetingItem;
    CCVPTUI* sink = GetCVPTUI();
    // The profile is reached through three look-ups, each of which may give null. Without a
    // profile the host cannot be compared with the signed-in user, so nothing is posted.
    ICVPTAppAPI* app = sink ? sink->GetPTAppAPI() : nullptr;
    ISCVPTUserProfile* profile = app ? app->GetUserProfile() : nullptr;
    if (!profile || !item)
        return;
    // Only the personal meeting of another user, never renumbered.
    if (item->IsPersonalMeetingID() == 0 || item->GetOriginalMeetingNumber() != 0)
        return;
    // A matching host id means the signed-in user owns the meeting, and observers are then not
    // notified.
    if (item->GetMeetingHostID() == profile->GetUserID())
        return;
    schedulePostClonedItem(item, kNoti_PT_Get_Meeting_Detail);
}

// Takes the same kind of record as the meeting detail event but posts for any meeting item:
// neither the personal meeting test nor the host test applies, so no profile is needed.
void scheduleEventMeetingInvitation(const SinkEventArgs& args)
{
    const auto* detail = static_cast<const MeetingDetail_s*>(args.item);
    if (args.value != 0 || !detail || !detail->pMeetingItem)
        return;
    schedulePostClonedItem(detail->pMeetingItem, kNoti_PT_Get_Meeting_Invitation);
}

void scheduleEventOpenSSOLogin(const SinkEventArgs& args)
{
    const auto* address = static_cast<const Rnx::CStringT<char>*>(args.item);
    // A missing address still posts, with an empty string, so observers must cope with one. The
    // text is copied because the notification is queued.
    KXPTSinkEventHandler::asynNotify(kNoti_OpenSSOLogin, ns::Value(address ? std::string(*address) : std::string()));
}

// The record's type changes from row to row: a ScheduleResult_s, a meeting item, a callout node, a
// MeetingDetail_s or a string. An action therefore cannot be moved to another number without
// checking its cast. No row sets requiresItem, so each action that reads the record tests it for
// null itself.
constexpr SinkEventRow kScheduleEventRows[] = {
    {0, SinkPost::None, "", SinkPayload::None, &scheduleEventScheduled},
    {2, SinkPost::None, "", SinkPayload::None, &scheduleEventUpdated},
    {3, SinkPost::None, "", SinkPayload::None, &scheduleEventDeleted},
    {4, SinkPost::QueuedO, kNoti_PT_List_Meeting, SinkPayload::Value},
    {5, SinkPost::QueuedD, kNoti_PT_List_History, SinkPayload::None},
    {8, SinkPost::QueuedO, kNoti_H323CalloutStatusChanged, SinkPayload::Value},
    {9, SinkPost::None, "", SinkPayload::None, &scheduleEventPersonalInfoUpdated},
    {10, SinkPost::None, "", SinkPayload::None, &scheduleEventPersonalIDUpdated},
    {22, SinkPost::None, "", SinkPayload::None, &scheduleEventCalloutNode},
    {23, SinkPost::QueuedO, kNoti_OpenInviteSip, SinkPayload::None},
    {24, SinkPost::None, "", SinkPayload::None, &scheduleEventMeetingDetail},
    {25, SinkPost::None, "", SinkPayload::None, &scheduleEventMeetingInvitation},
    {26, SinkPost::None, "", SinkPayload::None, &scheduleEventOpenSSOLogin},
    {27, SinkPost::QueuedO, kNoti_OpenLoginUI, SinkPayload::None},
    {28, SinkPost::QueuedO, kNoti_PT_MeetingExtInfoChanged, SinkPayload::None},
};

// Takes a pointer to a member so that one test serves the four event families, whose wrappers have
// different types. Only the presence of the wrapper object matters; nothing is called on it.
template <class Family>
bool sinkTableFamilyHandled(std::unique_ptr<Family> KXPTAppSinkWrapper::*family)
{
    KXPTAppSinkWrapper* wrapper = KXPTAppSinkWrapper::sharedInstance();
    return wrapper && (wrapper->*family) != nullptr;
}

} // namespace

void CCVPTUI::OnPTAppEvent(int32_t nEvent, int32_t nValue)
{
    if (!sinkTableFamilyHandled(&KXPTAppSinkWrapper::m_pAppEventWrapper))
        return;
    dispatchSinkEvent(kAppEventRows, nEvent, {nValue, nullptr});
}

void CCVPTUI::OnIMEvent(int32_t nEvent, int32_t, void* pItem)
{
    if (!sinkTableFamilyHandled(&KXPTAppSinkWrapper::m_pIMEventWrapper))
        return;
    // The value is fixed at 0 because this callback has none to pass on; its second argument is
    // ignored.
    dispatchSinkEvent(kIMEventRows, nEvent, {0, pItem});
}

void CCVPTUI::OnIPCEvent(int32_t nEvent, int32_t nValue, void* pRecord)
{
    if (!sinkTableFamilyHandled(&KXPTAppSinkWrapper::m_pIPCEventWrapper))
        return;
    dispatchSinkEvent(kIPCEventRows, nEvent, {nValue, pRecord});
}

void CCVPTUI::OnScheduleEvent(int32_t nEvent, int32_t nValue, void* pRecord)
{
    // Wraps the dispatch in the condition instead of returning early as the other three callbacks
    // do, because the forwarding below must also happen when the wrapper is missing.
    if (sinkTableFamilyHandled(&KXPTAppSinkWrapper::m_pScheduleEventWrapper))
        dispatchSinkEvent(kScheduleEventRows, nEvent, {nValue, pRecord});
    // The calendar integration hears of every schedule event, handled here
    // or not.
    if (m_pScheduleForwardTarget)
        m_pScheduleForwardTarget->OnScheduleEvent(nEvent, nValue, pRecord);
}
