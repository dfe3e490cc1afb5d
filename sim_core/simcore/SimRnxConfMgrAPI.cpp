/*
 * Plays the meeting core for the client: it keeps the participants, hands out the audio, video,
 * share, chat and other parts, and carries out commands. A typical member records the call under
 * its slot, asks for a scripted answer with the model's value as fallback, and changes the model
 * if the answer allows it. Many changes reach the client as events fired through the core, some
 * later on the main run loop, where a weak token guards against this object having gone.
 * Participants are owned by a vector and found through a map of plain pointers, so the two must
 * change together.
 */
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimParticipantEvents.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimFeedbackMgr.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingAnswers.h"

#include "core/ICVUIProvider.h"
#include "core/IRnxConfUIAPI.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <iterator>

namespace simcore {

namespace {

template <class T>
std::unique_ptr<SimOpaqueInterface<T>> makeOpaqueConfPart()
{
    return std::make_unique<SimOpaqueInterface<T>>();
}

ns::Value confStringArgument(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

} // namespace

// Some parts borrow others: context_ takes meetingItem_, raiseHand_ takes qa_, webinarChat_ takes
// meetingChat_ and breakout_ takes userList_. Members are built in the order the class declares
// them, whatever this list says, so a lender must be declared before its borrower. The two user
// lists share the same participants and differ in their name and flag.
SimRnxConfMgrAPI::SimRnxConfMgrAPI(SimCore& core)
    : site_(core, kInterface),
      userList_(std::make_unique<SimConfUserList>(core, "IRnxUserList", users_, usersById_, myUserId_, false,
                                                  leftUsersById_)),
      remoteControlList_(std::make_unique<SimConfUserList>(core, "IRnxUserList(remote control)", users_, usersById_,
                                                           myUserId_, true, leftUsersById_)),
      status_(std::make_unique<SimConfStatus>(core)),
      meetingItem_(std::make_unique<SimConfMeetingItem>(core)),
      context_(std::make_unique<SimConfContext>(core, meetingItem_.get())),
      share_(std::make_unique<SimShareAPI>(core)),
      video_(std::make_unique<SimVideoAPI>(core)),
      audio_(std::make_unique<SimAudioAPI>(core)),
      annotation_(std::make_unique<SimAnnotationAPI>(core)),
      record_(std::make_unique<SimRecordAPI>(core)),
      qa_(std::make_unique<SimQAComponent>(core)),
      raiseHand_(std::make_unique<SimRaiseHandInWebinar>(core, *qa_)),
      meetingChat_(std::make_unique<SimMeetingChat>(core)),
      webinarChat_(std::make_unique<SimChatInWebinar>(core, *meetingChat_)),
      chat_(makeOpaqueConfPart<IRnxChatComponent>()),
      attention_(std::make_unique<SimAttentionTrackAPI>(core)),
      feedback_(std::make_unique<SimFeedbackMgr>(core)),
      poll_(std::make_unique<SimPollAPI>(core)),
      breakout_(std::make_unique<SimBOMgrAPI>(core, userList_.get())),
      interpretation_(std::make_unique<SimInterpretationMgr>(core))
{
}

// Defaulted here and not in the header because a unique_ptr needs the complete type of its part
// when it destroys it.
SimRnxConfMgrAPI::~SimRnxConfMgrAPI() = default;

// --- The simulated meeting ------------------------------------------------------

SimConfUser& SimRnxConfMgrAPI::addUser(uint32_t userId, const std::string& screenName)
{
    // An id that is already present gives back the existing participant, and screenName is then
    // ignored; renaming goes through the "rename" event instead.
    if (SimConfUser* existing = user(userId))
        return *existing;
    // The participant sits on the heap, so the plain pointer put in the map stays good when the
    // vector grows and moves its unique_ptrs.
    users_.push_back(std::make_unique<SimConfUser>(site_.core(), userId));
    users_.back()->set(19, screenName);
    usersById_[userId] = users_.back().get();
    return *users_.back();
}

void SimRnxConfMgrAPI::removeUser(uint32_t userId)
{
    usersById_.erase(userId);
    // The core remembers who left (the latest record per id), so a departed
    // participant's name can still be read.
    const auto it =
        std::find_if(users_.begin(), users_.end(), [userId](const auto& user) { return user->userId() == userId; });
    // An id that is not in the meeting ends here, without a list-changed notice.
    if (it == users_.end())
        return;
    // An earlier record for the same id goes first, so leftUsers_ holds one per id. The map is
    // then pointed at the new record before ownership moves; moving a unique_ptr leaves the object
    // where it is, so that pointer stays valid.
    std::erase_if(leftUsers_, [userId](const auto& user) { return user->userId() == userId; });
    leftUsersById_[userId] = it->get();
    leftUsers_.push_back(std::move(*it));
    // The move left a null pointer in this slot. It has to go before anything walks users_, as
    // those loops call through each entry unchecked.
    users_.erase(it);
    // The notice comes last, when both vectors and both maps agree again.
    simUserListChanged();
}

SimConfUser* SimRnxConfMgrAPI::user(uint32_t userId) const
{
    // By id, as the core finds a participant in a large meeting.
    const auto it = usersById_.find(userId);
    // Someone who has left is not found here: removeUser takes the id out of this map and keeps
    // the record in leftUsersById_.
    return it == usersById_.end() ? nullptr : it->second;
}

// --- The meeting module -----------------------------------------------------------

bool SimRnxConfMgrAPI::createMeetingUI(Rnx::IRnxMQService* service, std::string& error)
{
    // A missing service and an unregistered module end in the same error.
    Rnx::IRnxMQModule* module = service ? service->GetModule(kConfUIModuleClientName) : nullptr;
    if (!module) {
        error = std::string("no module ") + kConfUIModuleClientName + " is registered";
        return false;
    }
    confUI_ = static_cast<IRnxConfUIAPI*>(module->QueryInterface(kRnxConfUIAPIClassName));
    if (!confUI_) {
        error = std::string("the meeting module answers no ") + kRnxConfUIAPIClassName;
        return false;
    }
    // The provider is a second interface on the module's object, not a base of IRnxMQModule, so
    // the cast has to be checked at run time; it gives null when the module does not implement it.
    auto* provider = dynamic_cast<Rnx::ICVUIProvider*>(module);
    if (!provider) {
        error = "the meeting module has no UI provider";
        return false;
    }
    if (provider->CreateUI() == 0) {
        error = "the meeting module did not create its user interface";
        return false;
    }
    // The host tells both modules that a meeting window now exists.
    ns::NotificationCenter::defaultCenter().postNotificationName("Noti_ConferenceUIDidCreate");
    return true;
}

// --- IRnxConfMgrAPI ---------------------------------------------------------------

int SimRnxConfMgrAPI::UserCommand(int32_t command, uint32_t userId)
{
    site_.record(16, "UserCommand", {command, userId});
    // A meeting core takes the host's commands about others only from a
    // host or co-host, whatever a client's buttons offered.
    if (isRefusedForMyRole(command, userId))
        return 0;
    // The answer is returned as it is, not reduced to 0 or 1, and any value but 0 lets the command
    // change the model. A command refused by role has returned before this, so a script cannot
    // force it through.
    const int taken = site_.answer(16, 1).toInt32();
    if (taken != 0)
        applyUserCommand(site_.core(), command, userId);
    return taken;
}

bool SimRnxConfMgrAPI::isRefusedForMyRole(int32_t command, uint32_t userId) const
{
    // Expel, make host, silent mode in and out, and stopping someone's video.
    constexpr int32_t kHostOnly[] = {30, 31, 42, 43, 62};
    // Commands outside the list are open to everyone as far as this check goes.
    if (std::find(std::begin(kHostOnly), std::end(kHostOnly), command) == std::end(kHostOnly))
        return false;
    const SimConfUser* me = user(myUserId_);
    // With no participant under myUserId_ there is no role to judge by, so nothing is refused.
    if (!me)
        return false;
    // Stopping one's own video needs no role, and id 0 counts as oneself here. With my id 5,
    // command 62 for 0 or 5 passes, while for 7 it goes on to the role check.
    if (command == 62 && (userId == 0 || userId == myUserId_))
        return false;
    // Either property is enough: with 37 false and 38 true the second half is false, so the
    // command is not refused.
    return !me->get(37).toBool() && !me->get(38).toBool();
}

bool SimRnxConfMgrAPI::ConfCommand(int32_t command, int32_t value)
{
    site_.record(17, "ConfCommand", {command, value});
    if (!site_.answer(17, true).toBool())
        return false;
    // Leaving passes its reason as the command: normal, keeping the phone
    // audio, or ending the meeting for all.
    if (command == 0 || command == 53 || command == 54) {
        // Leaving is dealt with ahead of the role check below, since participants without a host's
        // rights must be able to leave.
        site_.core().meetingAnswers().leaveMeeting();
        return true;
    }
    // Locking, the attendees' hands and chat are the host's and co-hosts' alone.
    const SimConfUser* me = user(myUserId_);
    // As in isRefusedForMyRole, a meeting without an own participant is let through.
    if (me && !me->get(37).toBool() && !me->get(38).toBool())
        return false;
    // 117 allows and 118 forbids. Both end here because setAttendeeChatAllowed also updates the
    // scripted answer and schedules the report.
    if (command == 117 || command == 118) {
        setAttendeeChatAllowed(command == 117);
        return true;
    }
    applyConfCommand(site_.core(), command);
    return true;
}

void SimRnxConfMgrAPI::RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI)
{
    site_.record(20, "RegisterDeviceUI", {sinkValue(pDeviceUI, "IRnxDeviceUIAPI")});
    // A later registration replaces the earlier one; just the pointer is stored.
    deviceUI_ = pDeviceUI;
}

Rnx::CStringT<char> SimRnxConfMgrAPI::GetRealNameSignUpURL()
{
    site_.record(10, "GetRealNameSignUpURL");
    return Rnx::CStringT<char>(site_.answer(10, ns::Value("")).toString());
}

Rnx::CStringT<char> SimRnxConfMgrAPI::GetRealNameMatchPhoneURL()
{
    site_.record(11, "GetRealNameMatchPhoneURL");
    return Rnx::CStringT<char>(site_.answer(11, ns::Value("")).toString());
}

int SimRnxConfMgrAPI::IsRealNameSignUpHidden()
{
    // answerInt takes the name and arguments along with the fallback, so members built on it need
    // no separate record call.
    return site_.answerInt(12, "IsRealNameSignUpHidden", {}, 0);
}

void SimRnxConfMgrAPI::GetActiveSpeakerName(Rnx::CStringT<char>& name)
{
    site_.record(21, "GetActiveSpeakerName", {confStringArgument(name)});
    const ns::Value answer = site_.answer(21, ns::Value());
    // The fallback is nil, so without a scripted string the caller's name is left untouched.
    if (answer.isString())
        name = answer.stringValue();
}

int SimRnxConfMgrAPI::IsShareAutoStart()
{
    return site_.answerInt(23, "IsShareAutoStart", {}, 0);
}

int SimRnxConfMgrAPI::IsShowVideoUIBeforeReady()
{
    return site_.answerInt(24, "IsShowVideoUIBeforeReady", {}, 0);
}

int SimRnxConfMgrAPI::IsShareLockedByHost()
{
    return site_.answerInt(26, "IsShareLockedByHost", {}, 0);
}

int SimRnxConfMgrAPI::IsViewOnlyClient()
{
    return site_.answerInt(34, "IsViewOnlyClient", {}, 0);
}

int SimRnxConfMgrAPI::IsViewOnlyClientOnMMR()
{
    return site_.answerInt(35, "IsViewOnlyClientOnMMR", {}, 0);
}

int SimRnxConfMgrAPI::IsUnmuteSelfDisallowed()
{
    return site_.answerInt(36, "IsUnmuteSelfDisallowed", {}, 0);
}

void SimRnxConfMgrAPI::WriteMonitorLog(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& content)
{
    site_.record(37, "WriteMonitorLog", {confStringArgument(category), confStringArgument(content)});
}

int SimRnxConfMgrAPI::ShouldPreviewWhileWaiting()
{
    return site_.answerInt(25, "ShouldPreviewWhileWaiting", {}, 0);
}

int SimRnxConfMgrAPI::CanUnmuteMyself()
{
    return site_.answerInt(70, "CanUnmuteMyself", {}, 1);
}

int SimRnxConfMgrAPI::CanUnmuteMyVideo()
{
    return site_.answerInt(71, "CanUnmuteMyVideo", {}, 1);
}

void SimRnxConfMgrAPI::SetProjectMode(int32_t on)
{
    site_.record(39, "SetProjectMode", {on});
    // Any non-zero value is stored as 1, while the popup setters below keep the number they are
    // given.
    projectMode_ = on != 0 ? 1 : 0;
}

int SimRnxConfMgrAPI::IsProjectMode()
{
    // The stored mode is only the fallback: a scripted answer for slot 40 hides what
    // SetProjectMode last set.
    return site_.answerInt(40, "IsProjectMode", {}, projectMode_);
}

int SimRnxConfMgrAPI::IsPopupParticipantWindowEnabled()
{
    return site_.answerInt(47, "IsPopupParticipantWindowEnabled", {}, popupParticipantWindow_);
}

int SimRnxConfMgrAPI::IsPopupChatWindowEnabled()
{
    return site_.answerInt(48, "IsPopupChatWindowEnabled", {}, popupChatWindow_);
}

void SimRnxConfMgrAPI::SetPopupParticipantWindowEnable(int32_t enable)
{
    site_.record(49, "SetPopupParticipantWindowEnable", {enable});
    // Unlike the chat window's setter, this leaves the answer table alone, so a scripted slot 47
    // keeps winning over the value set here.
    popupParticipantWindow_ = enable;
}

void SimRnxConfMgrAPI::SetPopupChatWindowEnable(int32_t enable)
{
    site_.record(50, "SetPopupChatWindowEnable", {enable});
    popupChatWindow_ = enable;
    // A scripted answer for the setting (slot 48) follows what was set.
    const ns::Value none;
    // Asking with a nil fallback shows whether slot 48 is scripted. If it is, the old script would
    // hide the new setting from IsPopupChatWindowEnabled, so it is overwritten; if not, the member
    // alone is enough.
    if (!site_.answer(48, none).isNil())
        site_.core().setAnswer(kInterface, 0, 48, ns::Value(int64_t(enable)));
}

void SimRnxConfMgrAPI::SetConnectVoipTipShown(int32_t shown)
{
    site_.record(53, "SetConnectVoipTipShown", {shown});
    voipTipShown_ = shown;
}

int SimRnxConfMgrAPI::IsConnectVoipTipShown()
{
    return site_.answerInt(54, "IsConnectVoipTipShown", {}, voipTipShown_);
}

void SimRnxConfMgrAPI::SetAudioDeviceSelectionDone(int32_t done)
{
    site_.record(55, "SetAudioDeviceSelectionDone", {done});
    audioDeviceSelectionDone_ = done;
}

int SimRnxConfMgrAPI::IsAudioDeviceSelectionDone()
{
    return site_.answerInt(56, "IsAudioDeviceSelectionDone", {}, audioDeviceSelectionDone_);
}

int SimRnxConfMgrAPI::IsMeetingNumberLegal(const Rnx::CStringT<char>& number)
{
    // Nine to eleven characters, digits only: "123456789" passes, while "123 456 789" has eleven
    // characters and fails on its spaces. JoinMeetingByID is more lenient and strips spaces and
    // dashes itself.
    const bool digits = number.size() >= 9 && number.size() <= 11 &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return site_.answerInt(66, "IsMeetingNumberLegal", {confStringArgument(number)}, digits);
}

IRnxUser* SimRnxConfMgrAPI::GetUserById(uint32_t userId)
{
    site_.record(67, "GetUserById", {userId});
    // The result comes straight from the model and cannot be scripted. It is null for an unknown
    // id and for a participant who has left.
    return user(userId);
}

int SimRnxConfMgrAPI::CanShowClosedCaptionButton()
{
    return site_.answerInt(73, "CanShowClosedCaptionButton", {}, 0);
}

IRnxConfStatus* SimRnxConfMgrAPI::GetConfStatusObj()
{
    // The part stays owned by the unique_ptr in this object, here and in the getters that follow.
    // Callers must not delete it or use it once this object is gone.
    return site_.answerObject(76, "GetConfStatusObj", status_.get());
}

IRnxAudioAPI* SimRnxConfMgrAPI::GetAudioAPI()
{
    return site_.answerObject(77, "GetAudioAPI", audio_.get());
}

IRnxVideoAPI* SimRnxConfMgrAPI::GetVideoAPI()
{
    return site_.answerObject(78, "GetVideoAPI", video_.get());
}

IRnxShareAPI* SimRnxConfMgrAPI::GetShareAPI()
{
    return site_.answerObject(79, "GetShareAPI", share_.get());
}

IRnxAnnotationAPI* SimRnxConfMgrAPI::GetAnnotationAPI(int32_t which)
{
    // There is one annotation object, whatever value is passed; the argument only reaches the log.
    return site_.answerObject(80, "GetAnnotationAPI", annotation_.get(), {which});
}

IRnxRecordAPI* SimRnxConfMgrAPI::GetRecordAPI()
{
    return site_.answerObject(81, "GetRecordAPI", record_.get());
}

IKeloQAComponent* SimRnxConfMgrAPI::GetQAComponent()
{
    return site_.answerObject(82, "GetQAComponent", qa_.get());
}

IKeloRaiseHandInWebinar* SimRnxConfMgrAPI::GetRaiseHandInWebinar()
{
    return site_.answerObject(83, "GetRaiseHandInWebinar", raiseHand_.get());
}

IKeloChatInWebinar* SimRnxConfMgrAPI::GetChatInWebinar()
{
    return site_.answerObject(84, "GetChatInWebinar", webinarChat_.get());
}

IRnxChatComponent* SimRnxConfMgrAPI::GetChatComponent()
{
    return site_.answerObject(85, "GetChatComponent", chat_.get());
}

IRnxAttentionTrackMgrAPI* SimRnxConfMgrAPI::GetAttentionTrackMgr()
{
    return site_.answerObject(86, "GetAttentionTrackMgr", attention_.get());
}

IRnxFeedbackMgrAPI* SimRnxConfMgrAPI::GetFeedbackMgr()
{
    return site_.answerObject(87, "GetFeedbackMgr", feedback_.get());
}

IRnxPollAPI* SimRnxConfMgrAPI::GetPollAPI()
{
    return site_.answerObject(88, "GetPollAPI", poll_.get());
}

IRnxBOMgrAPI* SimRnxConfMgrAPI::GetBOMgr()
{
    return site_.answerObject(89, "GetBOMgr", breakout_.get());
}

int32_t SimRnxConfMgrAPI::GetParticipantCount(int32_t reserved1, int32_t reserved2)
{
    return site_.answerInt(90, "GetParticipantCount", {reserved1, reserved2}, int(users_.size()));
}

int32_t SimRnxConfMgrAPI::GetUserCountWithoutWaiting(int32_t reserved)
{
    return site_.answerInt(92, "GetUserCountWithoutWaiting", {reserved}, int(users_.size()));
}

int32_t SimRnxConfMgrAPI::GetPanelistCount()
{
    return site_.answerInt(93, "GetPanelistCount", {}, 0);
}

int32_t SimRnxConfMgrAPI::GetViewOnlyUserCount()
{
    return site_.answerInt(95, "GetViewOnlyUserCount", {}, 0);
}

int32_t SimRnxConfMgrAPI::GetViewOnlyTelephoneUserCount()
{
    return site_.answerInt(97, "GetViewOnlyTelephoneUserCount", {}, 0);
}

int SimRnxConfMgrAPI::HasPureCallInUser()
{
    // One participant with property 28 set is enough, and an empty meeting gives 0. The scan only
    // supplies the fallback.
    const bool any = std::any_of(users_.begin(), users_.end(), [](const auto& u) { return u->get(28).toBool(); });
    return site_.answerInt(98, "HasPureCallInUser", {}, any);
}

IRnxUserList* SimRnxConfMgrAPI::GetUserList()
{
    return site_.answerObject(99, "GetUserList", userList_.get());
}

IRnxUserList* SimRnxConfMgrAPI::GetRemoteControlUserList()
{
    return site_.answerObject(100, "GetRemoteControlUserList", remoteControlList_.get());
}

IRnxConfContext* SimRnxConfMgrAPI::GetConfContext()
{
    return site_.answerObject(101, "GetConfContext", context_.get());
}

int32_t SimRnxConfMgrAPI::GetLastNetworkErrorCode()
{
    return site_.answerInt(123, "GetLastNetworkErrorCode", {}, 0);
}

void SimRnxConfMgrAPI::SendLeaveFeedback()
{
    // Only logged: like JoinAsGuest and SignInToJoin below, this changes no state here.
    site_.record(124, "SendLeaveFeedback", {});
}

void SimRnxConfMgrAPI::JoinAsGuest()
{
    site_.record(131, "JoinAsGuest", {});
}

void SimRnxConfMgrAPI::SignInToJoin()
{
    site_.record(132, "SignInToJoin", {});
}

int SimRnxConfMgrAPI::IsNoOneSendingVideo()
{
    // The flag looked at is the element at index 1 of property 16. none_of is true for an empty
    // range, so a meeting without participants answers 1.
    const bool nobody =
        std::none_of(users_.begin(), users_.end(), [](const auto& u) { return u->get(16).at(1).toBool(); });
    return site_.answerInt(126, "IsNoOneSendingVideo", {}, nobody);
}

int SimRnxConfMgrAPI::IsMeetingWithoutVideo()
{
    return site_.answerInt(127, "IsMeetingWithoutVideo", {}, 0);
}

int SimRnxConfMgrAPI::IsShowMeetingTimeOn()
{
    return site_.answerInt(102, "IsShowMeetingTimeOn", {}, 0);
}

int SimRnxConfMgrAPI::IsOriginalOrAltHostByJID(const Rnx::CStringT<char>& jid)
{
    return site_.answerInt(128, "IsOriginalOrAltHostByJID", {confStringArgument(jid)}, 0);
}

void SimRnxConfMgrAPI::SaveChat()
{
    site_.record(146, "SaveChat");
    // The folder is read from another interface's slot, the recording one's, so one scripted
    // answer there steers the chat file as well. Anything but a string selects the default folder.
    const ns::Value folder = site_.core().answerFor("IRnxRecordAPI", 0, 21, ns::Value());
    meetingChat_->saveChat(folder.isString() ? folder.stringValue() : SimMeetingChat::defaultRecordFolder());
}

void SimRnxConfMgrAPI::RequestChatFilePublicLink(const Rnx::CStringT<char>& messageId)
{
    site_.record(160, "RequestChatFilePublicLink", {confStringArgument(messageId)});
    meetingChat_->requestPublicLink(std::string(messageId));
}

int SimRnxConfMgrAPI::CanSaveChat()
{
    return site_.answerInt(151, "CanSaveChat", {}, 0);
}

void SimRnxConfMgrAPI::LogClientAction(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& action,
                                       const Rnx::CStringT<char>& param)
{
    site_.record(193, "LogClientAction",
                 {confStringArgument(category), confStringArgument(action), confStringArgument(param)});
}

bool SimRnxConfMgrAPI::ChangeAttendeeToPanelist(const Rnx::CStringT<char>& jid)
{
    site_.record(199, "ChangeAttendeeToPanelist", {confStringArgument(jid)});
    // Only the answer is given; no participant's role is changed here or in the reverse operation
    // below.
    return site_.answer(199, true).toBool();
}

bool SimRnxConfMgrAPI::ChangePanelistToAttendee(const Rnx::CStringT<char>& jid)
{
    site_.record(200, "ChangePanelistToAttendee", {confStringArgument(jid)});
    return site_.answer(200, true).toBool();
}

bool SimRnxConfMgrAPI::SendPairingCode(const Rnx::CStringT<char>& code)
{
    site_.record(196, "SendPairingCode", {confStringArgument(code)});
    return site_.answer(196, true).toBool();
}

int SimRnxConfMgrAPI::ChangeUserName(const Rnx::CStringT<char>& name, uint32_t userId)
{
    site_.record(75, "ChangeUserName", {confStringArgument(name), userId});
    const int taken = site_.answer(75, 1).toInt32();
    // The rename runs as an event through the core instead of a direct write to the participant.
    // For an unknown id nothing is fired, yet the caller still gets the answer.
    if (taken != 0 && user(userId)) {
        std::string error;
        site_.core().fireEvent("rename", {std::to_string(userId), std::string(name.c_str())}, error);
    }
    return taken;
}

int SimRnxConfMgrAPI::VerifyHostKey(const Rnx::CStringT<char>& hostKey)
{
    // A host key is a credential: the call log describes it as a secret.
    site_.record(197, "VerifyHostKey", {confStringArgument(hostKey)});
    const ns::Value answer = site_.answer(197, true);
    if (!answer.toBool())
        return 0;
    // The answer is read in three ways. One that counts as false has already returned 0 with no
    // later report. A plain true means the key was right, result 0. A number is taken as the
    // result itself: a scripted 5 returns 1 now and reports 5 later, with no change of role.
    const int result = answer.type() == ns::Value::Type::Bool ? 0 : answer.toInt32();
    // The callback holds a weak token beside the raw this. If the object goes away within the
    // delay, the token has expired and the callback returns before it touches a member.
    std::weak_ptr<int> alive = alive_;
    ns::RunLoop::main().after(0.1, [this, alive, result] {
        if (alive.expired())
            return;
        std::string error;
        // The role event is fired ahead of the report, so whoever handles the report already finds
        // the host role in place. With no own id nobody is promoted, but the report still goes
        // out.
        if (result == 0 && myUserId_ != 0)
            site_.core().fireEvent("role", {std::to_string(myUserId_), "host"}, error);
        site_.core().fireEvent("conf-ui", {"8", "108", std::to_string(result)}, error);
    });
    return 1;
}

void SimRnxConfMgrAPI::setAttendeeChatAllowed(bool allowed)
{
    // IsAttendeeChatAllowed uses this member merely as a fallback, which is why the answer for
    // slot 28 is written too.
    attendeeChatAllowed_ = allowed;
    // What was set last is what the core answers, a test's earlier answer included.
    site_.core().setAnswer("IRnxConfMgrAPI", 0, 28, allowed);
    reportAttendeeChatChange();
}

void SimRnxConfMgrAPI::setAttendeeChatPrivilege(uint8_t privilege)
{
    // The privilege has no member of its own. It lives in the answer table, from which the report
    // below reads it back.
    site_.core().setAnswer("IRnxConfStatus", 0, 19, int(privilege));
    reportAttendeeChatChange();
}

void SimRnxConfMgrAPI::reportAttendeeChatChange()
{
    // Several changes in one turn of the run loop become one report. The first schedules it and
    // later ones stop here, and the value is read when the callback runs: setting the privilege to
    // 2 and then to 3 gives a single event carrying 3.
    if (attendeeChatReportPending_)
        return;
    attendeeChatReportPending_ = true;
    std::weak_ptr<int> alive = alive_;
    ns::RunLoop::main().async([this, alive] {
        if (alive.expired())
            return;
        // Lowered before the event is fired, so a handler that changes the chat rights again gets
        // a new report and is not swallowed by this one.
        attendeeChatReportPending_ = false;
        const ns::Value privilege = site_.core().answerFor("IRnxConfStatus", 0, 19, ns::Value(1));
        std::string error;
        site_.core().fireEvent("conf-ui", {"8", "29", std::to_string(privilege.toInt32())}, error);
    });
}

int SimRnxConfMgrAPI::LoginToClaimHost()
{
    site_.record(209, "LoginToClaimHost");
    return site_.answer(209, 1).toInt32();
}

void SimRnxConfMgrAPI::SendMeetingCommand(const Rnx::CStringT<char>& command)
{
    site_.record(208, "SendMeetingCommand", {confStringArgument(command)});
}

void SimRnxConfMgrAPI::SelectVanityURLMeeting(const Rnx::CStringT<char>& meetingNO)
{
    site_.record(204, "SelectVanityURLMeeting", {confStringArgument(meetingNO)});
}

void SimRnxConfMgrAPI::GetPTLoginStatus(Rnx::CStringT<char>& account, Rnx::CStringT<char>& second,
                                        Rnx::CStringT<char>& third, int32_t& status)
{
    site_.record(205, "GetPTLoginStatus", {confStringArgument(account), confStringArgument(second),
                                           confStringArgument(third), status});
    // [account, second, third, status]; signed out by default.
    const ns::Value answer = site_.answer(205, ns::Value());
    // Without a scripted array the four outputs keep the values the caller put in, so those
    // starting values are what a signed-out state looks like.
    if (!answer.isArray())
        return;
    account = answer.at(0).toString();
    second = answer.at(1).toString();
    third = answer.at(2).toString();
    status = answer.at(3).toInt32();
}

void SimRnxConfMgrAPI::AdmitAllSilentModeUsers()
{
    site_.record(239, "AdmitAllSilentModeUsers");
    std::vector<uint32_t> admitted;
    // The ids are collected first, so the walk over users_ has ended by the time setUserHeld
    // starts changing participants.
    for (const auto& user : users_) {
        if (user->get(43).toInt32() == 1)
            admitted.push_back(user->userId());
    }
    // The model first, then the events: each handler sees everyone let in.
    for (uint32_t id : admitted)
        setUserHeld(site_.core(), id, false);
}

// Accepts the answer in three shapes and turns each into four strings: an array, text divided by
// bars, or a bare number that gives the layout type alone. With no answer the type is 0 and the
// three texts are empty.
void SimRnxConfMgrAPI::GetWaitingRoomInfo(RnxWaitingRoomInfo& info)
{
    site_.record(46, "GetWaitingRoomInfo");
    const ns::Value answer = site_.answer(46, ns::Value());
    std::vector<std::string> parts;
    if (answer.isArray()) {
        for (size_t i = 0; i < 4; ++i)
            parts.push_back(answer.at(i).isString() ? answer.at(i).toString() : std::to_string(answer.at(i).toInt64()));
    } else if (answer.isString()) {
        const std::string text = answer.toString();
        size_t start = 0;
        // At most three bars split the text and the rest goes whole into the fourth part, so a
        // logo path may contain bars: "2|Hi|Wait|a|b" gives "2", "Hi", "Wait" and "a|b". A shorter
        // "2|Hi" leaves the loop early with two parts.
        while (parts.size() < 3) {
            const size_t bar = text.find('|', start);
            if (bar == std::string::npos)
                break;
            parts.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
        parts.push_back(text.substr(start));
    } else if (answer.isNumber()) {
        parts.push_back(std::to_string(answer.toInt64()));
    }
    // Pads short answers with empty strings, which makes the indexes 0 to 3 below valid for every
    // shape.
    parts.resize(4);
    char* end = nullptr;
    // Text that does not start with a number gives 0, and so does the empty padding.
    const long type = std::strtol(parts[0].c_str(), &end, 10);
    info.layoutType = int32_t(type);
    info.title = parts[1];
    info.description = parts[2];
    info.logoPath = parts[3];
}

void SimRnxConfMgrAPI::SignInToJoinFromWaitingRoom()
{
    site_.record(182, "SignInToJoinFromWaitingRoom");
}

IRnxInterpretationMgr* SimRnxConfMgrAPI::GetInterpretationMgr()
{
    return site_.answerObject(243, "GetInterpretationMgr", interpretation_.get());
}

void SimRnxConfMgrAPI::ChangeMeetingTopic(const Rnx::CStringT<char>& topic)
{
    site_.record(244, "ChangeMeetingTopic", {confStringArgument(topic)});
    // The topic is stored as the meeting item's answer, not in this object, so a later question to
    // that interface's slot 20 gets the new text.
    site_.core().setAnswer("ICVMeetingItem", 0, 20, static_cast<const std::string&>(topic));
}

void SimRnxConfMgrAPI::ShowInviteWindow(int32_t windowLevel, int32_t flags)
{
    site_.record(13, "ShowInviteWindow", {windowLevel, flags});
    // The number comes from the conference context's slot 40, as text or as a number. Only its
    // digits are kept, so "123-456-789" becomes "123456789".
    const ns::Value answer = SimAnswerSite(site_.core(), SimConfContext::kInterface).answer(40, ns::Value());
    std::string digits;
    for (char c : answer.isString() ? answer.stringValue() : answer.toString()) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen. A
    // longer number, or none at all, is sent as "0".
    if (digits.empty() || digits.size() > 18)
        digits = "0";
    // Without the main window's module nobody hears it, as with a core whose
    // other process is gone.
    std::string error;
    site_.core().fireEvent("ipc-event", {"0", std::to_string(windowLevel), "invite:-:" + digits}, error);
}

void SimRnxConfMgrAPI::OnRoomSystemCallFailed(int32_t reserved, int32_t value)
{
    site_.record(108, "OnRoomSystemCallFailed", {reserved, value});
}

void SimRnxConfMgrAPI::JoinMeetingByID(int32_t reserved, const Rnx::CStringT<char>& meetingId, int32_t noAudio,
                                       int32_t videoOff)
{
    site_.record(110, "JoinMeetingByID", {reserved, confStringArgument(meetingId), noAudio, videoOff});
    // The history takes the id as typed and before it is checked. An id that joins nothing is
    // therefore remembered too, and the spaced and unspaced forms of one number make two entries.
    rememberJoinedMeeting(std::string(meetingId));
    // The join dialog's number may come with spaces or dashes between its
    // groups of digits; anything else joins nothing.
    std::string digits;
    for (const char c : std::string(meetingId)) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ' ' && c != '-')
            return;
    }
    // Both limits protect stoll, which throws on text without digits and on values out of range;
    // eleven digits are well inside it.
    if (digits.empty() || digits.size() > 11)
        return;
    site_.core().meetingAnswers().joinMeeting(std::stoll(digits));
}

