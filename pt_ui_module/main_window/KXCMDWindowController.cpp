#include "main_window/KXCMDWindowController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KXJoinConfHelper.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KXCMDWindow.h"
#include "main_window/KXCMDWindowManager.h"
#include "main_window/KXCMDWindowModel.h"
#include "main_window/KXIncomingVideoCallView.h"
#include "phone/KLSIPCallHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/InvitationItem.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"
#include "ns/View.h"

namespace {

constexpr double kCMDWindowWidth = 360;
constexpr double kCMDWindowHeight = 140;
constexpr int64_t kVoiceOnlyOptionBits = 0x4000 | 0x8000;
constexpr const char* kBringConfWindowFront = "Noti_PTBringConfWindowFront";

struct CMDButtonLook {
    const char* titleKey;
    double background[3];
    double pressed[3];
    double border[3];
};

constexpr CMDButtonLook kAcceptLook = {"Accept", {0.32, 0.78, 0.14}, {0.25, 0.66, 0.11}, {0.30, 0.72, 0.13}};
constexpr CMDButtonLook kDeclineLook = {"Decline", {0.97, 0.24, 0.26}, {0.88, 0.20, 0.21}, {0.92, 0.18, 0.22}};
constexpr CMDButtonLook kSingleLook = {"Back to Meeting", {0.32, 0.78, 0.14}, {0.25, 0.66, 0.11}, {0.30, 0.72, 0.13}};

ns::Ref<ns::Color> cmdCalibrated(const double (&rgb)[3])
{
    return ns::Color::calibratedRGB(rgb[0], rgb[1], rgb[2], 1.0);
}

ns::Ref<KLButton> cmdMakeCallButton(const CMDButtonLook& look, ns::Rect frame, ns::Control::ActionHandler action)
{
    auto button = ns::make<KLButton>(frame);
    button->setTitle(KXBundleHelper::localizedString(look.titleKey));
    button->setFont(ns::Font::systemFont(12));
    button->setTitleColor(ns::Color::calibratedWhite(1.0));
    button->setBezelStyle(ns::BezelStyle::RegularSquare);
    button->setBackgroundColor(cmdCalibrated(look.background));
    button->setPressBackgoundColor(cmdCalibrated(look.pressed));
    button->setBorder(cmdCalibrated(look.border), 1);
    button->setActionHandler(std::move(action));
    return button;
}

ns::Ref<ns::TextField> cmdMakeLabel(ns::Rect frame, double fontSize)
{
    auto label = ns::TextField::labelWithString("");
    label->setFrame(frame);
    label->setFont(ns::Font::systemFont(fontSize));
    return label;
}

} // namespace

KXCMDWindowController::KXCMDWindowController(ns::Ref<KXCMDWindowModel> model, KXCMDWindowManager* manager)
    : model_(std::move(model)), manager_(manager)
{
}

KXCMDWindowController::~KXCMDWindowController()
{
    if (isWindowLoaded())
        window()->setDelegate(nullptr);
}

void KXCMDWindowController::initWithCMDWindowModel()
{
    shouldSendNotification_ = true;
    updateAccessibilityInfo();
}

