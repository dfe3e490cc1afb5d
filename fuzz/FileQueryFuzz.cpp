// A file query over a fuzzed model of web files: owners that are contacts
// with or without a name or an address, people the core does not know, my
// own files, pictures, times and the conversations each is shared in; the
// query's conversation (one of them, mine, all or raw text), count, time
// stamp and whether the core also asks the server are fuzzed too. The
// module runs through its real entry points (ModuleFuzzProcess.h). Whatever
// the model holds, every file the adapter took is handed back, the answer
// holds only files whose owner is a contact with a name or an address, no
// more than the count, and the request id is given exactly when the core
// asked the server.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "search/KLChatFileItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    simcore::SimMessenger& model = core.messenger();
    const std::string me = simcore::SimMessenger::kDemoJid;
    const std::vector<std::string> owners = {me, "named@x", "mailed@x", "blank@x", "ghost@x", ""};
    model.change(model.contact("named@x"), [](simcore::SimBuddy& b) { b.screenName = "Named"; });
    model.change(model.contact("mailed@x"), [](simcore::SimBuddy& b) { b.email = "m@x.example"; });
    model.contact("blank@x");
    model.change(model.myself(), [&](simcore::SimBuddy& b) { b.screenName = in.byte() & 1 ? "Me" : ""; });
    const std::vector<std::string> sessions = {"s1", "s2", KLMessengerAdapter::kMyFilesSessionID, ""};
    simcore::SimFileContentMgr& files = model.fileContentMgr();
    for (int n = in.byte() % 12; n > 0 && !in.empty(); --n) {
        const std::string id = in.byte() & 1 ? "f" + std::to_string(in.byte() % 8) : in.text();
        if (id.empty())
            continue;
        simcore::SimWebFile& file = files.file(id);
        file.data.owner = Rnx::CStringT<char>(owners[in.pick(uint32_t(owners.size()))]);
        file.data.name = in.text();
        file.data.image = in.byte() & 1;
        file.data.time = int64_t(in.byte()) * 1000;
        file.data.shares.clear();
        if (in.byte() & 1)
            file.data.shares.emplace_back(sessions[in.pick(2)], in.text());
    }
    files.queryRequestSent = in.byte() & 1;
    const uint8_t which = in.byte();
    const std::string session = which % 5 < sessions.size() ? sessions[which % 5] : in.text();
    const int32_t count = int32_t(in.byte() % 10);
    const bool imageOnly = in.byte() & 1;
    const int64_t timeStamp = in.byte() & 1 ? int64_t(in.byte()) * 1000 : 0;

    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    std::string requestId = "untouched";
    const auto items = messenger->queryFilesBySessionId(session, count, imageOnly, timeStamp, &requestId);
    check(files.outstanding() == 0);
    check(files.queryRequestSent == (requestId != "untouched"));
    if (!items)
        return;
    check(int64_t(items->size()) <= count);
    for (const auto& item : *items) {
        check(item != nullptr);
        const bool known = item->owner == "named@x" || item->owner == "mailed@x" ||
                           (item->owner == me && (!model.myself().screenName.empty() || !model.myself().email.empty()));
        check(known);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
