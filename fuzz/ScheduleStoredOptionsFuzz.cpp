// The schedule form opened over stored choices of random types (texts,
// numbers, booleans, lists, dictionaries, nothing) under every key its
// options read: each check box shows its stored reading (a text other than
// "OFF" is on, any other value its boolean), exactly one shown audio choice
// is on, the video matrices show one column, and the domain list is text.
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Button.h"
#include "ns/Matrix.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace {

void storedOptionsCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

ns::Value storedOptionsValue(fuzzbytes::FuzzBytes& in, int depth = 0)
{
    static const char* const kTexts[] = {"ON", "OFF", "", "on", "YES", "NO", "0", "1", "3", "-1", "7", "x", "true"};
    switch (in.pick(depth > 1 ? 6 : 8)) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(in.byte() % 2 == 1);
    case 2:
        return ns::Value(int64_t(int8_t(in.byte())));
    case 3:
        return ns::Value(double(int8_t(in.byte())) / 3.0);
    case 4:
        return ns::Value(kTexts[in.pick(std::size(kTexts))]);
    case 5: {
        std::string text;
        for (char c : in.text())
            text += char(0x20 + (static_cast<unsigned char>(c) % 0x5f));
        return ns::Value(text);
    }
    case 6: {
        ns::Array list;
        for (uint32_t k = in.pick(3); k > 0; --k)
            list.push_back(storedOptionsValue(in, depth + 1));
        return ns::Value(std::move(list));
    }
    default:
        return ns::Value(ns::Dict{{"k", storedOptionsValue(in, depth + 1)}});
    }
}

bool storedOptionsReading(const char* key)
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    const ns::Value stored = defaults->objectForKey(key);
    if (stored.isString())
        return !stored.toString().empty() && stored.toString() != "OFF";
    return !stored.isNil() && defaults->boolForKey(key);
}

void storedOptionsRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    // The account leaves every option to the stored choices.
    for (int slot : {75, 76, 77, 57, 71, 69})
        core.setAnswer("ISCVPTUserProfile", 0, slot, ns::Value(false));
    core.setAnswer("ISCVPTUserProfile", 0, 55, ns::Value(in.byte() % 2 == 1));
    core.setAnswer("ICVPTAppAPI", 1, 166, ns::Value(in.byte() % 2 == 1));
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    for (const char* key : {kKXScheduleMeetingJBHKey, kKXScheduleMeetingMuteUponEntryKey, kScheduleHostVideoOption,
                            kScheduleAttendeeVideoOption, kKXAudioOption, kScheduleTspAudioOption,
                            kScheduleOnlySignedInUserJoinOption, kScheduleOnlySpecifiedDomainsJoinOption,
                            kScheduleSpecifiedDomainsListOption, kKXScheduleEnableCNMeetingKey})
        defaults->setObject(storedOptionsValue(in), key);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    if (!main || !main->masterWindow())
        return;
    // The window is built again now and then; else the form an earlier
    // input of the life closed opens again, as it does for a person.
    if (in.byte() % 2)
        main->scheduleMgr()->cleanUp();
    main->scheduleNewMeeting();
    modulefuzz::passTime(0);
    KLScheduleMainView* form =
        main->masterWindow()->alertView() == main->scheduleMgr()->view() ? main->scheduleMgr()->mainView() : nullptr;
    if (!form)
        return;
    auto protect = ns::protect(form);
    storedOptionsCheck((form->enableJoinBeforeHost()->state() != 0) == storedOptionsReading(kKXScheduleMeetingJBHKey));
    storedOptionsCheck((form->muteParticipantsUponEntry()->state() != 0) ==
                       storedOptionsReading(kKXScheduleMeetingMuteUponEntryKey));
    for (ns::Matrix* matrix : {form->hostVideoOptionMatrix(), form->attendeeVideoOptionMatrix()})
        storedOptionsCheck(matrix->selectedColumn() == 0 || matrix->selectedColumn() == 1);
    int on = 0;
    for (auto type : {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP, KLScheduleMainView::kAudioBoth,
                      KLScheduleMainView::kAudio3rdParty}) {
        KLScheduleRadioButton* button = form->audioButton(type);
        storedOptionsCheck(!(button->isHidden() && button->state() != 0));
        on += button->state() != 0 ? 1 : 0;
    }
    storedOptionsCheck(on == 1);
    (void)form->defaultSpecifiedJoinDomainsList();
    (void)form->isDefaultOnlySignedInUserJoinOn();
    (void)form->isDefaultOnlySpecifiedDomainsJoinOn();
    form->cancelButton()->performClick();
    modulefuzz::passTime(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { storedOptionsRun(core, in); });
    return 0;
}