// Keeps the list newest first, with one entry per id and no more than kJoinHistoryLimit entries.
void SimRnxConfMgrAPI::rememberJoinedMeeting(const std::string& meetingId)
{
    if (meetingId.empty())
        return;
    // A meeting joined again keeps the topic the core knew for it.
    std::string topic;
    const auto known = std::find_if(joinHistory_.begin(), joinHistory_.end(),
                                    [&](const auto& entry) { return entry.first == meetingId; });
    if (known != joinHistory_.end()) {
        // The topic is copied out before the erase, which destroys the entry that known points to.
        // An id new to the list starts with an empty topic.
        topic = known->second;
        joinHistory_.erase(known);
    }
    joinHistory_.insert(joinHistory_.begin(), {meetingId, topic});
    if (joinHistory_.size() > kJoinHistoryLimit)
        joinHistory_.resize(kJoinHistoryLimit);
}

bool SimRnxConfMgrAPI::GetJoinMeetingHistory(std::vector<RnxJoinHistoryRecord>& records)
{
    site_.record(112, "GetJoinMeetingHistory", {});
    if (!site_.answer(112, true).toBool())
        return false;
    // Cleared only once the answer has allowed the call, so a refusal leaves the caller's list
    // alone.
    records.clear();
    for (const auto& [meetingId, topic] : joinHistory_)
        records.push_back({Rnx::CStringT<char>(meetingId), Rnx::CStringT<char>(topic)});
    return true;
}

