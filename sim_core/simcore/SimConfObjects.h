#pragma once
// The objects behind the simulated meeting core's sub-interfaces: the
// participants and their list, the meeting status, the conference context,
// sharing and video, and one plain object for each sub-interface whose
// operations nobody calls yet.
//
// Every call is recorded (interface as named by kInterface, base 0 except
// for the two parts of IRnxVideoAPI, 1 and 2) and answered from the
// SimCore answer table, falling back to a believable default that the
// simulated meeting's state gives. SimRnxConfMgrAPI owns all of them; they
// live as long as the SimCore. Main thread only.

#include "core/ICVMeetingItem.h"
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAComponent.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxAnnotationAPI.h"
#include "core/IRnxAttentionTrackMgrAPI.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxBOMgrAPI.h"
#include "core/IRnxChatComponent.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxFeedbackMgrAPI.h"
#include "core/IRnxInterpretationMgr.h"
#include "core/IRnxPollAPI.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareEventSink.h"
#include "core/IRnxShareSource.h"
#include "simcore/SimShareRender.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "core/IRnxVideoVirtualBkMgr.h"

#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace simcore {

class SimCore;

// Records one call and answers it from the table.
class SimAnswerSite {
public:
    SimAnswerSite(SimCore& core, const char* interface, int base = 0)
        : core_(core), interface_(interface), base_(base)
    {
    }

    void record(int slot, const char* name, ns::Array arguments = {}) const;
    // The table's answer for the slot, else `fallback`.
    ns::Value answer(int slot, const ns::Value& fallback) const;
    int answerInt(int slot, const char* name, ns::Array arguments, int fallback) const;
    // The object when the table does not answer the slot with false or nil.
    template <class T>
    T* answerObject(int slot, const char* name, T* object, ns::Array arguments = {}) const
    {
        record(slot, name, std::move(arguments));
        return answerBool(slot, true) ? object : nullptr;
    }

    SimCore& core() const { return core_; }

private:
    // The table's answer read as a flag, else `fallback`, copying nothing.
    bool answerBool(int slot, bool fallback) const;

    SimCore& core_;
    // Measured once: every answer looks the interface up by it.
    std::string_view interface_;
    int base_;
    // The recorder's copy of interface_, found at the first call.
    mutable const std::string* keptInterface_ = nullptr;
};

// Every change to a simulated participant list (a user joins or leaves, a
// user's answer or remote-control flag changes, a scripted answer) moves
// this process-wide number on, so no two states of any list share one; list
// slot 900 answers it.
uint64_t simUserListChanged();
uint64_t simUserListChangeCount();

// One participant. What it answers is set per user, by slot; strings and the
// two status records are made from those values when asked.
class SimConfUser final : public IRnxUser {
public:
    static constexpr const char* kInterface = "IRnxUser";

    SimConfUser(SimCore& core, uint32_t userId);

    // A slot's answer for this user: a number, a string (for the string
    // slots), or for slots 15 and 16 an array of the record's fields.
    void set(int slot, ns::Value value)
    {
        values_[slot] = std::move(value);
        simUserListChanged();
    }
    ns::Value get(int slot) const;
    uint32_t userId() const { return userId_; }
    void setMayRemoteControl(bool may)
    {
        mayRemoteControl_ = may;
        simUserListChanged();
    }
    bool mayRemoteControl() const { return mayRemoteControl_; }

    uint32_t GetCapabilities() override;
    uint32_t GetUserID() override;
    const RnxUserAudioStatus* GetAudioStatus() override;
    const RnxUserVideoStatus* GetVideoStatus() override;
    const Rnx::CStringT<char>& GetScreenName() override;
    int32_t GetUserGrade() override;
    const Rnx::CStringT<char>& GetAvatarPath() override;
    int IsAvatarDownloaded() override;
    int IsExcludedFromLists() override;
    int IsPureCallInUser() override;
    int IsH323User() override;
    int IsOutOfSilentMode() override;
    int IsNotTrueUser() override;
    int MayRecord() override;
    int IsHost() override;
    int IsCoHost() override;
    int HasCoHostRole() override;
    int CanRecord() override;
    int IsClosedCaptionTypist() override;
    int32_t GetSilentModeState() override;
    int IsRecording() override;
    const Rnx::CStringT<char>& GetAvatarKey() override;
    const Rnx::CStringT<char>& GetAccountID() override;
    uint32_t GetAttendeeID() override;
    int IsHandRaised() override;
    int CanHostStopVideo() override;
    int CanUseSilentMode() override;
    const Rnx::CStringT<char>& GetJID() override;
    int IsInBreakoutMeeting() override;

    const Rnx::CStringT<char>& GetLocalAvatarPath() override;
    int IsKubiConnected() override;
    int IsViewOnlyUser() override;
    int IsAllowedToTalk() override;
    int32_t GetInterpreterRole() override;
    int IsCameraControlByMeeting() override;

    // The slots of the participants' records (SimConfUserRecords.cpp).
    const RnxUserShareStatus* GetShareStatus() override;
    int IsGuest() override;
    int HasBOCoHostRole() override;
    int CanHostAskStartVideo() override;
    int CanBeAssignedCCTypist() override;
    int CanReceiveFile() override;
    uint8_t IsPayingAttention() override;
    int IsPureComputerAudioSharing() override;
    int CanBeCoHost() override;
    int32_t GetFeedback() override;
    uint64_t GetRaiseHandOrder() override;
    Rnx::CStringT<char> GetLinkedInURL() override;
    int32_t GetInterpretationLanguage() override;

    // The e-mail the user signed in with (list slot 19 finds him by it).
    void setEmail(std::string email) { email_ = std::move(email); }
    const std::string& email() const { return email_; }

private:
    int flag(int slot, const char* name);
    const Rnx::CStringT<char>& text(int slot, const char* name);

    SimAnswerSite site_;
    uint32_t userId_;
    bool mayRemoteControl_ = false;
    std::map<int, ns::Value> values_;
    std::map<int, Rnx::CStringT<char>> strings_;
    RnxUserAudioStatus audio_{};
    RnxUserVideoStatus video_{};
    RnxUserShareStatus share_{};
    std::string email_;
};

