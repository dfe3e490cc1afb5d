// KLAudioWizardView: the speaker and microphone tests, the device menu and
// its tried lists, the record/replay cycle and the Yes/No answers.
#include "Audio/KLAudioWizardView.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudiolevelIndicator.h"
#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"

#include "av/CaptureDevice.h"
#include "core/IRnxAudioAPI.h"
#include "ns/Format.h"
#include "ns/MenuItem.h"
#include "ns/Permissions.h"
#include "ns/PopUpButton.h"
#include "ns/ProcessInfo.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"

#include <algorithm>

namespace {

constexpr const char* kWizardSameAsSystem = "Same as System";
constexpr int kWizardBridgeTypeAudio = 2;
constexpr int kWizardBridgeDeviceChanged = 16;
constexpr double kWizardTick = 1.0;
// At most this many ticks of speech are recorded before the replay.
constexpr int64_t kWizardMaxRecordTicks = 6;
constexpr int kWizardTabDialIn = 123;
constexpr int kWizardTabComputerAudio = 124;

IRnxAudioAPI* wizardAudioApi()
{
    return KLConfHelper::getAudioApi();
}

KLAudioMgr* wizardAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

std::string wizardSameAsSystem()
{
    return KXBundleHelper::localizedString(kWizardSameAsSystem);
}

Rnx::CStringT<char> wizardCoreString(const std::optional<std::string>& text)
{
    return Rnx::CStringT<char>(text ? text->c_str() : "");
}

// A nil or empty text both mean "none".
bool wizardHas(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

bool wizardContains(const std::vector<std::string>& list, const std::string& key)
{
    return std::find(list.begin(), list.end(), key) != list.end();
}

} // namespace

KLAudioWizardView::KLAudioWizardView(ns::Rect frame) : ns::View(frame), ringHandle_(kRnxAudioNoHandle) {}

KLAudioWizardView::~KLAudioWizardView()
{
    // The timer holds its target weakly; the handle and the core's tests
    // were stopped by cleanUp, which the owner runs before letting go.
    if (micRecordTimer_)
        micRecordTimer_->invalidate();
}

void KLAudioWizardView::initWithFrame()
{
    ringHandle_ = kRnxAudioNoHandle;
    isPlayingSound_ = false;
    isInTesting_ = false;
    testState_ = kStateNone;
    testMicStatus_ = kMicIdle;
    initSubViews();
}

// --- Device lists ------------------------------------------------------------------------------------

std::vector<KLAudioWizardView::Device> KLAudioWizardView::deviceList(bool mic)
{
    std::vector<Device> out;
    IRnxAudioAPI* api = wizardAudioApi();
    const RnxAudioDeviceList* list = api ? (mic ? api->GetMicList() : api->GetSpeakerList()) : nullptr;
    if (!list || !list->entries)
        return out;
    for (int32_t i = 0; i < list->count; ++i) {
        const RnxAudioDeviceInfo* info = list->entries[i];
        Device device;
        if (info) {
            device.present = true;
            device.deviceId = info->deviceId ? info->deviceId : "";
            device.name = info->deviceName ? info->deviceName : "";
            device.inUse = info->isSelected != 0;
        }
        out.push_back(std::move(device));
    }
    return out;
}

std::string KLAudioWizardView::getSelectedDeviceId(bool mic)
{
    for (const Device& device : deviceList(mic)) {
        if (device.present && device.inUse && !device.deviceId.empty())
            return device.deviceId;
    }
    return {};
}

std::optional<std::string> KLAudioWizardView::getDeviceNameByID(const std::string& deviceId, bool mic)
{
    for (const Device& device : deviceList(mic)) {
        if (device.present && !device.name.empty() && device.deviceId == deviceId)
            return device.name;
    }
    return std::nullopt;
}

std::optional<std::string> KLAudioWizardView::getDeviceIDByName(const std::string& name, bool mic)
{
    for (const Device& device : deviceList(mic)) {
        if (device.present && !device.deviceId.empty() && device.name == name)
            return device.deviceId;
    }
    return std::nullopt;
}

void KLAudioWizardView::addMenuEntry(const std::string& title, const std::string& deviceId, bool mic)
{
    ns::Ref<ns::MenuItem> item = itemPopUpButton_->menu()->addItemWithTitle(title);
    item->setRepresentedObject(deviceId);
    item->setActionHandler([weak = ns::weakRef(this), mic](ns::Object* sender) {
        auto self = weak.lock();
        if (!self)
            return;
        if (mic)
            self->onSelectMicDeviceChange(sender);
        else
            self->onSelectSpkDeviceChange(sender);
    });
}

void KLAudioWizardView::initDevices(bool mic)
{
    int64_t& count = mic ? micCount_ : speakerCount_;
    int64_t& current = mic ? currentMicNumber_ : currentSpeakerNumber_;
    count = 0;
    (mic ? micDidTestArray_ : speakerDidTestArray_).clear();
    if (!itemPopUpButton_)
        return;
    itemPopUpButton_->setEnabled(true);
    itemPopUpButton_->removeAllItems();
    addMenuEntry(wizardSameAsSystem(), std::string(), mic);
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    const std::vector<Device> devices = deviceList(mic);
    if (devices.empty())
        return;
    auto followsSystem = [api, mic] { return (mic ? api->IsMicSameAsSystem() : api->IsSpeakerSameAsSystem()) != 0; };
    if (followsSystem()) {
        itemPopUpButton_->selectItemAtIndex(0);
        current = 0;
    }
    for (const Device& device : devices) {
        if (!device.present || device.name.empty())
            continue;
        addMenuEntry(device.name, device.deviceId, mic);
        ++count;
        if (device.inUse && !followsSystem()) {
            const int64_t index = itemPopUpButton_->numberOfItems() - 1;
            itemPopUpButton_->selectItemAtIndex(index);
            current = index;
        }
    }
}

void KLAudioWizardView::initSpeakers()
{
    initDevices(false);
}

void KLAudioWizardView::initMic()
{
    initDevices(true);
    testMicStatus_ = kMicIdle;
}

// --- Starting and switching ------------------------------------------------------------------------------

void KLAudioWizardView::startAudioWizard()
{
    auto protect = ns::protect(this);
    isInTesting_ = true;
    testState_ = kStateSpeaker;
    updateUIForTesting();
    switchToDefaultSpeaker();
    IRnxAudioAPI* api = wizardAudioApi();
    isEnableOriginalSoundInput_ = api && api->IsOriginalSoundChangeable(0) == 1;
    // The original-sound control stays away while the microphone is tested.
    if (isEnableOriginalSoundInput_)
        api->SetOriginalSoundChangeable(0, 0);
}

void KLAudioWizardView::switchToDefaultSpeaker()
{
    currentSpeakerNumber_ = 0;
    testState_ = kStateSpeaker;
    initSpeakers();
    updateUIForTestingSpeaker();
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    std::optional<std::string> deviceId;
    std::optional<std::string> name;
    if (api->IsSpeakerSameAsSystem() == 0) {
        deviceId = getSelectedDeviceId(false);
        name = getDeviceNameByID(*deviceId, false);
    }
    if (onChangeSpeakerByDeviceId(deviceId, name))
        startPlayingSound();
    updateTestTitleString();
}

void KLAudioWizardView::checkMicrophonePermission()
{
    if (!ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 14, 0}))
        return;
    const auto status = ns::Permissions::authorizationStatus(ns::PermissionKind::Microphone);
    if (status == av::AuthorizationStatus::Denied) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
            alerts->showDeviceAuthorizedAlert(av::AVMediaTypeAudio);
        return;
    }
    if (status != av::AuthorizationStatus::NotDetermined)
        return;
    ns::Permissions::requestAccess(ns::PermissionKind::Microphone, [](bool) {
        ns::RunLoop::main().async([] {
            KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
            if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
                toolbar->updateAudioButton(false);
            KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
            KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
            if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
                fit->updateAudio();
        });
    });
}