void SimRnxConfMgrAPI::SetJoinScreenName(int32_t reserved, const Rnx::CStringT<char>& name)
{
    site_.record(113, "SetJoinScreenName", {reserved, confStringArgument(name)});
}

int32_t SimRnxConfMgrAPI::IsJoinWithoutAudioSaved()
{
    return site_.answerInt(116, "IsJoinWithoutAudioSaved", {}, 0);
}

int32_t SimRnxConfMgrAPI::IsJoinWithVideoOffSaved(int32_t reserved)
{
    return site_.answerInt(117, "IsJoinWithVideoOffSaved", {reserved}, 0);
}

void SimRnxConfMgrAPI::SaveRememberedScreenName(const Rnx::CStringT<char>& name)
{
    site_.record(118, "SaveRememberedScreenName", {confStringArgument(name)});
}

bool SimRnxConfMgrAPI::ClearJoinMeetingHistory()
{
    site_.record(227, "ClearJoinMeetingHistory", {});
    const bool cleared = site_.answer(227, true).toBool();
    if (cleared)
        joinHistory_.clear();
    return cleared;
}

void SimRnxConfMgrAPI::ContinueJoinWithVideo(int32_t withVideo)
{
    site_.record(114, "ContinueJoinWithVideo", {withVideo});
}