// The participant list, or the list of users that may remote-control (the
// users whose mayRemoteControl is set).
class SimConfUserList final : public IRnxUserList {
public:
    using Users = std::vector<std::unique_ptr<SimConfUser>>;
    using UsersById = std::unordered_map<uint32_t, SimConfUser*>;

    SimConfUserList(SimCore& core, const char* interface, const Users& users, const UsersById& usersById,
                    const uint32_t& myUserId, bool remoteControlOnly, const UsersById& leftUsersById);

    int32_t GetCount() override;
    IRnxUser* GetUserAt(int32_t index) override;
    IRnxUser* GetLeftUserById(uint32_t userId) override;
    IRnxUser* GetMyself() override;
    // In a meeting of two (as the list counts), the user who is not me.
    IRnxUser* GetPeerUser(int32_t reserved1, int32_t reserved2, int32_t reserved3) override;
    // The first member whose e-mail equals it; null for an empty e-mail.
    IRnxUser* GetUserByEmail(const char* email) override;
    // Someone's audio record says telephone (slot 15, type 1).
    int HasTelephonyUser() override;
    // The process-wide change number (scripted answers first).
    uint64_t GetChangeCount() override;

private:
    // The list's members in order; the remote-control list's are kept until
    // the next change of any list.
    const std::vector<SimConfUser*>& members() const;

    SimAnswerSite site_;
    const Users& users_;
    const UsersById& usersById_;
    const uint32_t& myUserId_;
    bool remoteControlOnly_;
    const UsersById& leftUsersById_;
    mutable std::vector<SimConfUser*> members_;
    mutable uint64_t membersChange_ = 0;
};

class SimConfStatus final : public IRnxConfStatus {
public:
    static constexpr const char* kInterface = "IRnxConfStatus";
    explicit SimConfStatus(SimCore& core);

    // Default: equal non-zero ids are the same participant.
    int IsSameUser(uint32_t userA, uint32_t userB) override;

    int AmIHost() override;
    uint8_t IsUserHost(int32_t which) override;
    uint8_t IsPracticeSession() override;
    int HasAudioStatus(uint32_t userId) override;
    int IsHostChangeTipHidden() override;
    // Default 0 (not connecting).
    int IsCMRConnecting() override;
    void SetTelephonyLanguage(const char* languageCode) override;
    int IsMeetingLocked() override;
    uint8_t GetAttendeeChatPrivilege() override;
    int IsParticipantRenameAllowed() override;
    int32_t GetMessageAndFeedbackNotify() override;
    int IsAttendeeRaiseHandAllowed() override;
    int NeedShowAttendeeNumber() override;
    // Whether a participant is host, unless the table answers.
    int HasHostInMeeting() override;
    int32_t GetMeetingDuration() override;
    int32_t GetElapsedSeconds(int32_t which) override;
    int32_t GetFollowLayoutFlags() override;
    // Recorded with its two arguments.
    void SetSharingLayoutMode(int8_t gallery, int32_t layoutMode) override;
    int32_t GetAttendeeVideoMode() override;
    // Default 0 (the active speaker).
    int32_t GetHostVideoLayout() override;
    int IsBandwidthLimitEnabled() override;
    // Default 0.
    int IsStartVideoDisabled() override;
    int GetBandwidthLimit(RnxBandwidthLimit& limit) override;
    int NeedShowBandwidthLimit() override;
    Rnx::CStringT<char> GetMyCallOutNumber() override;
    int ShouldSuppressChangeTips() override;
    // Default 4: in the meeting.
    int32_t GetConfState() override;
    // Default 0.
    int HasLiveOnStream() override;
    // Answered by an array of channels, each an array of key, name, viewer
    // link, connecting and live; no answer fails the call.
    int GetLiveStreamChannels(std::vector<RnxLiveChannel>& channels) override;
    // Default 0.
    int IsLiveConnecting() override;
    // Default 1 (stopped).
    int StopLiveStream() override;
    // Default 0 (off).
    int32_t GetLiveTranscriptionStatus() override;
    // Recorded; slot 50 answers the mode from then on.
    void SetAttendeeVideoControlMode(int32_t mode) override;
    // The call to my phone, recorded as slots 728 to 731: a start the
    // model takes (its "callout-start") is calling (status 1) with the
    // number; a hang-up it takes (its "hangup") ends the call (status 0).
    int StartCallOut(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& extra, int32_t reserved1,
                     int32_t reserved2) override;
    int32_t GetCallOutStatus() override;
    int HangUpCallOut() override;
    int IsCallOutInProgress() override;
    // Recorded; slot 19 answers the privilege from then on.
    void SetAttendeeChatPrivilege(uint8_t privilege) override;

private:
    SimAnswerSite site_;
    double createdAt_ = 0;
};

class SimConfContext final : public IRnxConfContext {
    void pickerURL(int slot, const char* name, const char* address, Rnx::CStringT<char>& url,
                   Rnx::CStringT<char>& second);

public:
    static constexpr const char* kInterface = "IRnxConfContext";
    SimConfContext(SimCore& core, ICVMeetingItem* meetingItem) : site_(core, kInterface), meetingItem_(meetingItem) {}

    Rnx::CStringT<char> GetH323Password() override;
    int IsOriginalHost() override;
    int CanCopyInvitationURL() override;
    int IsInviteAllowed() override;
    int32_t GetInviteRestriction() override;
    int32_t GetJoinReason() override;
    ICVMeetingItem* GetMeetingItem() override;
    Rnx::CStringT<char> GetMeetingPassword() override;
    Rnx::CStringT<char> GetRawMeetingPassword() override;
    int IsAccessibilityNotAllowAutoHidden() override;
    int IsShareKeloWindowsAllowed() override;
    // Default 0: invitations may go by any means.
    int IsInviteUserByDefaultEmailOnly() override;