void KXCMDWindowController::manualLoadWindow()
{
    using namespace ns::WindowStyleMask;
    // No miniaturise or zoom: only the close button.
    auto created = ns::make<KXCMDWindow>(ns::Rect(0, 0, kCMDWindowWidth, kCMDWindowHeight), Titled | Closable);
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        created->setLevel(util->getPopUpWindowLevel());
    created->setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces);
    created->setReleasedWhenClosed(false);
    created->setDelegate(this);

    auto content = ns::make<ns::View>(ns::Rect(0, 0, kCMDWindowWidth, kCMDWindowHeight));
    nameTextField_ = cmdMakeLabel(ns::Rect(20, 96, kCMDWindowWidth - 40, 24), 16);
    descTextField_ = cmdMakeLabel(ns::Rect(20, 60, kCMDWindowWidth - 40, 32), 12);
    auto weakThis = ns::weakRef(this);
    const double half = (kCMDWindowWidth - 60) / 2;
    acceptButton_ = cmdMakeCallButton(kAcceptLook, ns::Rect(20, 16, half, 32), [weakThis](ns::Object* sender) {
        if (auto self = weakThis.lock())
            self->accept(sender);
    });
    cancelButton_ = cmdMakeCallButton(kDeclineLook, ns::Rect(40 + half, 16, half, 32), [weakThis](ns::Object* sender) {
        if (auto self = weakThis.lock())
            self->cancel(sender);
    });
    singleButton_ = cmdMakeCallButton(kSingleLook, ns::Rect(20, 16, kCMDWindowWidth - 40, 32), [weakThis](ns::Object* sender) {
        if (auto self = weakThis.lock())
            self->single(sender);
    });
    const bool single = model_ && model_->isSingleButton;
    singleButton_->setHidden(!single);
    acceptButton_->setHidden(single);
    cancelButton_->setHidden(single);
    for (const ns::Ref<ns::View>& view : std::initializer_list<ns::Ref<ns::View>>{
             nameTextField_, descTextField_, acceptButton_, cancelButton_, singleButton_})
        content->addSubview(view);
    created->setContentView(content);
    setWindow(created);
    modelDidChange();

    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    if (sip && sip->isInSIPCall())
        takePhoneCallForm(*created);
}

void KXCMDWindowController::takePhoneCallForm(ns::Window& callWindow)
{
    // Borderless, with the phone-call view as the whole content; the
    // ordinary buttons go.
    callWindow.setStyleMask(ns::WindowStyleMask::Borderless);
    callWindow.setFrame(ns::Rect(callWindow.frame().origin,
                                 ns::Size(KXIncomingVideoCallView::kWidth, KXIncomingVideoCallView::kHeight)),
                        false);
    incomingCallView_ = ns::make<KXIncomingVideoCallView>(
        ns::Rect(0, 0, KXIncomingVideoCallView::kWidth, KXIncomingVideoCallView::kHeight));
    incomingCallView_->initSubview();
    callWindow.setContentView(incomingCallView_);
    for (ns::Ref<KLButton>* button : {&acceptButton_, &cancelButton_, &singleButton_}) {
        if (*button)
            (*button)->setActionHandler(nullptr);
        button->reset();
    }
    nameTextField_.reset();
    descTextField_.reset();
    updateUIWhenInSipCall();
}

void KXCMDWindowController::updateUIWhenInSipCall()
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    if (!sip || !sip->isInSIPCall() || !incomingCallView_ || !model_)
        return;
    incomingCallView_->updateUI(model_->friendId, model_->title, model_->desc, model_->fullDesc,
                                isOnlyAudioCall(model_.get()));
}

void KXCMDWindowController::modelDidChange()
{
    if (!model_)
        return;
    if (nameTextField_)
        nameTextField_->setStringValue(model_->title);
    if (descTextField_)
        descTextField_->setStringValue(model_->desc);
}

void KXCMDWindowController::updateUI()
{
    if (descTextField_ && model_)
        descTextField_->setToolTip(model_->fullDesc);
    ns::Window* shown = isWindowLoaded() ? window() : nullptr;
    if (shown && model_ && !model_->isSingleButton && acceptButton_)
        shown->makeFirstResponder(acceptButton_.get());
}

void KXCMDWindowController::updateAccessibilityInfo()
{
    auto* callWindow = dynamic_cast<KXCMDWindow*>(window());
    if (callWindow && model_)
        callWindow->setAccessibilityText(ns::str::formatv("%@ %@", model_->title, model_->desc));
}

// --- Endings ---------------------------------------------------------------------------------

std::string KXCMDWindowController::logParameter(const KXCMDWindowModel* model) const
{
    if (!model)
        return ns::str::formatv("friendId:%@ title:%@ desc:%@", "", "", "");
    return ns::str::formatv("friendId:%@ title:%@ desc:%@", model->friendId, model->title, model->desc);
}