void SimRnxConfMgrAPI::ReportLeaveReason(const Rnx::CStringT<char>& reason, int32_t value1, int32_t value2)
{
    site_.record(121, "ReportLeaveReason", {confStringArgument(reason), value1, value2});
}

// --- The meeting chat -------------------------------------------------------------

namespace {

// Receivers 0 and 1 are settled first, so the flag counts only for a message to a single person:
// receiver 42 gives 2 with it and 3 without it.
int32_t simChatTypeFor(int32_t receiverId, bool toAllPanelists)
{
    if (receiverId == 0)
        return 0;
    if (receiverId == 1)
        return 1;
    return toAllPanelists ? 2 : 3;
}

} // namespace

bool SimRnxConfMgrAPI::IsAttendeeChatAllowed()
{
    site_.record(28, "IsAttendeeChatAllowed");
    return site_.answer(28, attendeeChatAllowed_).toBool();
}

int SimRnxConfMgrAPI::GetChatMessageCount()
{
    return site_.answerInt(135, "GetChatMessageCount", {}, int(meetingChat_->messages().size()));
}

void SimRnxConfMgrAPI::GetChatMessageIDAt(int32_t index, Rnx::CStringT<char>& messageId, uint8_t& isNotification)
{
    site_.record(136, "GetChatMessageIDAt", {index});
    const auto& messages = meetingChat_->messages();
    // For an index outside the list the flag is set to 0, but messageId keeps what the caller
    // passed in.
    if (index < 0 || size_t(index) >= messages.size()) {
        isNotification = 0;
        return;
    }
    messageId = messages[size_t(index)].id;
    isNotification = messages[size_t(index)].notification ? 1 : 0;
}