void KLAudioWizardView::switchToDefaultMic()
{
    auto protect = ns::protect(this);
    // The test goes on whatever the answer: the user still sees the page.
    checkMicrophonePermission();
    hasVoice_ = 0;
    currentMicNumber_ = 0;
    testState_ = kStateMic;
    initMic();
    updateUIForTestingMicrophone();
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    std::optional<std::string> deviceId;
    std::optional<std::string> name;
    if (api->IsMicSameAsSystem() == 0) {
        deviceId = getSelectedDeviceId(true);
        name = getDeviceNameByID(*deviceId, true);
    }
    if (onChangeMicByDeviceId(deviceId, name))
        startRecordingMic();
    updateTestTitleString();
}

bool KLAudioWizardView::onChangeDevice(bool mic, const std::optional<std::string>& deviceId,
                                       const std::optional<std::string>& deviceName)
{
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return false;
    if (mic) {
        if (testMicStatus_ == kMicRecording)
            stopRecrodingMic();
        else if (testMicStatus_ == kMicReplaying)
            stopPlayRecordedMic();
    } else if (isPlayingSound_) {
        stopPlayingSound();
    }
    const bool accepted = mic ? api->SelectMic(wizardCoreString(deviceId), wizardCoreString(deviceName), 1) == 1
                              : api->SelectSpeaker(wizardCoreString(deviceId), wizardCoreString(deviceName), 1) != 0;
    if (!accepted)
        return false;
    std::vector<std::string>& tried = mic ? micDidTestArray_ : speakerDidTestArray_;
    const std::string key = wizardHas(deviceId) ? *deviceId : wizardSameAsSystem();
    if (!wizardContains(tried, key))
        tried.push_back(key);
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kWizardBridgeTypeAudio, kWizardBridgeDeviceChanged, ns::Value());
    if (!itemPopUpButton_)
        return true;
    const std::string title = wizardHas(deviceName) ? *deviceName : wizardSameAsSystem();
    if (!itemPopUpButton_->itemWithTitle(title)) {
        addMenuEntry(title, wizardHas(deviceId) ? *deviceId : std::string(), mic);
        ++(mic ? micCount_ : speakerCount_);
    }
    // Two devices may share a name: the entry made for this device first.
    const std::string entryId = wizardHas(deviceId) ? *deviceId : std::string();
    int64_t index = itemPopUpButton_->indexOfItemWithTitle(title);
    for (int64_t i = 0; i < itemPopUpButton_->numberOfItems(); ++i) {
        ns::MenuItem* item = itemPopUpButton_->itemAtIndex(i);
        if (item->title() == title && item->representedObject().toString() == entryId) {
            index = i;
            break;
        }
    }
    itemPopUpButton_->selectItemAtIndex(index);
    (mic ? currentMicNumber_ : currentSpeakerNumber_) = itemPopUpButton_->indexOfSelectedItem();
    if (mic)
        resetMicDeviceAccessibility();
    else
        resetSpeakerDeviceAccessibility();
    return true;
}

