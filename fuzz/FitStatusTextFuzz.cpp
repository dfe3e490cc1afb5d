// The share status pill's texts against hostile input: in a life of the
// meeting module, the sharer of a received share gets a name of any length
// and script (raw bytes, long runs, combining marks), and my own share's
// meeting clock an elapsed time of any 32-bit value. Whatever the input,
// the viewing bar's width has an even integer part, its text never runs
// into the View Options button, the short name keeps at most 20 UTF-16
// units, and the clock reads minutes and seconds ("00:00" for a time the
// core cannot mean) or hours, minutes and seconds.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusView.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "StringExtensions.h"
#include "ns/ModalResponder.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A name of any length: raw chunks, with runs of one chunk and combining
// marks mixed in.
std::string fitStatusFuzzName(fuzzbytes::FuzzBytes& in)
{
    std::string name;
    const size_t pieces = in.pick(8);
    for (size_t i = 0; i < pieces && !in.empty(); ++i) {
        std::string piece = in.text();
        switch (in.byte() % 4) {
        case 0:
            for (int repeat = in.pick(16); repeat > 0; --repeat)
                name += piece;
            break;
        case 1:
            name += piece + "\xCC\x88";  // a combining diaeresis
            break;
        case 2:
            name += "\xF0\x9F\x98\x80" + piece;  // an emoji (a surrogate pair)
            break;
        default:
            name += piece;
            break;
        }
    }
    return name;
}

bool fitStatusClockTextIsSound(const std::string& text, int32_t seconds)
{
    if (seconds < 0)
        return text == "00:00";
    const size_t colons = std::count(text.begin(), text.end(), ':');
    if (seconds < 3600)
        return colons == 1 && text.size() == 5;
    return colons == 2 && text.size() >= 8;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        std::string reason;
        simcore::SimRnxConfMgrAPI& conf = core.confApp();
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (!registry) {
            modulefuzz::readyMeetingWith(core, 7, "Ann");
            registry = KXConfUIMgr::sharedUIMgr();
        }
        KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
        if (!main || !share || !sending)
            return;

        // A received share from a participant with a hostile name.
        const std::string name = fitStatusFuzzName(in);
        if (simcore::SimConfUser* ann = conf.user(7))
            ann->set(19, name);
        core.fireEvent("share", {"7", "on", "2"}, reason);
        core.fireEvent("share-content", {"7", "1920", "1080"}, reason);
        modulefuzz::passTime(0.2);
        const std::string shortName = ext::formatByEllipsis(name).value_or(std::string());
        check(ns::str::utf16Length(shortName) <= 20);
        if (KLFitStatusWindow* bar = main->fitWindow()) {
            bar->updateUI();
            KLFitStatusView* view = bar->statusView();
            const float width = view->getNeededWidth();
            check(static_cast<long long>(std::floor(width)) % 2 == 0);
            ns::View* label = view->viewWithTag(KLFitStatusView::kLabelTag);
            ns::View* button = view->viewWithTag(KLFitStatusView::kRightButtonTag);
            if (label && button && !label->isHidden() && !button->isHidden() &&
                std::abs(view->frame().size.width - width) < 1) {
                check(label->frame().origin.x + label->frame().size.width <= button->frame().origin.x);
            }
        }
        core.fireEvent("share", {"7", "off"}, reason);
        modulefuzz::passTime(0.1);

        // My share's clock with any elapsed time.
        uint32_t raw = 0;
        for (int i = 0; i < 4; ++i)
            raw = raw << 8 | in.byte();
        const auto seconds = static_cast<int32_t>(raw);
        core.setAnswer("IRnxConfMgrAPI", 0, 102, 1);
        core.setAnswer("IRnxConfStatus", 0, 32, seconds);
        sending->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        modulefuzz::passTime(0.05);
        KLFitMgr* fit = share->getFitMgr();
        KLFitStatusWindow* pill = fit ? fit->statusWindow() : nullptr;
        if (pill && KXConfHelper::sharedConfHelper()->isSendingSharing()) {
            pill->statusView()->updateTimeClock();
            auto* clock = dynamic_cast<ns::TextField*>(pill->statusView()->viewWithTag(KLFitStatusView::kClockTag));
            check(clock && fitStatusClockTextIsSound(clock->stringValue(), seconds));
        }
        sending->stopSharing();
        modulefuzz::passTime(0.1);
    });
    return 0;
}