    Rnx::CStringT<char> GetCallInNumber() override;
    Rnx::CStringT<char> GetTollFreeNumber() override;
    int32_t GetMaxParticipantCount() override;
    int32_t GetJoinKind() override;
    int32_t IsAssignedToNewBORoom() override;
    Rnx::CStringT<char> GetMyScreenName() override;
    Rnx::CStringT<char> GetJoinBlockingText() override;
    Rnx::CStringT<char> GetMeetingNumber() override;
    int32_t GetMeetingExtInfoState(int32_t which) override;
    int IsShareOnlyMeeting() override;
    int IsVoipNotSupported(int32_t which) override;
    int IsTelephonyNotSupported() override;
    int IsOriginalSoundEnabled() override;
    int IsWebinar() override;
    int IsWebJoinFromTestMeeting() override;
    // Default 0.
    int IsAutoStartVideo() override;
    int IsRecording() override;
    int IsE2EMeeting() override;
    int IsEncryptionRequiredFor3rdEndpoints() override;
    int IsChatOff() override;
    // Default 0: the chat may be saved.
    int IsSaveChatOff() override;
    // Defaults 0 (SimConfUserRecords.cpp).
    int IsGuestMarkHidden() override;
    int IsGuestFeatureOn() override;
    int IsLinkedInSwitchOn() override;
    int IsRecordDisabled() override;
    int IsPrivateChatOff() override;
    int IsChatCopyEnabled() override;
    // Defaults 0: no cloud service's files may be sent in the chat.
    int IsChatDropboxEnabled(int32_t which) override;
    // The services' own picker pages (the answer table's text wins; an
    // empty text gives no address).
    void GetChatDropboxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) override;
    void GetChatOneDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) override;
    void GetChatGoogleDrivePickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) override;
    void GetChatBoxPickerURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second) override;
    // Dropbox's save page for the link, with the name and link in its query.
    void GetChatDropboxSaveURL(Rnx::CStringT<char>& url, Rnx::CStringT<char>& second,
                               const Rnx::CStringT<char>& fileName, const Rnx::CStringT<char>& link) override;
    int IsChatOneDriveEnabled(int32_t which) override;
    int IsChatGoogleDriveEnabled(int32_t which) override;
    int IsChatBoxEnabled(int32_t which) override;
    int IsSilentModeSupported() override;
    int IsMMRSupportViewOnlyClient() override;
    int IsWaitingOnEntrySupported() override;
    int IsParticipantRenameEnabled() override;
    int IsRejoinAfterRemoveAllowed() override;
    int IsAudioSessionOff() override;
    int IsAudioDisabledInSipCall() override;
    int IsComputerAudioOffInSipCall() override;
    int IsInSilentMode() override;
    int IsFeedbackOff() override;
    int IsFileTransferEnabled() override;
    int IsConfidentialWatermarkSupported() override;
    Rnx::CStringT<char> GetConfidentialWatermark() override;
    int IsMeetingUIDeferred() override;
    int IsPrivacyConsentRequired() override;
    Rnx::CStringT<char> GetPrivacyConsentText() override;
    Rnx::CStringT<char> GetPrivacyStatementText() override;
    int ShouldShowVideoPreviewBeforeJoin() override;
    // Default 0: participants' cameras cannot be steered.
    int IsCameraControlSupported() override;
    // Default 1: the meeting is joined without the waiting UI.
    int CanJoinMeetingDirectly() override;
    int IsPracticeSessionFeatureOn() override;
    int IsDirectShareClient() override;
    int IsShareDefaultMonitorOnReady() override;
    int IsLeaveFeedbackHidden() override;
    int IsNonVerbalFeedbackEnabled() override;
    int IsTspEnabled() override;
    int32_t GetRemindLoginInWaitingRoom() override;
    int IsVideoCompanionMode() override;
    int CanSendVideo(int32_t reserved) override;
    int CanReceiveVideo(int32_t reserved) override;
    int CanSaveClosedCaption() override;
    // Default 0.
    int IsCMRStopReminderEnabled() override;
    // Defaults 0 (SimConfShareParts.cpp).
    int IsQAOff() override;
    int IsSupportCenterEnabled() override;
    int IsScreenShareDisabled() override;
    int IsMultiShareDisabled() override;
    int IsShareSettingTypeLocked() override;
    // Answer: [name, vendor]; default none. Clearing records and answers
    // none from then on.
    void GetShareDeepLinkInfo(Rnx::CStringT<char>& name, Rnx::CStringT<char>& vendor) override;
    void ClearShareDeepLinkInfo() override;
    int32_t GetMessageAndFeedbackNotify() override;
    int32_t GetPromptGuestLoginOnJoin() override;
    int IsAudioWatermarkEnabled() override;
    int IsAutoShowJoinAudioDialog() override;
    int IsAudioForceDisabled() override;
    // Answered from [[link, meeting number, same account]...]; none by default.
    std::vector<RnxVanityURLInfo> GetVanityURLList() override;
    // Default none.
    Rnx::CStringT<char> GetInvitedRoomSystemName() override;
    // Default: the room-system password (slot 10) is not empty.
    int HasH323Password() override;
    // Defaults 0: the whiteboard may be shared, the sound box starts unticked.
    int IsWhiteboardDisabled() override;
    int IsShareComputerSoundOnByDefault() override;
    // Defaults 1: a camera, a portion of the screen and computer sound alone
    // may be shared.
    int CanShareCamera() override;
    int CanShareFrame() override;
    int CanShareComputerAudioOnly() override;
    // Cloud storage services (slots 370 to 377): none allowed by default;
    // each page's address answered as ["https://...", "extra"], the
    // service's home page by default.
    int CanShareDropbox(int32_t reserved) override;
    void GetDropboxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) override;
    int CanShareOneDrive(int32_t reserved) override;
    void GetOneDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) override;
    int CanShareGoogleDrive(int32_t reserved) override;
    void GetGoogleDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) override;
    int CanShareBox(int32_t reserved) override;
    void GetBoxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra) override;
    // Slot 732 in the record; the table's text, else none.
    Rnx::CStringT<char> GetTeleconferenceURL() override;
    // Slot 1440 in the record; the answer's text, else none.
    Rnx::CStringT<char> GetLatestGliderVersion() override;
    // Default 2: a member without the owner's or an admin's role.
    int32_t GetMyAccountRole() override;
    // Defaults 0.
    int IsCMRManualPauseStopDisabled() override;
    // Default: a virtual background may be chosen.
    int CanChooseVirtualBackground() override;
    int IsCMRPreCheckNeeded() override;
    int IsLocalRecordDisabled() override;
    int IsBOEnabled() override;
    int IsClosedCaptionOn() override;
    int IsLiveTranscriptionOn() override;
    // Default none.
    Rnx::CStringT<char> GetBOMeetingName() override;
    // Answer: the start address as a text (1 when it is one); default none.
    int GetLiveStreamStartURL(Rnx::CStringT<char>* url, const Rnx::CStringT<char>& channelKey) override;