bool KLAudioWizardView::onChangeSpeakerByDeviceId(const std::optional<std::string>& deviceId,
                                                  const std::optional<std::string>& deviceName)
{
    return onChangeDevice(false, deviceId, deviceName);
}

bool KLAudioWizardView::onChangeMicByDeviceId(const std::optional<std::string>& deviceId,
                                              const std::optional<std::string>& deviceName)
{
    return onChangeDevice(true, deviceId, deviceName);
}

// --- The next device ---------------------------------------------------------------------------------------

bool KLAudioWizardView::hasUntriedEntry(bool mic) const
{
    if (!itemPopUpButton_)
        return false;
    const std::vector<std::string>& tried = mic ? micDidTestArray_ : speakerDidTestArray_;
    if (!wizardContains(tried, wizardSameAsSystem()))
        return true;
    for (int64_t i = 1; i < itemPopUpButton_->numberOfItems(); ++i) {
        const std::string deviceId = itemPopUpButton_->itemAtIndex(i)->representedObject().toString();
        if (!deviceId.empty() && !wizardContains(tried, deviceId))
            return true;
    }
    return false;
}

void KLAudioWizardView::switchToNextDevice(bool mic)
{
    auto protect = ns::protect(this);
    if (mic) {
        stopPlayRecordedMic();
        stopRecrodingMic();
    } else {
        stopPlayingSound();
    }
    if (!wizardAudioApi() || !itemPopUpButton_)
        return;
    int64_t& current = mic ? currentMicNumber_ : currentSpeakerNumber_;
    const std::vector<std::string>& tried = mic ? micDidTestArray_ : speakerDidTestArray_;
    const int64_t n = itemPopUpButton_->numberOfItems();
    if (current != n - 1) {
        // The entry after the current one, with the device it was made for;
        // an entry without an identifier cannot be selected and is passed
        // over like a tried one.
        ns::MenuItem* next = itemPopUpButton_->itemAtIndex(current + 1);
        if (!next)
            return;
        const std::string deviceId = next->representedObject().toString();
        const std::string name = next->title();
        if (deviceId.empty() || name.empty() || wizardContains(tried, deviceId)) {
            current += 1;
            onNoClicked(nullptr);
            return;
        }
        if (!onChangeDevice(mic, deviceId, name))
            return;
        if (mic)
            startRecordingMic();
        else
            startPlayingSound();
        updateTestTitleString();
        return;
    }
    itemPopUpButton_->selectItemAtIndex(0);
    current = itemPopUpButton_->indexOfSelectedItem();
    if (wizardContains(tried, wizardSameAsSystem())) {
        onNoClicked(nullptr);
        return;
    }
    if (!onChangeDevice(mic, std::nullopt, std::nullopt))
        return;
    if (mic)
        startRecordingMic();
    else
        startPlayingSound();
}

