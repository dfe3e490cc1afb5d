#pragma once
// KLSIPCallHelper: the cloud-phone helper, made by the loader (its
// sipCallHelper). It knows whether a phone call is going on and handles the
// phone add-on's update check.
//
// So far it keeps the call state and the last update answer it was given;
// the phone engine, its calls and the add-on download join with the phone
// feature.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {
class Event;
}
class ISIPCallAPI;
class KLBuddyAdapter;
class KLCallMgr;
class KLSipWarningDlgMgr;

// The phone service's feature notifications: "options" holds
// KLSipFeatureOption objects; the finish notification also carries
// "isSuccess".
inline constexpr char kSipFeatureOptionsChange[] = "SipFeatureOptionsChange";
inline constexpr char kSipUpdateFeatureOptionsFinish[] = "SipUpdateFeatureOptionsFinish";
inline constexpr char kSipFeatureOptionsKey[] = "options";

// One feature switch of the phone service: bit 1 is receiving call-queue
// calls; action 1 turns the feature on.
class KLSipFeatureOption : public ns::Object {
public:
    KLSipFeatureOption(int64_t bitValue, int64_t actionValue) : bit(bitValue), action(actionValue) {}
    int64_t bit = 0;
    int64_t action = 0;
};

class KLSIPCallHelper : public ns::Object {
public:
    KLSIPCallHelper() { pttrace::record("new KLSIPCallHelper"); }
    // Made by the loader: the warning controller starts listening for dial
    // requests at once.
    void initComponents();

    using OptionalText = std::optional<std::string>;

    struct SDKUpdateAnswer {
        OptionalText version;
        OptionalText downloadURL;
        OptionalText releaseNote;
        OptionalText requestId;
        int32_t result = 0;
    };

    // Whether the phone line is registered: the last registration result
    // the phone package reported (onRegister).
    virtual bool isSIPRegistered() const { return sipRegistered_; }
    void setSIPRegistered(bool registered) { sipRegistered_ = registered; }
    // Whether a contact's card hides the call button: always for none or
    // while the line is not registered; without the cloud exchange unless
    // the contact has a phone number; with it, unless the contact has a
    // direct number or an extension in the user's own company.
    bool isHideCallButtonInIM(const KLBuddyAdapter* buddy) const;
    // Whether the call button may be pressed: not for none, while the line
    // is not registered, with more than 4 calls, or while a call with that
    // contact is connected.
    bool isCallButtonEnable(const KLBuddyAdapter* buddy) const;
    // The meeting was really left: the Phone tab, when made, hears it.
    void confRealLeave();
    // The messaging id of the peer of the active call; empty when the call
    // is with a number alone.
    const std::string& activeCallJid() const { return activeCallJid_; }
    void setActiveCallJid(std::string jid) { activeCallJid_ = std::move(jid); }

    // True while the active phone call is connected or held.
    virtual bool isInSIPCall() const { return inCall_; }
    void setInSIPCall(bool inCall) { inCall_ = inCall; }
    // The number of the active call; empty without one.
    const std::string& activeCallNumber() const { return activeCallNumber_; }
    void setActiveCallNumber(std::string number) { activeCallNumber_ = std::move(number); }
    // Whether the active call is with that number.
    virtual bool isInCallWithNumber(const std::string& number) const
    {
        return inCall_ && !number.empty() && number == activeCallNumber_;
    }
    // Whether the active call is with one of the contact's numbers.
    virtual bool isInCallWithAdapter(const KLBuddyAdapter* buddy) const;
    // Whether the account has the cloud phone.
    virtual bool isCloudPBXEnable() const { return cloudPBXEnabled_; }
    void setCloudPBXEnable(bool enabled) { cloudPBXEnabled_ = enabled; }
    // Counts the Phone tab shows: the cloud phone's tip count, or missed
    // incoming calls and voicemails without it; the phone feature sets them.
    virtual uint32_t getSipCallTipCount() const { return sipCallTipCount_; }
    virtual uint32_t getMissedCallInCount() const { return missedCallInCount_; }
    virtual uint32_t getVMMsgCount() const { return vmMsgCount_; }
    void setCallCounts(uint32_t tips, uint32_t missedIn, uint32_t voicemails)
    {
        sipCallTipCount_ = tips;
        missedCallInCount_ = missedIn;
        vmMsgCount_ = voicemails;
    }

