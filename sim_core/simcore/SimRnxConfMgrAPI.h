#pragma once
// SimRnxConfMgrAPI: the simulated meeting core's interface (module
// "ConfApp"). It records every call, answers from the SimCore answer table
// (interface "IRnxConfMgrAPI", base 0) with the simulated meeting's state
// as the default, keeps the device callback object a module registers, and
// owns the meeting: its participants, its sub-interfaces and the binding to
// the meeting module's callback object and UI provider.
//
// A sub-interface getter answers its object unless the table answers its
// slot with false (or nil): that is how tests play a core without it.

#include "simcore/SimConfObjects.h"
#include "simcore/SimAudioAPI.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimMeetingChat.h"

#include "core/IRnxConfMgrAPI.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IRnxConfUIAPI;

namespace Rnx {
class ICVUIProvider;
class IRnxMQService;
}

namespace simcore {

class SimCore;
class SimFeedbackMgr;

class SimRnxConfMgrAPI final : public IRnxConfMgrAPI {
public:
    static constexpr const char* kInterface = "IRnxConfMgrAPI";

    explicit SimRnxConfMgrAPI(SimCore& core);
    ~SimRnxConfMgrAPI();

    // --- The simulated meeting ------------------------------------------------

    // Adds a participant (or answers the one with that id), last in the list.
    SimConfUser& addUser(uint32_t userId, const std::string& screenName = "");
    // The participant leaves; the core keeps its record among the departed.
    void removeUser(uint32_t userId);
    SimConfUser* user(uint32_t userId) const;
    const SimConfUserList::Users& users() const { return users_; }
    // This client's own user; 0 for none.
    void setMyUserId(uint32_t userId)
    {
        myUserId_ = userId;
        simUserListChanged();
    }
    uint32_t myUserId() const { return myUserId_; }
    // What webinar attendees may chat: whether at all (slot 28) and the
    // privilege (status slot 19: 1 everyone, 2 all panelists, 3 host only,
    // 4 no one, 5 host and public). A change, by a host's call or a
    // scenario's line, is reported as conference status 29 with the
    // privilege on the next pass of the run loop, once however many
    // changes that pass makes.
    void setAttendeeChatAllowed(bool allowed);
    void setAttendeeChatPrivilege(uint8_t privilege);
    // A command about another user that only a host or co-host may give,
    // while my own user is neither.
    bool isRefusedForMyRole(int32_t command, uint32_t userId) const;
    // A last-speaking time later than every one handed out before.
    int64_t nextSpeakingTime() { return ++speakingTime_; }
    // A raise-hand order later than every one handed out before.
    uint64_t nextRaiseHandOrder() { return ++raiseHandOrder_; }
    SimShareAPI& shareSim() { return *share_; }
    SimQAComponent& qaSim() { return *qa_; }
    SimVideoAPI& videoSim() { return *video_; }
    SimAudioAPI& audioSim() { return *audio_; }
    // The meeting's chat: its messages and the attendees chatted with.
    SimMeetingChat& chatSim() { return *meetingChat_; }

    IRnxDeviceUIAPI* deviceUI() const { return deviceUI_; }

    // --- The meeting module ----------------------------------------------------

    // Asks the meeting module registered with `service` under its client name
    // for its callback object, keeps it, and asks the module's UI provider to
    // create the meeting user interface. False, with the reason, when the
    // module, its callback object or its UI provider is missing, or
    // CreateUI answers 0.
    bool createMeetingUI(Rnx::IRnxMQService* service, std::string& error);
    // The callback object the meeting module handed over; null before.
    IRnxConfUIAPI* confUI() const { return confUI_; }
    // Forgets the callback object (the module is going away).
    void forgetConfUI() { confUI_ = nullptr; }
    // The avatar picture the module last copied for the core (slot 50);
    // empty when the last request copied nothing.
    const std::string& lastAvatarImage() const { return lastAvatarImage_; }
    void setLastAvatarImage(std::string bytes) { lastAvatarImage_ = std::move(bytes); }

    // --- IRnxConfMgrAPI ----------------------------------------------------------