private:
    void storagePage(int slot, const char* name, const char* home, Rnx::CStringT<char>& url,
                     Rnx::CStringT<char>& extra);

    Rnx::CStringT<char> text(int slot, const char* name);

    SimAnswerSite site_;
    ICVMeetingItem* meetingItem_;
};

// One participant's share as the simulated core keeps it
// (SimShareAPI.cpp). Each question answers the model's field unless the
// answer table sets the slot.
class SimShareSource final : public IRnxShareSource {
public:
    static constexpr const char* kInterface = "IRnxShareSource";
    SimShareSource(SimCore& core, uint32_t userId, int32_t shareType = 2)
        : type(shareType), site_(core, kInterface), userId_(userId)
    {
    }

    uint32_t GetUserId() override;
    int32_t GetShareType() override;
    int IsScreenSelectable() override;
    int IsCursorFollowSupported() override;
    // Default 0 (nobody holds control); the answer is a user id.
    uint32_t GetRemoteControllerId() override;
    int IsBeingRemoteControlled() override;
    int32_t GetContentStatus() override;
    // Answers the view state (default 1: received) and writes the view
    // value (default 0).
    int GetViewState(int32_t& value) override;
    int HasSelectableMonitors() override;

    // --- The model -------------------------------------------------------------
    uint32_t userId() const { return userId_; }
    int32_t type = 2;
    uint32_t contentSize = 0;  // width low, height high 16 bits; 0 unknown
    int32_t viewState = 1;
    int32_t viewValue = 0;
    int32_t screenSelectable = 0;
    int32_t selectableMonitors = 0;
    int32_t cursorFollow = 0;
    uint32_t controller = 0;
    int32_t controlled = 0;
    int32_t contentStatus = 0;
    int32_t videoShare = 0;  // the sender optimises the share for video

private:
    SimAnswerSite site_;
    uint32_t userId_;
};

// The simulated core's sharing model: the setting type, the participants'
// shares in start order (indexed by user), my own share's status (0 none,
// 1 starting, 2 running) with its capture target, the window filters, the
// monitor layout and the flags the module sets. Requests answer from the
// model and report as a core does: StartShare gives status 1, and one
// run-loop pass later 2 with OnMyShareStarted. Every slot is recorded, and
// an answer set for a slot wins over the model (SimShareAPI.cpp).
class SimShareAPI final : public IRnxShareAPI {
public:
    static constexpr const char* kInterface = "IRnxShareAPI";
    explicit SimShareAPI(SimCore& core) : site_(core, kInterface) {}
    ~SimShareAPI();

    // --- What the core reports (the "core share..." lines) -------------------------

    // Users that share: only they have a share source.
    void setUserSharing(uint32_t userId, bool sharing, int32_t type = 2);
    // A participant starts or stops sharing as the core reports it: the
    // share source comes or goes, then the registered sink hears of it.
    void shareStarted(uint32_t userId, int32_t type = 2);
    void shareStopped(uint32_t userId);
    // The setting type changes in the meeting; the sink hears of it.
    void settingTypeChanged(int32_t type);
    // A participant's computer-sound share starts or stops as the core
    // reports it: the user's flag (slot 67) follows, then the sink hears
    // of my own share (the send rows) or another's (the view rows). False
    // for a user not in the meeting; a change to what holds reports nothing.
    bool computerSoundChanged(uint32_t userId, bool sharing);
    // A share's content arrives or changes size.
    void contentChanged(uint32_t userId, uint32_t width, uint32_t height);
    // The next StartShare fails with that code / the next capture targets
    // fail; off clears both.
    void failStart(int32_t code) { failStartCode_ = code; }
    void failCapture(bool fail) { failCapture_ = fail; }
    // The capture of my share paused (yes) or resumed (no); none leaves it.
    void capturePaused(std::optional<bool> paused)
    {
        if (paused)
            paused_ = *paused;
    }
    IRnxShareEventSink* eventSink() const { return sink_; }
    SimShareSource* source(uint32_t userId) const;
    // Remote control of a participant's share as its sharer and the core
    // move it: the sharer gives me the privilege (the privilege-changed and
    // got-privilege rows), I control it (privilege first when I lack it,
    // then the status-changed and entered rows), or control and privilege
    // end (left, then lost). Steps already taken report nothing again.
    // False when that user shares nothing.
    enum class RemoteControlStep { Privilege, Control, Release };
    bool remoteControlChanged(uint32_t sourceUserId, RemoteControlStep step);
    int32_t myStatus() const { return myStatus_; }
    // My running share's source (who controls it); null while I share nothing.
    SimShareSource* myShareSource() const { return mine_.get(); }
    // The leave-out flag last set for a window; -1 when never set.
    int32_t windowFilter(uint32_t windowNumber) const;
    const RnxShareMonitorLayout& monitorLayout() const { return monitorLayout_; }
    int32_t captureType() const { return captureType_; }
    uint32_t captureId() const { return captureId_; }
    uint32_t autoShareControllerId() const { return autoShareController_; }
    void setActiveSourceId(uint32_t userId) { activeSource_ = userId; }
    void setWindowFilterActive(int32_t active) { windowFilterActive_ = active; }
    void setSingleStream(int32_t single) { singleStream_ = single; }

    // --- The renderer ----------------------------------------------------------------

    // What the renderer keeps for a view the module subscribed; null for a
    // view it never heard of or whose render was destroyed.
    const SimShareRender* render(const void* view) const;
    // The views subscribed to that user's share now (every subscribed view
    // in single-stream mode, whose source is 1).
    std::vector<void*> viewsShowing(uint32_t userId) const;
    // Retina rendering: on, the renderer reports the main screen's scale
    // when asked; off, -1.
    void setRetina(bool on) { retina_ = on; }
    // Hands a command to every view showing that user's share, as the
    // renderer does (by name, as a mutable array); answers the arrays as the
    // module left them. A factor the module appends to command 2 is kept.
    std::vector<ns::Array> sendCommand(uint32_t userId, const ns::Array& command);

