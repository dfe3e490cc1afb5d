// CCVConfUI: the meeting core's callbacks, slots 0 to 3 and 9 to 81 (6 to 8 are in
// CCVConfUIUserEvents.cpp).
#include "frame/entry/CCVConfUI.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ConfUIDelayCallCMD.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/Application.h"
#include "ns/BitmapImageRep.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Number.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Conference start stages.
constexpr int32_t kStartStageJoin = 3;
constexpr int32_t kStartStageShowUI = 4;
constexpr int32_t kStartStageWaiting = 6;
constexpr int32_t kStartStageStarted = 11;
constexpr int32_t kStartStageCheckUpdate = 15;
// The join kind (context slot 11) whose details the main window asks first.
constexpr int32_t kJoinKindAskDetails = 4;

// Far-end camera control codes.
constexpr int32_t kCameraSwitchResponse = 20;
// These four codes need a record naming a user; code 20 above is handled without one.
constexpr int32_t kCameraRequested = 11;
constexpr int32_t kCameraDeclined = 12;
constexpr int32_t kCameraApproved = 13;
constexpr int32_t kCameraGaveUp = 14;

constexpr int32_t kSipStatusInCall = 5;
constexpr int32_t kAudioStateButton = 1;
constexpr int32_t kGuestRoleKind = 1;

// Makes its own std::string, since the core owns the text it passes and the value may travel
// further than the callback.
ns::Value text(const Rnx::CStringT<char>& value)
{
    return ns::Value(std::string(value));
}

// Empty text travels as nil.
ns::Value textOrNil(const Rnx::CStringT<char>& value)
{
    return value.empty() ? ns::Value() : text(value);
}

// Lets a callee tell a missing text from a present one: an empty string becomes nullopt.
std::optional<std::string> optionalText(const Rnx::CStringT<char>& value)
{
    return value.empty() ? std::nullopt : std::optional<std::string>(std::string(value));
}

ns::Value unsignedLong(uint64_t value)
{
    // Boxes the number as an unsigned 64-bit value, where a plain literal would be boxed as an
    // int.
    return ns::Value(value);
}

ns::Value boolean(uint8_t value)
{
    // The core sends flags as bytes; the comparison makes a true bool of them, so a byte of 2
    // travels as true and not as the number 2.
    return ns::Value(value != 0);
}

bool isInSilentMode()
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}

// Null when there is no registry, so callers test it before asking for a manager.
KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KXConfUILoader* loader()
{
    return KXConfUILoader::sharedInstance();
}

// The hub's post; 1 when there is a hub to post through.
int hubPost(const std::string& name, const ns::Value& dict)
{
    // A missing registry and a missing hub end the same way, in 0, which several callbacks hand
    // straight back to the core as their answer.
    KLNotificationCenter* hub = registry() ? registry()->notificationCenter() : nullptr;
    if (!hub)
        return 0;
    hub->postMessage(name, dict);
    return 1;
}

// The notification of a shared-window event (slot 40).
const char* shareWindowNotification(int32_t kind, int32_t detail)
{
    // Null means that nothing is to be posted, which happens for kind 1 with detail 4 alone. Kinds
    // not listed still give a name, the unknown notification, so they are posted too.
    switch (kind) {
    case 0:
        return kNotiSharedWindowClosed;
    case 1:
        if (detail == 0)
            return kNotiSharedWindowResumed;
        // For kind 1, detail 0 has already returned as resumed; detail 3, for example, counts as
        // paused, while detail 4 is dropped.
        return detail == 4 ? nullptr : kNotiSharedWindowPaused;
    case 2:
        return kNotiSharedCaptureProcessQuit;
    case 15:
        return kNotiSharedScreenDisconnected;
    default:
        return kNotiUnknow;
    }
}

// The notification of an annotation event (slots 41, 42).
const char* annotationNotification(int32_t kind, int32_t detail)
{
    // Never null, so both annotation callbacks post the result without a test. The detail matters
    // for kind 7 alone.
    switch (kind) {
    case 2:
        return kNotiAnnotationRootWindowChanged;
    case 3:
        return kNotiAnnotationToolChanged;
    case 4:
        return kNotiAnnotationUndoRedoChanged;
    case 5:
        return kNotiAnnotationImprintChanged;
    case 7:
        // Kind 7 with detail 9 is the auto-save; kind 7 with another detail, such as 2, is a
        // window state change.
        return detail == 9 ? kNotiAnnotationWhiteboardAutoSave : kNotiAnnotationWhiteboardWindowStateChanged;
    default:
        return kNotiUnknow;
    }
}