void KLAudioWizardView::switchToNextSpeaker()
{
    switchToNextDevice(false);
}

void KLAudioWizardView::switchToNextMic()
{
    switchToNextDevice(true);
}

bool KLAudioWizardView::checkWhetherFinishRunloopTest() const
{
    if (!wizardAudioApi())
        return true;
    if (testState_ != kStateSpeaker && testState_ != kStateMic)
        return false;
    const bool mic = testState_ == kStateMic;
    const int64_t count = mic ? micCount_ : speakerCount_;
    const int64_t tried = int64_t((mic ? micDidTestArray_ : speakerDidTestArray_).size());
    // Entries sharing an identifier or lacking one can never all be tried
    // by count; once no entry is left to try, everything was.
    return count <= tried - 1 || !hasUntriedEntry(mic);
}

// --- The ringtone -----------------------------------------------------------------------------------------

void KLAudioWizardView::startPlayingSound()
{
    if (isPlayingSound_)
        stopPlayingSound();
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    const std::string speaker = getSelectedDeviceId(false);
    if (speaker.empty())
        return;
    isPlayingSound_ = api->PlaySpeakerTestSound(Rnx::CStringT<char>(speaker.c_str()), &ringHandle_, 0) == 1;
}

void KLAudioWizardView::stopPlayingSound()
{
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    if (ringHandle_ != kRnxAudioNoHandle) {
        api->StopTestPlayback(ringHandle_);
        ringHandle_ = kRnxAudioNoHandle;
    }
    isPlayingSound_ = false;
    if (levelIndicator_)
        levelIndicator_->setDoubleValue(0);
}

void KLAudioWizardView::speakerPlayingFileEndCallback()
{
    auto protect = ns::protect(this);
    if (testState_ == kStateSpeaker) {
        if (isPlayingSound_)
            stopPlayingSound();
        startPlayingSound();
        return;
    }
    if (testState_ == kStateMic) {
        stopPlayRecordedMic();
        startRecordingMic();
    }
}