    // --- IRnxShareAPI ---------------------------------------------------------------
    void SetEventSink(IRnxShareEventSink* sink) override;
    void SetShareSettingType(int32_t type) override;
    int32_t GetShareSettingType() override;
    int32_t GetShareStatus() override;
    uint32_t GetShareContentSize(uint32_t userId) override;
    int IsSenderSupportAnnotation(uint32_t userId) override;
    int32_t GetLastErrorCode() override;
    int RequestStopShare(uint32_t userId) override;
    uint32_t GetActiveShareSourceId() override;
    // Default: while my share starts or runs.
    int IsWindowFilterActive() override;
    IRnxShareSource* GetMyShareSource() override;
    // Default: the first participant still sharing, in the order they
    // started.
    uint32_t GetShareSenderId() override;
    // Default: the number of share sources (mine is not among them).
    int32_t GetShareSourceCount() override;
    // The sources in the order their users started sharing.
    IRnxShareSource* GetShareSourceAt(int32_t index) override;
    // That user's share, mine included while it runs.
    IRnxShareSource* GetShareSourceById(uint32_t userId) override;
    int StartShare() override;
    int StopShare() override;
    int SetCaptureSource(int32_t type, uint32_t id, int32_t restartAnnotation) override;
    void SetMonitorLayout(const RnxShareMonitorLayout* layout) override;
    void SetWindowFilter(uint32_t windowNumber, int32_t leaveOut) override;
    void SetExcludeMeetingWindows(int32_t exclude) override;
    void EnableVideoAudioShare(int32_t video, int32_t audio) override;
    // Default: the first participant whose slot 67 is set; 0 for none.
    uint32_t GetPureComputerAudioSharingUserID() override;
    // Default: 1 while the user shares.
    int IsSenderSupportRequestControl(uint32_t userId) override;
    void SetAttendeeAnnotateLock(int32_t locked) override;
    int IsAttendeeAnnotateLocked() override;
    void SetShowAnnotatorName(int32_t show) override;
    int IsShowAnnotatorName() override;
    void PauseShare() override;
    void ResumeShare() override;
    // Answer: [result, reason]; the reason is written only with a result.
    int IsSendingSharePaused(uint32_t& reason) override;
    void SetSingleShareMode(int32_t single) override;
    int IsAudioShareEnabled() override;
    int IsVideoShareEnabled() override;
    void SetAutoShareControllerId(uint32_t userId) override;
    void DetachRemoteControlView(void* view) override;
    void AttachRemoteControlView(void* view) override;
    void SubscribeShareView(void* view, uint32_t sourceId, int32_t subscribe) override;
    int IsSingleShareStream() override;
    void SetShareViewFrameRate(void* view, uint8_t level) override;
    void DestroyShareRender(void* view) override;
    void SetShareViewRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) override;
    void SetShareVisibleRect(void* view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) override;
    void SetShareViewMode(void* view, int32_t mode, int32_t mode2) override;
    void SyncRemoteControlFocus(void* view, int32_t focused) override;
    // Records, after the four arguments, the event as the core reads it
    // (its description: type, key code and characters, or location).
    int SendRemoteControlEvent(void* view, int32_t kind, void* event, int32_t flags) override;
    // My computer-sound share starts or stops as the core answers a request
    // (in a meeting only): the change is reported on a later pass.
    int StartComputerAudioShare() override;
    int StopComputerAudioShare() override;
    int RequestStopComputerAudioShare(uint32_t userId) override;
    int IsRemoteController(uint32_t userId) override;
    // My giving up (allow 0) of my privilege on a received share ends it,
    // reported on a later pass.
    void AssignRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId, int32_t allow) override;
    // Taking control of a received share on which I hold privilege puts me
    // in control, reported on a later pass.
    void GrabRemoteControl(uint32_t sourceUserId, uint32_t userId, int32_t grab) override;
    // Default: the user is the source's controller (its slot 12).
    int HasRemoteControlPrivilege(uint32_t sourceUserId, uint32_t userId) override;
    // Default: the source is being controlled by someone.
    int IsSomeoneControlling(uint32_t sourceUserId) override;
    // Default: the source is being controlled, by that user.
    int IsRemoteControlling(uint32_t sourceUserId, uint32_t userId) override;

    // Defaults: my flag (slot 67) is set / another participant's is.
    int IsSendingComputerAudio() override;
    int IsReceivingComputerAudio() override;

private:
    void reportLater(std::function<void(IRnxShareEventSink&)> report);
    void remoteControlLater(uint32_t sourceUserId, RemoteControlStep step);

    SimAnswerSite site_;
    int32_t annotateLocked_ = 0;
    int32_t showAnnotatorName_ = 0;
    int32_t settingType_ = 0;
    std::unordered_map<uint32_t, std::unique_ptr<SimShareSource>> sources_;
    std::vector<uint32_t> order_;  // sharing users, in the order they started
    std::unique_ptr<SimShareSource> mine_;
    int32_t myStatus_ = 0;
    int32_t lastError_ = 0;
    int32_t failStartCode_ = 0;
    bool failCapture_ = false;
    uint32_t activeSource_ = 0;
    int32_t windowFilterActive_ = -1;  // -1: while my share runs
    std::unordered_map<uint32_t, int32_t> filters_;
    int32_t captureType_ = 0;
    uint32_t captureId_ = 0;
    RnxShareMonitorLayout monitorLayout_;
    int32_t excludeMeetingWindows_ = 0;
    int32_t singleShareMode_ = 0;
    int32_t singleStream_ = 0;
    int32_t videoShare_ = 0;
    int32_t audioShare_ = 0;
    bool paused_ = false;
    uint32_t autoShareController_ = 0;
    IRnxShareEventSink* sink_ = nullptr;
    // Reports scheduled for a later pass die with the model.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::map<const void*, SimShareRender> renders_;
    bool retina_ = true;
    ns::Ref<ns::Object> retinaObserver_;

    uint32_t shownUser(uint32_t sourceId) const;
    void redraw(SimShareRender& render);
    void answerRetinaRequests();
};