    // Slots 10 and 11 answer empty strings and slot 12 answers 0 unless the
    // table says.
    Rnx::CStringT<char> GetRealNameSignUpURL() override;
    Rnx::CStringT<char> GetRealNameMatchPhoneURL() override;
    int IsRealNameSignUpHidden() override;
    // Answers 1 (the core took the command) unless the table says otherwise.
    int UserCommand(int32_t command, uint32_t userId) override;
    // True unless the table says; 117 and 118 set whether attendees may
    // chat (slot 28) from then on.
    bool ConfCommand(int32_t command, int32_t value) override;
    void RegisterDeviceUI(IRnxDeviceUIAPI* pDeviceUI) override;
    void GetActiveSpeakerName(Rnx::CStringT<char>& name) override;
    int IsShareAutoStart() override;
    int IsShowVideoUIBeforeReady() override;
    int IsShareLockedByHost() override;
    int IsViewOnlyClient() override;
    int IsViewOnlyClientOnMMR() override;
    int IsUnmuteSelfDisallowed() override;
    void WriteMonitorLog(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& content) override;
    // Remembered: slot 40 answers the last value set, unless the table says.
    void SetProjectMode(int32_t on) override;
    int IsProjectMode() override;
    // Recorded; the state slot 43 answers (default on) unless the table says otherwise.
    void SetPlayChime(int32_t on) override;
    uint8_t IsPlayChimeOn() override;
    // Recorded; slot 45 answers the last value set (default off) unless the
    // table says otherwise.
    void SetPutInWaitingRoomOnEntry(int32_t on) override;
    int IsPutInWaitingRoomOnEntry() override;
    // Slot 46: the answer as the text "TYPE|TITLE|DESCRIPTION|LOGO" or the
    // array [type, title, description, logo]; an empty record (type 0)
    // without one.
    void GetWaitingRoomInfo(RnxWaitingRoomInfo& info) override;
    void SignInToJoinFromWaitingRoom() override;
    // Default 1.
    int CanUnmuteMyVideo() override;
    // Default: the participant whose slot 42 (typist) is set, else none.
    IRnxUser* GetClosedCaptionEditor() override;
    void RequestCMRPreCheck() override;
    int CanUnmuteMyself() override;
    // Default 0.
    int ShouldPreviewWhileWaiting() override;
    // Remembered: slots 47 and 48 answer the last value set by 49 and 50.
    int IsPopupParticipantWindowEnabled() override;
    int IsPopupChatWindowEnabled() override;
    void SetPopupParticipantWindowEnable(int32_t enable) override;
    void SetPopupChatWindowEnable(int32_t enable) override;
    void SetConnectVoipTipShown(int32_t shown) override;
    int IsConnectVoipTipShown() override;
    void SetAudioDeviceSelectionDone(int32_t done) override;
    int IsAudioDeviceSelectionDone() override;
    int IsMeetingNumberLegal(const Rnx::CStringT<char>& number) override;
    IRnxUser* GetUserById(uint32_t userId) override;
    int CanShowClosedCaptionButton() override;
    IRnxConfStatus* GetConfStatusObj() override;
    IRnxAudioAPI* GetAudioAPI() override;
    IRnxVideoAPI* GetVideoAPI() override;
    IRnxShareAPI* GetShareAPI() override;
    IRnxAnnotationAPI* GetAnnotationAPI(int32_t which) override;
    IRnxRecordAPI* GetRecordAPI() override;
    IKeloQAComponent* GetQAComponent() override;
    IKeloRaiseHandInWebinar* GetRaiseHandInWebinar() override;
    IKeloChatInWebinar* GetChatInWebinar() override;
    IRnxChatComponent* GetChatComponent() override;
    IRnxAttentionTrackMgrAPI* GetAttentionTrackMgr() override;
    // The attention-tracking service itself, for the scenario events.
    SimAttentionTrackAPI& attentionTrack() { return *attention_; }
    IRnxFeedbackMgrAPI* GetFeedbackMgr() override;
    IRnxPollAPI* GetPollAPI() override;
    IRnxBOMgrAPI* GetBOMgr() override;
    int32_t GetParticipantCount(int32_t reserved1, int32_t reserved2) override;
    // Default: every participant (the simulated meeting has no waiting room).
    int32_t GetUserCountWithoutWaiting(int32_t reserved) override;
    int32_t GetPanelistCount() override;
    int32_t GetViewOnlyUserCount() override;
    int32_t GetViewOnlyTelephoneUserCount() override;
    int HasPureCallInUser() override;
    IRnxUserList* GetUserList() override;
    IRnxUserList* GetRemoteControlUserList() override;
    IRnxConfContext* GetConfContext() override;
    void OnRoomSystemCallFailed(int32_t reserved, int32_t value) override;
    void ReportLeaveReason(const Rnx::CStringT<char>& reason, int32_t value1, int32_t value2) override;
    void ContinueJoinWithVideo(int32_t withVideo) override;
    // The join dialog's slots: recorded; the history answers joinHistory()
    // (slot 112 answers true unless the answer table says otherwise), the
    // saved choices answer 0, and clearing (true by default) empties it.
    // Recorded; the meeting goes to the front of the join history, which
    // keeps the latest kJoinHistoryLimit meetings.
    void JoinMeetingByID(int32_t reserved, const Rnx::CStringT<char>& meetingId, int32_t noAudio,
                         int32_t videoOff) override;
    static constexpr size_t kJoinHistoryLimit = 10;
    bool GetJoinMeetingHistory(std::vector<RnxJoinHistoryRecord>& records) override;
    void SetJoinScreenName(int32_t reserved, const Rnx::CStringT<char>& name) override;
    int32_t IsJoinWithoutAudioSaved() override;
    int32_t IsJoinWithVideoOffSaved(int32_t reserved) override;
    void SaveRememberedScreenName(const Rnx::CStringT<char>& name) override;
    bool ClearJoinMeetingHistory() override;
    // Meetings joined lately as {meeting ID, topic}, newest first.
    std::vector<std::pair<std::string, std::string>>& joinHistory() { return joinHistory_; }
    // Default 0: no network error.
    int32_t GetLastNetworkErrorCode() override;
    void SendLeaveFeedback() override;
    void JoinAsGuest() override;
    void SignInToJoin() override;
    int IsNoOneSendingVideo() override;
    int IsMeetingWithoutVideo() override;
    int IsShowMeetingTimeOn() override;
    int IsOriginalOrAltHostByJID(const Rnx::CStringT<char>& jid) override;
    int CanSaveChat() override;
    // Writes the chat into the recording folder (the model's own unless the
    // record API's slot 21 is answered).
    void SaveChat() override;
    void RequestChatFilePublicLink(const Rnx::CStringT<char>& messageId) override;
    void LogClientAction(const Rnx::CStringT<char>& category, const Rnx::CStringT<char>& action,
                         const Rnx::CStringT<char>& param) override;
    void GetPTLoginStatus(Rnx::CStringT<char>& account, Rnx::CStringT<char>& second, Rnx::CStringT<char>& third,
                          int32_t& status) override;
    void SelectVanityURLMeeting(const Rnx::CStringT<char>& meetingNO) override;
    // Slot 196: true (sent) unless the answer says otherwise.
    bool SendPairingCode(const Rnx::CStringT<char>& code) override;
    // Renames the user when the answer (default yes) takes it.
    int ChangeUserName(const Rnx::CStringT<char>& name, uint32_t userId) override;
    // The key is described as a secret in the call log. The answer says
    // what happens:
    // unset or yes: the check starts and, 0.1 s later, succeeds (I become
    // host); no or 0: refused; a number: the check starts and reports it.
    int VerifyHostKey(const Rnx::CStringT<char>& hostKey) override;
    int LoginToClaimHost() override;
    // Recorded; answer true unless set.
    bool ChangeAttendeeToPanelist(const Rnx::CStringT<char>& jid) override;
    bool ChangePanelistToAttendee(const Rnx::CStringT<char>& jid) override;
    void SendMeetingCommand(const Rnx::CStringT<char>& command) override;
    // Every held user is let in, each reported as a roster update (and me
    // with conference status 40 when I was held).
    void AdmitAllSilentModeUsers() override;
    IRnxInterpretationMgr* GetInterpretationMgr() override;
    // Recorded with the topic, which the meeting item answers from then on
    // (the core takes the new name at once; its topic event is the test's).
    void ChangeMeetingTopic(const Rnx::CStringT<char>& topic) override;
    // The call-me history of the audio model, recorded as slots 725 to 727;
    // a table answer of 0 for slot 725 fails the read.
    int GetCallMeHistory(std::vector<ConfCountryRecord>& records) override;
    void SaveCallMeHistory(const ConfCountryRecord& record) override;
    void ClearCallMeHistory() override;
    // Recorded as slot 1440; the answer of slot 1440 (default 1: taken).
    int CheckGliderUpdate(int32_t reserved) override;
    // Recorded as slot 1441 with the URL; the answer of slot 1441 is
    // "USER PASSWORD" (one space between) when the core knows the proxy's
    // credentials, else nothing (the default).
    int GetProxyCredentialsForUrl(const Rnx::CStringT<char>& url, Rnx::CStringT<char>& user,
                                  Rnx::CStringT<char>& password) override;
    // Recorded; then, as the meeting process does, the main window module's
    // sink hears the invitation request with the level and the meeting's
    // number (the context's answer, digits only).
    void ShowInviteWindow(int32_t windowLevel, int32_t flags) override;
    // Default 1 (sent).
    int RequestSupportCenterRemoteControl(uint32_t userId, int32_t type) override;
    void RespondSupportCenterRequest(uint32_t userId, int32_t type, int32_t approved) override;
    void RestartForSupportCenter() override;