    virtual void onSipCallSDKCheckUpdate(const OptionalText& version, const OptionalText& downloadURL,
                                         const OptionalText& releaseNote, const OptionalText& requestId,
                                         int32_t result);
    const std::optional<SDKUpdateAnswer>& lastSDKUpdateAnswer() const { return lastAnswer_; }

    virtual void cleanUp();
    // The user signed out: phone data and the phone page are cleared.
    virtual void onKeloLogoutFinished();
    // The user signed in.
    // Least form: the phone contacts, the phone package check and the buddy
    // updates join with the cloud phone; only the call is traced.
    virtual void onKeloLoginFinished();

    // The warning shown before a meeting while a phone call goes on, made
    // on first use.
    KLSipWarningDlgMgr* sipWarningDlgMgr();
    // The warning when it was made, else null (for clean-ups, which must not make it).
    KLSipWarningDlgMgr* existingSipWarningDlgMgr() const { return sipWarningDlgMgr_.get(); }
    void setSipWarningDlgMgr(ns::Ref<KLSipWarningDlgMgr> mgr);
    // The messaging link came up: the helper reads the link's state (it
    // has nothing to act on yet).
    virtual void onIMXmppConnect();
    // A meeting changed the audio devices; joins with the phone feature.
    virtual void onAudioDeviceUpdated() {}

    // --- Outgoing calls ------------------------------------------------------------------
    // The core's phone engine; null without the core or its phone.
    static ISIPCallAPI* getSipCallAPI();
    // Calls the number (the peer's name shown with the call, may be empty)
    // after handing the audio devices over; 1 when the call went out, 0
    // when it did not (no number, no phone engine, or the engine refused).
    // Least form: the phone package's call window, which places the call
    // itself, joins with the phone feature; the engine is called directly.
    virtual int32_t callPeer(const std::string& number, const std::string& peerName);
    // Whether I am in a meeting with computer audio joined.
    virtual bool isInMeetingWithAudioOn() const;
    // Turns the meeting's audio session on or off (a phone call takes the
    // meeting's audio while it runs).
    virtual void notifyConfToTurnOnOffAudioSession(bool on);

    // --- Incoming meeting calls during a phone call -----------------------------
    // The phone's own ring for a meeting invitation (the media ring would
    // sound over the call); the sound joins with the phone feature.
    virtual void startMeetingRing() { meetingRinging_ = true; }
    virtual void stopMeetingRing() { meetingRinging_ = false; }
    bool isMeetingRinging() const { return meetingRinging_; }
    // The phone calls going on, and hanging all of them up (the hang-up
    // tone plays once).
    virtual int getSipCallCount() const { return inCall_ ? 1 : 0; }
    virtual void hangUpAllCalls();

    // --- The headset's buttons ---------------------------------------------------------
    // Whether the phone feature is on, a call exists (incoming or going on)
    // and an incoming call rings; the phone feature sets them.
    virtual bool isSIPFeatureEnabled() const { return sipFeatureEnabled_; }
    void setSIPFeatureEnabled(bool enabled) { sipFeatureEnabled_ = enabled; }
    virtual bool hasIncomingCall() const { return incomingCall_; }
    void setHasIncomingCall(bool ringing) { incomingCall_ = ringing; }
    virtual bool hasSipCall() const { return incomingCall_ || getSipCallCount() > 0; }
    // Mutes or unmutes the active call.
    virtual void muteCall(bool muted) { callMuted_ = muted; }
    bool isCallMuted() const { return callMuted_; }
    // A pick-up on the headset answers the ringing call, which then shows
    // as active on the headset; a hang-up declines it, else ends the call.
    virtual void acceptFromRevolabsDevice();
    virtual void declineFromRevolabsDevice();