IRnxChatMessageItem* SimRnxConfMgrAPI::GetChatMessageByID(const Rnx::CStringT<char>& messageId)
{
    site_.record(137, "GetChatMessageByID", {confStringArgument(messageId)});
    if (!site_.answer(137, true).toBool())
        return nullptr;
    return meetingChat_->item(messageId);
}

void SimRnxConfMgrAPI::RefreshChattedAttendees()
{
    site_.record(139, "RefreshChattedAttendees");
}

bool SimRnxConfMgrAPI::SendChatMessage(const int32_t* receiverId, const Rnx::CStringT<char>& text,
                                       bool toAllPanelists, uint8_t notShowUI, int32_t attendeeId)
{
    // A null receiver is logged as nil, so the refused attempt can still be seen in the call log.
    const ns::Value receiver = receiverId ? ns::Value(*receiverId) : ns::Value();
    site_.record(143, "SendChatMessage", {receiver, confStringArgument(text), toAllPanelists, notShowUI, attendeeId});
    // A send with nobody to send to, or with nothing to send, is refused.
    if (!receiverId || text.empty() || !site_.answer(143, true).toBool())
        return false;
    // The receiver is addressed by id, so the last argument, which SendChatToJID fills with the
    // JID, stays empty. notShowUI and attendeeId go no further than the log.
    meetingChat_->sendText(text, *receiverId, simChatTypeFor(*receiverId, toAllPanelists), {});
    return true;
}