    // --- The meeting chat, answered from chatSim() unless the table says -------------
    // Default yes; set by commands 117 and 118.
    bool IsAttendeeChatAllowed() override;
    int GetChatMessageCount() override;
    void GetChatMessageIDAt(int32_t index, Rnx::CStringT<char>& messageId, uint8_t& isNotification) override;
    IRnxChatMessageItem* GetChatMessageByID(const Rnx::CStringT<char>& messageId) override;
    void RefreshChattedAttendees() override;
    // A send the core takes (default yes) comes back as my message through
    // callback slot 29 on the next pass of the run loop.
    bool SendChatMessage(const int32_t* receiverId, const Rnx::CStringT<char>& text, bool toAllPanelists,
                         uint8_t notShowUI, int32_t attendeeId) override;
    bool SendChatToAllPanelists(const Rnx::CStringT<char>& text) override;
    bool SendChatToJID(const Rnx::CStringT<char>& text, const Rnx::CStringT<char>& receiverJid,
                       bool copyToAllPanelists) override;
    // Recorded with the five words.
    void SetChatHeaderWords(const Rnx::CStringT<char>& privately, const Rnx::CStringT<char>& from,
                            const Rnx::CStringT<char>& to, const Rnx::CStringT<char>& allPanelists,
                            const Rnx::CStringT<char>& commaAllPanelists) override;
    bool GetChatMessageInfo(const Rnx::CStringT<char>& messageId, int32_t& senderId, int32_t& receiverId,
                            Rnx::CStringT<char>& text, int64_t& time) override;
    int32_t UploadChatFile(const Rnx::CStringT<char>& path, int32_t receiverId) override;
    int32_t DownloadChatFile(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& path) override;
    bool PauseChatFile(const Rnx::CStringT<char>& messageId) override;
    bool ResumeChatFile(const Rnx::CStringT<char>& messageId) override;
    bool CancelChatFile(const Rnx::CStringT<char>& messageId) override;
    bool ShareFileToChat(const ShareFileInMeetingChatParam_s& file, int32_t receiverId, bool toAllPanelists,
                         uint8_t notShowUI, int32_t attendeeId) override;

private:
    void rememberJoinedMeeting(const std::string& meetingId);
    void reportAttendeeChatChange();