// --- Recording and replay -----------------------------------------------------------------------------------

void KLAudioWizardView::scheduleTimer()
{
    micRecordTimer_ = ns::Timer::scheduledTimer(kWizardTick, true, this, [weak = ns::weakRef(this)](ns::Timer&) {
        if (auto self = weak.lock())
            self->onTimer();
    });
}

void KLAudioWizardView::stopTimer()
{
    if (auto timer = std::move(micRecordTimer_))
        timer->invalidate();
}

void KLAudioWizardView::startRecordingMic()
{
    stopTimer();
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api)
        return;
    const std::string mic = getSelectedDeviceId(true);
    if (mic.empty())
        return;
    api->SetMicTestFlag(0);
    if (api->StartMicTestRecording(Rnx::CStringT<char>(mic.c_str()), 0) == 1) {
        testMicStatus_ = kMicRecording;
        testMicTime_ = 0;
        hasVoice_ = 0;
        return;
    }
    testMicStatus_ = kMicIdle;
}

void KLAudioWizardView::micHasVoice(int voice)
{
    if (voice == hasVoice_)
        return;
    auto protect = ns::protect(this);
    hasVoice_ = voice;
    // Counting starts at the first change of voice activity.
    if (!micRecordTimer_)
        scheduleTimer();
    if (voice == 0 && micRecordTimer_) {
        stopRecrodingMic();
        playRecordedMic();
    }
}

void KLAudioWizardView::onTimer()
{
    auto protect = ns::protect(this);
    if (testMicStatus_ == kMicRecording) {
        testMicTime_ += 1;
        if (testMicTime_ >= kWizardMaxRecordTicks) {
            stopRecrodingMic();
            playRecordedMic();
        }
    }
    if (testMicStatus_ == kMicReplaying) {
        playTime_ += 1;
        if (playTime_ > testMicTime_)
            stopTimer();
    }
}

void KLAudioWizardView::stopRecrodingMic()
{
    stopTimer();
    testMicStatus_ = kMicIdle;
    if (IRnxAudioAPI* api = wizardAudioApi()) {
        api->StopMicTestRecording();
        api->SetMicTestFlag(1);
    }
}

void KLAudioWizardView::playRecordedMic()
{
    stopTimer();
    ringHandle_ = kRnxAudioNoHandle;
    IRnxAudioAPI* api = wizardAudioApi();
    if (!api || api->PlayMicTestRecording(&ringHandle_) == 0) {
        testMicStatus_ = kMicIdle;
        stopPlayRecordedMic();
        return;
    }
    testMicStatus_ = kMicReplaying;
    playTime_ = 0;
    scheduleTimer();
}

void KLAudioWizardView::stopPlayRecordedMic()
{
    testMicStatus_ = kMicIdle;
    stopTimer();
    IRnxAudioAPI* api = wizardAudioApi();
    if (api && ringHandle_ != kRnxAudioNoHandle) {
        api->StopTestPlayback(ringHandle_);
        ringHandle_ = kRnxAudioNoHandle;
    }
}

// --- Levels ----------------------------------------------------------------------------------------------------

void KLAudioWizardView::resetVolumLevel(uint32_t level)
{
    if (levelIndicator_)
        levelIndicator_->setDoubleValue(double(level));
}

void KLAudioWizardView::resetMicLevel(uint32_t level)
{
    if (levelIndicator_)
        levelIndicator_->setDoubleValue(testMicStatus_ == kMicReplaying ? 0.0 : double(level));
}

// --- Answers ----------------------------------------------------------------------------------------------------