class SimVideoVirtualBkMgr final : public IRnxVideoVirtualBkMgr {
};

// What the core draws in one view the module named.
struct SimVideoSurface {
    uint32_t userId = 0;       // the participant shown; 0: none
    bool showing = false;      // video is shown (slots 50, 51, 52)
    int showSlot = 0;          // the slot that last showed it
    bool floating = false;
    bool previewing = false;   // the local camera preview (slot 44)
    bool myVideo = false;      // my video was started in it (slot 46)
    int32_t aspectMode = 0;    // slot 70; 0 before
    int refreshes = 0;         // slot 66
    int clears = 0;            // slot 72
    int32_t width = 0;         // slot 63 or the show call
    int32_t height = 0;
    std::map<int32_t, RnxPicInfo> pictures;  // by index (1 avatar, 5 watermark)
};

// A device list as the core keeps it: the strings and records live until
// the slot is asked again.
struct SimDeviceList {
    std::vector<std::unique_ptr<std::string>> strings;
    std::vector<std::unique_ptr<RnxAudioDeviceInfo>> records;
    std::vector<const RnxAudioDeviceInfo*> entries;
    RnxAudioDeviceList list{0, nullptr};
};
// Records the slot and fills kept from its answer: an array of dictionaries
// {"id", "name", "selected"}; an entry that is not a dictionary comes out
// null and a missing key a null field, as a damaged core list would.
// Without an answer the list holds the built-in device, selected.
const RnxAudioDeviceList* fillSimDeviceList(SimAnswerSite& site, int slot, const char* name,
                                            const char* builtInId, const char* builtInName, SimDeviceList& kept);
// The same with the list given when there is no answer.
const RnxAudioDeviceList* fillSimDeviceListWith(SimAnswerSite& site, int slot, const char* name,
                                                const ns::Value& fallback, SimDeviceList& kept);

class SimVideoAPI final : public IRnxVideoAPI {
public:
    static constexpr const char* kInterface = "IRnxVideoAPI";
    SimVideoAPI(SimCore& core) : primary_(core, kInterface, 1), secondary_(core, kInterface, 2) {}

    // --- The simulated video -----------------------------------------------------

    // The active speaker the core names for the main window (slots 8 and
    // 12) and the second screen (slot 7).
    void setActiveUser(uint32_t userId) { activeUser_ = userId; }
    uint32_t activeUser() const { return activeUser_; }
    // The host spotlights that participant's video (0: nobody), as
    // SetSpotlight does, without a call of the module's being recorded.
    void setSpotlighted(uint32_t userId) { spotlighted_ = userId; }
    uint32_t spotlighted() const { return spotlighted_; }
    // What the core draws in the view; null for a view it never heard of or
    // released (slot 68).
    const SimVideoSurface* surface(const void* view) const;
    // Views showing the participant's video now.
    std::vector<const void*> viewsShowing(uint32_t userId) const;
    bool isMyVideoOn() const { return myVideoOn_; }

    int IsAnyUserPinned() override;
    uint32_t GetActiveUserFor2ndScreen() override;
    uint32_t GetActiveUserForMainWindow() override;
    // Default: a participant of the meeting (and the reserved id 1).
    int CanShowUserVideo(uint32_t userId) override;
    // Default: the same non-zero id.
    int IsServedByBinding(uint32_t currentId, uint32_t newId) override;
    // Default: 2 for a participant who sends video (and id 1), else 0.
    void GetViewPortType(uint32_t userId, int32_t* type) override;
    void SwitchCompanionVideo() override;
    int ShouldRestoreMyVideo() override;
    // Default 1: one camera.
    int32_t GetCameraListCount() override;
    void ReselectCamera() override;
    int StartPreview(void* view, const char* cameraId, int32_t mirror, int32_t reserved) override;
    int StopPreview(void* view, int32_t reserved) override;
    // Default 1; my user's video status follows.
    int StartMyVideo(void* view) override;
    int StopMyVideo(void* view) override;
    int ShowActiveVideo(void* view, uint32_t userId, int32_t height, int32_t width) override;
    int ShowAttendeeVideo(void* view, uint32_t userId, int32_t height, int32_t floating) override;
    int Request180P(void* view, uint32_t userId, int32_t on) override;
    int StopVideo(void* view, int32_t clear) override;
    int AddPicture(void* view, int32_t index, const RnxPicInfo* info, int32_t length, int32_t flag) override;
    int RemovePicture(void* view, int32_t index, int32_t flag) override;
    int OnViewSizeChanged(void* view, int32_t kind, int32_t height, int32_t width, int32_t floating) override;
    void RefreshView(void* view) override;
    void ReleaseView(void* view) override;
    void SetAspectMode(void* view, int32_t mode) override;
    void ClearView(void* view) override;

    // Answer of slot 22: [result, gallery, dual, virtual background];
    // default [1, 1, 1, 1]. The last is written only when asked for.
    int HasEnoughPerformance(int32_t& gallery, int32_t& dual, int32_t* virtualBackground) override;
    // Default 1.
    int IsWallViewCapable(int32_t kind) override;

    // Default: the participant pinned last (slots 3 and 4), who is then the
    // window's active user.
    int IsUserPinned(uint32_t userId) override;
    int IsUserPinnedFor2ndScreen(uint32_t userId) override;
    void PinUser(int32_t pin, uint32_t userId) override;
    void PinUserFor2ndScreen(int32_t pin, uint32_t userId) override;
    // Default: the pinned participant, also written to the out value
    // (left alone with none pinned).
    uint32_t GetSelectedUser(uint32_t& reserved) override;
    uint32_t GetSelectedUserFor2ndScreen(uint32_t& reserved) override;
    uint32_t GetActiveVideoUserId(int32_t which) override;
    // Default: the participant spotlighted last (slot 18), until cancelled.
    int IsLeadMode() override;
    int IsSpotlighted(uint32_t userId) override;
    void SetSpotlight(int32_t spotlight, uint32_t userId) override;
    void EnableDualMonitor(int32_t enable) override;
    // Default: what slot 3 last set (shown at first).
    int IsMyVideoHidden() override;
    void HideMyVideo(int32_t hide) override;
    int AmISpotlighted() override;
    // Default: what slot 21 last set, not mandatory.
    int HideNoVideoUsers(uint8_t* mandatory) override;
    // Default: what slot 5 last kept (the active speaker at first).
    int IsShowVideoAsWallView() override;
    void SetShowVideoAsWallView(int32_t wall) override;
    uint32_t GetSpotlightDeckUserId(int32_t which) override;
    void SetHideNoVideoUsers(int32_t hide) override;
    // Default: the meeting's manager.
    IRnxVideoVirtualBkMgr* GetVirtualBkMgr() override;