    SimAnswerSite site_;
    // Lets a delayed verification outcome see whether the core is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    IRnxDeviceUIAPI* deviceUI_ = nullptr;
    IRnxConfUIAPI* confUI_ = nullptr;
    std::string lastAvatarImage_;
    std::vector<std::pair<std::string, std::string>> joinHistory_;
    int32_t voipTipShown_ = 0;
    int32_t audioDeviceSelectionDone_ = 0;
    int32_t projectMode_ = 0;
    int32_t playChime_ = 1;
    int waitingOnEntry_ = 0;
    int32_t popupParticipantWindow_ = 0;
    int32_t popupChatWindow_ = 0;
    bool attendeeChatAllowed_ = true;
    bool attendeeChatReportPending_ = false;

    SimConfUserList::Users users_;
    std::unordered_map<uint32_t, SimConfUser*> usersById_;
    SimConfUserList::Users leftUsers_;
    std::unordered_map<uint32_t, SimConfUser*> leftUsersById_;
    uint32_t myUserId_ = 0;
    uint64_t raiseHandOrder_ = 0;
    int64_t speakingTime_ = 0;
    std::unique_ptr<SimConfUserList> userList_;
    std::unique_ptr<SimConfUserList> remoteControlList_;
    std::unique_ptr<SimConfStatus> status_;
    std::unique_ptr<SimConfMeetingItem> meetingItem_;
    std::unique_ptr<SimConfContext> context_;
    std::unique_ptr<SimShareAPI> share_;
    std::unique_ptr<SimVideoAPI> video_;
    std::unique_ptr<SimAudioAPI> audio_;
    std::unique_ptr<SimAnnotationAPI> annotation_;
    std::unique_ptr<SimRecordAPI> record_;
    std::unique_ptr<SimQAComponent> qa_;
    std::unique_ptr<SimRaiseHandInWebinar> raiseHand_;
    std::unique_ptr<SimMeetingChat> meetingChat_;
    std::unique_ptr<SimChatInWebinar> webinarChat_;
    std::unique_ptr<SimOpaqueInterface<IRnxChatComponent>> chat_;
    std::unique_ptr<SimAttentionTrackAPI> attention_;
    std::unique_ptr<SimFeedbackMgr> feedback_;
    std::unique_ptr<SimPollAPI> poll_;
    std::unique_ptr<SimBOMgrAPI> breakout_;
    std::unique_ptr<SimInterpretationMgr> interpretation_;
};

} // namespace simcore