void KLAudioWizardView::onYesClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    switch (testState_) {
    case kStateSpeaker:
        selectedSpkName_ = itemPopUpButton_ ? itemPopUpButton_->titleOfSelectedItem() : std::string();
        stopPlayingSound();
        switchToDefaultMic();
        return;
    case kStateMic:
        selectedMicName_ = itemPopUpButton_ ? itemPopUpButton_->titleOfSelectedItem() : std::string();
        stopRecrodingMic();
        stopPlayRecordedMic();
        updateUIWhenTestFinish();
        testState_ = kStateFinished;
        return;
    case kStateAllSpeakersTried:
        updateUIForTesting();
        switchToDefaultSpeaker();
        isInTesting_ = true;
        return;
    case kStateAllMicsTried:
        updateUIForTesting();
        switchToDefaultMic();
        isInTesting_ = true;
        return;
    case kStateFinished:
        testSuccess();
        return;
    default:
        return;
    }
}

void KLAudioWizardView::onNoClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    switch (testState_) {
    case kStateSpeaker:
        if (checkWhetherFinishRunloopTest()) {
            // Built while the state is still 1, which picks its title.
            updateUIWhenTestAll();
            stopPlayingSound();
            testState_ = kStateAllSpeakersTried;
            return;
        }
        switchToNextSpeaker();
        updateTestTitleString();
        return;
    case kStateMic:
        if (checkWhetherFinishRunloopTest()) {
            updateUIWhenTestAll();
            stopRecrodingMic();
            stopPlayRecordedMic();
            testState_ = kStateAllMicsTried;
            return;
        }
        switchToNextMic();
        updateTestTitleString();
        return;
    case kStateAllSpeakersTried:
    case kStateAllMicsTried:
    case kStateFinished:
        testFail();
        isInTesting_ = false;
        return;
    default:
        return;
    }
}

// --- Menu choices ------------------------------------------------------------------------------------------------

void KLAudioWizardView::onSelectSpkDeviceChange(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    const std::string title = item ? item->title() : itemPopUpButton_->titleOfSelectedItem();
    stopPlayingSound();
    updateUIForTestingSpeaker();
    currentSpeakerNumber_ = itemPopUpButton_->indexOfSelectedItem();
    const std::optional<std::string> deviceId = getDeviceIDByName(title, false);
    const std::optional<std::string> name = deviceId ? std::optional<std::string>(title) : std::nullopt;
    if (onChangeSpeakerByDeviceId(deviceId, name))
        startPlayingSound();
    updateTestTitleString();
}

void KLAudioWizardView::onSelectMicDeviceChange(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    const std::string title = item ? item->title() : itemPopUpButton_->titleOfSelectedItem();
    stopPlayRecordedMic();
    stopRecrodingMic();
    updateUIForTestingMicrophone();
    currentMicNumber_ = itemPopUpButton_->indexOfSelectedItem();
    const std::optional<std::string> deviceId = getDeviceIDByName(title, true);
    const std::optional<std::string> name = title.empty() ? std::nullopt : std::optional<std::string>(title);
    if (onChangeMicByDeviceId(deviceId, name))
        startRecordingMic();
    updateTestTitleString();
}

void KLAudioWizardView::changeSpeakerByDeviceID(const std::optional<std::string>& deviceId,
                                                const std::optional<std::string>& deviceName)
{
    auto protect = ns::protect(this);
    stopPlayingSound();
    updateUIForTestingSpeaker();
    if (onChangeSpeakerByDeviceId(deviceId, deviceName))
        startPlayingSound();
    updateTestTitleString();
}

void KLAudioWizardView::chanegMicByDeviceID(const std::optional<std::string>& deviceId,
                                            const std::optional<std::string>& deviceName)
{
    auto protect = ns::protect(this);
    stopPlayRecordedMic();
    stopRecrodingMic();
    updateUIForTestingMicrophone();
    if (onChangeMicByDeviceId(deviceId, deviceName))
        startRecordingMic();
    updateTestTitleString();
}

void KLAudioWizardView::resetSpeakers()
{
    auto protect = ns::protect(this);
    stopPlayingSound();
    switchToDefaultSpeaker();
}

