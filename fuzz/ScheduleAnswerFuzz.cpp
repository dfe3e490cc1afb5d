// The schedule window's answer handler through the simulated core and the
// module's real entry points: Schedule and Save clicked, the core's schedule
// and update answers with random codes (those the window names among them),
// meeting numbers (the request's own, another's, none) and error texts,
// refusals, time passing up to past the answer's time-out, and calendar
// choices. Besides not crashing: the window is only ever on "main",
// "loading" or "copy"; the banner never shows a string key; and a result
// page is only ever reached from "loading".
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void answerCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr int64_t kAnswerStored = 81299900002;
constexpr int64_t kAnswerFirstNew = 81000000001;

std::string answerNumber(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(5)) {
    case 0:
        return std::to_string(kAnswerStored);
    case 1:
        return std::to_string(kAnswerFirstNew + in.pick(4));
    case 2:
        return "0";
    case 3:
        return "5550001234";
    default:
        return std::to_string(int64_t(in.byte()) << 40 | int64_t(in.pick(65536)));
    }
}

void answerRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (!main || !main->masterWindow())
        return;
    // The stored meeting is there once: an input adding it again would
    // lengthen the meeting list every later input of the life reloads.
    const auto& meetings = core.meetingHelper().meetings();
    if (std::none_of(meetings.begin(), meetings.end(),
                     [](const auto& m) { return m && m->GetMeetingNumber() == kAnswerStored; }))
        core.meetingHelper().addMeeting(kAnswerStored, "Stored", 3600, 30);
    KLScheduleMgr* schedule = main->scheduleMgr();
    // The window an earlier input of the life left open goes on as it is,
    // as it would for a person; opening it again is a step of its own.
    if (!schedule->isViewLoaded() || main->masterWindow()->alertView() != schedule->view()) {
        main->scheduleNewMeeting();
        modulefuzz::passTime(0);
    }
    static const int kCodes[] = {0, 0, 5003, 1113, 1114, 1115, 3068, 3069, 3070, -1, 1, 2147483647};
    std::string before = schedule->selectedTabName();
    for (int steps = 0; steps < 24 && !in.empty(); ++steps) {
        KLScheduleMainView* form = schedule->mainView();
        if (!form)
            return;
        switch (in.pick(7)) {
        case 0:
            main->scheduleNewMeeting();
            break;
        case 1:
            main->editMeetingWithID(kAnswerStored);
            break;
        case 2:
            if (schedule->selectedTabName() == kScheduleTabMain && form->window() &&
                form->scheduleButton()->isEnabled())
                form->scheduleButton()->performClick();
            break;
        case 3: {
            std::vector<std::string> words{in.byte() % 2 ? "0" : "2"};
            words.push_back(std::to_string(in.byte() % 4 ? kCodes[in.pick(std::size(kCodes))]
                                                         : int32_t(in.pick(65536) << 16 | in.pick(65536))));
            switch (in.pick(3)) {
            case 0:
                words.push_back("result:" + answerNumber(in) + ":" + (in.byte() % 2 ? answerNumber(in) : "0"));
                break;
            case 1: {
                std::string text;
                for (char c : in.text())
                    text += c == ':' || c == '\0' ? '#' : c;
                words.push_back("error:" + text);
                break;
            }
            default:
                words.push_back("none");
                break;
            }
            std::string error;
            core.fireEvent("schedule-event", words, error);
            break;
        }
        case 4:
            core.setAnswer("ICVPTMeetingHelper", 0, in.byte() % 2 ? 10 : 11, ns::Value(in.byte() % 4 != 0));
            break;
        case 5: {
            KLScheduleRadioButton* options[] = {form->optionICal(), form->optionGoogle(), form->optionUrl(),
                                                form->optionOutlook()};
            const uint32_t chosen = in.pick(5);
            for (uint32_t i = 0; i < 4; ++i)
                if (options[i])
                    options[i]->setState(i == chosen ? 1 : 0);
            break;
        }
        default:
            modulefuzz::waitPast(double(in.pick(4)) * 20);
            break;
        }
        // Drawn when time passes and at the input's end, not after each step.
        ns::RunLoop::main().runFor(0);
        const std::string page = schedule->selectedTabName();
        answerCheck(page == kScheduleTabMain || page == kScheduleTabLoading || page == kScheduleTabCopy);
        if (page == kScheduleTabCopy && before != kScheduleTabCopy)
            answerCheck(before == kScheduleTabLoading);
        if (KLScheduleMainView* shown = schedule->mainView())
            answerCheck(shown->mainErrorTextField()->stringValue().find("LN_") == std::string::npos);
        before = page;
    }
    // Closed now and then; else the next input of the life finds it open.
    if (in.byte() % 2)
        schedule->onCancel(nullptr);
    modulefuzz::waitPast(KLScheduleMgr::kAnswerTimeout + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { answerRun(core, in); });
    return 0;
}