    // --- Far-end camera control and the camera preview --------------------------------

    // Whether I may steer the participant's camera: set when the core hears
    // that the participant approved my request, cleared when I give it up.
    void setCameraControllable(uint32_t userId, bool controllable);
    // The user's last choice of the gallery (slot 4), as the core keeps it.
    void setShowVideoAsWallView(bool wall) { showVideoAsWallView_ = wall; }
    // The user's choice, kept by the core, to hide participants without video.
    void setHideNoVideoUsers(bool hide) { hideNoVideoUsers_ = hide; }
    // Default: the simulated machine's default camera; empty without one.
    void GetDefaultCameraId(Rnx::CStringT<char>& cameraId) override;
    void SwitchCamera(int32_t next, const char* cameraId) override;
    void SendCameraControlRequest(int32_t code, uint32_t userId, int32_t reserved) override;
    // Default: what setCameraControllable says.
    int CanControlCamera(uint32_t userId) override;
    void ControlFarEndCamera(int32_t action, uint32_t userId, int32_t direction) override;
    // Default: the same as slot 74.
    int IsCameraInControl(uint32_t userId) override;
    // Answer: [off, locked]; default what slot 19 last kept, not locked.
    int IsPreviewBeforeJoinOff(uint8_t* locked) override;
    void SetPreviewBeforeJoinOff(int32_t off) override;

private:
    // Shows the participant in the view: the surface and, when the view is
    // a video surface, a frame of the participant's video size.
    int show(void* view, int slot, uint32_t userId, int32_t height, int32_t width, bool floating);
    void setMyVideo(bool on);

    SimAnswerSite primary_;
    SimAnswerSite secondary_;
    SimVideoVirtualBkMgr virtualBkMgr_;
    std::map<const void*, SimVideoSurface> surfaces_;
    uint32_t activeUser_ = 0;
    bool myVideoOn_ = false;
    bool myVideoHidden_ = false;
    bool showVideoAsWallView_ = false;
    bool hideNoVideoUsers_ = false;
    uint32_t pinned_ = 0;
    uint32_t pinned2nd_ = 0;
    uint32_t spotlighted_ = 0;
    // Ends with this object: a report still queued then is dropped.
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
    std::set<uint32_t> controllableCameras_;
    bool previewBeforeJoinOff_ = false;
    SimDeviceList cameras_;
    // The views a camera is drawn in, by view: the camera's device id.
    std::map<const void*, std::string> cameraRenders_;

public:
    // The cameras: the machine's video capture devices (my video on the
    // default one) while it has any, else the built-in camera, selected; an
    // answer replaces the list (table answer as the audio lists').
    int32_t GetCameraCount() override;
    const RnxAudioDeviceList* GetCameraList() override;
    // Default 1 for a camera of the list, 0 otherwise.
    int StartCameraRender(void* view, const char* cameraId, int32_t renderType) override;
    int StopRender(void* view) override;
    int DestroyRender(void* view) override;
    void SetRenderAspectMode(void* view, int32_t mode) override;
    void ResizeRender(void* view, int32_t renderType, int32_t height, int32_t width, int32_t reserved) override;
    // Default: whom SetSpotlight spotlighted last, while spotlighted.
    uint32_t GetSpotlightedUser() override;
    // The device id drawn in the view; empty for none.
    std::string cameraRenderedIn(const void* view) const;
};

class SimRecordAPI final : public IRnxRecordAPI {
public:
    static constexpr const char* kInterface = "IRnxRecordAPI";
    explicit SimRecordAPI(SimCore& core) : site_(core, kInterface) {}

    // Answer of slot 24: [result, has audio file]; default [1, 1] (the
    // demo's recordings are converted and keep their audio).
    int IsTranscodeOK(const Rnx::CStringT<char>& folder, int32_t& hasAudioFile) override;
    // Answer of slot 21: the folder as a text; default none (answers 0).
    int GetDefaultRecordPath(Rnx::CStringT<char>* folder) override;

    int32_t GetMyRecordingState() override;
    // Default 0 (not recording on this computer).
    int32_t GetLocalRecordStatus() override;
    void StopRecording(int32_t flag) override;
    void SetActiveVideoUser(uint32_t userId) override;
    int IsMeetingRecording() override;
    int CanRecord() override;
    // Default 0 (no cloud recording of mine).
    int IsCMRInProgress() override;
    // Defaults 0: nothing records, nothing may start, nothing is paused.
    int32_t IsLocalRecordingInProgress() override;
    int IsLocalRecordingPaused() override;
    int32_t GetCMRStatus() override;
    int IsCMRPaused() override;
    int CanStartCMR() override;
    int IsMeetingCMRInProgress() override;
    void PauseLocalRecording() override;
    void ResumeLocalRecording() override;
    void PauseCloudRecording() override;
    void ResumeCloudRecording() override;

private:
    SimAnswerSite site_;
};

class SimAnnotationAPI final : public IRnxAnnotationAPI {
public:
    static constexpr const char* kInterface = "IRnxAnnotationAPI";
    explicit SimAnnotationAPI(SimCore& core) : site_(core, kInterface) {}

    int GetCursorPolicy(int32_t& value) override;
    int64_t GetWhiteboardWindowNumber() override;
    int IsSharingWhiteboard() override;
    // Default: 1.
    int IsRemoteAnnotationComposerAvailable() override;

private:
    SimAnswerSite site_;
};

class SimAttentionTrackAPI final : public IRnxAttentionTrackMgrAPI {
public:
    static constexpr const char* kInterface = "IRnxAttentionTrackMgrAPI";
    explicit SimAttentionTrackAPI(SimCore& core) : site_(core, kInterface) {}