    // The Phone tab's manager, made on first use.
    KLCallMgr* callUIMgr();
    // The phone package reports whether calling is installed and enabled
    // and whether its configuration is the cloud exchange; the flags are
    // kept for isSIPFeatureEnabled and isCloudPBXEnable.
    void onSipFeatureChanged(bool featureEnabled, bool cloudPBX);
    // The phone engine's registration result (success non-zero; the
    // response code is passed on unread) is kept for isSIPRegistered; it and
    // a change of the phone user's status both go to the Phone tab's manager.
    // Least form: the microphone hand-over to the headset on success joins
    // with the phone feature's audio devices.
    virtual void onRegister(int32_t success, int32_t respCode);
    virtual void onSipUserStatusChange(int32_t status);

    // The minimised call window: shown for an active call while the main
    // window is away (closed or miniaturised), closed when it is back.
    void showSIPMinimizedWindow();
    void closeSIPMinimizedWindow();
    bool isSIPMinimizedWindowShown() const { return minimizedShown_; }
    // Digit, star and hash keys typed into the main window become keypad
    // presses of the active call; other keys and keys without a call do
    // nothing.
    void toResponsedKeyDownClickedWhileInDTMF(const ns::Event& event);
    const std::string& dtmfDigits() const { return dtmfDigits_; }

    // The phone's current error text; empty when there is none.
    virtual std::string getErrorString() const { return errorString_; }
    void setErrorString(std::string text) { errorString_ = std::move(text); }
    // The spoken summary of unread calls and voicemails for the Phone tab.
    virtual std::string getUnreadVoiceString() const { return unreadVoiceString_; }
    void setUnreadVoiceString(std::string text) { unreadVoiceString_ = std::move(text); }

    // --- Call-queue calls -------------------------------------------------------------------
    // Answers of the cloud-phone interface; all NO without it.
    // Least form: the cloud-phone interface joins with the phone feature;
    // until then these answer what that feature last set.
    virtual bool isInCallQueue() const { return inCallQueue_; }
    virtual bool isCloudPBXActive() const { return cloudPBXActive_; }
    virtual bool isReceiveCallQueueCalls() const { return receiveCallQueueCalls_; }
    virtual bool isSipNetworkConnected() const { return sipNetworkConnected_; }
    void setCallQueueState(bool inQueue, bool pbxActive, bool receive, bool networkConnected)
    {
        inCallQueue_ = inQueue;
        cloudPBXActive_ = pbxActive;
        receiveCallQueueCalls_ = receive;
        sipNetworkConnected_ = networkConnected;
    }
    // Asks to switch the receiving of call-queue calls; the interface's
    // answer (2: refused), 4 when the interface is missing.
    // Least form: without the cloud-phone interface the answer is 4 unless
    // the phone feature set one (setCallQueueUpdateAnswer); an accepted
    // change (any other answer) is kept.
    virtual int32_t updateReceiveCallQueueCallsState(bool receive, bool forceUpdate);
    void setCallQueueUpdateAnswer(std::optional<int32_t> answer) { callQueueAnswer_ = answer; }
    // The requests made, in order (receive, force).
    const std::vector<std::pair<bool, bool>>& callQueueRequests() const { return callQueueRequests_; }

private:
    // Ends the call state and drops the call window manager.
    void resetCallState();

    ns::Ref<KLCallMgr> callUIMgr_;
    ns::Ref<KLSipWarningDlgMgr> sipWarningDlgMgr_;
    bool minimizedShown_ = false;
    std::string dtmfDigits_;
    bool inCall_ = false;
    bool meetingRinging_ = false;
    bool sipFeatureEnabled_ = false;
    bool incomingCall_ = false;
    bool callMuted_ = false;
    uint32_t sipCallTipCount_ = 0;
    uint32_t missedCallInCount_ = 0;
    uint32_t vmMsgCount_ = 0;
    bool cloudPBXEnabled_ = false;
    bool sipRegistered_ = false;
    std::string activeCallJid_;
    std::string activeCallNumber_;
    std::optional<SDKUpdateAnswer> lastAnswer_;
    std::string errorString_;
    std::string unreadVoiceString_;
    bool inCallQueue_ = false;
    bool cloudPBXActive_ = false;
    bool receiveCallQueueCalls_ = false;
    bool sipNetworkConnected_ = false;
    std::optional<int32_t> callQueueAnswer_;
    std::vector<std::pair<bool, bool>> callQueueRequests_;
};