bool SimRnxConfMgrAPI::SendChatToAllPanelists(const Rnx::CStringT<char>& text)
{
    site_.record(144, "SendChatToAllPanelists", {confStringArgument(text)});
    if (text.empty() || !site_.answer(144, true).toBool())
        return false;
    // Receiver 1 with type 1 is the same pair simChatTypeFor would produce.
    meetingChat_->sendText(text, 1, 1, {});
    return true;
}

void SimRnxConfMgrAPI::SetChatHeaderWords(const Rnx::CStringT<char>& privately, const Rnx::CStringT<char>& from,
                                          const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& allPanelists,
                                          const Rnx::CStringT<char>& commaAllPanelists)
{
    site_.record(147, "SetChatHeaderWords",
                 {confStringArgument(privately), confStringArgument(from), confStringArgument(to),
                  confStringArgument(allPanelists), confStringArgument(commaAllPanelists)});
}

bool SimRnxConfMgrAPI::SendChatToJID(const Rnx::CStringT<char>& text, const Rnx::CStringT<char>& receiverJid,
                                     bool copyToAllPanelists)
{
    site_.record(145, "SendChatToJID", {confStringArgument(text), confStringArgument(receiverJid), copyToAllPanelists});
    if (text.empty() || receiverJid.empty() || !site_.answer(145, true).toBool())
        return false;
    // The Q&A component may not know the JID; the message then goes out with receiver 0 and the
    // JID alone tells whom it is for. That is why the type is chosen directly here: simChatTypeFor
    // would turn receiver 0 into type 0.
    IKeloQAAttendee* attendee = qa_->GetAttendeeByJID(receiverJid);
    const int32_t receiver = attendee ? int32_t(attendee->GetUserID()) : 0;
    meetingChat_->sendText(text, receiver, copyToAllPanelists ? 2 : 3, receiverJid);
    return true;
}