void KLAudioWizardView::resetMic()
{
    auto protect = ns::protect(this);
    if (testMicStatus_ == kMicRecording)
        stopRecrodingMic();
    if (testMicStatus_ == kMicReplaying)
        stopPlayRecordedMic();
    switchToDefaultMic();
}

// --- Titles -----------------------------------------------------------------------------------------------------

void KLAudioWizardView::updateTestTitleString()
{
    if (!titleField_)
        return;
    subtitleField_->setHidden(false);
    const int64_t n = itemPopUpButton_->numberOfItems();
    const bool speaker = testState_ == kStateSpeaker;
    if (speaker || testState_ == kStateMic) {
        const int64_t k = speaker ? currentSpeakerNumber_ : currentMicNumber_;
        const char* counted = speaker ? "LN_Have_%ld_Speakers_Now_Testing_%ld_38961" : "LN_Have_%ld_Mics_Now_Testing_%ld_38961";
        const char* single = speaker ? "LN_Testing_Speaker_38961" : "LN_Testing_Microphone_38961";
        const char* label = speaker ? "LN_Speaker_%ld_38961" : "LN_Microphone_%ld_38961";
        titleField_->setStringValue(k != 0 ? ns::str::formatv(KXBundleHelper::localizedString(counted), n, k + 1)
                                           : KXBundleHelper::localizedString(single));
        itemField_->setStringValue(ns::str::formatv(KXBundleHelper::localizedString(label), k + 1));
    } else {
        titleField_->setStringValue(KXBundleHelper::localizedString("LN_Testing_38961"));
    }
    titleField_->setFrameOrigin({13, 250});
    resetAccessibility();
}

// --- Leaving ----------------------------------------------------------------------------------------------------

void KLAudioWizardView::testSuccess()
{
    auto protect = ns::protect(this);
    auto audio = ns::protect(wizardAudioMgr());
    if (!audio)
        return;
    audio->closeAudioWizard();
    if (!audio->isJoinAudio())
        audio->showAudioInfoWithTag(kWizardTabComputerAudio);
}

void KLAudioWizardView::testFail()
{
    auto protect = ns::protect(this);
    auto audio = ns::protect(wizardAudioMgr());
    if (!audio)
        return;
    audio->closeAudioWizard();
    audio->showAudioInfoWithTag(kWizardTabDialIn);
}

void KLAudioWizardView::closeAudioWizard()
{
    isInTesting_ = false;
    stopRecrodingMic();
    stopPlayRecordedMic();
    stopPlayingSound();
    if (!isEnableOriginalSoundInput_)
        return;
    if (IRnxAudioAPI* api = wizardAudioApi())
        api->SetOriginalSoundChangeable(0, 1);
}

void KLAudioWizardView::cleanUp()
{
    auto protect = ns::protect(this);
    if (testState_ == kStateMic) {
        stopRecrodingMic();
        stopPlayRecordedMic();
    } else if (testState_ == kStateSpeaker) {
        stopPlayingSound();
    }
    ringHandle_ = kRnxAudioNoHandle;
    stopTimer();
    for (KLButton* button : {yesButton_.get(), noButton_.get()}) {
        if (button)
            button->setActionHandler(nullptr);
    }
    if (itemPopUpButton_) {
        for (const auto& item : itemPopUpButton_->itemArray())
            item->setActionHandler(nullptr);
    }
    for (const auto& view : std::vector<ns::Ref<ns::View>>(subviews()))
        view->removeFromSuperview();
    itemPopUpButton_.reset();
    levelIndicator_.reset();
    line_.reset();
    titleField_.reset();
    subtitleField_.reset();
    itemField_.reset();
    levelField_.reset();
    yesButton_.reset();
    noButton_.reset();
    speakerDidTestArray_.clear();
    micDidTestArray_.clear();
    selectedSpkName_.clear();
    selectedMicName_.clear();
}
