// The schedule form filled from random states and the stored meeting loaded
// back, through the simulated core and the module's real entry points: a
// topic, password, video, join before host, mute, recurrence, recording,
// watermark, the join restrictions with their domain list, the start day
// and the rows of the half-hour menus, set as a person sets them (the audio choice stays the account's: a stored
// meeting's audio is shown by the audio options' own rules, which take the
// 3rd-party text from the account). A state that may be
// scheduled is written into a meeting of the core's list, the form opened
// again through that meeting's Edit, and written into a second item: both
// items receive the same setters with the same values, and the loaded form
// shows the stored topic, password, times and "Save".
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Matrix.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

void fillLoadCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr int64_t kFillLoadMeeting = 81299900001;

// Text as a person types it: pieces of several scripts, and printable
// characters from raw bytes (no NUL, no broken UTF-8, which no keyboard
// gives).
std::string fillLoadText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kTexts[] = {"Review", " ", "", "a.com", ";", "b.org", "x", "\xf0\x9f\x98\x80",
                                         "e\xcc\x81", "\xd0\x96", "Dial 555", "\n", "k3Rt9w", "\t", "9"};
    std::string out;
    for (uint32_t count = in.pick(6); count > 0 && !in.empty(); --count) {
        if (in.byte() % 5 != 0) {
            out += kTexts[in.pick(std::size(kTexts))];
            continue;
        }
        for (char c : in.text())
            out += char(0x20 + (static_cast<unsigned char>(c) % 0x5f));
    }
    return out;
}

void fillLoadToggle(fuzzbytes::FuzzBytes& in, ns::Button* button)
{
    if (button && !button->isHidden() && button->isEnabled() && in.byte() % 2)
        button->performClick();
}

// Sets the form as a person would: clicks on what is shown, typed texts.
void fillLoadSetForm(fuzzbytes::FuzzBytes& in, KLScheduleMainView* form)
{
    form->subjectField()->setStringValue(fillLoadText(in));
    fillLoadToggle(in, form->needPasswordButton());
    if (!form->passwordField()->isHidden())
        form->passwordField()->setStringValue(fillLoadText(in));
    for (ns::Matrix* video : {form->hostVideoOptionMatrix(), form->attendeeVideoOptionMatrix()})
        if (video)
            video->selectCellAtRow(0, in.byte() % 2);
    fillLoadToggle(in, form->enableJoinBeforeHost());
    fillLoadToggle(in, form->muteParticipantsUponEntry());
    fillLoadToggle(in, form->recurringButton());
    fillLoadToggle(in, form->enableAudioWaterMark());
    fillLoadToggle(in, form->autoRecordingButton());
    fillLoadToggle(in, form->onlySignedInUserJoin());
    fillLoadToggle(in, form->onlySpecifiedDomainsJoin());
    if (!form->specifiedDomainScrollView()->isHidden())
        form->specifiedDomainsTextView()->setString(fillLoadText(in));
    // The times: a later start day, and rows of the half-hour menus.
    if (const uint32_t days = in.pick(4); days > 0)
        form->startDayPicker()->setDateValue(form->startDayPicker()->dateValue().dateByAddingTimeInterval(
            double(days) * 86400));
    if (KLCMenu* start = form->meetingStartTimeMenu(); start && !start->items().empty() && in.byte() % 2)
        start->chooseRow(in.pick(uint32_t(start->items().size())));
    if (KLCMenu* end = form->meetingEndTimeMenu(); end && !end->items().empty() && in.byte() % 2)
        end->chooseRow(in.pick(uint32_t(end->items().size())));
    // The form is drawn once it is loaded back, not at each filling.
    ns::RunLoop::main().runFor(0);
    form->checkScheduleButtonStatus();
}

// The form written into a core item; the item's setters in order.
std::vector<std::string> fillLoadWrite(KLScheduleMainView* form, simcore::SimMeetingItem& into)
{
    const ns::Ref<KXMeetingItemAdapter> item = ns::make<KXMeetingItemAdapter>();
    item->initWithMeetingItem(&into);
    into.setterLog.clear();
    fillLoadCheck(form->updateMeetingItem(item.get()) == item.get());
    return into.setterLog;
}

void fillLoadRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    // The account's join restrictions, read when the form is built.
    core.setAnswer("ICVPTAppAPI", 1, 166, ns::Value(in.byte() % 2 == 1));
    core.setAnswer("ICVPTAppAPI", 1, 167, ns::Value(in.byte() % 2 == 1));
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (!main || !main->masterWindow())
        return;
    // The window is built again now and then; else the form an earlier
    // input of the life closed opens again, as it does for a person.
    if (in.byte() % 2)
        main->scheduleMgr()->cleanUp();
    main->scheduleNewMeeting();
    ns::RunLoop::main().runFor(0);
    KLScheduleMainView* form =
        main->masterWindow()->alertView() == main->scheduleMgr()->view() ? main->scheduleMgr()->mainView() : nullptr;
    if (!form)
        return;
    auto protect = ns::protect(form);
    fillLoadSetForm(in, form);
    // Only what may be scheduled is ever written.
    if (!form->scheduleButton()->isEnabled()) {
        form->cancelButton()->performClick();
        modulefuzz::passTime(0);
        return;
    }
    const std::string topic = form->subjectField()->stringValue();
    const std::string password = form->needPasswordButton()->state() ? form->passwordField()->stringValue() : "";
    // What the item receives: the pickers' moments.
    const int64_t start = int64_t(form->getStartDate().timeIntervalSince1970());
    const int64_t span = int64_t(form->getEndDate().timeIntervalSince1970()) - start;

    simcore::SimMeetingItem& stored = core.meetingHelper().addMeeting(kFillLoadMeeting, "", 0, 0);
    const std::vector<std::string> written = fillLoadWrite(form, stored);
    main->editMeetingWithID(kFillLoadMeeting);
    modulefuzz::passTime(0);
    fillLoadCheck(main->masterWindow()->alertView() == main->scheduleMgr()->view());
    fillLoadCheck(form->isEditing() && form->meetingNumberforEdit() == kFillLoadMeeting);
    fillLoadCheck(form->subjectField()->stringValue() == topic);
    fillLoadCheck(form->scheduleButton()->title() == KXBundleHelper::localizedString("Save"));
    fillLoadCheck(form->needPasswordButton()->state() == (password.empty() ? 0 : 1));
    fillLoadCheck(form->passwordField()->stringValue() == password);
    fillLoadCheck(int64_t(form->getStartDate().timeIntervalSince1970()) == start);
    fillLoadCheck(int64_t(form->getEndDate().timeIntervalSince1970()) - start == span);
    fillLoadCheck(form->startDate() == form->getStartDate() && form->endDate() == form->getEndDate());
    form->checkScheduleButtonStatus();
    fillLoadCheck(form->scheduleButton()->isEnabled());

    simcore::SimMeetingItem again(stored);
    fillLoadCheck(fillLoadWrite(form, again) == written);

    auto& meetings = core.meetingHelper().meetings();
    meetings.erase(std::remove_if(meetings.begin(), meetings.end(),
                                  [](const std::unique_ptr<simcore::SimMeetingItem>& m) {
                                      return m && m->GetMeetingNumber() == kFillLoadMeeting;
                                  }),
                   meetings.end());
    form->cancelButton()->performClick();
    modulefuzz::passTime(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { fillLoadRun(core, in); });
    return 0;
}
