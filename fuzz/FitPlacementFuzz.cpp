// Restores the floating share controls' saved place against random screen
// sets: in a life of the meeting module, the input lays out one to six
// screens (the menu-bar screen at the origin, the others on any side,
// overlapping or apart), writes a saved place anywhere (on a screen, on a
// screen that is gone, far out) docked or not, and my desktop share starts.
// Whatever the set, once the share manager's repair has run the pill and
// its toolbar lie entirely on one screen.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "ns/Geometry.h"
#include "ns/ModalResponder.h"
#include "ns/Screen.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Whole points: screens are laid out on whole points.
double fitFuzzCoordinate(fuzzbytes::FuzzBytes& in, uint32_t span)
{
    return double(in.pick(2 * span)) - double(span);
}

std::vector<ns::ScreenDescription> fitFuzzScreens(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns::ScreenDescription> list;
    const size_t count = 1 + in.pick(6);
    for (size_t i = 0; i < count; ++i) {
        // Room for the toolbar (640 x 52) over the pill (28 high) and the
        // menu bar's 25 on every screen.
        const double width = 700 + in.pick(3000);
        const double height = 200 + in.pick(2000);
        const ns::Point origin = i == 0 ? ns::Point(0, 0)
                                        : ns::Point(fitFuzzCoordinate(in, 6000), fitFuzzCoordinate(in, 4000));
        const ns::Rect frame(origin.x, origin.y, width, height);
        ns::Rect visible = frame;
        if (i == 0)
            visible.size.height -= 25;
        list.push_back({frame, visible, 1.0, "Screen " + std::to_string(i + 1)});
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        std::string reason;
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (!registry) {
            modulefuzz::readyMeetingWith(core, 7, "Ann");
            registry = KXConfUIMgr::sharedUIMgr();
        }
        KXConfSendingSharingController* sending = registry ? registry->sharingSendingController() : nullptr;
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        if (!sending || !share)
            return;
        if (KXConfHelper::sharedConfHelper()->isSendingSharing()) {
            sending->stopSharing();
            modulefuzz::passTime(0.1);
        }

        ns::Screen::configure(fitFuzzScreens(in));
        modulefuzz::passTime(0.05);
        KXConfHelper* helper = KXConfHelper::sharedConfHelper();
        if (in.byte() % 4 != 0) {
            helper->setSettingIntValueForKey(kKLFitXPosKey, int(in.pick(1u << 16)) - (1 << 15) + int(in.byte()) * 97);
            helper->setSettingIntValueForKey(kKLFitYPosKey, int(in.pick(1u << 16)) - (1 << 15));
            helper->setSettingBoolValueForKey(kKLFitDockKey, in.byte() & 1);
        }
        sending->startShareWithWindowID(0, 1, KXConfSendingSharingController::kSharingTypeDesktop, true);
        modulefuzz::passTime(0.05);
        KLFitMgr* fit = share->getFitMgr();
        if (!fit || !fit->statusWindow() || !helper->isSendingSharing())
            return;
        share->resetFitLocationIfNeeded();
        const ns::Rect controls = fit->getCurentFitRect();
        const auto screens = ns::Screen::screens();
        check(std::any_of(screens.begin(), screens.end(),
                          [&controls](const ns::Ref<ns::Screen>& screen) {
                              return ns::containsRect(screen->frame(), controls);
                          }));
        sending->stopSharing();
        modulefuzz::passTime(0.1);
    });
    return 0;
}