bool SimRnxConfMgrAPI::GetChatMessageInfo(const Rnx::CStringT<char>& messageId, int32_t& senderId,
                                          int32_t& receiverId, Rnx::CStringT<char>& text, int64_t& time)
{
    site_.record(148, "GetChatMessageInfo", {confStringArgument(messageId)});
    const SimMeetingChatMessage* message = meetingChat_->message(messageId);
    // The outputs are written only when the message exists and the answer agrees; otherwise they
    // keep the caller's values.
    if (!message || !site_.answer(148, true).toBool())
        return false;
    senderId = message->senderId;
    receiverId = message->receiverId;
    text = message->text;
    time = message->time;
    return true;
}

int32_t SimRnxConfMgrAPI::UploadChatFile(const Rnx::CStringT<char>& path, int32_t receiverId)
{
    site_.record(155, "UploadChatFile", {confStringArgument(path), receiverId});
    // Nil means nothing was scripted, and only then does the chat model do the upload. Any
    // scripted value, 0 included, is returned without starting one, so a failure can be played.
    // DownloadChatFile follows the same rule.
    const ns::Value forced = site_.answer(155, ns::Value());
    if (!forced.isNil())
        return forced.toInt32();
    return meetingChat_->upload(path, receiverId);
}

int32_t SimRnxConfMgrAPI::DownloadChatFile(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path)
{
    site_.record(156, "DownloadChatFile", {confStringArgument(messageId), confStringArgument(path)});
    const ns::Value forced = site_.answer(156, ns::Value());
    if (!forced.isNil())
        return forced.toInt32();
    return meetingChat_->download(messageId, path);
}

