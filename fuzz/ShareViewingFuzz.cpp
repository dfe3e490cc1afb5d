// Drives viewing a received share the way the meeting core and its
// renderer do: in one life of the meeting module per input, Ann shares, the
// core reports packed content sizes of any value (0 and all ones among
// them) and the size-change event, the scale factor changes, and the
// renderer hands the render view commands of random shapes and values, as
// mutable arrays and otherwise. Whatever arrives, nothing may crash or
// leak, the document never gets smaller than the scroll view, and every
// rectangle the core hears of carries the flags 16.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingScrollView.h"
#include "share/KXConfSharingView.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "ns/ModalResponder.h"
#include "ns/MutableArray.h"
#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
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

// A command element: numbers in and out of range, and values that are no
// number at all.
ns::Value element(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        return ns::Value(int64_t(in.pick(4)));
    case 1:
        return ns::Value(int64_t(in.pick(0xFFFFFFFFu)) - 0x7FFFFFFF);
    case 2:
        return ns::Value(double(int64_t(in.pick(1u << 20)) - (1 << 19)) / 3);
    case 3:
        return ns::Value(in.text());
    case 4:
        return ns::Value(ns::Array{ns::Value(int64_t(in.pick(3)))});
    default:
        return ns::Value();
    }
}

KXConfSharingMainViewController* sharing()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->sharingViewController() : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const float kFactors[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f};
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::confLifeStart([](simcore::SimCore& core) {
        for (int slot : {67, 68}) {
            for (const auto& call : core.recorder().callsTo("IRnxShareAPI", 0, slot))
                check(call.arguments.size() == 6 && call.arguments[5].toInt64() == 16);
        }
    });
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        std::string reason;
        if (modulefuzz::meetingSetUpDue())
            modulefuzz::readyMeetingWith(core, 7, "Ann");
        core.fireEvent("share", {"7", "on", "2"}, reason);
        modulefuzz::passTime(0.1);

        for (int step = 0; step < 256 && !in.empty(); ++step) {
            auto viewing = ns::protect(sharing());
            switch (in.byte() % 6) {
            case 0: {
                // A packed size as the core answers it, reported as changed.
                uint32_t packed = uint32_t(in.pick(0xFFFFFFFFu));
                if (in.byte() % 4 == 0)
                    packed = in.byte() & 1 ? 0u : 0xFFFFFFFFu;
                core.setAnswer("IRnxShareAPI", 0, 6, int64_t(packed));
                core.fireEvent("share-event", {"OnShareSourceContentSizeChanged", "7"}, reason);
                break;
            }
            case 1:
                if (viewing)
                    viewing->setFKeloInKeloOutFactor(kFactors[in.pick(6)]);
                break;
            case 2: {
                ns::Array items;
                for (uint32_t i = 0, count = in.pick(5); i < count; ++i)
                    items.push_back(element(in));
                KXConfSharingView* render = viewing ? viewing->sharingVideo() : nullptr;
                if (!render)
                    break;
                auto kept = ns::protect(render);
                if (in.byte() & 1)
                    kept->perform(KXConfSharingView::kReceiveCommandAction,
                                  ns::Value(ns::make<ns::MutableArray>(std::move(items))));
                else
                    kept->perform(KXConfSharingView::kReceiveCommandAction, ns::Value(std::move(items)));
                break;
            }
            case 3:
                if (viewing && viewing->sharingVideo()) {
                    viewing->sharingVideo()->showWaterMarkView();
                    viewing->sharingVideo()->updateWaterMarkRect();
                }
                break;
            case 4:
                if (viewing)
                    viewing->onSetShareViewMode1(in.byte() & 1 ? 2 : 0, 0);
                break;
            default:
                modulefuzz::passTime(double(in.byte()) / 100);
                break;
            }
            if (viewing && viewing->docView() && viewing->scrollView()) {
                const ns::Size document = viewing->docView()->frame().size;
                const ns::Size scroll = viewing->scrollView()->bounds().size;
                check(document.width >= scroll.width && document.height >= scroll.height);
            }
        }
        core.clearAnswers();
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
