#pragma once
// KLAudioWizardView: the audio test wizard's content and logic. It walks the
// user through a speaker test (a ringtone on the chosen speaker, "do you
// hear it?") and a microphone test (record while the user speaks, replay on
// a pause, "do you hear the replay?"); a No moves on to the next untried
// device of the kind, and once all were tried it offers to test again or to
// join by phone. Both passing leads to a summary that joins computer audio.
// Every device call goes to the meeting core's audio interface, asked for
// at each call; without it nothing plays or records and the first No shows
// the all-tried page. A new view is made for every start by the window
// controller, which owns it and calls cleanUp before letting it go. Main
// thread only.

#include "ns/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLAudiolevelIndicator;
class KLButton;
class KLMultiLineTextField;
namespace ns {
class Box;
class PopUpButton;
class Timer;
}

class KLAudioWizardView : public ns::View {
public:
    // Page states.
    static constexpr int64_t kStateNone = 0;
    static constexpr int64_t kStateSpeaker = 1;
    static constexpr int64_t kStateMic = 2;
    static constexpr int64_t kStateAllSpeakersTried = 3;
    static constexpr int64_t kStateAllMicsTried = 4;
    static constexpr int64_t kStateFinished = 5;
    // The record/replay cycle.
    static constexpr int64_t kMicIdle = 0;
    static constexpr int64_t kMicRecording = 1;
    static constexpr int64_t kMicReplaying = 2;
    // The layout's width; the view is at least this high.
    static constexpr double kDesignWidth = 461;
    static constexpr double kDesignHeight = 290;

    explicit KLAudioWizardView(ns::Rect frame);
    ~KLAudioWizardView() override;
    std::string className() const override { return "KLAudioWizardView"; }

    // --- Lifecycle (the window controller) -------------------------------------------------
    // Makes the controls; called once right after make.
    void initWithFrame();
    // Starts at the speaker test and takes the original-sound switch away.
    void startAudioWizard();
    // Stops every test and gives the original-sound switch back.
    void closeAudioWizard();
    // Stops the running test of the state and lets everything go.
    void cleanUp();

    // --- Core events, handed on by the audio manager ----------------------------------------
    // The test sound or the replay ended: the ringtone repeats, or a new
    // recording starts after the replay.
    void speakerPlayingFileEndCallback();
    void resetVolumLevel(uint32_t level);
    // 0 while the recording plays back.
    void resetMicLevel(uint32_t level);
    void micHasVoice(int voice);
    // The device under test went away or changed: the test restarts on the
    // system's default.
    void resetSpeakers();
    void resetMic();
    // A choice in the toolbars' device menus (nil for "Same as System").
    void changeSpeakerByDeviceID(const std::optional<std::string>& deviceId,
                                 const std::optional<std::string>& deviceName);
    void chanegMicByDeviceID(const std::optional<std::string>& deviceId, const std::optional<std::string>& deviceName);

    // --- User actions ------------------------------------------------------------------------
    void onYesClicked(ns::Object* sender);
    void onNoClicked(ns::Object* sender);
    void onSelectSpkDeviceChange(ns::Object* sender);
    void onSelectMicDeviceChange(ns::Object* sender);

    // --- Steps (public so that the controller and tests reach them as the design names them) -
    void initSpeakers();
    void initMic();
    void switchToDefaultSpeaker();
    void switchToDefaultMic();
    void switchToNextSpeaker();
    void switchToNextMic();
    bool onChangeSpeakerByDeviceId(const std::optional<std::string>& deviceId,
                                   const std::optional<std::string>& deviceName);
    bool onChangeMicByDeviceId(const std::optional<std::string>& deviceId,
                               const std::optional<std::string>& deviceName);
    void startPlayingSound();
    void stopPlayingSound();
    void startRecordingMic();
    void stopRecrodingMic();
    void playRecordedMic();
    void stopPlayRecordedMic();
    void stopTimer();
    void onTimer();
    bool checkWhetherFinishRunloopTest() const;
    void updateTestTitleString();
    void testSuccess();
    void testFail();

    // --- Pages (KLAudioWizardViewPages.cpp) -----------------------------------------------------
    void initSubViews();
    void updateUIForTesting();
    void updateUIForTestingSpeaker();
    void updateUIForTestingMicrophone();
    void updateUIWhenTestAll();
    void updateUIWhenTestFinishOEX();
    void updateUIWhenTestFinish();
    void resetAccessibility();
    void resetSpeakerDeviceAccessibility();
    void resetMicDeviceAccessibility();
    void drawRect(ns::Rect dirtyRect) override;
    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override { return true; }