// The picture slot 50 renders for a user; null when the user is unknown.
ns::Ref<ns::Image> avatarImageForUser(IRnxUser* user)
{
    // The user is dereferenced at once, so it must not be null; OnAvatarImageWanted returns
    // earlier for an unknown id. The tests run in order of priority: a phone user gets the phone
    // picture even if an avatar path exists.
    if (user->IsPureCallInUser() != 0)
        return KXConfImageHelper::getConfImage(kConfImageAvatarPhone);
    if (user->IsH323User() != 0)
        return KXConfImageHelper::getConfImage(kConfImageAvatarH323);
    // The local picture is preferred, and the other path is asked for only when the local one is
    // empty.
    std::string path = user->GetLocalAvatarPath();
    if (path.empty())
        path = user->GetAvatarPath();
    ns::Ref<ns::Image> image;
    if (!path.empty())
        image = KXAvatarImageHelper::getAvatarByPath(path, user->IsAvatarDownloaded() != 0);
    // Reached with a null image when both paths are empty or the file gave no picture; the default
    // avatar covers both cases.
    return image ? image : KXConfImageHelper::getConfImage(kConfImageAvatarDefault);
}

} // namespace

// --- Device callbacks ----------------------------------------------------------------

int CCVConfUI::OnDeviceStatusChanged(int32_t, int32_t, int32_t)
{
    // The arguments are not used; the answer depends on the waiting room state alone.
    return isInSilentMode() ? 0 : 1;
}

int CCVConfUI::OnAudioLevelChanged(uint32_t, int32_t, int32_t)
{
    return 1;
}