bool SimRnxConfMgrAPI::PauseChatFile(const Rnx::CStringT<char>& messageId)
{
    site_.record(157, "PauseChatFile", {confStringArgument(messageId)});
    // The slot number is also the command passed to fileCommand, here and in the resume and cancel
    // calls, so the two must stay equal. A false answer stops before the file is touched.
    return site_.answer(157, true).toBool() && meetingChat_->fileCommand(157, messageId);
}

bool SimRnxConfMgrAPI::ResumeChatFile(const Rnx::CStringT<char>& messageId)
{
    site_.record(158, "ResumeChatFile", {confStringArgument(messageId)});
    return site_.answer(158, true).toBool() && meetingChat_->fileCommand(158, messageId);
}

bool SimRnxConfMgrAPI::CancelChatFile(const Rnx::CStringT<char>& messageId)
{
    site_.record(159, "CancelChatFile", {confStringArgument(messageId)});
    return site_.answer(159, true).toBool() && meetingChat_->fileCommand(159, messageId);
}

bool SimRnxConfMgrAPI::ShareFileToChat(const ShareFileInMeetingChatParam_s& file, int32_t receiverId,
                                       bool toAllPanelists, uint8_t notShowUI, int32_t attendeeId)
{
    // Name and id are logged together as one nested array, so the entry has five arguments like
    // the method itself.
    site_.record(242, "ShareFileToChat",
                 {ns::Array{confStringArgument(file.fileName), confStringArgument(file.fileId)}, receiverId,
                  toAllPanelists, notShowUI, attendeeId});
    if (!site_.answer(242, true).toBool())
        return false;
    // The type follows the same rule as for a text message: a file for receiver 42 is type 2 with
    // toAllPanelists and 3 without.
    meetingChat_->shareFile(file, receiverId, simChatTypeFor(receiverId, toAllPanelists));
    return true;
}

} // namespace simcore
