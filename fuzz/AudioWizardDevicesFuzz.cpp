// The audio test wizard over hostile device lists: speaker and microphone
// lists whose records are null, lack an identifier or a name, or repeat
// either, with the system's default followed or not. In one life of the
// module per input (a ready meeting), the wizard starts and the user
// answers No: the all-tried page must come within the list's entry count
// + 1 answers, for the speakers and then for the microphones. Then random
// answers, menu choices, device events of the main-window module and time
// follow; nothing may crash or leak, and the state stays one of 0 to 5.
#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudioWizardView.h"
#include "Audio/KLAudioWizardWindowController.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Few distinct texts, so that repeats are common; sometimes empty or raw.
std::string wizardText(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 5) {
    case 0:
        return {};
    case 1:
    case 2:
        return std::string(1, char('a' + in.byte() % 3));
    case 3:
        return "Device " + std::to_string(in.pick(3));
    default:
        return in.text();
    }
}

// A device list as the core's answer: null entries, missing or empty
// identifiers and names, any selected flags.
ns::Array wizardDevices(fuzzbytes::FuzzBytes& in)
{
    ns::Array list;
    const uint32_t count = in.pick(7);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = in.byte();
        if (kind % 13 == 12) {
            list.push_back(ns::Value());
            continue;
        }
        ns::Dict record;
        if (!(kind & 1))
            record["id"] = wizardText(in);
        if (!(kind & 2))
            record["name"] = wizardText(in);
        record["selected"] = bool(kind & 4);
        list.push_back(ns::Value(std::move(record)));
    }
    return list;
}

KLAudioMgr* wizardAudio()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

KLAudioWizardView* wizardView()
{
    KLAudioMgr* audio = wizardAudio();
    KLAudioWizardWindowController* wizard = audio ? audio->audioWizardWindowController() : nullptr;
    return wizard ? wizard->audioWizardView() : nullptr;
}

// Answers No until the state leaves `state`; true when it took at most
// `limit` answers.
bool answerNoUntilAllTried(int64_t state, size_t limit)
{
    for (size_t answers = 0; answers <= limit + 1; ++answers) {
        KLAudioWizardView* view = wizardView();
        if (!view || view->testState() != state)
            return answers <= limit;
        view->onNoClicked(nullptr);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        simcore::SimRnxConfMgrAPI& conf = core.confApp();
        std::string reason;
        if (modulefuzz::meetingSetUpDue()) {
            conf.addUser(1, "Me");
            conf.setMyUserId(1);
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }
        const ns::Array speakers = wizardDevices(in);
        const ns::Array mics = wizardDevices(in);
        core.setAnswer("IRnxAudioAPI", 0, 28, ns::Value(speakers));
        core.setAnswer("IRnxAudioAPI", 0, 27, ns::Value(mics));
        core.fireEvent("audio-set",
                       {std::string("speaker-same-as-system=") + (in.byte() & 1 ? "1" : "0"),
                        std::string("mic-same-as-system=") + (in.byte() & 1 ? "1" : "0")},
                       reason);
        KLAudioMgr* audio = wizardAudio();
        if (!audio)
            return;
        audio->startAudioWizard();
        KLAudioWizardView* view = wizardView();
        check(view && view->testState() == KLAudioWizardView::kStateSpeaker);
        check(answerNoUntilAllTried(KLAudioWizardView::kStateSpeaker, speakers.size() + 1));
        check(wizardView()->testState() == KLAudioWizardView::kStateAllSpeakersTried);
        // Test again, pass the speaker test, then walk the microphones.
        wizardView()->onYesClicked(nullptr);
        wizardView()->onYesClicked(nullptr);
        check(wizardView()->testState() == KLAudioWizardView::kStateMic);
        check(answerNoUntilAllTried(KLAudioWizardView::kStateMic, mics.size() + 1));
        check(wizardView()->testState() == KLAudioWizardView::kStateAllMicsTried);

        for (int step = 0; step < 64 && !in.empty(); ++step) {
            view = wizardView();
            switch (in.byte() % 7) {
            case 0:
                if (view)
                    view->onYesClicked(nullptr);
                break;
            case 1:
                if (view)
                    view->onNoClicked(nullptr);
                break;
            case 2:
                if (view && view->itemPopUpButton() && view->itemPopUpButton()->numberOfItems() > 0) {
                    ns::PopUpButton* menu = view->itemPopUpButton();
                    menu->selectItemAtIndex(int64_t(in.pick(uint32_t(menu->numberOfItems()))));
                    if (ns::MenuItem* item = menu->selectedItem(); item && item->actionHandler())
                        item->actionHandler()(item);
                }
                break;
            case 3:
                if (auto hub = KLUIInterfaceBridge::sharedBridge()->klpMTData())
                    hub->eventChangedWithType(2, int(25 + in.pick(8)), ns::Value(int64_t(in.pick(12))));
                break;
            case 4: {
                ns::Dict choice;
                if (in.byte() & 1)
                    choice["Param_Device_Id"] = wizardText(in);
                if (in.byte() & 1)
                    choice["Param_Device_Name"] = wizardText(in);
                in.byte() & 1 ? audio->changeWizardSpeaker(choice) : audio->changeWizardMicrophone(choice);
                break;
            }
            case 5:
                audio->startAudioWizard();
                break;
            default:
                modulefuzz::passTime(double(in.byte()) / 20);
                break;
            }
            if ((view = wizardView()))
                check(view->testState() >= 0 && view->testState() <= KLAudioWizardView::kStateFinished);
        }
        audio->closeAudioWizard();
        ns::RunLoop::main().runFor(1.5);
    });
    return 0;
}