// Answers 0 only once the meeting was left; a stage without a case below still answers 1. The
// stages either open the meeting window, through ShowMeetingUI or the bridge, or post a
// notification.
int CCVConfUI::OnConfStartStage(int32_t code)
{
    if (m_bConfLeft)
        return 0;
    switch (code) {
    case kStartStageJoin:
        // Without a core or a context no window is opened here, but the waiting notification below
        // is still posted.
        if (IRnxConfContext* context = m_pConfMgrAPI ? m_pConfMgrAPI->GetConfContext() : nullptr) {
            // Join kind 4 sends the main window an event to ask for the details first; for other
            // kinds the meeting window is shown directly.
            if (context->GetJoinKind() == kJoinKindAskDetails) {
                if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
                    data->eventChangedWithType(kBridgeTypeShowJoinMeeting, kBridgeSubTypeShowJoinMeeting, ns::Value(1));
            } else {
                ShowMeetingUI(1);
            }
        }
        KXConfEventHandler::asynNotify(kNotiConfWaitingID, ns::Value());
        break;
    case kStartStageShowUI: {
        IRnxConfContext* context = m_pConfMgrAPI ? m_pConfMgrAPI->GetConfContext() : nullptr;
        // Unlike the join stage, a missing context here means show: the window is held back only
        // when a context exists and says it is deferred.
        if (!context || context->IsMeetingUIDeferred() == 0)
            ShowMeetingUI(1);
        break;
    }
    case kStartStageWaiting:
        KXConfEventHandler::notify(kNotiConfShowWaitingUIBeforeMeeting, ns::Value());
        break;
    case kStartStageStarted:
        KXConfEventHandler::notify(kNotiConfStart, ns::Value());
        break;
    case kStartStageCheckUpdate:
        if (ns::Application* app = ns::Application::sharedIfExists()) {
            // The message can be sent only to a delegate that is an ns::Object and answers to it;
            // otherwise the stage passes without effect.
            auto* delegate = dynamic_cast<ns::Object*>(app->delegate());
            if (delegate && delegate->respondsTo(kLeaveMeetingCheckITUpdate)) {
                // Holds the delegate for the length of the call, in case the handler causes its
                // last other reference to be dropped.
                auto protect = ns::protect(delegate);
                delegate->perform(kLeaveMeetingCheckITUpdate);
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

int CCVConfUI::OnCameraControl(int32_t code, const RnxCameraControlRecord* record, int32_t count)
{
    KXConfUIMgr* mgr = registry();
    KLCameraControlHelper* camera = mgr ? mgr->cameraRemoteController() : nullptr;
    // Handled before the record test because this code is valid without a record; the helper then
    // receives user 0.
    if (code == kCameraSwitchResponse) {
        // Only the participant steering my camera may switch it; the helper
        // checks who asked (0 when the core names nobody).
        if (camera)
            camera->onRespondSwitchCameraFromUser(record && count != 0 ? record->userId : 0);
        return 1;
    }
    // The remaining codes cannot work without a user. This test precedes the one for the helper,
    // so an empty record answers 0 even when there is no helper.
    if (!record || count == 0)
        return 0;
    if (!camera)
        return 1;
    // The first record is the one read, whatever the count: with a count of 3 the other two are
    // not looked at.
    const uint32_t userId = record->userId;
    switch (code) {
    case kCameraRequested:
        camera->onUserRequestedCameraControl(userId);
        break;
    case kCameraDeclined:
        // The decline reason is read for this code alone; the other three pass just the user.
        camera->onUserDeclinedCameraControl(userId, record->declineReason);
        break;
    case kCameraApproved:
        camera->onUserApprovedCameraControl(userId);
        break;
    case kCameraGaveUp:
        camera->onUserGaveupCameraControl(userId);
        break;
    default:
        break;
    }
    return 1;
}

int CCVConfUI::OnInvitationSent(const Rnx::CStringT<char>& invitation)
{
    if (m_bConfLeft)
        return 0;
    // An empty invitation is still posted, with nil in place of the text.
    KXConfEventHandler::notify(kNotiInvitationSent, textOrNil(invitation));
    return 1;
}

void CCVConfUI::OnConfFailure(const Rnx::CStringT<char>& code)
{
    if (m_bConfLeft)
        return;
    // The code arrives as text, and atoi gives 0 for text that does not start with a number, which
    // ends in the default case and does nothing. "45" gives 45 and ends the conference through the
    // registry.
    switch (std::atoi(code.c_str())) {
    case 4:
        // The number posted is not the code received: code 4 travels as 10 and code 5 as 1, so
        // observers must compare with the posted values.
        KXConfEventHandler::notify(kNotiConfFail, unsignedLong(10));
        break;
    case 5:
        KXConfEventHandler::notify(kNotiConfFail, ns::Value(1));
        break;
    case 8:
        // The reason is reported before the leave command goes out. The null test is for this call
        // only, since LeaveConf tests the interface itself.
        if (m_pConfMgrAPI)
            m_pConfMgrAPI->ReportLeaveReason(Rnx::CStringT<char>("8"), 1, 0);
        LeaveConf(m_pConfMgrAPI);
        break;
    case 9:
        KXConfEventHandler::notify(kNotiConfLeave, ns::Value(9));
        break;
    case 45:
        // The registry does the leaving here, so no leave notification is posted from this case.
        if (KXConfUIMgr* mgr = registry())
            mgr->onLeaveConference(true);
        break;
    default:
        break;
    }
}

void CCVConfUI::OnRoomSystemCallResult(int32_t result, int32_t value)
{
    // Result 0 is the one acted on, and it is treated as a failed call: the invite panel closes, a
    // tip is shown and the core is told.
    if (result != 0)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (KXConfInfoViewController* info = main ? main->confInfoViewController() : nullptr)
        info->closeInviteRoomDevice();
    // The answer of hubPost is ignored on purpose of the flow: without a hub there is no tip, but
    // the core still hears of the failure below.
    hubPost(kNotiConfPoppingUpTipRequest,
            ns::Dict{{kParamConfPoppingUpTipMessage, KXBundleHelper::localizedString(kFailedToCallText)},
                     {kParamConfPoppingUpTipType, 0}});
    if (m_pConfMgrAPI)
        m_pConfMgrAPI->OnRoomSystemCallFailed(0, value);
}

int CCVConfUI::ShowMeetingUI(uint8_t show)
{
    // OnConfStartStage calls this method too, so the test covers both ways in. Afterwards the
    // answer is 1 even when no loader exists to show anything.
    if (m_bConfLeft)
        return 0;
    if (KXConfUILoader* l = loader())
        l->showMeetingUI(show != 0);
    return 1;
}

// --- Chat and captions -----------------------------------------------------------------------

int CCVConfUI::OnChatMessage(const Rnx::CStringT<char>& message)
{
    // Messages are dropped both after leaving and while the client waits in the waiting room; the
    // core gets 0 in both cases.
    if (m_bConfLeft || isInSilentMode())
        return 0;
    KXConfEventHandler::notify(kNotiChatOnMessage, text(message));
    return 1;
}

void CCVConfUI::OnChatFileSent(const Rnx::CStringT<char>& messageId, uint32_t result)
{
    // The id is what ties the result to a message, so an empty one is not posted. The left flag is
    // not tested in the three file callbacks, so their posts continue after the meeting was left.
    if (messageId.empty())
        return;
    KXConfEventHandler::notifyDict(kNotiChatFileSended,
                                   ns::Dict{{kChatParamMessageID, text(messageId)}, {kChatParamResult, result}});
}

void CCVConfUI::OnChatFileProgress(const Rnx::CStringT<char>& messageId, uint32_t ratio, uint32_t completeSize,
                                   uint32_t bitsPerSecond)
{
    if (messageId.empty())
        return;
    // The numbers go out as the core gave them; nothing is scaled or checked against a range here.
    KXConfEventHandler::notifyDict(kNotiChatFileProgressUpdate, ns::Dict{{kChatParamMessageID, text(messageId)},
                                                                         {kChatParamRatio, ratio},
                                                                         {kChatParamCompleteSize, completeSize},
                                                                         {kChatParamBitPerSecond, bitsPerSecond}});
}

void CCVConfUI::OnChatFileStateChanged(const Rnx::CStringT<char>& messageId)
{
    if (messageId.empty())
        return;
    KXConfEventHandler::notify(kNotiChatFileStateChange, text(messageId));
}

int CCVConfUI::OnDownloadLinkResult(const Rnx::CStringT<char>& messageId, int32_t result)
{
    KXConfChatMgr* chat = registry() ? registry()->chatMgr() : nullptr;
    if (!chat)
        return 0;
    // Failures are passed on as well: an id with result 0 gives true, while an id with result 5,
    // or an empty id, gives false. The chat manager's own answer goes back to the core.
    return chat->onCallbackGetDownloadLinkWithMessageID(messageId, !messageId.empty() && result == 0);
}

int CCVConfUI::OnCaptionMessageWithId(const Rnx::CStringT<char>& messageId, const Rnx::CStringT<char>& caption)
{
    // An empty caption is refused with 0, whereas OnRealtimeCaption and OnCaptionMessage pass
    // empty text on.
    if (caption.empty())
        return 0;
    // An empty id becomes nullopt, so the manager can tell a caption without an id from one that
    // has it.
    if (KLClosedCaptionMgr* captions = registry() ? registry()->closedCaptionMgr() : nullptr)
        captions->ccMessageReceivedWithString(caption, optionalText(messageId));
    return 1;
}

int CCVConfUI::OnRealtimeCaption(const Rnx::CStringT<char>& caption)
{
    if (KLClosedCaptionMgr* captions = registry() ? registry()->closedCaptionMgr() : nullptr)
        captions->ccRealtimeMessageReceived(caption);
    // The answer stays 1 when there is no caption manager, so the core cannot tell that the text
    // went nowhere.
    return 1;
}

int CCVConfUI::OnCaptionMessage(const Rnx::CStringT<char>& caption, int32_t value)
{
    if (KLClosedCaptionMgr* captions = registry() ? registry()->closedCaptionMgr() : nullptr)
        captions->messageReceived(caption, value);
    return 1;
}

// --- Sharing and annotation --------------------------------------------------------------------

void CCVConfUI::OnShareWindowEvent(int32_t kind, int32_t detail)
{
    if (m_bConfLeft)
        return;
    // The detail is the payload, so observers of the paused notification can still see which
    // detail caused it.
    if (const char* name = shareWindowNotification(kind, detail))
        KXConfEventHandler::notify(name, ns::Value(detail));
}

void CCVConfUI::OnAnnotationEvent(int32_t kind, int32_t detail)
{
    if (m_bConfLeft)
        return;
    // The payload is the kind and not the detail; for kind 7 the detail shows only in which of the
    // two notifications is posted.
    KXConfEventHandler::notify(annotationNotification(kind, detail), ns::Value(kind));
}

void CCVConfUI::OnAnnotationEventWithData(int32_t kind, void* data, int32_t detail)
{
    if (m_bConfLeft)
        return;
    // The pointer travels as its address; only the core reads it back.
    KXConfEventHandler::notifyDict(annotationNotification(kind, detail),
                                   ns::Dict{{kKXConfNotifyParamKey, kind},
                                            {kConfNotifyParam2Key, uint64_t(reinterpret_cast<uintptr_t>(data))}});
}

// --- Joining ---------------------------------------------------------------------------------------

int CCVConfUI::OnConfirmMeetingInfo(uint8_t result, uint8_t hasPassword, uint8_t hasScreenName)
{
    if (m_bConfLeft)
        return 0;
    // The three flags share one dictionary, so observers get them together in a single post.
    KXConfEventHandler::notifyDict(kNotiConfConfirmMeetingInfo,
                                   ns::Dict{{kParamConfResult, boolean(result)},
                                            {kParamConfHasPassword, boolean(hasPassword)},
                                            {kParamConfHasScreenName, boolean(hasScreenName)}});
    return 1;
}

int CCVConfUI::OnConfirmPasswordResult(uint8_t result, uint8_t needWait)
{
    if (m_bConfLeft)
        return 0;
    // Uses the same result key as OnConfirmMeetingInfo; the notification name tells observers
    // which step the result belongs to.
    KXConfEventHandler::notifyDict(kNotiConfConfirmPasswordValidateResult,
                                   ns::Dict{{kParamConfResult, boolean(result)},
                                            {kParamConfNeedWait, boolean(needWait)}});
    return 1;
}

int CCVConfUI::OnConfirmMeetingStatus(uint8_t canJoinNow, uint8_t hasScreenName)
{
    if (m_bConfLeft)
        return 0;
    KXConfEventHandler::notifyDict(kNotiConfConfirmMeetingStatus,
                                   ns::Dict{{kParamConfCanJoinNow, boolean(canJoinNow)},
                                            {kParamConfHasScreenName, boolean(hasScreenName)}});
    return 1;
}

int CCVConfUI::OnConfirmVanityURLSelect()
{
    if (m_bConfLeft)
        return 0;
    // Carries nil, as the event itself is the whole message.
    KXConfEventHandler::notify(kNotiConfConfirmVanityURLSelect, ns::Value());
    return 1;
}

int CCVConfUI::OnIdentityVerificationNeeded()
{
    if (m_bConfLeft)
        return 0;
    if (KXConfUILoader* l = loader())
        l->showVerifyInfoWindow();
    // Means that the request was accepted in this meeting, not that a window appeared: a missing
    // loader gives 1 as well.
    return 1;
}

int CCVConfUI::OnIdentityVerificationResult(int32_t, int32_t result)
{
    if (m_bConfLeft)
        return 0;
    if (KXConfUILoader* l = loader())
        l->onVerifyResult(result);
    return 1;
}

void CCVConfUI::OnMainClientLoginResult(int32_t result)
{
    // Only a result of 0 reaches the main window; other results are dropped without a notice. The
    // left flag plays no part here.
    if (result != 0)
        return;
    if (auto controller = KLUIInterfaceBridge::sharedBridge()->klPMainWindowController())
        controller->onUserLogin();
}

void CCVConfUI::OnRealNameAuthSMSRequested(int32_t, int32_t value)
{
    if (m_bConfLeft)
        return;
    if (KXConfUILoader* l = loader())
        l->onRequestRealNameAuthSMS(value);
}

void CCVConfUI::OnMainClientSignedIn(const Rnx::CStringT<char>& userId, const Rnx::CStringT<char>& userName,
                                     const Rnx::CStringT<char>& snsId, int32_t snsType)
{
    if (m_bConfLeft)
        return;
    // The texts go through text() and not textOrNil(), so an empty name or id arrives as an empty
    // string, and the keys are present in every post.
    KXConfEventHandler::notifyDict(kNotiPTLoginSuccess, ns::Dict{{kParamPTLoginSuccessKeloID, text(userId)},
                                                                 {kParamPTLoginSuccessUserName, text(userName)},
                                                                 {kParamPTLoginSuccessSNSID, text(snsId)},
                                                                 {kParamPTLoginSuccessSNSType, snsType}});
}

// --- Avatar ----------------------------------------------------------------------------------------

int CCVConfUI::OnAvatarImageWanted(uint32_t userId, uint8_t* buffer, uint32_t* size)
{
    // Works in four steps: find the user, choose the picture, encode it as BMP, then copy it if it
    // fits. Each early return leaves the buffer untouched and answers 1.
    if (m_bConfLeft || !m_pConfMgrAPI)
        return 1;
    IRnxUser* user = m_pConfMgrAPI->GetUserById(userId);
    if (!user)
        return 1;
    const ns::Ref<ns::Image> image = avatarImageForUser(user);
    // The picture may come from a resource or a file in another format, so it is turned into a
    // bitmap before it can be encoded as BMP.
    const ns::Ref<ns::BitmapImageRep> bitmap = ns::BitmapImageRep::imageRepWithImage(image.get());
    if (!bitmap)
        return 1;
    const std::string bytes = bitmap->representationBMP();
    // The core's buffer has the capacity it says, and no more.
    if (!size)
        return 1;
    // The capacity has to be read before the next line overwrites it with the encoded length. With
    // a capacity of 1000 and 4000 encoded bytes, *size becomes 4000 and the answer is 1, so the
    // core learns how much room it needs.
    const uint32_t capacity = *size;
    *size = uint32_t(bytes.size());
    // A null buffer with a valid size therefore works as a question for the length. A picture that
    // exactly fills the buffer is still copied.
    if (!buffer || bytes.size() > capacity)
        return 1;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return 0;
}

// --- Other features ------------------------------------------------------------------------------

void CCVConfUI::OnWebinarNeedRegister(int32_t value)
{
    // The notification takes an object, so the number is boxed; the local reference keeps it alive
    // through the post. This goes to the default centre directly and not through
    // KXConfEventHandler.
    const ns::Ref<ns::Number> number = ns::Number::numberWithValue(ns::Value(value));
    ns::NotificationCenter::defaultCenter().postNotification(
        ns::Notification(kNotiQAWebinarNeedRegister, number.get()));
}

int CCVConfUI::OnHelperAppUpdateAnswer(const Rnx::CStringT<char>& latestVersion, const Rnx::CStringT<char>& downloadUrl)
{
    KLGliderMgr* glider = registry() ? registry()->gliderMgr() : nullptr;
    if (!glider)
        return 0;
    // Empty version or address texts are passed as nullopt, and the manager's answer is returned
    // to the core unchanged.
    return glider->checkUpdateReceivedWithLatestVersion(optionalText(latestVersion), optionalText(downloadUrl));
}

void CCVConfUI::OnMainClientSipStatus(int32_t status)
{
    // Of the states reported, only 5 is of interest; the audio manager is told that something
    // changed but is not given the status.
    if (status != kSipStatusInCall)
        return;
    if (KLAudioMgr* audio = registry() ? registry()->audioMgr() : nullptr)
        audio->onPTSIPStatusChanged();
}

namespace {

// Follows registry, share manager and remote control manager, and gives null as soon as one of
// them is missing. The two callbacks below turn that into the answer 0.
KLRemoteControlMgr* remoteControlMgr()
{
    KLShareMgr* share = KXConfUIMgr::sharedUIMgr() ? KXConfUIMgr::sharedUIMgr()->shareMgr() : nullptr;
    return share ? share->getRemoteControlMgr() : nullptr;
}

} // namespace

int CCVConfUI::OnSupportRemoteControlRequest(uint32_t userId, int32_t type)
{
    KLRemoteControlMgr* control = remoteControlMgr();
    return control ? control->supportCenterRequestRemoteControlReceivedWithUserId(userId, type) : 0;
}

int CCVConfUI::OnSupportRemoteControlResponse(uint32_t userId, int32_t type, uint8_t approved)
{
    KLRemoteControlMgr* control = remoteControlMgr();
    // The approval byte is reduced to a bool, so a value other than 0 counts as approved.
    return control ? control->supportCenterResponseRemoteControlReceivedWithUserId(userId, type, approved != 0) : 0;
}

int CCVConfUI::OnMyVideoDeviceStarted(void* device, int32_t value)
{
    // The device travels as its address in a 64-bit number, so the dictionary holds no reference
    // and does not keep the device alive. The answer is 0 when there is no hub.
    return hubPost(kNotiMyVideoDeviceRunStarted,
                   ns::Dict{{kNotiConfParam, uint64_t(reinterpret_cast<uintptr_t>(device))}, {kNotiConfParam2, value}});
}

int CCVConfUI::OnVirtualBackgroundDownloaded(const Rnx::CStringT<char>& path)
{
    // An empty path is still announced, with nil instead of a dictionary, so observers must be
    // ready for a post without a path.
    if (path.empty())
        return hubPost(kNotiVideoVirtualBkImageDidDownloaded, ns::Value());
    return hubPost(kNotiVideoVirtualBkImageDidDownloaded, ns::Dict{{kNotiConfParam, text(path)}});
}

int CCVConfUI::OnLowSpeakerVolume()
{
    if (KLAudioMgr* audio = registry() ? registry()->audioMgr() : nullptr)
        audio->lowSpeakerVolumeDetected();
    return 1;
}

void CCVConfUI::OnCloudRecordingStorageInfo(int32_t result, const RnxCloudRecordingStorage* storage)
{
    // A result other than 0 or a missing record ends here, before the record is read below.
    if (result != 0 || !storage)
        return;
    auto data = KLUIInterfaceBridge::sharedBridge()->klPTData();
    if (!data)
        return;
    // The fields are copied into the dictionary now, so nothing refers to the core's record after
    // the call; the flag is turned into a bool.
    data->eventChangedWithType(kBridgeTypeCloudRecordingStorage, kBridgeSubTypeCloudRecordingStorage,
                               ns::Dict{{kNotiConfParam, storage->value1},
                                        {kNotiConfParam2, storage->value2},
                                        {kNotiConfParam3, storage->flag != 0}});
}

void CCVConfUI::OnCloudRecordingStorageCheck(int32_t result, int32_t canRecord)
{
    // A failed check says nothing about the storage, so it must not lead to the alert; canRecord
    // counts only with result 0.
    if (result != 0)
        return;
    KLRecordMgr* record = registry() ? registry()->recordMgr() : nullptr;
    if (!record)
        return;
    // Either recording goes ahead or the user is told that the storage is full.
    if (canRecord != 0)
        record->onCMRRecord();
    else
        record->showCMRStorageFullAlert();
}

void CCVConfUI::OnAudioStateChanged(int32_t kind)
{
    // Kinds other than 1 are ignored, so the toolbar is not refreshed for them.
    if (kind != kAudioStateButton)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr)
        toolbar->updateAudioButton(false);
}

void CCVConfUI::OnGuestRoleVerified(int32_t kind, int32_t result)
{
    if (kind != kGuestRoleKind)
        return;
    // Just 1 counts as verified: results 0 and 2 both reach the helper as false, so it hears of
    // failures too.
    if (KLSilentModeHelper* silent = registry() ? registry()->silentModeHelper() : nullptr)
        silent->verifyMyGuestRoleResult(result == 1);
}

void CCVConfUI::OnFileSharedToChat(const ShareFileInMeetingChatParam_s* file)
{
    if (!file)
        return;
    // The item is filled from the record while the core's data is valid, then offered to the chat
    // manager. Without a manager the local reference is the last one and the item is freed on
    // return.
    auto item = ns::make<KLMeetingChatFileIntegrationItem>();
    item->initWithFileParams(*file);
    if (KXConfChatMgr* chat = registry() ? registry()->chatMgr() : nullptr)
        chat->shareFileInMeetingChatWithItem(item.get());
}
