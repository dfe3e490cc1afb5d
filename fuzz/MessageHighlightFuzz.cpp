// Maps random search hits (snippet, prefix, suffix, cut type and ranges)
// onto a random message body of the simulated messaging core, with the
// module loaded through its real entry points as the host does
// (ModuleFuzzProcess.h). Every range the message adapter answers lies
// inside the body, so a caller may apply each one.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

size_t position(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 4) {
    case 0:
        return ns::NotFound;
    case 1:
        return SIZE_MAX - in.byte();
    default:
        return in.byte();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        const std::string body = in.text() + in.text();
        core.messenger().session("s@x").message("m1").data.body = body;
        for (int round = 0; round < 8 && !in.empty(); ++round) {
            auto info = ns::make<KLChatSearchMessageInfo>();
            info->sessionID = in.byte() & 1 ? "s@x" : "other@x";
            info->msgID = in.byte() & 1 ? "m1" : "m2";
            info->content = in.text();
            info->cutType = int64_t(in.byte() % 5);
            info->setCutPrefix(in.text());
            info->setCutSuffix(in.text());
            for (uint32_t n = in.pick(6); n > 0; --n)
                info->positionArray.push_back(ns::makeRange(position(in), position(in)));
            const auto ranges = KLMessageAdapter::getMessageHighlightPosWithInfo(info.get());
            const bool found = info->sessionID == "s@x" && info->msgID == "m1";
            const size_t limit = ns::str::utf16Length(found ? body : info->content);
            for (const ns::Range& range : ranges.value_or(std::vector<ns::Range>{})) {
                if (range.location > limit || range.length > limit - range.location)
                    __builtin_trap();
            }
        }
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