    void SetEventSink(IRnxAttentionTrackEventSink* sink) override;
    // The sink registered now, or null.
    IRnxAttentionTrackEventSink* eventSink() const { return sink_; }
    int IsWebAttentionTrackEnabled() override;
    int IsConfAttentionTrackEnabled() override;
    // Default: takes it (1) and keeps it as my user's attention (slot 66).
    int UpdateMyAttentionStatus(int attending) override;

private:
    SimAnswerSite site_;
    IRnxAttentionTrackEventSink* sink_ = nullptr;
};

class SimQAComponent;

// Raised hands of webinar attendees, who are not in the meeting's user list.
class SimRaiseHandInWebinar final : public IKeloRaiseHandInWebinar {
public:
    static constexpr const char* kInterface = "IKeloRaiseHandInWebinar";
    // The attendees are the Q&A component's; it outlives this object.
    SimRaiseHandInWebinar(SimCore& core, SimQAComponent& attendees) : site_(core, kInterface), attendees_(attendees) {}

    // Default: the attendees' raised hands.
    int32_t GetRaisedHandCount() override;
    // My hand's requests are recorded and answer success (the table may
    // say otherwise); a successful one is what IsMyHandRaised then answers
    // unless the table sets it.
    int RaiseHand() override;
    int LowerHand(const char* userId) override;
    // Lowers every raised attendee hand, each told to the Q&A sink as a
    // real core does; only a host or co-host is heard (answer 1 otherwise).
    int LowerAllHands() override;
    int IsMyHandRaised() override;

private:
    SimAnswerSite site_;
    SimQAComponent& attendees_;
    bool myHandRaised_ = false;
};

// The room and member record that GetMyBO hands out, made from its answer.
class SimBOUser final : public IRnxBOUser {
public:
    Rnx::CStringT<char> GetGUID() override { return guid; }
    int32_t GetUserStatus() override { return status; }

    Rnx::CStringT<char> guid;
    int32_t status = 0;
};

class SimBOObject final : public IRnxBOObject {
public:
    Rnx::CStringT<char> GetBID() override { return bid; }
    Rnx::CStringT<char> GetBOName() override { return name; }

    Rnx::CStringT<char> bid;
    Rnx::CStringT<char> name;
};

class SimBOMgrAPI final : public IRnxBOMgrAPI {
public:
    static constexpr const char* kInterface = "IRnxBOMgrAPI";
    SimBOMgrAPI(SimCore& core, IRnxUserList* masterList) : site_(core, kInterface), masterList_(masterList) {}

    // Answer: [room id, room name, member GUID, member status]; default
    // none. An answer without the member's fields gives the room alone.
    IRnxBOObject* GetMyBO(IRnxBOUser** user) override;
    int IsInBOMeeting() override;
    int IsBOModerator() override;
    // Default 0 (no rooms).
    int32_t GetBOControlStatus() override;
    bool IsBOHost() override;
    int IsCoHostBOControlAllowed() override;
    // Default: the meeting's participants.
    IRnxUserList* GetMasterConfUserList() override;
    // Answer: an array of the six fields; numbers overwrite, other entries
    // leave the caller's value.
    void GetBOConfig(RnxBOConfigData* config) override;
    // Answer: [elapsed, scheduled]; default [0, 0].
    void GetBORunTime(uint32_t& elapsed, uint32_t& scheduled) override;

private:
    SimAnswerSite site_;
    IRnxUserList* masterList_;
    SimBOObject room_;
    SimBOUser member_;
};

class SimInterpretationMgr final : public IRnxInterpretationMgr {
public:
    static constexpr const char* kInterface = "IRnxInterpretationMgr";
    explicit SimInterpretationMgr(SimCore& core) : site_(core, kInterface) {}

    // Defaults 0.
    int IsInterpretationEnabled() override;
    int IsInterpretationStarted() override;
    // Answer: an array of language ids; entries that are not numbers in
    // range are left out. Default none.
    void GetAvailableLanguageList(std::vector<uint32_t>& languages) override;
    void SetParticipantActiveLanguage(uint32_t language) override;
    // Default: what slot 12 last set (none at first).
    uint32_t GetParticipantActiveLanguage() override;

private:
    SimAnswerSite site_;
    uint32_t activeLanguage_ = kRnxInterpretLanguageNone;
};

// The meeting in progress as the conference context hands it out.
class SimConfMeetingItem final : public ICVMeetingItem {
public:
    static constexpr const char* kInterface = "ICVMeetingItem";
    explicit SimConfMeetingItem(SimCore& core) : site_(core, kInterface) {}

    Rnx::CStringT<char> GetTopic() override;
    Rnx::CStringT<char> GetHostName() override;
    const Rnx::CStringT<char>& GetJoinMeetingURL() override;
    Rnx::CStringT<char> GetWebinarRegisterURL() override;
    Rnx::CStringT<char> GetTspMergeCode() override;
    Rnx::CStringT<char> GetPluginIntegrationURL() override;
    // Default 0.
    int32_t GetMeetingKind() override;
    // Default 0: the meeting's own audio.
    int IsSelfTelephonyOn() override;
    int IsOtherTeleConfAudio() override;
    // Default 0: no call-me.
    int32_t GetCallOutType() override;
    // The telephone side of the audio model (SimPhoneModel.h), recorded as
    // slots 720 to 724; a table answer of false gives none.
    std::vector<ConfCountryRecord> GetCallInCountries() override;
    std::vector<ConfCountryRecord> GetCallOutCountries() override;
    std::vector<ConfCountryRecord> GetTollFreeCallInCountries() override;
    Rnx::CStringT<char> GetDefaultCallInCountry() override;
    std::vector<ConfTspCallInInfo> GetTspCallInInfo() override;

private:
    const Rnx::CStringT<char>& text(int slot, const char* name);

    SimAnswerSite site_;
    std::map<int, Rnx::CStringT<char>> strings_;
};

// A sub-interface whose operations are not called yet: an object of its own
// so that each has its own address.
template <class Interface>
class SimOpaqueInterface final : public Interface {
};

} // namespace simcore