void KXCMDWindowController::setHeadsetIdleUnlessInMeeting() const
{
    KXLoader* loader = KXLoader::sharedInstance();
    if (loader && loader->isInMeeting())
        return;
    KXCMDWindowManager::setHeadsetCallState(KXCMDWindowManager::kHeadsetNoCall);
}

void KXCMDWindowController::accept(ns::Object*)
{
    auto protect = ns::protect(this);
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr) {
        if (sip->getSipCallCount() > 0)
            sip->hangUpAllCalls();
    }
    cmdWindowAccept(model_.get());
    if (manager_)
        manager_->callHasBeenAnswered(this);
    cleanUp();
}

void KXCMDWindowController::cancel(ns::Object*)
{
    auto protect = ns::protect(this);
    cmdWindowReject(model_.get());
    cleanUp();
    setHeadsetIdleUnlessInMeeting();
}

void KXCMDWindowController::clickedDeclineBtn(ns::Object*)
{
    auto protect = ns::protect(this);
    cmdWindowReject(model_.get());
    cleanUp();
}

void KXCMDWindowController::single(ns::Object*)
{
    auto protect = ns::protect(this);
    cmdWindowSingleButton(model_.get());
    cleanUp();
}

bool KXCMDWindowController::windowShouldClose(ns::Window*)
{
    auto protect = ns::protect(this);
    actionCloseWindow();
    return true;
}

void KXCMDWindowController::actionCloseWindowWithMissedCall(bool missed)
{
    auto protect = ns::protect(this);
    if (model_ && model_->isSingleButton) {
        stopRinging();
    } else {
        if (missed && model_) {
            if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
                messenger->notifyMissedCall(model_->meetingNumber);
        }
        cmdWindowReject(model_.get());
    }
    cleanUp();
}

void KXCMDWindowController::closeAndRemoveWindow()
{
    auto protect = ns::protect(this);
    stopRinging();
    cleanUp();
}

void KXCMDWindowController::cmdWindowAccept(KXCMDWindowModel* model)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KXJoinConfHelper* join = loader ? loader->joinConfHelper() : nullptr;
    if (join && model)
        join->acceptVideoCall(model->meetingInfo(), {});
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->CallingWindow(kLogAccept, logParameter(model));
    stopRinging();
}

void KXCMDWindowController::cmdWindowReject(KXCMDWindowModel* model)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (app && model)
        app->declineVideoCall(model->meetingInfo(), {});
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->CallingWindow(kLogDecline, logParameter(model));
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->closeAlertView();
    stopRinging();
}

void KXCMDWindowController::cmdWindowSingleButton(KXCMDWindowModel* model)
{
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->CallingWindow(kLogBackToMeeting, logParameter(model));
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->postMessage(kBringConfWindowFront, {});
    stopRinging();
}

void KXCMDWindowController::stopRinging()
{
    if (manager_)
        manager_->stopRinging();
}

bool KXCMDWindowController::isOnlyAudioCall(const KXCMDWindowModel* model)
{
    const KXInvitationItemAdapter* info = model ? model->meetingInfo() : nullptr;
    const InvitationItem* item = info ? info->getInvitationItem() : nullptr;
    return item && (item->nMeetingOption & kVoiceOnlyOptionBits) != 0;
}

void KXCMDWindowController::cleanUpWithRemoveFromMgr(bool remove)
{
    auto protect = ns::protect(this);
    if (incomingCallView_) {
        incomingCallView_->cleanup();
        incomingCallView_.reset();
    }
    for (ns::Ref<KLButton>* button : {&acceptButton_, &cancelButton_, &singleButton_}) {
        if (*button) {
            (*button)->setTarget(nullptr);
            (*button)->setAction({});
            (*button)->setActionHandler(nullptr);
        }
        button->reset();
    }
    model_.reset();
    if (remove && manager_)
        manager_->removeCmdItems(this);
    manager_ = nullptr;
    if (isWindowLoaded()) {
        window()->setDelegate(nullptr);
        close();
    }
}
