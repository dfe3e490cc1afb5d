// KLAudioMgr: the audio test wizard it owns, started from the audio menus,
// the join-audio window and a test meeting, and the device choices of the
// toolbars' menus that reach a running test.
#include "Audio/KLAudioMgr.h"

#include "Audio/KLAudioWizardView.h"
#include "Audio/KLAudioWizardWindowController.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include <optional>

namespace {

// The bridge event that closes the main-window module's audio settings.
constexpr int kMgrWizardBridgeTypeAudio = 2;
constexpr int kMgrWizardBridgeStarted = 17;

constexpr const char* kMgrWizardDeviceIdKey = "Param_Device_Id";
constexpr const char* kMgrWizardDeviceNameKey = "Param_Device_Name";

// A text of the menu's choice; anything else, or nothing, is nil.
std::optional<std::string> mgrWizardChoiceText(const ns::Dict& choice, const char* key)
{
    const auto it = choice.find(key);
    if (it == choice.end() || !it->second.isString())
        return std::nullopt;
    return it->second.toString();
}

} // namespace

void KLAudioMgr::startAudioWizard()
{
    // Silent mode ends the start before anything is created, closed or announced.
    if (KXConfHelper::sharedConfHelper()->isInSilentMode())
        return;
    auto protect = ns::protect(this);
    // The controller is built and initialised on the first start and kept in the member, so later
    // starts reuse it.
    if (!audioWizardWindowController_) {
        audioWizardWindowController_ = ns::make<KLAudioWizardWindowController>();
        audioWizardWindowController_->init();
    }
    closeAudioInfoWindow();
    // The calls go through this local reference, so they do not depend on the member staying
    // unchanged while they run.
    auto wizard = audioWizardWindowController_;
    wizard->startAudioWizard();
    // The event goes out after the start call. Without a data object it is skipped, and the wizard
    // runs all the same.
    if (const auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kMgrWizardBridgeTypeAudio, kMgrWizardBridgeStarted, ns::Value());
}

// Closing leaves the controller in the member, so isAudioWizardVisible must ask the window and
// cannot rely on a null controller.
void KLAudioMgr::closeAudioWizard()
{
    if (auto wizard = audioWizardWindowController_)
        wizard->closeAudioWizard();
}

bool KLAudioMgr::isAudioWizardVisible() const
{
    return audioWizardWindowController_ && audioWizardWindowController_->isWindowVisible();
}

// Answers 0 when there is no controller or no view, so callers can compare the state without null
// checks of their own.
int64_t KLAudioMgr::audioWizardTestState() const
{
    KLAudioWizardView* view = audioWizardWindowController_ ? audioWizardWindowController_->audioWizardView() : nullptr;
    return view ? view->testState() : 0;
}

// A menu choice is ignored unless the window is visible and the microphone test is the current
// one. Id and name are read separately, so the view can receive one without the other.
void KLAudioMgr::changeWizardMicrophone(const ns::Dict& choice)
{
    if (!isAudioWizardVisible() || audioWizardTestState() != KLAudioWizardView::kStateMic)
        return;
    // The visibility check has already shown that the controller exists; the view still gets its
    // own test.
    if (auto view = ns::protect(audioWizardWindowController_->audioWizardView()))
        view->chanegMicByDeviceID(mgrWizardChoiceText(choice, kMgrWizardDeviceIdKey),
                                  mgrWizardChoiceText(choice, kMgrWizardDeviceNameKey));
}

void KLAudioMgr::changeWizardSpeaker(const ns::Dict& choice)
{
    if (!isAudioWizardVisible() || audioWizardTestState() != KLAudioWizardView::kStateSpeaker)
        return;
    if (auto view = ns::protect(audioWizardWindowController_->audioWizardView()))
        view->changeSpeakerByDeviceID(mgrWizardChoiceText(choice, kMgrWizardDeviceIdKey),
                                      mgrWizardChoiceText(choice, kMgrWizardDeviceNameKey));
}

void KLAudioMgr::speakerStatusChanged()
{
    if (!isAudioWizardVisible() || audioWizardTestState() != KLAudioWizardView::kStateSpeaker)
        return;
    if (auto view = ns::protect(audioWizardWindowController_->audioWizardView()))
        view->resetSpeakers();
}

void KLAudioMgr::micStatusChanged()
{
    if (!isAudioWizardVisible() || audioWizardTestState() != KLAudioWizardView::kStateMic)
        return;
    if (auto view = ns::protect(audioWizardWindowController_->audioWizardView()))
        view->resetMic();
}

// Passes a device event to the view of a visible wizard. Level and voice reports must match the
// current test, so a late microphone level cannot reach the speaker page. Unknown subtypes are
// ignored.
void KLAudioMgr::wizardDeviceEvent(int subType, uint32_t value)
{
    if (!isAudioWizardVisible())
        return;
    auto view = ns::protect(audioWizardWindowController_->audioWizardView());
    if (!view)
        return;
    const int64_t state = view->testState();
    switch (subType) {
    case kWizardEventTestFileEnded:
        // The end of the test file depends on whether a test is running, not on which test state
        // is current.
        if (view->isInTesting())
            view->speakerPlayingFileEndCallback();
        return;
    case kWizardEventMicLevel:
        if (state == KLAudioWizardView::kStateMic)
            view->resetMicLevel(value);
        return;
    case kWizardEventSpeakerLevel:
        if (state == KLAudioWizardView::kStateSpeaker)
            view->resetVolumLevel(value);
        return;
    case kWizardEventMicVoice:
        if (state == KLAudioWizardView::kStateMic)
            view->micHasVoice(int(value));
        return;
    default:
        return;
    }
}