    // --- State ----------------------------------------------------------------------------------
    uint32_t ringHandle() const { return ringHandle_; }
    bool isEnableOriginalSoundInput() const { return isEnableOriginalSoundInput_; }
    bool isInTesting() const { return isInTesting_; }
    bool isPlayingSound() const { return isPlayingSound_; }
    int64_t hasVoice() const { return hasVoice_; }
    int64_t testState() const { return testState_; }
    int64_t testMicStatus() const { return testMicStatus_; }
    int64_t testMicTime() const { return testMicTime_; }
    int64_t playTime() const { return playTime_; }
    ns::Timer* micRecordTimer() const { return micRecordTimer_.get(); }
    int64_t currentSpeakerNumber() const { return currentSpeakerNumber_; }
    int64_t currentMicNumber() const { return currentMicNumber_; }
    int64_t speakerCount() const { return speakerCount_; }
    int64_t micCount() const { return micCount_; }
    const std::vector<std::string>& speakerDidTestArray() const { return speakerDidTestArray_; }
    const std::vector<std::string>& micDidTestArray() const { return micDidTestArray_; }
    const std::string& selectedSpkName() const { return selectedSpkName_; }
    const std::string& selectedMicName() const { return selectedMicName_; }

    ns::PopUpButton* itemPopUpButton() const { return itemPopUpButton_.get(); }
    KLAudiolevelIndicator* levelIndicator() const { return levelIndicator_.get(); }
    ns::Box* line() const { return line_.get(); }
    KLMultiLineTextField* titleField() const { return titleField_.get(); }
    KLMultiLineTextField* subtitleField() const { return subtitleField_.get(); }
    KLMultiLineTextField* itemField() const { return itemField_.get(); }
    KLMultiLineTextField* levelField() const { return levelField_.get(); }
    KLButton* yesButton() const { return yesButton_.get(); }
    KLButton* noButton() const { return noButton_.get(); }

private:
    struct Device {
        std::string deviceId;
        std::string name;
        bool inUse = false;
        bool present = false;
    };
    // The core's list copied (missing records kept as absent, so indices
    // match the core's order); empty without the audio interface.
    static std::vector<Device> deviceList(bool mic);
    // First record in use with a non-empty identifier.
    static std::string getSelectedDeviceId(bool mic);
    // Name of the first record with a non-empty name whose identifier is
    // this one; nothing when none.
    static std::optional<std::string> getDeviceNameByID(const std::string& deviceId, bool mic);
    // Identifier of the first record named so with a non-empty identifier.
    static std::optional<std::string> getDeviceIDByName(const std::string& name, bool mic);

    // The device menu of one kind, with its tried list, count and number.
    void initDevices(bool mic);
    bool onChangeDevice(bool mic, const std::optional<std::string>& deviceId,
                        const std::optional<std::string>& deviceName);
    void switchToNextDevice(bool mic);
    // Appends a menu entry for that device (empty: the system's default)
    // whose choice runs the kind's menu action.
    void addMenuEntry(const std::string& title, const std::string& deviceId, bool mic);
    // Some entry of the menu names a device (or the default) not yet tried.
    bool hasUntriedEntry(bool mic) const;
    void scheduleTimer();
    void checkMicrophonePermission();
    // A label of the summary page.
    ns::Ref<KLMultiLineTextField> summaryLabel(ns::Rect frame, const std::string& text, const char* identifier);

    uint32_t ringHandle_;
    bool isEnableOriginalSoundInput_ = false;
    bool isInTesting_ = false;
    bool isPlayingSound_ = false;
    int64_t hasVoice_ = 0;
    int64_t testState_ = kStateNone;
    int64_t testMicStatus_ = kMicIdle;
    int64_t testMicTime_ = 0;
    int64_t playTime_ = 0;
    ns::Ref<ns::Timer> micRecordTimer_;
    int64_t currentSpeakerNumber_ = 0;
    int64_t currentMicNumber_ = 0;
    int64_t speakerCount_ = 0;
    int64_t micCount_ = 0;
    std::vector<std::string> speakerDidTestArray_;
    std::vector<std::string> micDidTestArray_;
    std::string selectedSpkName_;
    std::string selectedMicName_;

    ns::Ref<ns::PopUpButton> itemPopUpButton_;
    ns::Ref<KLAudiolevelIndicator> levelIndicator_;
    ns::Ref<ns::Box> line_;
    ns::Ref<KLMultiLineTextField> titleField_;
    ns::Ref<KLMultiLineTextField> subtitleField_;
    ns::Ref<KLMultiLineTextField> itemField_;
    ns::Ref<KLMultiLineTextField> levelField_;
    ns::Ref<KLButton> yesButton_;
    ns::Ref<KLButton> noButton_;
};
