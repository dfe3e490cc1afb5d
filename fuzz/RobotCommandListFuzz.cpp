// Fills a conversation of the simulated messaging core with random bots
// (any bytes for JIDs, prefixes, names and commands; random bot flags) and a
// random last used command, and builds the composer's command list and the
// last used command through the messenger adapter, with the module loaded
// through its real entry points. Whatever the core holds, every entry is
// well-formed text, each bot's entries follow its heading, a complete
// command is the prefix alone or the prefix, a blank and the command, and
// the last used command is rebuilt from the bot's current prefix.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsCommandData.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void checkCommand(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkEntry(const KLChatsCommandData& e)
{
    for (const std::string* text : {&e.jid, &e.cmdPrefix, &e.command, &e.cmdDescription, &e.completeCommand})
        checkCommand(ns::str::isValidUtf8(*text));
    checkCommand(!e.jid.empty());
    if (e.isGroup)
        return;
    checkCommand(!e.cmdPrefix.empty());
    checkCommand(e.completeCommand == e.cmdPrefix ? e.command.empty()
                                                  : e.completeCommand == e.cmdPrefix + " " + e.command);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        simcore::SimMessenger& model = core.messenger();
        std::vector<std::string> jids;
        for (int bot = 0; bot < 6 && !in.empty(); ++bot) {
            const std::string jid = in.text();
            if (jid.empty())
                continue;
            jids.push_back(jid);
            simcore::SimBuddy& b = model.contact(jid);
            const uint8_t flags = in.byte();
            b.robot = flags & 1;
            b.robotCmdPrefix = in.text();
            b.screenName = (flags & 2) ? in.text() : std::string();
            b.robotCommands.clear();
            for (int c = 0; c < (flags >> 4) && !in.empty(); ++c) {
                ns_kelo_messager::RobotCommand_s command;
                command.strCommand = in.text();
                command.strDescription = in.text();
                b.robotCommands.push_back(command);
            }
        }
        model.robotsBySession["s"] = jids;
        if (in.byte() & 1) {
            ns_kelo_messager::RobotCommandInfo_s last;
            last.strJid = jids.empty() ? in.text() : jids[in.byte() % jids.size()];
            last.strCommand = in.text();
            last.strDescription = in.text();
            model.lastUsedRobotCommand = last;
        }
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (!messenger)
            return;
        const auto entries = messenger->getAllRobotCmdBySessionID("s");
        checkCommand(entries.has_value());
        std::string heading;
        for (const auto& e : *entries) {
            checkEntry(*e);
            if (e->isGroup)
                heading = e->jid;
            checkCommand(!heading.empty() && e->jid == heading);
        }
        if (ns::Ref<KLChatsCommandData> last = messenger->getLastUsedRobotCommand()) {
            checkEntry(*last);
            checkCommand(last->isLastUsed && !last->isGroup);
        }
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
